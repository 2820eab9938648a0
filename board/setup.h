// Turning a written board into a validated position, and starting a new game.
#pragma once

#include <cstdint>

#include "board/position.h"

// 1 once the game position has passed every test; "go" needs it.
extern uint8_t position_valid;

void setup_position(Position& pos);
void start_new_game(Position& pos);
// Empties the tables that carry knowledge from one game into the next.
void clear_game_tables();
