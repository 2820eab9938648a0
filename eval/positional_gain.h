// Learned positional gain of every quiet move: [thread][piece code][from * 64 + to].
#pragma once

#include <cstdint>

extern int16_t positional_gain[8][16][4096];

void clear_positional_gain();
