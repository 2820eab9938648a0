// Capture, evasion, quiet and quiet-check generators, and the sort of quiet lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "board/attack_info.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/see.h"
#include "board/tables.h"
#include "tests/engine_fixture.h"

namespace {

int sq(const char* s) { return (s[0] - 'a') + 8 * (s[1] - '1'); }
Move mv(const char* text, int kind = MOVE_NORMAL) { return make_move_word(sq(text), sq(text + 2), kind); }

std::vector<MoveEntry> entries(const MoveEntry* start, const MoveEntry* end) { return {start, end}; }
std::vector<uint32_t> moves_of(const std::vector<MoveEntry>& list) {
    std::vector<uint32_t> out;
    for (MoveEntry e : list) out.push_back(e & MOVE_MASK);
    return out;
}

std::vector<MoveEntry> captures(Position& pos, Bitboard target) {
    MoveEntry list[MOVE_LIST_SIZE];
    MoveEntry* end = pos.white_to_move ? gen_captures_white(pos, list, target) : gen_captures_black(pos, list, target);
    EXPECT_EQ(*end, 0u);
    return entries(list, end);
}
std::vector<MoveEntry> evasions(Position& pos) {
    MoveEntry list[MOVE_LIST_SIZE];
    MoveEntry* end = pos.white_to_move ? gen_evasions_white(pos, list, ~0ULL) : gen_evasions_black(pos, list, ~0ULL);
    return entries(list, end);
}
std::vector<MoveEntry> quiets(Position& pos) {
    MoveEntry list[MOVE_LIST_SIZE];
    MoveEntry* end = pos.white_to_move ? gen_quiets_white(pos, list) : gen_quiets_black(pos, list);
    return entries(list, end);
}
std::vector<MoveEntry> quiet_checks(Position& pos, Bitboard excluded) {
    MoveEntry list[MOVE_LIST_SIZE];
    MoveEntry* end = pos.white_to_move ? gen_quiet_checks_white(pos, list, excluded)
                                       : gen_quiet_checks_black(pos, list, excluded);
    return entries(list, end);
}
Bitboard enemies(const Position& pos) { return pos.bitboards[pos.white_to_move ? ALL_BLACK : ALL_WHITE]; }
std::vector<MoveEntry> all_moves(Position& pos) {
    std::vector<MoveEntry> all = captures(pos, enemies(pos)), q = quiets(pos);
    all.insert(all.end(), q.begin(), q.end());
    return all;
}

void make(Position& pos, uint32_t m) { pos.white_to_move ? make_move_white(pos, m) : make_move_black(pos, m); }
void unmake(Position& pos, uint32_t m) {
    pos.white_to_move ? unmake_move_black(pos, m) : unmake_move_white(pos, m);
}
// Checkers of the enemy king after the move, and whether the mover is left in check.
struct After {
    bool gives_check;
    bool legal;
};
After try_move(Position& pos, uint32_t m) {
    const bool white = pos.white_to_move;
    make(pos, m);
    compute_attack_info(pos);
    const PlyState& s = *pos.cur_state;
    const After a{(white ? s.black_king_checkers : s.white_king_checkers) != 0,
                  (white ? s.white_king_checkers : s.black_king_checkers) == 0};
    unmake(pos, m);
    compute_attack_info(pos);
    return a;
}

TEST(Captures, EnPassantAndPromotionsComeWhateverTheTarget) {
    // En passant comes first, the pawn on the higher file first.
    Position& pos = set_position("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
    std::vector<MoveEntry> list = captures(pos, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], 0xB0100000u | mv("e5d6", MOVE_EN_PASSANT));
    EXPECT_EQ(list[1], 0xB0100000u | mv("c5d6", MOVE_EN_PASSANT));

    // With nothing attacked in the target only the promotions remain: queen by push, the
    // checking knight by push, and the capture promotions of targeted pieces.
    Position& promo = set_position("1q2k3/P1P5/8/8/8/8/8/4K2R w - - 0 1");
    list = captures(promo, promo.bitboards[BLACK_QUEEN]);
    EXPECT_EQ(moves_of(list), (std::vector<uint32_t>{mv("a7a8", MOVE_PROMOTE_QUEEN), mv("a7b8", MOVE_PROMOTE_QUEEN),
                                                     mv("c7c8", MOVE_PROMOTE_QUEEN), mv("c7b8", MOVE_PROMOTE_QUEEN)}));
    EXPECT_EQ(list[1] >> 16, 0xF820u);  // pawn takes queen, plus the queen promotion's bonus
    EXPECT_EQ(list[0] >> 16, 0xD800u);

    Position& knight = set_position("8/4P3/8/3k4/8/8/8/4K3 w - - 0 1");  // e8 checks nothing from d5's view
    EXPECT_EQ(moves_of(captures(knight, knight.bitboards[ALL_BLACK])),
              (std::vector<uint32_t>{mv("e7e8", MOVE_PROMOTE_QUEEN)}));
    Position& check = set_position("8/4P3/3k4/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(moves_of(captures(check, check.bitboards[ALL_BLACK])),
              (std::vector<uint32_t>{mv("e7e8", MOVE_PROMOTE_QUEEN), mv("e7e8", MOVE_PROMOTE_KNIGHT)}));
}

TEST(Captures, KingTakesEvenDefendedPieces) {
    Position& pos = set_position("4k3/8/8/8/8/5r2/4p3/4K3 w - - 0 1");
    const std::vector<uint32_t> m = moves_of(captures(pos, pos.bitboards[ALL_BLACK]));
    EXPECT_NE(std::find(m.begin(), m.end(), mv("e1e2")), m.end());
}

TEST(Evasions, Cases) {
    struct Case {
        const char* fen;
        std::vector<const char*> expected;  // in generation order
    };
    const Case cases[] = {
        // double check: king moves only
        {"4k3/8/8/8/1b6/8/8/r3K3 w - - 0 1", {"e1e2", "e1f2"}},
        // a rook on the file: no retreat along it
        {"4k3/4r3/8/8/8/8/8/4K3 w - - 0 1", {"e1d1", "e1f1", "e1d2", "e1f2"}},
        // a pawn on a diagonal neighbour: the king may step diagonally away from it
        {"4k3/8/8/8/8/8/5p2/4K3 w - - 0 1", {"e1f2", "e1d1", "e1f1", "e1d2", "e1e2"}},
        // the double-pushed checker is taken en passant
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", {"c5b6", "c5c6", "c5d6", "c5b5", "c5d5", "c5b4", "c5c4", "c5d4",
                                               "e4d3"}},
    };
    for (const Case& c : cases) {
        Position& pos = set_position(c.fen);
        std::vector<uint32_t> expected;
        for (const char* t : c.expected) expected.push_back(mv(t, std::string(t) == "e4d3" ? MOVE_EN_PASSANT : 0));
        std::vector<uint32_t> got = moves_of(evasions(pos));
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.fen;
    }
    // A bishop check uncovered by the double push: en passant cannot help.
    Position& discovered = set_position("8/8/8/6k1/3Pp3/8/8/2B1K3 b - d3 0 1");
    for (uint32_t m : moves_of(evasions(discovered))) EXPECT_NE(move_kind(m), MOVE_EN_PASSANT);
}

TEST(Evasions, PromotionsAndFlags) {
    // Taking the checker on the last rank gives four entries, the queen first with its key.
    Position& pos = set_position("3r3k/4P3/8/8/8/8/8/3K4 w - - 0 1");
    const std::vector<MoveEntry> list = evasions(pos);
    std::vector<MoveEntry> promos;
    for (MoveEntry e : list)
        if (is_promotion(e)) promos.push_back(e);
    ASSERT_EQ(promos.size(), 4u);
    EXPECT_EQ(promos[0], (0xC8200000u + 0x20000000u) | mv("e7d8", MOVE_PROMOTE_QUEEN));
    EXPECT_EQ(promos[1], static_cast<MoveEntry>(mv("e7d8", MOVE_PROMOTE_KNIGHT)));
    EXPECT_EQ(promos[2], static_cast<MoveEntry>(mv("e7d8", MOVE_PROMOTE_ROOK)));
    EXPECT_EQ(promos[3], static_cast<MoveEntry>(mv("e7d8", MOVE_PROMOTE_BISHOP)));

    // The flag marks exactly the non-king moves onto empty squares.
    Position& block = set_position("4k3/8/8/b7/8/1N6/2P5/1R2K3 w - - 0 1");
    for (MoveEntry e : evasions(block)) {
        const bool king = move_from(e) == E1;
        const bool to_empty = block.board[move_to(e)] == EMPTY;
        EXPECT_EQ((e & MOVE_FLAG) != 0, !king && to_empty) << std::hex << e;
    }
}

TEST(Quiets, OrderFlagsAndPromotions) {
    // Castling first (long castling with b1 attacked), the double push just before its single push.
    Position& pos = set_position("1r2k3/8/8/8/8/8/P7/R3K3 w Q - 0 1");
    const std::vector<uint32_t> m = moves_of(quiets(pos));
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m[0], 0x1102u);
    EXPECT_EQ(m[1], mv("a2a4"));
    EXPECT_EQ(m[2], mv("a2a3"));

    // Direct checks by the moved piece are flagged, judged before the move; discoveries are not.
    Position& flags = set_position("3k4/3p4/8/8/3Q4/8/7B/4K3 w - - 0 1");
    for (MoveEntry e : quiets(flags)) {
        if ((e & MOVE_MASK) == mv("d4d2")) { EXPECT_EQ(e & MOVE_FLAG, 0u); }  // moving away along the line
        if ((e & MOVE_MASK) == mv("d4b6")) { EXPECT_NE(e & MOVE_FLAG, 0u); }
        if ((e & MOVE_MASK) == mv("h2c7")) { EXPECT_NE(e & MOVE_FLAG, 0u); }
        if ((e & MOVE_MASK) == mv("e1e2")) { EXPECT_EQ(e & MOVE_FLAG, 0u); }
    }

    // A checking knight promotion is left to the capture generator.
    Position& promo = set_position("8/4P3/3k4/8/8/8/8/4K3 w - - 0 1");
    std::vector<uint32_t> p;
    for (uint32_t x : moves_of(quiets(promo)))
        if (is_promotion(x)) p.push_back(x);
    EXPECT_EQ(p, (std::vector<uint32_t>{mv("e7e8", MOVE_PROMOTE_ROOK), mv("e7e8", MOVE_PROMOTE_BISHOP)}));
}

// Captures and quiets together hold every move once, in many positions.
TEST(Generators, CapturesAndQuietsAreDisjointAndComplete) {
    std::mt19937 rng(7);
    for (int game = 0; game < 30; ++game) {
        Position& pos = set_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        for (int ply = 0; ply < 60; ++ply) {
            compute_attack_info(pos);
            const bool in_check = (pos.white_to_move ? pos.cur_state->white_king_checkers
                                                     : pos.cur_state->black_king_checkers) != 0;
            const std::vector<MoveEntry> list = in_check ? evasions(pos) : all_moves(pos);
            std::set<uint32_t> unique;
            std::vector<uint32_t> legal;
            for (MoveEntry e : list) {
                EXPECT_TRUE(unique.insert(e & MOVE_MASK).second) << "twice: " << std::hex << e;
                if (try_move(pos, e & MOVE_MASK).legal) legal.push_back(e & MOVE_MASK);
            }
            if (legal.empty()) break;
            make(pos, legal[rng() % legal.size()]);
        }
    }
}

TEST(SortMoves, DescendingWithExclusions) {
    MoveEntry list[] = {0x00050001, 0x00070002, 0x00050003, 0x00010004, 0x00070002, 0};
    sort_moves_excluding(list, list + 5, 0x0002, 0, 0);
    EXPECT_EQ(entries(list, list + 6), (std::vector<MoveEntry>{0x00050003, 0x00050001, 0x00010004, 0, 0, 0}));
    MoveEntry last[] = {0x00030001, 0x00090002, 0};
    sort_moves_excluding(last, last + 2, 0x0002, 0, 0);  // the excluded last entry moves the terminator
    EXPECT_EQ(entries(last, last + 3), (std::vector<MoveEntry>{0x00030001, 0, 0}));
    MoveEntry untouched[] = {0x00010001, 0x00090002, 0};
    sort_moves_excluding(untouched + 2, untouched + 1, 0, 0, 0);
    EXPECT_EQ(untouched[0], 0x00010001u);
    EXPECT_EQ(untouched[1], 0x00090002u);
}

// Every quiet check is a check or a discovering slider moving along its own line, and every
// check that the generator should find is found.
TEST(QuietChecks, SoundAndComplete) {
    const char* fens[] = {
        "4k3/8/8/8/8/8/8/R3K2R w - - 0 1",
        "3k4/8/8/3N4/8/8/8/3RK3 w - - 0 1",
        "7k/8/5N2/8/3B4/8/8/4K3 w - - 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "4k3/8/8/3p4/4P3/8/8/4K2R w - - 0 1",
        "8/8/8/4k3/8/3P1P2/8/4K3 w - - 0 1",
        "8/8/8/8/4k3/8/3P1P2/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/4B3/4KR2 w - - 0 1",
        "3r4/8/8/3k4/8/8/3P4/3K4 b - - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/8/4n3/8/8/1B6/8/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        for (const bool pawns_excluded : {true, false}) {
            Position& pos = set_position(fen);
            const Bitboard excluded =
                pawns_excluded ? enemies(pos) : enemies(pos) & ~pos.bitboards[pos.white_to_move ? BLACK_PAWN : PAWN];
            const bool white = pos.white_to_move;
            const Bitboard xray = white ? pos.cur_state->white_xray : pos.cur_state->black_xray;
            const int enemy_king = white ? pos.black_king_sq : pos.white_king_sq;

            std::set<uint32_t> generated;
            for (MoveEntry e : all_moves(pos)) generated.insert(e & MOVE_MASK);
            std::set<uint32_t> listed;
            for (MoveEntry e : quiet_checks(pos, excluded)) {
                const uint32_t m = e & MOVE_MASK;
                EXPECT_EQ(e >> 15, 0u) << "no key or flag";
                EXPECT_TRUE(generated.count(m)) << fen << " not a move: " << m;
                const int code = pos.board[move_from(m)] & 7;
                const bool along_line = (xray & square_bit[move_from(m)]) &&
                                        (code == ROOK || code == LIGHT_BISHOP || code == DARK_BISHOP) &&
                                        line_direction[move_from(m)][move_to(m)] ==
                                            line_direction[move_from(m)][enemy_king];
                EXPECT_TRUE(try_move(pos, m).gives_check || along_line) << fen << " no check: " << m;
                EXPECT_EQ(excluded & square_bit[move_to(m)], 0u) << fen;
                listed.insert(m);
            }
            // Discovered checks by pieces other than queens, and direct checks of pieces that no
            // free enemy pawn (or knight, for heavy pieces) covers and that survive the exchange.
            for (uint32_t m : generated) {
                const int from = move_from(m), to = move_to(m), code = pos.board[from] & 7;
                if (is_promotion(m) || move_kind(m) != MOVE_NORMAL || (excluded & square_bit[to])) continue;
                if (!try_move(pos, m).gives_check) continue;
                const bool discovering = (xray & square_bit[from]) && code != QUEEN && code != KING &&
                                         line_direction[from][enemy_king] != line_direction[from][to];
                const bool capture = pos.board[to] != EMPTY;
                Bitboard pawn_cover = 0, knight_cover = 0;
                const int enemy_pawn = white ? BLACK_PAWN : PAWN, enemy_knight = white ? BLACK_KNIGHT : KNIGHT;
                FOR_EACH_SQUARE(p, pos.bitboards[enemy_pawn] & ~xray) {
                    pawn_cover |= white ? pawn_attacks_black[p] : pawn_attacks_white[p];
                }
                FOR_EACH_SQUARE(n, pos.bitboards[enemy_knight] & ~xray) { knight_cover |= knight_attacks[n]; }
                const bool heavy = code == ROOK || code == QUEEN;
                const bool safe = !(pawn_cover & square_bit[to]) && !(heavy && (knight_cover & square_bit[to])) &&
                                  (white ? passes_see_white(pos, m) : passes_see_black(pos, m));
                const bool direct_piece = code != PAWN && code != KING && safe;
                const bool pawn_capture = code == PAWN && capture;
                if (discovering || direct_piece || pawn_capture) {
                    EXPECT_TRUE(listed.count(m)) << fen << " missed check " << m;
                }
            }
        }
    }
}

TEST(QuietChecks, PawnPushes) {
    struct Case {
        const char* fen;
        std::vector<const char*> pushes;
    };
    const Case cases[] = {
        // defended push squares: both diagonals in front of the king
        {"8/8/8/4k3/8/1N1P1P1N/8/4K3 w - - 0 1", {"f3f4", "d3d4"}},
        // nothing defends the square and no rook stands behind: no push
        {"8/8/8/4k3/8/3P4/8/4K3 w - - 0 1", {}},
        // a rook behind the pawn on its file supports the push
        {"8/8/8/4k3/8/3P4/8/3RK3 w - - 0 1", {"d3d4"}},
        // the double push only with the king on the fifth rank
        {"8/8/8/4k3/8/8/3P4/3RK3 w - - 0 1", {"d2d4"}},
        {"8/8/4k3/8/8/8/3P4/3RK3 w - - 0 1", {}},
    };
    for (const Case& c : cases) {
        Position& pos = set_position(c.fen);
        std::vector<uint32_t> got;
        for (MoveEntry e : quiet_checks(pos, enemies(pos)))
            if ((pos.board[move_from(e)] & 7) == PAWN) got.push_back(e & MOVE_MASK);
        std::vector<uint32_t> expected;
        for (const char* t : c.pushes) expected.push_back(mv(t));
        EXPECT_EQ(got, expected) << c.fen;
    }
}

TEST(QuietChecks, DiscoveringPieces) {
    // The king as a discovering piece leaves the line; a pawn blocking a file is not pushed.
    Position& king = set_position("8/8/8/8/8/8/8/R3K2k w - - 0 1");
    EXPECT_EQ(moves_of(quiet_checks(king, enemies(king))),
              (std::vector<uint32_t>{mv("e1d2"), mv("e1e2"), mv("e1f2")}));
    Position& pawn = set_position("4k3/8/8/8/8/4P3/8/4R1K1 w - - 0 1");
    for (uint32_t m : moves_of(quiet_checks(pawn, enemies(pawn)))) EXPECT_NE(move_from(m), E3);
    // A knight blocking a bishop: every knight move is a candidate.
    Position& knight = set_position("5k2/8/8/8/1N6/B7/8/4K3 w - - 0 1");
    int knight_moves = 0;
    for (uint32_t m : moves_of(quiet_checks(knight, enemies(knight)))) knight_moves += move_from(m) == B4;
    EXPECT_EQ(knight_moves, 6);
}

}  // namespace
