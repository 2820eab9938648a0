// Positional bonus of every piece on every square, white's view.
#pragma once

#include "board/types.h"

extern PackedScore piece_square[16][64];

int compute_psq_pawn_opening(int sq);
int compute_psq_pawn_endgame(int sq);
int compute_psq_knight_opening(int sq);
int compute_psq_knight_endgame(int sq);
int compute_psq_bishop_opening(int sq);
int compute_psq_queen_opening(int sq);
int compute_psq_queen_endgame(int sq);
int compute_psq_king_endgame(int sq);

void init_piece_square_tables();
