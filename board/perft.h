// Move text, perft counting and the board diagram.
#pragma once

#include <cstdint>

#include "board/position.h"

extern char move_text_buffer[64];
extern uint64_t perft_counts[64];

// Writes the move as long-algebraic text ("NULL" for 0) and returns buf.
char* format_move(uint32_t m, char* buf);
uint64_t run_perft(Position& pos, int depth);
void print_perft_line(Position& pos, int depth);
void count_perft(Position& pos, int depth, int level);
void print_board(const Position& pos);
