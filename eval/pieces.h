// The piece terms of the full evaluation: attack maps, checkers, x-ray sets, mobility,
// threats, king danger and passed-pawn extras.
#pragma once

#include "board/position.h"
#include "eval/pawn_hash.h"

// Fills both attack maps, checker sets and x-ray sets (with their sources) of the current
// record and returns the sum of every piece, king-danger and passer term, white's view.
PackedScore evaluate_pieces(Position& pos, const PawnEntry& pawns);
