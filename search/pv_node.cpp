// The PV node: the one node below the root with an open window (alpha, beta). Its first move (the
// hash move) is searched as a PV node again, every other one first by a null-window scout and
// again with the full window only when the scout beats alpha. It adds internal iterative
// deepening, a full sort of the evasions with an extension for forced replies, a singular test
// of the hash move, extensions for passed-pawn pushes, captures and checks, and the exact store.
#include "board/move_valid.h"
#include "search/node_frame.h"
#include "uci/go_parser.h"

template <Colour C> int search_pv(Position& pos, int alpha, int beta, int depth, int in_check) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    int result;
    if (beyond_pv_window(alpha, beta, result)) return result;
    if (depth <= 1) return in_check ? qsearch_pv_check<C>(pos, alpha, beta, 1) : qsearch_pv<C>(pos, alpha, beta, 1);
    if (ends_with_zero(pos)) return 0;
    PlyState* s = pos.cur_state;
    const int eval = s->eval;
    if (near_block_end(pos)) return eval;
    report_slot(pos) = 0;

    // Probe: only an exact result deep enough ends the node, and not in analysis.
    const uint64_t key = s->key;
    uint32_t hash_move = 0;
    int hash_depth = 0;
    int deepest = 0;  // the deepest bound of any matching entry
    {
        TransSlot* bucket = trans_bucket(key);
        for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) {
            TransEntry e = load_trans_entry(bucket[i]);
            if (!trans_matches(e, key)) continue;
            if (e.move && e.lower_depth > hash_depth) {
                hash_depth = e.lower_depth;
                hash_move = e.move;
                report_slot(pos) = e.move;
            }
            const int bound_depth = e.lower_depth > e.upper_depth ? e.lower_depth : e.upper_depth;
            const int bound_value = e.lower_depth > e.upper_depth ? e.lower_value : e.upper_value;
            if (bound_depth > deepest) deepest = bound_depth;
            if ((e.flags & TRANS_EXACT) && bound_depth >= depth) {
                refresh_trans_age(bucket[i], e);
                if (!no_time_control) return bound_value;
            }
        }
    }

    // Internal iterative deepening, on a window widened by the depth.
    const int iid_alpha = alpha - depth, iid_beta = beta + depth;
    if (!hash_move && depth >= 6) {
        bool deepen = true;
        if (depth >= 10) {
            const int value = search_pv<C>(pos, iid_alpha, iid_beta, depth - 8, in_check);
            if (aborted(pos)) return 0;
            if (value <= iid_alpha)
                deepen = false;
            else
                hash_move = report_slot(pos);
        }
        if (deepen) {
            const int value = search_pv<C>(pos, iid_alpha, iid_beta, depth - 4, in_check);
            if (aborted(pos)) return 0;
            if (value > iid_alpha) hash_move = report_slot(pos);
        }
    } else if (hash_move && depth >= 10 && depth > deepest + 8) {
        int value = search_pv<C>(pos, iid_alpha, iid_beta, depth - 8, in_check);
        if (aborted(pos)) return 0;
        if (value > iid_alpha) {
            hash_move = report_slot(pos);
            value = search_pv<C>(pos, iid_alpha, iid_beta, depth - 4, in_check);
            if (aborted(pos)) return 0;
            if (value > iid_alpha) hash_move = report_slot(pos);
        }
    }

    MovePicker mp;
    start_picker(mp, PICK_ALL, hash_move, pos.bitboards[S::enemy_all]);
    int singular = 0;  // the extension the reply count or the singular test grants the hash move
    if (in_check) {
        MoveEntry* end = gen_evasions<C>(pos, mp.moves, ~0ULL);
        order_check_moves<CHECK_ORDER_PV>(pos, mp.moves, end, hash_move);
        mp.stage = PICK_LIST;
        const int replies = static_cast<int>(end - mp.moves);
        singular = replies <= 1 ? 2 : replies == 2 ? 1 : 0;
    }

    if (depth >= 16 && hash_move && singular < 2 && is_move_valid<C>(pos, hash_move)) {
        if (make_legal_move<C>(pos, hash_move, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) {
            const int value = -search_pv<them>(pos, -beta, -alpha, depth - 10, gives_check<C>(pos));
            unmake_move<C>(pos, hash_move);
            if (aborted(pos)) return 0;
            const int bound = value - depth / 2;
            const int excluded_depth = depth - (depth / 2 < 12 ? depth / 2 : 12);
            const int first = in_check ? search_exclude_check<C>(pos, bound, excluded_depth, hash_move)
                                       : search_exclude<C>(pos, bound, excluded_depth, hash_move);
            if (aborted(pos)) return 0;
            if (first < bound) {
                const int second_bound = value - depth;
                const int second = in_check ? search_exclude_check<C>(pos, second_bound, excluded_depth, hash_move)
                                            : search_exclude<C>(pos, second_bound, excluded_depth, hash_move);
                if (aborted(pos)) return 0;
                singular = second < second_bound ? 2 : 1;
            }
        }
    }

    int best = SCORE_NONE;
    uint32_t best_move = 0;
    bool split_offered = false;
    for (;;) {
        // Split offer, after the first move.
        if (pv_split_offer_allowed(depth, in_check, best, split_offered)) {
            split_offered = true;
            int split_value;
            const bool split = try_split(pos, mp, depth, beta, alpha, NODE_PV, split_value);
            if (aborted(pos)) return 0;
            if (split) {
                // The split point has stored its own result; only a best move found before the
                // split, which no later move beat, is still to be recorded here.
                if (split_value > alpha || !best_move) return split_value;
                best = split_value;
                break;
            }
        }

        const MoveEntry e = pick_next_move<C>(pos, mp);
        if (!e) break;
        const uint32_t m = e & MOVE_MASK;
        const int to = move_to(m);
        if (is_return_move(pos, m, alpha)) {
            if (best < 0) best = 0;
            continue;
        }
        if (!make_legal_move<C>(pos, m, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) continue;
        const bool check = gives_check<C>(pos);

        int extension = 0;
        const bool passed = is_passed_pawn_on<C>(pos, to);
        if (passed && advanced_square<C>(to) >= 40)
            extension = 2;
        else if (pos.cur_state->captured || check || (in_check && material_phase(pos.cur_state->material) >= 18))
            extension = 1;
        else if (passed && advanced_square<C>(to) >= 24)
            extension = 1;
        const bool is_hash_move = m == hash_move;
        const int granted = is_hash_move ? singular : 0;
        if (!is_hash_move) singular = 0;
        const int child_depth = depth + (extension > granted ? extension : granted) - 2;

        int value;
        if (is_hash_move || child_depth <= 1) {
            value = -search_pv<them>(pos, -beta, -alpha, child_depth, check);
        } else {
            if (child_depth > 7)
                value = check ? -search_cut_check<them>(pos, -alpha, child_depth)
                              : -search_cut<them>(pos, -alpha, child_depth);
            else
                value = check ? -search_low_check<them>(pos, -alpha, child_depth)
                              : -search_low<them>(pos, -alpha, child_depth);
            if (aborted(pos)) {
                unmake_move<C>(pos, m);
                return 0;
            }
            if (value > alpha) value = -search_pv<them>(pos, -beta, -alpha, child_depth, check);
        }
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;

        if (value <= alpha && is_quiet_move(pos, m) && eval > alpha - 50) punish_quiet_move(pos, m, depth);
        if (value > best) {
            best = value;
            if (value > alpha) {
                store_lower_bound(key, m, depth, value);
                best_move = m;
                if (value >= beta) {
                    if (is_quiet_move(pos, m)) reward_quiet_move(pos, m, depth);
                    return value;
                }
                alpha = value;
            }
        }
    }

    report_slot(pos) = static_cast<Move>(best_move);
    if (best == SCORE_NONE) return in_check ? mated_score(pos) : 0;
    if (!best_move) {
        store_upper_bound(key, depth, best);
        return best;
    }
    if (is_quiet_move(pos, best_move)) reward_quiet_move(pos, best_move, depth);
    store_exact_score(pos, best_move, depth, best);
    return best;
}

template int search_pv<WHITE>(Position&, int, int, int, int);
template int search_pv<BLACK>(Position&, int, int, int, int);
