/*
 * Credits the change in positional score between the last two ply records to the quiet move that
 * joins them.
 */
#include "eval/positional_gain.h"

#include <cstring>

int16_t positional_gain[8][16][4096];

void clear_positional_gain() { std::memset(positional_gain, 0, sizeof positional_gain); }

template <Colour C> void update_positional_gain(Position& pos, uint32_t move) {
    const PlyState* s = pos.cur_state;
    if (s->captured) return;  // only quiet moves are learned
    // The move is already made, so its piece stands on the target square.
    const int code = pos.board[move & 63];
    const int32_t change = s->positional - (s - 1)->positional;
    const int32_t gain = C == WHITE ? change : -change;
    int16_t& entry = positional_gain[pos.thread_index][code][move & 0xFFF];
    // From 30, a gain of 45 stores 45, while a gain of 12 stores 29.
    entry = static_cast<int16_t>(gain >= entry ? gain : entry - 1);
}

template void update_positional_gain<WHITE>(Position&, uint32_t);
template void update_positional_gain<BLACK>(Position&, uint32_t);
