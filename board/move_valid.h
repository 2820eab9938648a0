// Is a remembered move (hash move, killer, ponder move) pseudo-legal here?
#pragma once

#include "board/colour.h"
#include "board/position.h"

template <Colour C> bool is_move_valid(Position& pos, uint32_t m);
inline bool is_move_valid_white(Position& p, uint32_t m) { return is_move_valid<WHITE>(p, m); }
inline bool is_move_valid_black(Position& p, uint32_t m) { return is_move_valid<BLACK>(p, m); }
