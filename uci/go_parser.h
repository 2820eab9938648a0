// The "go" command: the limits of one search, read from its line.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/position.h"

constexpr int SEARCHMOVES_MAX = 255;  // search moves kept from one go line

// The go-line state; every "go" starts it afresh.
extern int32_t depth_limit;      // plies; 255 when the line gives no depth
extern uint8_t pondering;        // "ponder", and no "ponderhit" has come yet
extern uint8_t infinite_search;  // "infinite"
extern uint8_t no_time_control;  // the line gave no clock for the side to move
extern uint8_t searchmoves_given;
extern Move searchmoves_list[SEARCHMOVES_MAX + 1];  // the root moves allowed, ended by 0

// Reads the whole go line (its first word, the command itself, unread) into the limits and,
// when the line gives the clock of the side to move, runs the time allocation. Starts no search.
// Ends the process with "go string: <word>" on a word that is no limit outside a searchmoves list.
void parse_go(const Position& pos, const char* line);
// The move a text of the form [a-h][1-8][a-h][1-8] with an optional n, b, r or q names in pos
// (castling when the king moves two files, en passant when a pawn goes to the en-passant
// square), without testing that the move exists; 0 for any other text.
Move parse_move_text(const Position& pos, std::string_view text);
