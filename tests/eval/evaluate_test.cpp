// The evaluation driver: its paths, the sets every path leaves behind, and colour symmetry.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/attack_info.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "eval/material_table.h"
#include "eval/pawn_hash.h"
#include "eval/positional_gain.h"
#include "search/history.h"
#include "search/trans_table.h"
#include "tests/engine_fixture.h"

namespace {

// The same position with the board turned top to bottom and the colours exchanged.
std::string mirror_fen(const std::string& fen) {
    // half and full keep these defaults for a FEN of four fields, because extraction at the end of
    // the stream leaves a string unchanged.
    std::istringstream in(fen);
    std::string board, side, castling, ep, half = "0", full = "1";
    in >> board >> side >> castling >> ep >> half >> full;
    std::vector<std::string> ranks;
    std::string rank;
    // The added slash ends the last rank too, so it is stored like the others. Digits pass
    // unchanged, since the files keep their order.
    for (char c : board + "/") {
        if (c == '/') {
            ranks.push_back(rank);
            rank.clear();
        } else {
            rank += std::isalpha(static_cast<unsigned char>(c))
                        ? static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c))
                        : c;
        }
    }
    std::string flipped;
    for (size_t i = ranks.size(); i-- > 0;) flipped += ranks[i] + (i ? "/" : "");
    std::string rights;
    // Walking the letters in KQkq order keeps the result in the usual order: Kq becomes Qk, as the
    // q found adds Q and the K found adds k.
    for (char c : std::string("KQkq")) {
        const char swapped = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                                         : static_cast<char>(std::toupper(c));
        if (castling.find(swapped) != std::string::npos) rights += c;
    }
    if (rights.empty()) rights = "-";
    // Ranks 3 and 6 change places: '8' - '3' is 5, and '1' plus 5 is '6'. The file letter stays.
    if (ep != "-") ep[1] = static_cast<char>('1' + ('8' - ep[1]));
    return flipped + (side == "w" ? " b " : " w ") + rights + " " + ep + " " + half + " " + full;
}

// The FEN of the game position.
std::string fen_of(const Position& pos) {
    // Ranks are written from the eighth down, as FEN wants, while board index 0 is a1. Empty
    // squares are counted and written as one digit before the next piece or at the end of the
    // rank.
    std::string out;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int code = pos.board[rank * 8 + file];
            if (!code) {
                ++empty;
                continue;
            }
            if (empty) out += static_cast<char>('0' + empty);
            empty = 0;
            // The low three bits pick the piece and bit 8 makes it black. Codes 4 and 5 are both
            // bishops and share a letter: 13 is 8 + 5, which gives b.
            const char letter = "?PNKBBRQ"[code & 7];
            out += code & 8 ? static_cast<char>(std::tolower(letter)) : letter;
        }
        if (empty) out += static_cast<char>('0' + empty);
        if (rank) out += '/';
    }
    const PlyState& s = *pos.cur_state;
    std::string rights;
    if (s.castling & CASTLE_WHITE_SHORT) rights += 'K';
    if (s.castling & CASTLE_WHITE_LONG) rights += 'Q';
    if (s.castling & CASTLE_BLACK_SHORT) rights += 'k';
    if (s.castling & CASTLE_BLACK_LONG) rights += 'q';
    std::string ep = "-";
    // Zero stands for no en passant square, which is unambiguous because a1 can never be one.
    // Square 44 gives 44 & 7 = 4, file e, and 44 >> 3 = 5, rank 6.
    if (s.ep_square) ep = std::string(1, static_cast<char>('a' + (s.ep_square & 7))) + static_cast<char>('1' + (s.ep_square >> 3));
    return out + (pos.white_to_move ? " w " : " b ") + (rights.empty() ? "-" : rights) + " " + ep + " " +
           std::to_string(s.rev_plies) + " 1";
}

// Varied positions reached by random legal moves: checks, pins, promotions, castling rights.
std::vector<std::string> sample_positions() {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
        "8/8/4k3/8/2N5/8/4B3/4K3 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    };
    // The fixed seed repeats the same random numbers in every run, so a failing FEN can be met
    // again.
    std::mt19937 rng(2026);
    std::vector<std::string> out;
    for (const char* start : starts) {
        for (int game = 0; game < 6; ++game) {
            Position& pos = set_position(start);
            for (int ply = 0; ply < 60; ++ply) {
                // Recorded before the move list is checked, so positions with mate or stalemate
                // enter the sample. A position that reaches 50 reversible plies ends the game
                // unrecorded, which keeps the sample below the clock values where fifty-move
                // scaling sets in.
                out.push_back(fen_of(pos));
                const std::vector<uint32_t> moves = legal_moves(pos);
                if (moves.empty()) break;
                const uint32_t m = moves[rng() % moves.size()];
                pos.white_to_move ? make_move_white(pos, m) : make_move_black(pos, m);
                if (pos.cur_state->rev_plies >= 50) break;
            }
        }
    }
    return out;
}

struct Sets {
    Bitboard white_attacks, black_attacks, white_checkers, black_checkers;
};
Sets sets_of(const PlyState& s) {
    return {s.white_attacks, s.black_attacks, s.white_king_checkers, s.black_king_checkers};
}

// Saves what evaluate left, lets compute_attack_info write over the same fields, and compares the
// two. Afterwards the state holds the recomputed sets, so a caller that wants evaluate's own must
// call it again.
void expect_sets_match_attack_info(Position& pos, const char* path) {
    const Sets got = sets_of(*pos.cur_state);
    // X-ray sets are compared on occupied squares only; bits on empty squares may differ between
    // the paths without failing the test.
    const Bitboard wx = pos.cur_state->white_xray & pos.occupied, bx = pos.cur_state->black_xray & pos.occupied;
    uint8_t wsrc[64], bsrc[64];
    std::memcpy(wsrc, pos.white_xray_source, 64);
    std::memcpy(bsrc, pos.black_xray_source, 64);
    compute_attack_info(pos);
    const Sets want = sets_of(*pos.cur_state);
    EXPECT_EQ(got.white_attacks, want.white_attacks) << path;
    EXPECT_EQ(got.black_attacks, want.black_attacks) << path;
    EXPECT_EQ(got.white_checkers, want.white_checkers) << path;
    EXPECT_EQ(got.black_checkers, want.black_checkers) << path;
    EXPECT_EQ(wx, pos.cur_state->white_xray & pos.occupied) << path;
    EXPECT_EQ(bx, pos.cur_state->black_xray & pos.occupied) << path;
    // A source entry is compared only where its x-ray bit is set, so leftover entries elsewhere do
    // not matter.
    FOR_EACH_SQUARE(sq, wx) { EXPECT_EQ(wsrc[sq], pos.white_xray_source[sq]) << path; }
    FOR_EACH_SQUARE(sq, bx) { EXPECT_EQ(bsrc[sq], pos.black_xray_source[sq]) << path; }
}

// The mirrored position must give the same score, not its negative, because eval is seen from the
// side to move and that side is swapped too.
TEST(Evaluate, ColourMirrorsScoreAlike) {
    const std::vector<std::string> positions = sample_positions();
    ASSERT_GT(positions.size(), 300u);
    for (const std::string& fen : positions) {
        Position& pos = set_position(fen);
        // With the cache emptied, the first call has to work the score out, which gives the cached
        // second call something to be compared with.
        clear_eval_cache();
        evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
        const int score = pos.cur_state->eval;
        evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);  // now from the cache
        EXPECT_EQ(pos.cur_state->eval, score) << fen;

        const std::string mirrored = mirror_fen(fen);
        Position& flipped = set_position(mirrored);
        clear_eval_cache();
        evaluate(flipped, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
        EXPECT_EQ(flipped.cur_state->eval, score) << fen << "  vs  " << mirrored;
    }
}

TEST(Evaluate, EveryPathLeavesTheAttackSets) {
    const std::vector<std::string> positions = sample_positions();
    std::mt19937 rng(99);
    for (size_t i = 0; i < positions.size(); i += 3) {
        Position& pos = set_position(positions[i]);
        clear_eval_cache();
        evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
        expect_sets_match_attack_info(pos, "full");
        evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
        expect_sets_match_attack_info(pos, "cache");
        const std::vector<uint32_t> moves = legal_moves(pos);
        // The checks above overwrote the state's sets, so the parent is evaluated again before a
        // child is built on it.
        evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
        if (moves.empty()) continue;
        // A window far from the estimate: the child exits lazily (or is a pawn ending).
        const uint32_t m = moves[rng() % moves.size()];
        pos.white_to_move ? make_move_white(pos, m) : make_move_black(pos, m);
        evaluate(pos, 20000, 20001, m);
        // With these material flags a lazy exit is not demanded, yet the attack sets are still
        // checked below.
        const bool lazy_allowed = !(pos.cur_state->material_flags & (MAT_WHITE_DRAW_TEST | MAT_BLACK_DRAW_TEST | MAT_KBNK));
        if (lazy_allowed) {
            EXPECT_NE(pos.cur_state->lazy, 0) << positions[i];
        }
        expect_sets_match_attack_info(pos, "lazy");
    }
}

TEST(Evaluate, LazyMarginsGrowWithTheParentsLevel) {
    Position& pos = set_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    clear_eval_cache();
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    EXPECT_EQ(pos.cur_state->lazy, 0);
    // White, Black and White move in turn with no full evaluation between them. The second and
    // third child therefore have a lazily evaluated parent, and the level climbs from the root's 0
    // to 1, 2 and 3.
    const uint32_t moves[] = {make_move_word(B1, C3), make_move_word(G8, F6), make_move_word(F1, C4)};
    for (int i = 0; i < 3; ++i) {
        pos.white_to_move ? make_move_white(pos, moves[i]) : make_move_black(pos, moves[i]);
        evaluate(pos, 20000, 20001, moves[i]);
        EXPECT_EQ(pos.cur_state->lazy, i + 1);  // margins 0, 16, 32 all exceeded
    }
}

TEST(Evaluate, MaterialBeyondTheTable) {
    // Two white queens: the fallback values them 975 each and keeps only the has-pieces bits.
    Position& pos = set_position("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    clear_eval_cache();
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    // Equality rather than a mask test, so any further flag bit fails here.
    EXPECT_EQ(pos.cur_state->material_flags, MAT_WHITE_PIECES);
    EXPECT_NE(pos.cur_state->material & MATERIAL_INVALID, 0u);
    EXPECT_EQ(compute_fallback_material(pos), 1950);
    // A second knight by promotion fits the index: the next evaluation clears the flag.
    Position& knights = set_position("4k3/P7/8/8/8/8/8/N3K3 w - - 0 1");
    make_move_white(knights, make_move_word(A7, A8, MOVE_PROMOTE_KNIGHT));
    // The promotion itself leaves the flag set; it takes an evaluate call to find that the new
    // material fits.
    EXPECT_NE(knights.cur_state->material & MATERIAL_INVALID, 0u);
    evaluate(knights, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, make_move_word(A7, A8, MOVE_PROMOTE_KNIGHT));
    EXPECT_EQ(knights.cur_state->material & MATERIAL_INVALID, 0u);
}

TEST(Evaluate, FiftyMoveScalingAndPawnEndings) {
    Position& base = set_position("4k3/8/8/8/8/8/R7/4K3 w - - 0 1");
    clear_eval_cache();
    evaluate(base, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    const int full = base.cur_state->eval;
    // Above 50 plies the expected factor is (114 - rev) / 64: 100 gives 14/64 and 113 gives 1/64.
    // At 200 and 255 the score must be zero, not negative. Multiplying before dividing keeps the
    // fraction in integer arithmetic.
    const struct {
        int rev;
        int expected;
    } scaled[] = {{50, full}, {51, full * 63 / 64}, {100, full * 14 / 64}, {113, full * 1 / 64}, {200, 0}, {255, 0}};
    for (const auto& c : scaled) {
        Position& pos = set_position("4k3/8/8/8/8/8/R7/4K3 w - - " + std::to_string(c.rev) + " 1");
        clear_eval_cache();
        evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
        EXPECT_EQ(pos.cur_state->eval, c.expected) << c.rev;
    }
    // Kings and pawns only go to the pawn ending, which leaves no x-ray and lazy level 1.
    Position& pawns = set_position("4k3/8/4K3/4P3/8/8/8/8 w - - 0 1");
    clear_eval_cache();
    evaluate(pawns, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    EXPECT_EQ(pawns.cur_state->lazy, 1);
    EXPECT_EQ(pawns.cur_state->positional, 0);
    // The king on e6 ahead of its pawn wins whoever moves, so the score has to show a win.
    EXPECT_GT(pawns.cur_state->eval, 500);
}

TEST(Evaluate, NewGameEmptiesTheTables) {
    Position& pos = set_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    // This call and the next three lines put data into the tables first; otherwise the checks
    // after start_new_game could pass on tables that were empty already.
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    store_exact_score(pos, make_move_word(E1, E2), 10, 5);
    history_table[0][KNIGHT][F3] = 7;
    positional_gain[0][KNIGHT][G1 * 64 + F3] = 9;
    start_new_game(game_position);
    for (const EvalCacheSlot& slot : eval_cache) ASSERT_EQ(slot.load(), 0u);
    for (uint64_t i = 0; i < trans_entry_count; ++i) ASSERT_EQ(load_trans_entry(trans_table[i]).key_high, 0u);
    for (const PvHashSlot& slot : pv_hash) ASSERT_EQ(load_pv_entry(slot).key, 0u);
    EXPECT_EQ(trans_age, 0u);
    // History goes back to 2048, unlike the tables that return to zero.
    EXPECT_EQ(history_table[0][KNIGHT][F3], 2048);
    EXPECT_EQ(positional_gain[0][KNIGHT][G1 * 64 + F3], 0);
    for (uint64_t i = 0; i < pawn_hash_count; ++i)
        for (const auto& w : pawn_hash[i].word) ASSERT_EQ(w.load(), 0u);
}

}  // namespace
