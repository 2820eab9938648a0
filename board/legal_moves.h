// The legal moves of a position, for tools that need the whole list at once (tests,
// benchmarks); the search never uses it.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "board/position.h"

// Fills out (room for MOVE_LIST_SIZE moves) with the bare legal moves in generation order:
// the evasions in check, otherwise the captures and then the quiet moves. Returns the count.
// Leaves the attack information of the current record filled.
int list_legal_moves(Position& pos, uint32_t* out);
