// The node searches below the root. Every routine takes the searching thread's Position
// first and returns a score from the side to move's view; depths are in half plies.
// Null-window routines search (beta - 1, beta); the PV routines search (alpha, beta).
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/hash_keys.h"
#include "board/position.h"

// PV node (in_check non-zero when the side to move is in check).
template <Colour C> int search_pv(Position& pos, int alpha, int beta, int depth, int in_check);
// Cut node: a fail high is expected. Entered from depth 8 (in check from depth 7).
template <Colour C> int search_cut(Position& pos, int beta, int depth);
template <Colour C> int search_cut_check(Position& pos, int beta, int depth);
// All node: a fail low is expected. Entered from depth 8 (in check from depth 7).
template <Colour C> int search_all(Position& pos, int beta, int depth);
template <Colour C> int search_all_check(Position& pos, int beta, int depth);
// Exclusion search: is any move but the excluded one worth beta? Entered from depth 8.
template <Colour C> int search_exclude(Position& pos, int beta, int depth, uint32_t excluded);
template <Colour C> int search_exclude_check(Position& pos, int beta, int depth, uint32_t excluded);
// Low-depth node: the last plies before the quiescence search (2..7; in check also less).
template <Colour C> int search_low(Position& pos, int beta, int depth);
template <Colour C> int search_low_check(Position& pos, int beta, int depth);
// Quiescence searches; qdepth is 0 where the main search enters and falls by one a ply.
template <Colour C> int qsearch(Position& pos, int beta, int qdepth);
template <Colour C> int qsearch_check(Position& pos, int beta, int qdepth);
template <Colour C> int qsearch_pv(Position& pos, int alpha, int beta, int qdepth);
template <Colour C> int qsearch_pv_check(Position& pos, int alpha, int beta, int qdepth);

// Passes the move: pushes a record for the same placement with the other side to move.
// Taken back by undo_null_move (search/node_frame.h).
void make_null_move(Position& pos);

// The key an exclusion search probes and stores under, so that its results never meet the
// position's own: the real key with the own king added on the excluded move's origin and the
// enemy king on its destination. Only the two squares of the move count.
template <Colour C> inline uint64_t exclusion_key(const Position& pos, uint32_t excluded) {
    using S = Side<C>;
    return pos.cur_state->key ^ zobrist_piece[S::king][move_from(excluded)] ^
           zobrist_piece[S::enemy_king][move_to(excluded)];
}

inline int search_pv_white(Position& p, int alpha, int beta, int depth, int in_check) {
    return search_pv<WHITE>(p, alpha, beta, depth, in_check);
}
inline int search_pv_black(Position& p, int alpha, int beta, int depth, int in_check) {
    return search_pv<BLACK>(p, alpha, beta, depth, in_check);
}
inline int search_cut_white(Position& p, int beta, int depth) { return search_cut<WHITE>(p, beta, depth); }
inline int search_cut_black(Position& p, int beta, int depth) { return search_cut<BLACK>(p, beta, depth); }
inline int search_cut_check_white(Position& p, int beta, int depth) { return search_cut_check<WHITE>(p, beta, depth); }
inline int search_cut_check_black(Position& p, int beta, int depth) { return search_cut_check<BLACK>(p, beta, depth); }
inline int search_all_white(Position& p, int beta, int depth) { return search_all<WHITE>(p, beta, depth); }
inline int search_all_black(Position& p, int beta, int depth) { return search_all<BLACK>(p, beta, depth); }
inline int search_all_check_white(Position& p, int beta, int depth) { return search_all_check<WHITE>(p, beta, depth); }
inline int search_all_check_black(Position& p, int beta, int depth) { return search_all_check<BLACK>(p, beta, depth); }
inline int search_exclude_white(Position& p, int beta, int depth, uint32_t excluded) {
    return search_exclude<WHITE>(p, beta, depth, excluded);
}
inline int search_exclude_black(Position& p, int beta, int depth, uint32_t excluded) {
    return search_exclude<BLACK>(p, beta, depth, excluded);
}
inline int search_exclude_check_white(Position& p, int beta, int depth, uint32_t excluded) {
    return search_exclude_check<WHITE>(p, beta, depth, excluded);
}
inline int search_exclude_check_black(Position& p, int beta, int depth, uint32_t excluded) {
    return search_exclude_check<BLACK>(p, beta, depth, excluded);
}
inline int search_low_white(Position& p, int beta, int depth) { return search_low<WHITE>(p, beta, depth); }
inline int search_low_black(Position& p, int beta, int depth) { return search_low<BLACK>(p, beta, depth); }
inline int search_low_check_white(Position& p, int beta, int depth) { return search_low_check<WHITE>(p, beta, depth); }
inline int search_low_check_black(Position& p, int beta, int depth) { return search_low_check<BLACK>(p, beta, depth); }
inline int qsearch_white(Position& p, int beta, int qdepth) { return qsearch<WHITE>(p, beta, qdepth); }
inline int qsearch_black(Position& p, int beta, int qdepth) { return qsearch<BLACK>(p, beta, qdepth); }
inline int qsearch_check_white(Position& p, int beta, int qdepth) { return qsearch_check<WHITE>(p, beta, qdepth); }
inline int qsearch_check_black(Position& p, int beta, int qdepth) { return qsearch_check<BLACK>(p, beta, qdepth); }
inline int qsearch_pv_white(Position& p, int alpha, int beta, int qdepth) {
    return qsearch_pv<WHITE>(p, alpha, beta, qdepth);
}
inline int qsearch_pv_black(Position& p, int alpha, int beta, int qdepth) {
    return qsearch_pv<BLACK>(p, alpha, beta, qdepth);
}
inline int qsearch_pv_check_white(Position& p, int alpha, int beta, int qdepth) {
    return qsearch_pv_check<WHITE>(p, alpha, beta, qdepth);
}
inline int qsearch_pv_check_black(Position& p, int alpha, int beta, int qdepth) {
    return qsearch_pv_check<BLACK>(p, alpha, beta, qdepth);
}
