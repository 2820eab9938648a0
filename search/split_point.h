// Split points: several threads search the remaining moves of one PV, all or cut node at once,
// each in its own slot, taking the moves one by one from the node's picker.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/colour.h"
#include "board/move_picker.h"
#include "board/position.h"
#include "platform/lock.h"

enum SplitNodeType : int32_t { NODE_PV = 1, NODE_ALL = 2, NODE_CUT = 3 };

constexpr int SPLIT_POINT_COUNT = 16;

// Everything but the window, depth and type (fixed while the split lasts) changes under lock.
// The picker is the split node's, copied in: it must outlive the node's frame, which a long
// jump may abandon while other threads still take moves from it.
struct alignas(64) SplitPoint {
    std::atomic<int32_t> alpha;  // NODE_PV: raised as moves improve; otherwise beta
    int32_t beta;
    int32_t depth;       // half plies
    int32_t node_type;   // SplitNodeType
    int32_t best_value;  // the node's result: alpha (NODE_PV) or beta - 1 at first, beta after a cutoff
    int32_t best_move;   // the move of the cutoff, else 0
    int32_t pv_move;     // NODE_PV: the move that last raised alpha, else 0
    int32_t searchers;   // threads inside one of its move loops
    MovePicker picker;
    std::atomic<uint8_t> cutoff;  // a fail high was recorded
    uint8_t in_use;
    Lock lock;
};

extern SplitPoint split_points[SPLIT_POINT_COUNT];

// Offers the rest of the node's moves to the idle threads. True when they were searched at a
// split point, with the node's value in result; false when no split took place and the node
// goes on alone. The cut and all nodes pass beta as alpha.
bool try_split(Position& pos, const MovePicker& picker, int depth, int beta, int alpha, SplitNodeType type,
               int& result);
// A worker slot's part of its split point: the move loop of the node type, then, as the last
// searcher out, the store of the node's result.
void join_split_point(Position& w);
// A fail high at the split point: the node returns beta and the other workers are aborted.
void mark_split_cutoff(SplitPoint& sp, Position& w, uint32_t m);

template <Colour C> void search_split_moves_pv(Position& w);
template <Colour C> void search_split_moves_all(Position& w);
template <Colour C> void search_split_moves_cut(Position& w);
inline void search_split_moves_pv_white(Position& w) { search_split_moves_pv<WHITE>(w); }
inline void search_split_moves_pv_black(Position& w) { search_split_moves_pv<BLACK>(w); }
inline void search_split_moves_all_white(Position& w) { search_split_moves_all<WHITE>(w); }
inline void search_split_moves_all_black(Position& w) { search_split_moves_all<BLACK>(w); }
inline void search_split_moves_cut_white(Position& w) { search_split_moves_cut<WHITE>(w); }
inline void search_split_moves_cut_black(Position& w) { search_split_moves_cut<BLACK>(w); }
