// The "info multipv" lines and the "bestmove" line.
#pragma once

#include <cstdint>

#include "board/position.h"

// P stands at the root (record 1). alpha and beta are the window the score was searched with.
void send_pv_lines(Position& pos, int64_t elapsed, int alpha, int score, int beta);
void send_bestmove(Position& pos);
