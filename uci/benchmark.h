// The "benchmark" command: sixteen fixed positions searched with one go line.
#pragma once

#include "board/position.h"

extern const char* const BENCHMARK_FENS[16];

void run_benchmark(Position& pos, const char* go_line);
