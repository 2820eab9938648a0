// Making and taking back moves.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/position.h"

extern const uint64_t CASTLING_MASK[64];
extern const uint64_t EP_CAPTURER_MASK[2][8];
extern const uint8_t PROMOTION_PIECE[16];

// White moves made on thread 0's records; the search poll runs every 4096 of them.
extern uint64_t make_poll_counter;

template <Colour C> void make_move(Position& pos, uint32_t m);
template <Colour C> void unmake_move(Position& pos, uint32_t m);
template <Colour C> void castle_rook(Position& pos, int to);
template <Colour C> void uncastle_rook(Position& pos, int to);

inline void make_move_white(Position& p, uint32_t m) { make_move<WHITE>(p, m); }
inline void make_move_black(Position& p, uint32_t m) { make_move<BLACK>(p, m); }
inline void unmake_move_white(Position& p, uint32_t m) { unmake_move<WHITE>(p, m); }
inline void unmake_move_black(Position& p, uint32_t m) { unmake_move<BLACK>(p, m); }
inline void castle_rook_white(Position& p, int to) { castle_rook<WHITE>(p, to); }
inline void castle_rook_black(Position& p, int to) { castle_rook<BLACK>(p, to); }
inline void uncastle_rook_white(Position& p, int to) { uncastle_rook<WHITE>(p, to); }
inline void uncastle_rook_black(Position& p, int to) { uncastle_rook<BLACK>(p, to); }

// Makes outside the search tree (perft, the moves of a position command, printing a
// line) first take back their own node and poll count, so they neither count nor poll.
template <Colour C> inline void make_move_uncounted(Position& pos, uint32_t m) {
    uncount_node(pos);
    if (C == WHITE && pos.thread_index == 0 && (make_poll_counter & 0xFFF) != 0) make_poll_counter -= 1;
    make_move<C>(pos, m);
}
