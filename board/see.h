// Static exchange test: does a move lose no more than a small margin on its square?
#pragma once

#include "board/colour.h"
#include "board/position.h"

constexpr int SEE_MARGIN = 60;
extern const int32_t SEE_VALUE[16];

template <Colour C> bool passes_see(Position& pos, uint32_t m);
inline bool passes_see_white(Position& p, uint32_t m) { return passes_see<WHITE>(p, m); }
inline bool passes_see_black(Position& p, uint32_t m) { return passes_see<BLACK>(p, m); }
