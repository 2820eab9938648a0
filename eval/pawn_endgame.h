// Positions with kings and pawns only.
#pragma once

#include "board/colour.h"
#include "board/position.h"
#include "eval/pawn_hash.h"

// Writes PlyState.eval (side to move's view), both attack maps and checker sets, and clears
// both x-ray sets. material and scale come from the material table; entry may be stale.
template <Colour C> void evaluate_pawn_endgame(Position& pos, int material, int scale, PawnEntry& entry);
inline void evaluate_pawn_endgame_white(Position& p, int m, int s, PawnEntry& e) { evaluate_pawn_endgame<WHITE>(p, m, s, e); }
inline void evaluate_pawn_endgame_black(Position& p, int m, int s, PawnEntry& e) { evaluate_pawn_endgame<BLACK>(p, m, s, e); }
