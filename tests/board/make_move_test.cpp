// Make and unmake keep every derived field equal to what the board implies, and take
// everything back.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "board/attack_info.h"
#include "board/hash_keys.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/piece_square.h"
#include "board/tables.h"
#include "tests/engine_fixture.h"

namespace {

void play(Position& pos, uint32_t m) {
    pos.white_to_move ? make_move_white(pos, m) : make_move_black(pos, m);
}
// The side to move has already flipped when a move is taken back, so white_to_move now means that
// Black made the move. That is why the branches are the reverse of those in play().
void take_back(Position& pos, uint32_t m) {
    pos.white_to_move ? unmake_move_black(pos, m) : unmake_move_white(pos, m);
}

// Everything make keeps incrementally, rebuilt from the board alone.
void expect_consistent(const Position& pos) {
    // The rebuild reads only pos.board, the castling rights, the en-passant square and the side to
    // move. An error in the incremental keys, sums or bitboards therefore cannot leak into the
    // expected values.
    const PlyState& s = *pos.cur_state;
    uint64_t key = 0, pawn_key = PAWN_KEY_CONSTANT;
    uint32_t material = 0;
    PackedScore psq = 0;
    Bitboard boards[16] = {}, by_file = 0, diag_a = 0, diag_b = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const int c = pos.board[sq];
        if (!c) continue;
        key ^= zobrist_piece[c][sq];
        // Masking with 7 drops the colour bit, so pawns and kings of both sides enter the pawn
        // key.
        if ((c & 7) == PAWN || (c & 7) == KING) pawn_key ^= zobrist_piece[c][sq];
        material += MATERIAL_WEIGHTS[c];
        psq += piece_square[c][sq];
        boards[c] |= 1ULL << sq;
        // c & 8 is 0 for a white piece and 8 for a black one, so entries 0 and 8 collect each
        // side's whole occupancy. No piece has either number as its own code, because 0 is the
        // empty square.
        boards[c & 8] |= 1ULL << sq;
        by_file |= 1ULL << FILE_MAJOR_INDEX[sq];
        diag_a |= 1ULL << DIAG_A_INDEX[sq];
        diag_b |= 1ULL << DIAG_B_INDEX[sq];
    }
    key ^= zobrist_castling[s.castling];
    pawn_key ^= zobrist_castling[s.castling];
    // Square 0 means no en-passant square, and only the file enters the key: e3 is 20 and e6 is
    // 44, and both give 4.
    if (s.ep_square) key ^= zobrist_ep[s.ep_square & 7];
    if (pos.white_to_move) key ^= zobrist_side;
    EXPECT_EQ(s.key, key);
    EXPECT_EQ(s.pawn_key, pawn_key);
    // The flag bit is masked out because the sum of weights rebuilt here does not model it.
    // PromotionsCastlingAndCaptures tests it separately.
    EXPECT_EQ(s.material & ~MATERIAL_INVALID, material);
    EXPECT_EQ(s.psq, psq);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(pos.bitboards[c], boards[c]) << "code " << c;
    EXPECT_EQ(pos.occupied, boards[0] | boards[8]);
    EXPECT_EQ(pos.occupied_by_file, by_file);
    EXPECT_EQ(pos.occupied_diag_a, diag_a);
    EXPECT_EQ(pos.occupied_diag_b, diag_b);
    EXPECT_EQ(pos.board[pos.white_king_sq], KING);
    EXPECT_EQ(pos.board[pos.black_king_sq], BLACK_KING);
    // key_count is the index of the current position's key, not one past it.
    EXPECT_EQ(pos.key_stack[pos.key_count], s.key);
}

// The state is held by value and cur_state as a pointer, so the comparison catches both a changed
// PlyState and an unmake that ends on a different one.
struct Snapshot {
    uint8_t board_part[POSITION_BOARD_PART_BYTES];
    PlyState state;
    PlyState* cur_state;
    int64_t key_count;
};

Snapshot snapshot(const Position& pos) {
    Snapshot snap;
    std::memcpy(snap.board_part, &pos, sizeof snap.board_part);
    snap.state = *pos.cur_state;
    snap.cur_state = pos.cur_state;
    snap.key_count = pos.key_count;
    return snap;
}

// The board part without the x-ray sources, which only the attack routines write.
bool same_board(const Snapshot& a, const Snapshot& b) {
    // The skipped bytes run from white_xray_source up to white_to_move. This depends on the field
    // order in Position: a field moved between those two would silently drop out of the
    // comparison.
    const size_t xray = offsetof(Position, white_xray_source), after = offsetof(Position, white_to_move);
    return std::memcmp(a.board_part, b.board_part, xray) == 0 &&
           std::memcmp(a.board_part + after, b.board_part + after, sizeof a.board_part - after) == 0 &&
           std::memcmp(&a.state, &b.state, sizeof a.state) == 0 && a.cur_state == b.cur_state &&
           a.key_count == b.key_count;
}

TEST(MakeMove, RandomGamesStayConsistent) {
    const char* starts[] = {
        "startpos",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    // A fixed seed gives the same games on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    for (const char* start : starts) {
        for (int game = 0; game < 20; ++game) {
            Position& pos = set_position(start);
            std::vector<uint32_t> played;
            for (int ply = 0; ply < 120; ++ply) {
                const std::vector<uint32_t> moves = legal_moves(pos);
                // Besides ending the game, this keeps the modulo below from dividing by zero.
                if (moves.empty()) break;
                for (uint32_t m : moves) {  // every move comes back bit for bit
                    const Snapshot before = snapshot(pos);
                    play(pos, m);
                    expect_consistent(pos);
                    take_back(pos, m);
                    // The fatal assertion leaves the test at once, since after a faulty unmake
                    // every later check would start from a damaged position.
                    ASSERT_TRUE(same_board(before, snapshot(pos))) << start << " move " << m;
                }
                const uint32_t m = moves[rng() % moves.size()];
                play(pos, m);
                played.push_back(m);
            }
            // The loop above undoes one ply at a time; this one unwinds the whole game, up to 120
            // plies, last move first, and so also tests the stacked states and keys.
            while (!played.empty()) {
                take_back(pos, played.back());
                played.pop_back();
                expect_consistent(pos);
            }
        }
    }
}

Move mv(const char* text, int kind = MOVE_NORMAL) {
    return make_move_word((text[0] - 'a') + 8 * (text[1] - '1'), (text[2] - 'a') + 8 * (text[3] - '1'), kind);
}

// The square is set only if an enemy pawn stands beside the arrival square. Its file is part of
// the key, so setting it without a capturer would give different keys to positions with the same
// moves. In the last case the pawn on a5 shares the rank with h5 but is at the far edge, so it
// does not count.
TEST(MakeMove, EnPassantSquareOnlyWithACapturer) {
    struct Case {
        const char* fen;
        const char* move;
        int ep_square;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", 0},
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", E3},
        {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "e7e5", 0},
        {"4k3/4p3/8/5P2/8/8/8/4K3 b - - 0 1", "e7e5", E6},
        {"4k3/p7/8/1P6/8/8/8/4K3 b - - 0 1", "a7a5", A6},
        {"4k3/7p/8/P7/8/8/8/4K3 b - - 0 1", "h7h5", 0},
    };
    for (const Case& c : cases) {
        Position& pos = set_position(c.fen);
        play(pos, mv(c.move));
        EXPECT_EQ(pos.cur_state->ep_square, c.ep_square) << c.fen;
        expect_consistent(pos);
    }
}

TEST(MakeMove, PromotionsCastlingAndCaptures) {
    // A bishop takes the code of its square's colour; a second knight marks the material word.
    Position& pos = set_position("1n2k3/P6P/8/8/8/8/8/4K1N1 w - - 0 1");
    play(pos, mv("h7h8", MOVE_PROMOTE_BISHOP));
    EXPECT_EQ(pos.board[H8], DARK_BISHOP);
    take_back(pos, mv("h7h8", MOVE_PROMOTE_BISHOP));
    play(pos, mv("a7b8", MOVE_PROMOTE_BISHOP));
    EXPECT_EQ(pos.board[B8], DARK_BISHOP);
    EXPECT_EQ(pos.cur_state->captured, BLACK_KNIGHT);
    take_back(pos, mv("a7b8", MOVE_PROMOTE_BISHOP));
    play(pos, mv("a7a8", MOVE_PROMOTE_BISHOP));
    EXPECT_EQ(pos.board[A8], LIGHT_BISHOP);
    take_back(pos, mv("a7a8", MOVE_PROMOTE_BISHOP));
    // All three bishop promotions are taken back and White has just the g1 knight, so the flag
    // must be clear here. Otherwise the check after the knight promotion would prove nothing.
    EXPECT_EQ(pos.cur_state->material & MATERIAL_INVALID, 0u);
    play(pos, mv("h7h8", MOVE_PROMOTE_KNIGHT));
    EXPECT_NE(pos.cur_state->material & MATERIAL_INVALID, 0u);
    expect_consistent(pos);

    // The square's colour decides for Black as well: b1 is light and a1 is dark.
    Position& dark = set_position("4k3/8/8/8/8/8/1p6/4K3 b - - 0 1");
    play(dark, mv("b2b1", MOVE_PROMOTE_BISHOP));
    EXPECT_EQ(dark.board[B1], BLACK_LIGHT_BISHOP);
    Position& dark2 = set_position("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
    play(dark2, mv("a2a1", MOVE_PROMOTE_BISHOP));
    EXPECT_EQ(dark2.board[A1], BLACK_DARK_BISHOP);

    // Castling clears the reversible count and moves the rook; taking a rook removes its right.
    Position& castle = set_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 1");
    play(castle, mv("e1g1", MOVE_CASTLE));
    EXPECT_EQ(castle.board[F1], ROOK);
    EXPECT_EQ(castle.board[H1], EMPTY);
    EXPECT_EQ(castle.cur_state->rev_plies, 0);
    // The king's move costs White both rights and leaves Black's untouched.
    EXPECT_EQ(castle.cur_state->castling, CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG);
    expect_consistent(castle);
    Position& rook = set_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    play(rook, mv("h1h8"));
    // One move removes two rights: White's short one because the rook leaves h1, Black's because
    // the rook on h8 is taken.
    EXPECT_EQ(rook.cur_state->castling, CASTLE_WHITE_LONG | CASTLE_BLACK_LONG);
    expect_consistent(rook);

    // En passant leaves no captured code and resets the reversible count.
    Position& ep = set_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 5 2");
    // The captured pawn stands on d5, not on the arrival square d6. With no captured code stored,
    // unmake has to put it back on the strength of the move kind, which the last check confirms.
    play(ep, mv("e5d6", MOVE_EN_PASSANT));
    EXPECT_EQ(ep.cur_state->captured, EMPTY);
    EXPECT_EQ(ep.cur_state->rev_plies, 0);
    EXPECT_EQ(ep.board[D5], EMPTY);
    expect_consistent(ep);
    take_back(ep, mv("e5d6", MOVE_EN_PASSANT));
    EXPECT_EQ(ep.board[D5], BLACK_PAWN);
}

TEST(MakeMove, OnlyWhiteMovesOnTheMainThreadCountTowardThePoll) {
    Position& pos = set_position("startpos");
    // The counter is global and may hold a count from earlier moves, so it is zeroed. The node
    // count is compared with a baseline instead.
    make_poll_counter = 0;
    const uint64_t nodes = pos.nodes;
    play(pos, mv("e2e4"));
    play(pos, mv("e7e5"));
    EXPECT_EQ(make_poll_counter, 1u);
    EXPECT_EQ(pos.nodes, nodes + 2);
    take_back(pos, mv("e7e5"));
    take_back(pos, mv("e2e4"));
    // With a nonzero thread index even a white move must leave the counter at 1. The index is set
    // back to 0 at the end, so that later moves on this position count again.
    pos.thread_index = 1;
    play(pos, mv("e2e4"));
    EXPECT_EQ(make_poll_counter, 1u);
    take_back(pos, mv("e2e4"));
    pos.thread_index = 0;
}

}  // namespace
