// The all node and the exclusion search.
//
// The all node is the null-window node expected to fail low: every child of a cut node. It tries
// to prove quickly that no move reaches beta, so it prunes more than the cut node and extends
// less, and its children are cut nodes.
//
// The exclusion search answers the singular-extension question: is any move other than the
// excluded one worth beta? It is an all node that passes over the excluded move and keeps its
// table entries apart under exclusion_key. One body serves both; where they differ, the
// exclusion search's rule is marked.
#include "board/move_valid.h"
#include "board/see.h"
#include "eval/positional_gain.h"
#include "search/node_frame.h"

namespace {

enum AllKind { ALL_NODE, EXCLUSION };

// Null-window search of (beta - 1, beta) for a side that is not in check. A move that reaches beta
// ends the node with its value; running out of moves gives beta - 1. The 0 returned after an abort
// means nothing, so callers test aborted before using a value.
template <Colour C, AllKind K> int search_all_node(Position& pos, int beta, int depth, uint32_t excluded) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    int result;
    if (beyond_null_window(beta, result)) return result;
    report_slot(pos) = 0;
    if (ends_with_zero(pos)) return 0;
    PlyState* s = pos.cur_state;
    const int eval = s->eval;
    if (near_block_end(pos)) return eval;

    const uint64_t key = K == EXCLUSION ? exclusion_key<C>(pos, excluded) : s->key;
    const bool own_pieces = has_own_pieces<C>(pos);
    uint32_t hash_move;
    if (probe_trans_table<K == EXCLUSION ? PROBE_EXCLUDE : PROBE_ALL>(pos, key, depth, beta, own_pieces, hash_move,
                                                                      result))
        return result;

    // Passing is tried only when the static evaluation already reaches beta and has_own_pieces
    // holds, because in zugzwang a pass looks better than any real move.
    if (eval >= beta && own_pieces) {
        const int value = search_null_move<C, CHILD_CUT>(pos, beta, depth);
        if (aborted(pos)) return 0;
        if (value >= beta) {
            if (!hash_move) {
                if (K == EXCLUSION)
                    store_lower_bound(key, 0, depth, value);
                else
                    store_lower_bound_all(pos, 0, depth, value);
            }
            return value;
        }
    }

    MovePicker mp;
    start_picker(mp, PICK_ALL, hash_move, pos.bitboards[S::enemy_all], K == EXCLUSION ? excluded & MOVE_MASK : 0);
    int futility = 0;
    // Far below beta the picker is set to captures and checks. At depth 10 this needs beta - eval
    // of at least 288, and from 384 on pawns leave the capture mask as well. futility makes count
    // start at 1, so the count == 0 stalemate test cannot fire after this shortened sequence.
    if (depth < 20 && beta - eval >= 48 * depth - 192) {
        mp.stage = PICK_CAPTURES_CHECKS;
        futility = 1;
        if (beta - eval >= 48 * depth - 96) mp.capture_mask &= ~pos.bitboards[S::enemy_pawn];
    }
    int count = futility;
    // Each branch below that counts a move advances all three together, which keeps gain_margin at
    // beta + 35 + 2 * count (30 in the exclusion search) and reduction_counter at count + 1.
    int gain_margin = beta + (K == EXCLUSION ? 30 : 35) + 2 * count;
    int reduction_counter = count + 1;
    // Gain pruning works below depth 20 only, where the shift stays small.
    const int gain_allowance = depth < 20 ? (K == EXCLUSION ? 6 : 5) << (depth - 6) : 0;
    bool split_offered = false;

    const Bitboard xray = S::own_xray(*s);
    const int king_square = S::own_king_sq(pos);
    for (;;) {
        // Split offer (the exclusion search makes none).
        if (K == ALL_NODE && split_offer_allowed(depth, 14, mp, count, split_offered)) {
            split_offered = true;
            int split_value;
            const bool split = try_split(pos, mp, depth, beta, beta, NODE_ALL, split_value);
            if (aborted(pos)) return 0;
            if (split) return split_value;
        }

        const MoveEntry e = pick_next_move<C>(pos, mp);
        if (!e) break;
        const uint32_t m = e & MOVE_MASK;
        const int from = move_from(m), to = move_to(m);
        // Skipped without counting, so the excluded move does not push later moves towards the
        // count-based prunings.
        if (K == EXCLUSION && m == (excluded & MOVE_MASK)) continue;
        if (is_return_move(pos, m, beta)) {
            // Counted although it is never made, so a node with such a move is not taken for
            // stalemate.
            count += 1, gain_margin += 2, reduction_counter += 1;
            continue;
        }
        // Late quiet moves are skipped when eval plus the recorded gain of this piece and move
        // stays too low. In the all node at depth 8 with count 6 the allowance is 5 << 2 = 20 and
        // the margin beta + 47, so eval plus gain must reach beta + 27.
        if (count > 5 && mp.stage == PICK_QUIETS && !(e & 0xE000) && !(xray & square_bit[from]) && depth < 20 &&
            positional_gain[pos.thread_index][pos.board[from]][from * 64 + to] + gain_allowance + eval <
                gain_margin) {
            count += 1, gain_margin += 2, reduction_counter += 1;
            continue;
        }
        // A quiet move that loses material by the exchange test, unless it is a king move or may
        // give check.
        if (depth < 20 && (2 << (depth - 6)) + eval < beta + 125 && mp.stage == PICK_QUIETS && from != king_square &&
            !(xray & square_bit[from]) && !(e & MOVE_FLAG) && !passes_see<C>(pos, m)) {
            count += 1, gain_margin += 2, reduction_counter += 1;
            continue;
        }
        // A move refused here needs no unmake_move and is not counted, so a position without a
        // legal move can end with count 0.
        if (!make_legal_move<C>(pos, m, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;

        const int passed = is_passed_pawn_on<C>(pos, to) && advanced_square<C>(to) >= 40 ? 1 : 0;
        int value;
        // Depth is in half plies: a checking move costs one, a plain move two. At depth 10 the
        // children get 9 and 8.
        if (gives_check<C>(pos)) {
            value = -search_cut_check<them>(pos, 1 - beta, depth - 1);
        } else {
            // This pruning needs the evaluation after the move, so the move is made first and has
            // to be taken back. At depth 8 with count 6 it drops a non-capture when the negated
            // child evaluation is below beta - 17.
            if (count > 5 && depth < 20 && pos.cur_state->captured == 0 &&
                (2 << (depth - 6)) - pos.cur_state->eval < beta + count - 15) {
                unmake_move<C>(pos, m);
                count += 1, gain_margin += 2, reduction_counter += 1;
                continue;
            }
            bool searched = false;
            if (mp.stage == PICK_QUIETS && count >= 3) {
                // Late quiet moves first get a reduced search: with reduction_counter 4 the
                // highest set bit is 2, so the child gets depth - 4 instead of depth - 2.
                value = -search_child<them, CHILD_CUT>(pos, 1 - beta, depth + passed - 2 - bsr32(reduction_counter));
                if (aborted(pos)) {
                    unmake_move<C>(pos, m);
                    return 0;
                }
                // A reduced search that fails low is accepted; one that reaches beta is repeated
                // without the reduction.
                searched = value < beta;
            }
            if (!searched) value = -search_child<them, CHILD_CUT>(pos, 1 - beta, depth + passed - 2);
        }
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        count += 1, gain_margin += 2, reduction_counter += 1;

        if (value >= beta) {
            if (is_quiet_move(pos, m)) reward_quiet_move(pos, m, depth);
            if (K == EXCLUSION)
                store_lower_bound(key, m, depth, value);
            else
                store_lower_bound_all(pos, m, depth, value);
            return value;
        }
        if (is_quiet_move(pos, m) && eval > beta - 50) punish_quiet_move(pos, m, depth);
    }

    // The exclusion search has no stalemate test: the excluded move may be the only one.
    if (K == ALL_NODE && count == 0 && ran_full_sequence(mp)) return 0;
    // Pruned moves have no score of their own, so the bound is beta - 1 and not a best value.
    store_upper_bound(key, depth, beta - 1);
    return beta - 1;
}

// The same search for a side in check. It has no null move and no pruning by evaluation; its move
// loop returns the best value found, starting from mated_score, which remains when no evasion is
// legal.
template <Colour C, AllKind K> int search_all_check_node(Position& pos, int beta, int depth, uint32_t excluded) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    int result;
    if (beyond_null_window(beta, result)) return result;
    report_slot(pos) = 0;
    if (ends_with_zero(pos)) return 0;
    PlyState* s = pos.cur_state;
    if (near_block_end(pos)) return s->eval;

    const uint64_t key = K == EXCLUSION ? exclusion_key<C>(pos, excluded) : s->key;
    uint32_t hash_move;
    if (probe_trans_table<K == EXCLUSION ? PROBE_EXCLUDE_CHECK : PROBE_ALL_CHECK>(pos, key, depth, beta, false,
                                                                                  hash_move, result))
        return result;
    if (hash_move && !is_move_valid<C>(pos, hash_move)) hash_move = 0;
    const int store_depth = depth > 1 ? depth : 1;
    int best = mated_score(pos);

    int count = 0;
    CheckMoves list;
    start_check_moves(list, hash_move);
    while (const MoveEntry e = next_check_move<C, CHECK_ORDER_NULL_WINDOW>(pos, list)) {
        const uint32_t m = e & MOVE_MASK;
        if (K == EXCLUSION && m == (excluded & MOVE_MASK)) continue;
        if (is_return_move(pos, m, beta)) {
            count += 1;
            // A return move is worth a draw here, so best is at least 0 from now on.
            if (best < 0) best = 0;
            continue;
        }
        if (!make_legal_move<C>(pos, m, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;
        int value;
        if (gives_check<C>(pos)) {
            value = -search_check_child<them, CHILD_CUT>(pos, 1 - beta, depth - 1);
        } else {
            const int middle_game = material_phase(pos.cur_state->material) >= 18 ? 1 : 0;
            bool searched = false;
            if (count >= 1) {
                // The second move is reduced by 1 and later ones by 2. At depth 10 with
                // middle_game 1 a third move is tried at 7, then at 9 if it reaches beta.
                value = -search_child<them, CHILD_CUT>(pos, 1 - beta, depth - 2 - (count < 2 ? count : 2) + middle_game);
                if (aborted(pos)) {
                    unmake_move<C>(pos, m);
                    return 0;
                }
                searched = value < beta;
            }
            if (!searched) value = -search_child<them, CHILD_CUT>(pos, 1 - beta, depth - 2 + middle_game);
        }
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        if (value > best) best = value;
        if (value >= beta) {
            if (K == EXCLUSION)
                store_lower_bound(key, m, store_depth, value);
            else
                store_lower_bound_all(pos, m, store_depth, value);
            return value;
        }
        count += 1;
    }

    // When the excluded move is the only legal evasion, best is still mated_score, a clear fail
    // low that marks the move as singular.
    store_upper_bound(key, store_depth, best);
    return best;
}

}  // namespace

template <Colour C> int search_all(Position& pos, int beta, int depth) {
    return search_all_node<C, ALL_NODE>(pos, beta, depth, 0);
}
template <Colour C> int search_all_check(Position& pos, int beta, int depth) {
    return search_all_check_node<C, ALL_NODE>(pos, beta, depth, 0);
}
template <Colour C> int search_exclude(Position& pos, int beta, int depth, uint32_t excluded) {
    return search_all_node<C, EXCLUSION>(pos, beta, depth, excluded);
}
template <Colour C> int search_exclude_check(Position& pos, int beta, int depth, uint32_t excluded) {
    return search_all_check_node<C, EXCLUSION>(pos, beta, depth, excluded);
}

// The template bodies are in a source file, so other source files can link only to the
// instantiations listed here.
template int search_all<WHITE>(Position&, int, int);
template int search_all<BLACK>(Position&, int, int);
template int search_all_check<WHITE>(Position&, int, int);
template int search_all_check<BLACK>(Position&, int, int);
template int search_exclude<WHITE>(Position&, int, int, uint32_t);
template int search_exclude<BLACK>(Position&, int, int, uint32_t);
template int search_exclude_check<WHITE>(Position&, int, int, uint32_t);
template int search_exclude_check<BLACK>(Position&, int, int, uint32_t);
