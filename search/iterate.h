// Iterative deepening: the root move list, the hash-move shortcut and one root search per depth.
#pragma once

#include "board/colour.h"
#include "board/movegen.h"
#include "board/position.h"

// The legal root moves, zero-terminated; the root searches rewrite their sort keys.
extern MoveEntry root_moves[MOVE_LIST_SIZE];

template <Colour C> void iterate(Position& pos);
template <Colour C> void iterate_analysis(Position& pos);
inline void iterate_white(Position& p) { iterate<WHITE>(p); }
inline void iterate_black(Position& p) { iterate<BLACK>(p); }
inline void iterate_analysis_white(Position& p) { iterate_analysis<WHITE>(p); }
inline void iterate_analysis_black(Position& p) { iterate_analysis<BLACK>(p); }
