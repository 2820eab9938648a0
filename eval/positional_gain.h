// Learned positional gain of every quiet move: [thread][piece code][from * 64 + to], in
// centipawns from the mover's view, kept as a slowly decaying maximum.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/position.h"

extern int16_t positional_gain[8][16][4096];

void clear_positional_gain();

// After an exact evaluation of the position a quiet move of colour C reached.
template <Colour C> void update_positional_gain(Position& pos, uint32_t move);
inline void update_positional_gain_white(Position& p, uint32_t m) { update_positional_gain<WHITE>(p, m); }
inline void update_positional_gain_black(Position& p, uint32_t m) { update_positional_gain<BLACK>(p, m); }
