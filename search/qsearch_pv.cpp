// The quiescence search of the principal variation: a full window, the best move kept and an exact
// result stored when a move raised alpha. It searches more than the null-window one: losing
// captures are deferred rather than dropped while qdepth is positive, quiet checks come two plies
// further, and quiet moves of high positional gain are tried at qdepth 0 and above.
#include "board/see.h"
#include "search/node_frame.h"

namespace {

// The prologue both variants share; true when it answers the node. The abort test comes before
// the window test, so an aborted worker returns 0 even for a window beyond the mate scores.
template <Colour C>
inline bool pv_quiescence_prologue(Position& pos, int alpha, int beta, uint32_t& hash_move, int& result) {
    if (ends_with_zero(pos)) {
        result = 0;
        return true;
    }
    if (beyond_pv_window(alpha, beta, result)) return true;
    if (near_block_end(pos)) {
        result = pos.cur_state->eval;
        return true;
    }
    const uint64_t key = pos.cur_state->key;
    TransSlot* bucket = trans_bucket(key);
    int hash_depth = 0;
    hash_move = 0;
    for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) {
        const TransEntry e = load_trans_entry(bucket[i]);
        if (!trans_matches(e, key)) continue;
        // An exact result of any depth settles a quiescence search.
        if (e.flags & TRANS_EXACT) {
            result = e.upper_value;
            return true;
        }
        if (e.lower_depth != 0 && e.lower_value >= beta) {
            result = e.lower_value;
            return true;
        }
        if (e.upper_depth != 0 && e.upper_value <= alpha) {
            result = e.upper_value;
            return true;
        }
        if (e.move && e.lower_depth > hash_depth) {
            hash_depth = e.lower_depth;
            hash_move = e.move;
        }
    }
    return false;
}

// Searches one move of the node not in check with the child's full window; true when the node
// ends here (a fail high, or an abort with result 0).
template <Colour C>
inline bool search_pv_quiescence_move(Position& pos, uint32_t m, int qdepth, int& alpha, int beta, int& best,
                                      uint32_t& best_move, int& result) {
    constexpr Colour them = Side<C>::them;
    if (!make_legal_move<C>(pos, m, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) return false;
    const int value = gives_check<C>(pos) ? -qsearch_pv_check<them>(pos, -beta, -alpha, qdepth - 1)
                                          : -qsearch_pv<them>(pos, -beta, -alpha, qdepth - 1);
    unmake_move<C>(pos, m);
    if (aborted(pos)) {
        result = 0;
        return true;
    }
    if (value > best) {
        best = value;
        if (value > alpha) {
            if (value >= beta) {
                store_lower_bound(pos.cur_state->key, m, 1, value);
                result = value;
                return true;
            }
            alpha = value;
            best_move = m;
        }
    }
    return false;
}

// An exact result when a move raised alpha, else an upper bound.
inline int finish_pv_quiescence(Position& pos, uint32_t best_move, int best) {
    if (best_move)
        store_exact_score(pos, best_move, 1, best);
    else
        store_upper_bound(pos.cur_state->key, 1, best);
    return best;
}

}  // namespace

template <Colour C> int qsearch_pv(Position& pos, int alpha, int beta, int qdepth) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    uint32_t hash_move;
    int result;
    if (pv_quiescence_prologue<C>(pos, alpha, beta, hash_move, result)) return result;

    PlyState* s = pos.cur_state;
    const int eval = s->eval;
    int best = eval + 5;
    if (best >= beta) return best;

    Bitboard target = pos.bitboards[S::enemy_all];
    if (eval + 5 > alpha) {
        // The stand pat raises alpha; no move is the best move yet.
        alpha = eval + 5;
    } else if (eval + 5 < alpha - 160) {
        target &= ~pos.bitboards[S::enemy_pawn];
        if (eval + 5 < alpha - 500) {
            target &= ~enemy_minor_pieces<C>(pos);
            if (eval + 5 < alpha - 800) target &= ~pos.bitboards[S::enemy_rook];
        }
        best = eval + 165;
    }

    uint32_t best_move = 0;
    MoveEntry moves[MOVE_LIST_SIZE];
    // Every capture that can be generated may fail the exchange test, so the list of deferred
    // captures has room for all of them.
    MoveEntry deferred[MOVE_LIST_SIZE];
    int deferred_count = 0;

    gen_captures<C>(pos, moves, target);
    raise_hash_entry(moves, hash_move, HASH_MOVE_KEY);
    int index = 0;
    while (const MoveEntry e = select_largest(moves, index)) {
        const uint32_t m = e & MOVE_MASK;
        if (!(e & (CAPTURE_WINNING | CAPTURE_EQUAL)) && m != hash_move && !passes_see<C>(pos, m)) {
            deferred[deferred_count++] = e;
            continue;
        }
        if (search_pv_quiescence_move<C>(pos, m, qdepth, alpha, beta, best, best_move, result)) return result;
    }
    if (qdepth > 0) {
        for (int i = 0; i < deferred_count; ++i)
            if (search_pv_quiescence_move<C>(pos, deferred[i] & MOVE_MASK, qdepth, alpha, beta, best, best_move,
                                             result))
                return result;
    }

    // Quiet checks: from 868 below alpha at qdepth 1 down to 196 at qdepth -2.
    if (qdepth >= -2 && eval >= alpha - (12 << (qdepth + 5)) - 100) {
        gen_quiet_checks<C>(pos, moves, target);
        for (const MoveEntry* p = moves; *p; ++p)
            if (search_pv_quiescence_move<C>(pos, *p & MOVE_MASK, qdepth, alpha, beta, best, best_move, result))
                return result;

        // Quiet moves whose learned gain may lift the static score above alpha.
        if (qdepth >= 0 && alpha <= eval + 150) {
            gen_quiets_by_gain<C>(pos, moves, alpha - eval);
            for (const MoveEntry* p = moves; *p; ++p) {
                const uint32_t m = *p & MOVE_MASK;
                if (!make_legal_move<C>(pos, m, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) continue;
                if (-pos.cur_state->eval < alpha || gives_check<C>(pos)) {
                    unmake_move<C>(pos, m);
                    continue;
                }
                const int value = -qsearch_pv<them>(pos, -beta, -alpha, 0);
                unmake_move<C>(pos, m);
                if (aborted(pos)) return 0;
                if (value > best) {
                    best = value;
                    if (value > alpha) {
                        store_lower_bound(s->key, m, 1, value);
                        if (value >= beta) return value;
                        alpha = value;
                        best_move = m;
                    }
                }
            }
        }
    }

    return finish_pv_quiescence(pos, best_move, best);
}

template <Colour C> int qsearch_pv_check(Position& pos, int alpha, int beta, int qdepth) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    uint32_t hash_move;
    int result;
    if (pv_quiescence_prologue<C>(pos, alpha, beta, hash_move, result)) return result;

    PlyState* s = pos.cur_state;
    const int eval = s->eval;
    Bitboard destinations = ~0ULL;
    int best = mated_score(pos);
    if (eval + 10 < alpha) {
        destinations = pos.bitboards[S::enemy_all];
        best = eval + 10;
        if (eval + 10 < alpha - 200) {
            best = eval + 210;
            destinations &= ~pos.bitboards[S::enemy_pawn];
            if (eval + 210 < alpha - 500) destinations &= ~enemy_minor_pieces<C>(pos);
        }
    }

    MoveEntry moves[MOVE_LIST_SIZE];
    const MoveEntry* end = gen_evasions<C>(pos, moves, destinations);
    // A forced reply does not use up quiescence depth.
    const int child_qdepth = end - moves == 1 ? qdepth : qdepth - 1;
    raise_hash_entry(moves, hash_move, 0xFFF00000u);

    uint32_t best_move = 0;
    int index = 0;
    while (const MoveEntry e = select_largest(moves, index)) {
        const uint32_t m = e & MOVE_MASK;
        if (!make_legal_move<C>(pos, m, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) continue;
        const int value = gives_check<C>(pos) ? -qsearch_pv_check<them>(pos, -beta, -alpha, child_qdepth)
                                              : -qsearch_pv<them>(pos, -beta, -alpha, child_qdepth);
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        if (value > best) {
            best = value;
            if (value > alpha) {
                store_lower_bound(s->key, m, 1, value);
                if (value >= beta) return value;
                alpha = value;
                best_move = m;
            }
        }
    }

    return finish_pv_quiescence(pos, best_move, best);
}

template int qsearch_pv<WHITE>(Position&, int, int, int);
template int qsearch_pv<BLACK>(Position&, int, int, int);
template int qsearch_pv_check<WHITE>(Position&, int, int, int);
template int qsearch_pv_check<BLACK>(Position&, int, int, int);
