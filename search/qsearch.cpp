// The null-window quiescence search: below the horizon the side to move stands pat on its static
// evaluation or plays captures, near the horizon also quiet checks. Fail-soft.
#include "board/see.h"
#include "eval/positional_gain.h"
#include "search/node_frame.h"

namespace {

// The prologue both variants share; true when it answers the node.
template <Colour C> inline bool quiescence_prologue(Position& pos, int beta, uint32_t& hash_move, int& result) {
    if (beyond_null_window(beta, result)) return true;
    if (ends_with_zero(pos)) {
        result = 0;
        return true;
    }
    if (near_block_end(pos)) {
        result = pos.cur_state->eval;
        return true;
    }
    return probe_trans_table<PROBE_QUIESCENCE>(pos, pos.cur_state->key, 0, beta, false, hash_move, result);
}

// Searches one move of the node not in check with the child kind its check status asks for;
// true when the node ends here (a fail high stored as a lower bound, or an abort with result 0).
// A discovering piece that moves along its own line gives no check after all, so the child is
// chosen by the position reached, not by how the move was generated.
template <Colour C>
inline bool search_quiescence_move(Position& pos, uint32_t m, int beta, int qdepth, int& best, int& result) {
    constexpr Colour them = Side<C>::them;
    if (!make_legal_move<C>(pos, m, beta - SHALLOW_EVAL_MARGIN, beta + SHALLOW_EVAL_MARGIN)) return false;
    const int value = gives_check<C>(pos) ? -qsearch_check<them>(pos, 1 - beta, qdepth - 1)
                                          : -qsearch<them>(pos, 1 - beta, qdepth - 1);
    unmake_move<C>(pos, m);
    if (aborted(pos)) {
        result = 0;
        return true;
    }
    if (value > best) {
        best = value;
        if (value >= beta) {
            store_lower_bound(pos.cur_state->key, m, 1, value);
            result = value;
            return true;
        }
    }
    return false;
}

}  // namespace

template <Colour C> int qsearch(Position& pos, int beta, int qdepth) {
    using S = Side<C>;
    uint32_t hash_move;
    int result;
    if (quiescence_prologue<C>(pos, beta, hash_move, result)) return result;

    PlyState* s = pos.cur_state;
    const uint64_t key = s->key;
    const int eval = s->eval;
    int best = eval + 5;
    if (best >= beta) return best;

    // Captures that cannot bring the score up to beta are not even generated.
    Bitboard target = pos.bitboards[S::enemy_all];
    if (best < beta - 160) {
        target &= ~pos.bitboards[S::enemy_pawn];
        if (best < beta - 500) {
            target &= ~enemy_minor_pieces<C>(pos);
            if (best < beta - 800) target &= ~pos.bitboards[S::enemy_rook];
        }
        if (pos.bitboards[S::enemy_pawn] & S::own_attacks(*s)) best = eval + 165;
    }

    MoveEntry moves[MOVE_LIST_SIZE];
    gen_captures<C>(pos, moves, target);
    raise_hash_entry(moves, hash_move, HASH_MOVE_KEY);
    const Bitboard xray = S::own_xray(*s);
    int index = 0;
    while (const MoveEntry e = select_largest(moves, index)) {
        const uint32_t m = e & MOVE_MASK;
        if (!(e & (CAPTURE_WINNING | CAPTURE_EQUAL)) && m != hash_move && !(xray & square_bit[move_from(m)]) &&
            !passes_see<C>(pos, m))
            continue;
        if (search_quiescence_move<C>(pos, m, beta, qdepth, best, result)) return result;
    }

    // Quiet checks near the horizon: 292 below beta at qdepth 0, 196 at qdepth -1.
    if (qdepth >= -1 && eval >= beta - (12 << (qdepth + 4)) - 100) {
        gen_quiet_checks<C>(pos, moves, target);
        for (const MoveEntry* p = moves; *p; ++p)
            if (search_quiescence_move<C>(pos, *p & MOVE_MASK, beta, qdepth, best, result)) return result;
    }

    store_upper_bound(key, 1, best);
    return best;
}

template <Colour C> int qsearch_check(Position& pos, int beta, int qdepth) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    uint32_t hash_move;
    int result;
    if (quiescence_prologue<C>(pos, beta, hash_move, result)) return result;

    PlyState* s = pos.cur_state;
    const uint64_t key = s->key;
    const int eval = s->eval;
    // Far below beta only capturing evasions can help; otherwise every evasion counts and being
    // mated here is the score to beat.
    Bitboard destinations = ~0ULL;
    int best = mated_score(pos);
    if (eval + 10 < beta) {
        destinations = pos.bitboards[S::enemy_all];
        best = eval + 10;
        if (eval + 10 < beta - 200) {
            best = eval + 210;
            destinations &= ~pos.bitboards[S::enemy_pawn];
            if (eval + 210 < beta - 500) destinations &= ~enemy_minor_pieces<C>(pos);
        }
    }

    MoveEntry moves[MOVE_LIST_SIZE];
    const MoveEntry* end = gen_evasions<C>(pos, moves, destinations);
    // A forced reply does not use up quiescence depth.
    const int child_qdepth = end - moves >= 2 ? qdepth - 1 : qdepth;
    raise_hash_entry(moves, hash_move, 0xFFF00000u);

    const bool own_pieces = has_own_pieces<C>(pos);
    int pruned = 0;
    int index = 0;
    while (const MoveEntry e = select_largest(moves, index)) {
        const uint32_t m = e & MOVE_MASK;
        const int from = move_from(m), to = move_to(m);
        // An interposition must hold its square.
        if ((e & MOVE_FLAG) && beta > -MATE_BOUND && m != hash_move && !passes_see<C>(pos, m)) {
            pruned += 1;
            continue;
        }
        // A quiet evasion must promise enough positional gain.
        if (pos.board[to] == EMPTY && (m & 0x6000) == 0 && m != hash_move && own_pieces &&
            !(positional_gain[pos.thread_index][pos.board[from]][from * 64 + to] + eval >= beta + 25 || beta <= -MATE_BOUND)) {
            pruned += 1;
            continue;
        }
        if (!make_legal_move<C>(pos, m, beta - SHALLOW_EVAL_MARGIN, beta + SHALLOW_EVAL_MARGIN)) continue;
        const int value = gives_check<C>(pos) ? -qsearch_check<them>(pos, 1 - beta, child_qdepth)
                                              : -qsearch<them>(pos, 1 - beta, child_qdepth);
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        if (value > best) {
            best = value;
            if (value >= beta) {
                store_lower_bound(key, m, 1, value);
                return value;
            }
        }
    }

    // Pruned evasions may have saved the king: claim no mate that was not proven.
    if (pruned > 0 && best < -MATE_BOUND) best = beta - 1;
    store_upper_bound(key, 1, best);
    return best;
}

template int qsearch<WHITE>(Position&, int, int);
template int qsearch<BLACK>(Position&, int, int);
template int qsearch_check<WHITE>(Position&, int, int);
template int qsearch_check<BLACK>(Position&, int, int);
