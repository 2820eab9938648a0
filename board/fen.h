// Reading positions from text: the position command, FEN and move lists.
#pragma once

#include "board/position.h"

extern const char START_FEN[];

void handle_position(Position& pos, const char* args);
// Sets up the FEN at the start of text; returns the text after its sixth field.
const char* parse_fen(Position& pos, const char* text);
void parse_fen_board(Position& pos, const char* field);
void apply_move_list(Position& pos, const char* text);
