// The pawn structure, the king shelter and the pawn hash: worked examples, check values,
// table sizing, the store and probe, and colour symmetry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "eval/pawn_hash.h"
#include "tests/engine_fixture.h"
#include "tests/eval/colour_mirror.h"

namespace {

constexpr int KEEP_CASTLING = -1;

// The pawn facts of a position; castling overrides the rights of the FEN, for rights that a
// FEN cannot hold with the king off its home square.
PawnEntry pawn_entry_of(const std::string& fen, int castling = KEEP_CASTLING) {
    Position& pos = set_position(fen);
    if (castling != KEEP_CASTLING) pos.cur_state->castling = static_cast<uint8_t>(castling);
    PawnEntry entry;
    evaluate_pawns(pos, entry);
    return entry;
}

}  // namespace

TEST(PawnStructure, WorkedExamples) {
    struct Case {
        const char* fen;
        int opening, endgame;
        uint8_t white_passed, black_passed;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, 0, 0, "no pawns, no rights"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 0, 0, 0, 0, "no pawns: the four rights cancel"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", 10, 0, 0, 0, "no pawns: two white rights (5, 0) each"},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", -5, 0, 0, 0, "no pawns: one black right"},
        // e3: doubled (4, 8) + doubled isolated (6, 10) + isolated (15, 20) = (25, 38);
        // e2 behind it: (2, 4) + (2, 4) + (5, 8) = (9, 16); one island (0, 3);
        // king activity: black king 15 from e3, white king 6 from e2: (0, 9)
        {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", -34, -48, 0x10, 0, "doubled isolated pair"},
        // e5 meets d6 and f6 with d4 and f4 behind it: a candidate, passed (20, 25) + protected
        // (5, 10), kings (0, 4 x 6 - 2 x 30); white island (0, 3); black islands (0, 6), d6 isolated
        // behind a pawn (5, 8), f6 gap (1, 2) and isolated behind a pawn (5, 8); kings (0, 9 - 15)
        {"4k3/8/3p1p2/4P3/3P1P2/8/8/4K3 w - - 0 1", 36, 14, 0x10, 0, "candidate with two defenders"},
        // with d4 alone behind it e5 is outnumbered: half-open (10, 12); f6 is now open: gap (1, 2)
        // and isolated (15, 20), a half-open pawn on its third rank (0, 0)
        {"4k3/8/3p1p2/4P3/3P4/8/8/4K3 w - - 0 1", 31, 39, 0, 0, "candidate with one defender"},
        // a5 (22, 30) + kings (0, 96 - 60); b5 (22, 30) + pair with a5 (10, 20) + kings (0, 72 - 60);
        // c5 (22, 30) + pair with b5 (10, 20) + kings (0, 48 - 60); island (0, 3); kings (0, 12 - 24)
        {"4k3/8/8/PPP5/8/8/8/4K3 w - - 0 1", 86, 151, 0x07, 0, "three connected passers"},
        // d3 trails c4 and c5 guards d4: backward on an open file (10, 15); islands (0, 3) each
        // way; c5 isolated behind a pawn (5, 8); kings (0, 12 - 12)
        {"4k3/8/8/2p5/2P5/3P4/8/4K3 w - - 0 1", -5, -7, 0, 0, "open backward pawn"},
        // d2's only neighbour is on e5, so d2 must reach d5, which e6 guards: backward behind d6
        // (5, 5); islands (0, 3) each way; kings (0, 9 - 6)
        {"4k3/8/3pp3/4P3/8/8/3P4/4K3 w - - 0 1", -5, -2, 0, 0, "backward pawn behind an enemy pawn"},
    };
    for (const Case& c : cases) {
        const PawnEntry entry = pawn_entry_of(c.fen);
        EXPECT_EQ(entry.score, pack_score(c.opening, c.endgame))
            << c.why << ": (" << score_opening(entry.score) << ", " << score_endgame(entry.score) << ")";
        EXPECT_EQ(entry.white_passed_files, c.white_passed) << c.why;
        EXPECT_EQ(entry.black_passed_files, c.black_passed) << c.why;
    }
}

TEST(PawnStructure, FileCountsDampingAndSquareColours) {
    struct Case {
        const char* fen;
        int white_files, black_files, white_damping, black_damping;
        int white_light, white_dark, black_light, black_dark;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, 36, 36, 0, 0, 0, 0, "no pawns: 6 x 6 both ways"},
        {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", 1, 0, 25, 36, 2, 3, 0, 0, "one file, unopposed"},
        {"4k3/8/3p1p2/4P3/3P1P2/8/8/4K3 w - - 0 1", 3, 2, 15, 24, 0, 13, 0, 6, "only e unopposed"},
        {"4k3/8/8/PPP5/8/8/8/4K3 w - - 0 1", 3, 0, 9, 36, 2, 4, 0, 0, "three files, unopposed"},
        // e4 (light, 5) and e5 (dark, 5) block each other and count twice
        {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", 1, 1, 30, 30, 10, 0, 0, 10, "blocked pair"},
    };
    for (const Case& c : cases) {
        const PawnEntry entry = pawn_entry_of(c.fen);
        EXPECT_EQ(entry.white_files, c.white_files) << c.why;
        EXPECT_EQ(entry.black_files, c.black_files) << c.why;
        EXPECT_EQ(entry.white_damping, c.white_damping) << c.why;
        EXPECT_EQ(entry.black_damping, c.black_damping) << c.why;
        EXPECT_EQ(entry.white_light_pawns, c.white_light) << c.why;
        EXPECT_EQ(entry.white_dark_pawns, c.white_dark) << c.why;
        EXPECT_EQ(entry.black_light_pawns, c.black_light) << c.why;
        EXPECT_EQ(entry.black_dark_pawns, c.black_dark) << c.why;
    }
}

// The stored shelter is the best of the king's own square and each castling square still
// allowed, a castling square costing 5 more.
TEST(PawnStructure, ShelterWithCastlingRights) {
    struct Case {
        const char* fen;
        int castling;
        int white_shelter, black_shelter;
        const char* why;
    };
    // g1 with no f, g or h pawn: 115 + diagonal 8 = 123; c1 behind b2, c2, d2: 10, so 15
    const char* g1_bare = "4k3/pppppppp/8/8/8/8/PPPP4/6K1 w - - 0 1";
    const Case cases[] = {
        {g1_bare, 0, 123, 25, "own square only"},
        {g1_bare, CASTLE_WHITE_SHORT, 123, 25, "g1 + 5 is no better"},
        {g1_bare, CASTLE_WHITE_LONG, 15, 25, "c1 + 5"},
        {g1_bare, CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG, 15, 25, "g1 with both rights: the least of three"},
        // e1 without d and e pawns: 85 + diagonal 4 = 89; g1 10 + 5; c1 30 + diagonal 6 + 5;
        // e8 behind d7, e7, f7: 10 + storm 10 (e) + 10 (d)
        {"r3k2r/pppppppp/8/8/8/8/PPP2PPP/R3K2R w KQ - 0 1", KEEP_CASTLING, 15, 30, "e1 castles short"},
    };
    for (const Case& c : cases) {
        const PawnEntry entry = pawn_entry_of(c.fen, c.castling);
        EXPECT_EQ(entry.white_shelter, pack_score(c.white_shelter, 0)) << c.why;
        EXPECT_EQ(entry.black_shelter, pack_score(c.black_shelter, 0)) << c.why;
    }
}

TEST(PawnStructure, ColourSymmetry) {
    const char* fens[] = {
        "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
        "r3k2r/pp3ppp/2p5/3pp3/3PP3/2P5/PP3PPP/R3K2R w KQkq - 0 1",
        "r3k2r/1pp2ppp/p7/3P4/8/8/PP3PPP/R3K2R w Kq - 0 1",
        "r3k2r/p4ppp/8/8/8/8/P4PPP/R3K2R b KQkq - 0 1",
        "4k2r/6pp/8/1P6/P7/8/5PPP/4K3 w k - 0 1",
        "r3k3/p1p5/1p6/8/8/6P1/5P1P/4K2R w Kq - 0 1",
        "r3k2r/pppppppp/8/8/8/8/PPP2PPP/R3K2R w KQ - 0 1",
        "4k2r/8/8/8/8/8/8/R3K3 w Qk - 0 1",
        "4k3/8/8/PPP5/8/8/8/4K3 w - - 0 1",
        "4k3/8/3p1p2/4P3/3P1P2/8/8/4K3 w - - 0 1",
        "4k3/8/3p1p2/4P3/3P4/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1",
        "6k1/5ppp/8/8/8/6P1/5P1P/6K1 b - - 0 1",
        "8/2k5/1p1p4/pP1P4/P7/8/5K2/8 w - - 0 1",
        "8/5k2/8/2pPp3/2P1P3/8/3K4/8 w - - 0 1",
        "8/pp4pp/8/3k4/3P4/8/PP4PP/4K3 w - - 0 1",
        "8/8/8/1k1p4/1P1P4/1K6/8/8 w - - 0 1",
        "8/6pk/7p/8/8/7P/6PK/8 w - - 0 1",
        "4k3/pp1p1ppp/8/2p1p3/2P1P3/8/PP1P1PPP/4K3 w - - 0 1",
        "8/1p3k2/p1p5/P1P5/1P6/8/5K2/8 b - - 0 1",
        "8/3k4/8/3p4/2PP4/8/8/3K4 w - - 0 1",
        "2k5/ppp5/8/8/8/8/5PPP/6K1 w - - 0 1",
        "6k1/ppp5/8/P7/1P6/2P5/8/6K1 w - - 0 1",
        "4k3/p7/1p6/2p5/3P4/4P3/5P2/4K3 w - - 0 1",
        "8/8/4k3/4p3/4P3/4K3/8/8 w - - 0 1",
        "8/PPk5/8/8/8/8/ppK5/8 w - - 0 1",
        "k7/8/8/8/8/8/PPP5/K7 w - - 0 1",
        "8/8/8/2k5/2P5/8/2K5/8 b - - 0 1",
        "1k6/1pp5/8/8/8/8/6PP/6K1 w - - 0 1",
        "4k3/2p1p3/8/1P1P1P2/8/8/8/4K3 w - - 0 1",
        "4k3/8/2p5/1pPp4/1P1P4/8/8/4K3 w - - 0 1",
        "8/1k6/8/P1P1P3/1p1p1p2/8/6K1/8 w - - 0 1",
        "3k4/8/1P6/1p6/8/5p2/5P2/3K4 w - - 0 1",
        "r3k2r/ppp2ppp/3p4/4p3/4P3/3P4/PPP2PPP/R3K2R w KQkq - 0 1",
        "r3k2r/5ppp/8/pP6/8/8/5PPP/R3K2R w KQkq a6 0 1",
    };
    for (const char* fen : fens) {
        const std::string mirrored = mirror_fen(fen);
        const PawnEntry a = pawn_entry_of(fen), b = pawn_entry_of(mirrored);
        SCOPED_TRACE(std::string(fen) + " | " + mirrored);
        EXPECT_EQ(a.score, -b.score);
        EXPECT_EQ(a.white_shelter, b.black_shelter);
        EXPECT_EQ(a.black_shelter, b.white_shelter);
        EXPECT_EQ(a.white_files, b.black_files);
        EXPECT_EQ(a.black_files, b.white_files);
        EXPECT_EQ(a.white_passed_files, b.black_passed_files);
        EXPECT_EQ(a.black_passed_files, b.white_passed_files);
        EXPECT_EQ(a.white_damping, b.black_damping);
        EXPECT_EQ(a.black_damping, b.white_damping);
        // turning the board top to bottom turns light squares dark (a1 dark, a8 light)
        EXPECT_EQ(a.white_light_pawns, b.black_dark_pawns);
        EXPECT_EQ(a.white_dark_pawns, b.black_light_pawns);
        EXPECT_EQ(a.black_light_pawns, b.white_dark_pawns);
        EXPECT_EQ(a.black_dark_pawns, b.white_light_pawns);
    }
}

TEST(KingShelterPenalty, CheckValuesAndTheBlackTwin) {
    struct Case {
        const char* fen;
        const char* king;
        int penalty;
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", "g1", 10, "unmoved shield 10, diagonal f2 0, storm 0"},
        {"6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", "g1", 35, "10 + storm 5 (h) + 10 (g) + 10 (f) without enemy pawns"},
        {"6k1/8/8/8/6p1/6P1/5P1P/6K1 w - - 0 1", "g1", 40, "15 (g3) + storm 5 + 20 halved by g4 + 10"},
        {"4k3/3ppp2/8/8/8/8/3PPP2/4K3 w - - 0 1", "e1", 10, "centre files d, e, f"},
        {"6k1/5ppp/8/8/8/6K1/5PPP/8 w - - 0 1", "g3", 123, "pawns behind the king: 115 + diagonal 8"},
        {"6k1/8/8/8/8/6K1/5PPP/8 w - - 0 1", "g3", 148, "115 + diagonal 8 + storm 25"},
        {"6k1/8/8/8/8/8/5PPP/7K w - - 0 1", "h1", 35, "the h-file king is sheltered by f, g, h"},
        {"k7/8/8/8/8/8/PPP5/K7 w - - 0 1", "a1", 35, "the a-file king is sheltered by a, b, c"},
        {"k7/8/8/8/8/8/PPP5/1K6 w - - 0 1", "b1", 35, "the b-file king too"},
        // without c2: centre-side 30; a1's diagonal pawn is b2, b1's diagonal (c2, d3, ...) is empty
        {"k7/8/8/8/8/8/PP1P4/K7 w - - 0 1", "a1", 55, "d2 does not shelter a1"},
        {"k7/8/8/8/8/8/PP1P4/1K6 w - - 0 1", "b1", 63, "b1: 30 + diagonal 8 + storm 25"},
    };
    for (const Case& c : cases) {
        const int sq = square_of(c.king);
        EXPECT_EQ(compute_king_shelter_white(set_position(c.fen), sq), c.penalty) << c.why;
        EXPECT_EQ(compute_king_shelter_black(set_position(mirror_fen(c.fen)), mirror_square(sq)), c.penalty)
            << c.why << " (black twin)";
    }
}

TEST(PawnHash, ResizeRoundsDownToAPowerOfTwo) {
    struct Case {
        int asked, in_force;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 2}, {1000, 512}, {5000, 1024}, {0, 1}, {-5, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(resize_pawn_hash(c.asked), c.in_force) << c.asked;
        EXPECT_EQ(pawn_hash_count, static_cast<uint64_t>(c.in_force) << 15) << c.asked;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pawn_hash) % 64, 0u) << c.asked;
    }
    resize_pawn_hash(2);
}

TEST(PawnHash, StoreProbeAndClear) {
    resize_pawn_hash(2);
    Position& pos = set_position("r3k2r/pp3ppp/2p5/3pp3/3PP3/2P5/PP3PPP/R3K2R w KQkq - 0 1");
    const uint64_t key = pos.cur_state->pawn_key;
    PawnEntry stored;
    evaluate_pawns(pos, stored);
    EXPECT_EQ(stored.check_word, key);

    PawnEntry loaded;
    load_pawn_entry(pos, loaded);
    EXPECT_EQ(std::memcmp(&loaded, &stored, sizeof loaded), 0);

    // a slot whose words come from two different entries fails the check
    PawnSlot& slot = pawn_hash[key & (pawn_hash_count - 1)];
    slot.word[3].store(slot.word[3].load() ^ 1);
    load_pawn_entry(pos, loaded);
    EXPECT_NE(loaded.check_word, key);

    evaluate_pawns(pos, stored);
    clear_pawn_hash();
    load_pawn_entry(pos, loaded);
    EXPECT_NE(loaded.check_word, key);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {

// Leaves the process 64 MB of address space beyond what it holds, asks for the largest
// table and exits with 0 when the old table is still in force and still works.
[[noreturn]] void resize_with_little_memory() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (64u << 20);
    const rlimit room{limit, limit};
    setrlimit(RLIMIT_AS, &room);
    const int in_force = resize_pawn_hash(1024);
    Position& pos = set_position("4k3/8/8/PPP5/8/8/8/4K3 w - - 0 1");
    PawnEntry stored, loaded;
    evaluate_pawns(pos, stored);
    load_pawn_entry(pos, loaded);
    std::_Exit(in_force == 2 && pawn_hash_count == 65536 && loaded.check_word == stored.check_word ? 0 : 1);
}

}  // namespace

// The sanitizers' allocators reserve far more address space than the limit leaves them.
TEST(PawnHashDeathTest, FailedResizeKeepsTheTableInForce) {
    resize_pawn_hash(2);
    EXPECT_EXIT(resize_with_little_memory(), ::testing::ExitedWithCode(0), "");
}
#endif
