// The search poll: the clock, the depth limit and waiting input, checked on the main thread
// every 4096 white moves and at the end of every iteration.
#pragma once

#include <cstdint>

#include "board/position.h"

extern uint8_t soft_check_pending;  // a "ponderhit" came: the next node poll tests the soft limits
extern uint8_t extension_used;      // the alternative poll has skipped its one soft stop
extern int64_t last_info_time;      // elapsed microseconds at the last "info time" line

// depth_done is the depth of the iteration just finished in plies, 0 at a node poll. Returns,
// or leaves the search by the long jump to the driver.
void check_time_and_input(Position& pos, int depth_done);
void check_time_and_input_alt(Position& pos, int depth_done);
void print_search_info(int64_t elapsed);
// Nodes of the running (or last) search, over every thread that took part.
uint64_t search_nodes();
// Sets stop_requested and leaves the search by the long jump to the driver.
[[noreturn]] void stop_search();
