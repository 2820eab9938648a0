// Search state shared by the driver, the root, the poll and the command loop.
#pragma once

#include <csetjmp>
#include <cstdint>

extern int32_t prev_depth;        // depth reached by the previous search (half plies)
extern uint8_t shortcut_allowed;  // the hash-move shortcut may be taken
extern uint8_t new_game_flag;     // set by a new game until the next search starts
extern volatile uint8_t searching;       // iterative deepening is running
extern volatile uint8_t stop_requested;  // every stop sets it; the go parser clears it
// The driver's abort point: every stop of the main thread's search jumps back to it.
extern std::jmp_buf search_abort_point;
extern int64_t search_start;   // monotonic microseconds at the start of the search
extern int64_t clock_at_start; // processor time at the start, microseconds
extern volatile uint8_t ponderhit_seen;

// Root results.
extern int32_t best_move;
extern int32_t best_score;
extern int32_t best_depth;
extern int32_t prev_score;
extern uint8_t easy_move;         // one root move stands out; the easy limit applies
extern uint8_t score_dropped;     // this iteration's score fell, or its first move failed low
extern uint8_t new_best_pending;  // a later root move beat the best in the scout

// The driver waits after an infinite or ponder search until a stop; a command that needs the
// position or starts a search ends the wait like "stop" and is kept here to act afterwards.
extern volatile uint8_t waiting_for_stop;
