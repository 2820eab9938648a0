// The line reader and the command dispatcher.
#pragma once

#include "board/position.h"

constexpr size_t LINE_BUFFER_SIZE = 65536;

// Blocks for one line of input and dispatches it; the end of input ends the program.
void read_and_dispatch_line(Position& pos);
void dispatch_command(Position& pos, const char* line);
