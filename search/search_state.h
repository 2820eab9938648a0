// Search state that outlives one search.
#pragma once

#include <cstdint>

extern int32_t prev_depth;        // depth reached by the previous search
extern uint8_t shortcut_allowed;  // the previous search may shorten the next one
extern uint8_t new_game_flag;     // set by a new game until the next search starts
extern volatile uint8_t searching;
extern volatile uint8_t stop_requested;
// Set by the go line when it gives no clock for the side to move (analysis): PV nodes then
// never end on a table entry.
extern uint8_t no_time_control;
