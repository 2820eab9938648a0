// Turning a written board into a validated position, and starting a new game.
#pragma once

#include <cstdint>

#include "board/position.h"

// 1 once the game position has passed every test; "go" needs it.
extern uint8_t position_valid;

void setup_position(Position& pos);
void start_new_game(Position& pos);
// Keeps only the newest `keep` records at the bottom of the block, with their keys, so a
// game of any length fits; repetition detection needs no record older than the last
// irreversible move.
void compact_state_stack(Position& pos, int keep);
// Empties the tables that carry knowledge from one game into the next.
void clear_game_tables();
