// One iteration at the root: the timed, analysis and MultiPV root searches.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/position.h"
#include "search/node_frame.h"

// SCORE_NONE, the best score before any move is searched, comes with the node frame.

struct MultiPvLine {
    int32_t move;
    int32_t score;
};
constexpr int MULTIPV_LINES = 256;
// The lines of the iteration in progress, best first; a record with move 0 ends them.
extern MultiPvLine multipv_lines[MULTIPV_LINES];
// The MultiPV root fills the lines; otherwise the output takes the best move alone.
extern uint8_t multipv_active;

template <Colour C> int search_root(Position& pos, int alpha, int beta, int depth);
template <Colour C> int search_root_analysis(Position& pos, int alpha, int beta, int depth);
template <Colour C> int search_root_multipv(Position& pos, int depth);
inline int search_root_white(Position& p, int a, int b, int d) { return search_root<WHITE>(p, a, b, d); }
inline int search_root_black(Position& p, int a, int b, int d) { return search_root<BLACK>(p, a, b, d); }
inline int search_root_analysis_white(Position& p, int a, int b, int d) { return search_root_analysis<WHITE>(p, a, b, d); }
inline int search_root_analysis_black(Position& p, int a, int b, int d) { return search_root_analysis<BLACK>(p, a, b, d); }
inline int search_root_multipv_white(Position& p, int d) { return search_root_multipv<WHITE>(p, d); }
inline int search_root_multipv_black(Position& p, int d) { return search_root_multipv<BLACK>(p, d); }
