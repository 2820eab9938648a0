// The cut node: the null-window node expected to fail high. It tries to say yes cheaply: a null
// move, an internal search for a missing hash move, a singular test of the hash move, and a move
// loop with pruning and late-move reductions whose children are all nodes.
#include "board/move_valid.h"
#include "eval/positional_gain.h"
#include "search/node_frame.h"

namespace {

template <Colour C, bool InCheck> inline int search_exclusion(Position& pos, int beta, int depth, uint32_t excluded) {
    return InCheck ? search_exclude_check<C>(pos, beta, depth, excluded) : search_exclude<C>(pos, beta, depth, excluded);
}

// The singular test: when every move but the hash move fails low by a margin of depth (and again
// by twice the margin), the hash move is extended, more so near the root.
template <Colour C, bool InCheck> int singular_extension(Position& pos, int beta, int depth, uint32_t hash_move) {
    // Half of the depth is taken off, at most 12: depth 16 is tested at 8, depth 30 at 18.
    const int excluded_depth = depth - (depth / 2 < 12 ? depth / 2 : 12);
    const int first_bound = beta - depth, second_bound = beta - 2 * depth;
    // Another move that reaches first_bound shows that the hash move is not singular. An abort
    // also ends here with 0, and the callers then test aborted themselves.
    if (search_exclusion<C, InCheck>(pos, first_bound, excluded_depth, hash_move) >= first_bound || aborted(pos))
        return 0;
    // Each passed test adds 1, or 2 near the root. With depth 24 at ply 6 the first gives 2 (24 >=
    // 24) and the second 1 (24 < 48), so 3 in all; the limit is 4.
    int extension = depth >= 4 * pos.ply ? 2 : 1;
    if (search_exclusion<C, InCheck>(pos, second_bound, excluded_depth, hash_move) < second_bound && !aborted(pos))
        extension += depth >= 8 * pos.ply ? 2 : 1;
    return extension;
}

}  // namespace

// Null-window search for a side that is not in check. The first move to reach beta ends the node
// with its value; an exhausted loop normally returns beta - 1. The 0 returned after an abort is
// meaningless and must be discarded by the caller.
template <Colour C> int search_cut(Position& pos, int beta, int depth) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    int result;
    if (beyond_null_window(beta, result)) return result;
    // The internal search below runs on this same position and its move is read back from this
    // slot, so an early return must not leave an old move in it.
    report_slot(pos) = 0;
    if (ends_with_zero(pos)) return 0;
    PlyState* s = pos.cur_state;
    const int eval = s->eval;
    if (near_block_end(pos)) return eval;

    const uint64_t key = s->key;
    const bool own_pieces = has_own_pieces<C>(pos);
    uint32_t hash_move;
    if (probe_trans_table<PROBE_CUT>(pos, key, depth, beta, own_pieces, hash_move, result)) return result;

    if (eval >= beta && own_pieces) {
        const int value = search_null_move<C, CHILD_ALL>(pos, beta, depth);
        if (aborted(pos)) return 0;
        if (value >= beta) {
            if (!hash_move) store_lower_bound(key, 0, depth, value);
            return value;
        }
    }

    // Internal search for a first move to try.
    if (!hash_move) {
        // Without hash moves, a node at depth 12 searches itself at 8, and that one in turn uses
        // search_low at 4. Only a result of beta or more supplies a move; after a fail low the
        // loop starts without one.
        const int value = depth >= 12 ? search_cut<C>(pos, beta, depth - 4) : search_low<C>(pos, beta, depth - 4);
        if (aborted(pos)) return 0;
        if (value >= beta) hash_move = report_slot(pos);
    }

    int singular = 0;
    // A table move may belong to another position, and excluding a move that cannot be played
    // would make the test meaningless, hence the validity check.
    if (depth >= 16 && hash_move && is_move_valid<C>(pos, hash_move)) {
        singular = singular_extension<C, false>(pos, beta, depth, hash_move);
        if (aborted(pos)) return 0;
    }

    MovePicker mp;
    start_picker(mp, PICK_ALL, hash_move, pos.bitboards[S::enemy_all]);
    int futility = 0;
    if (depth < 20 && beta - eval >= 48 * depth - 240) {
        // Futility mode: far below beta only the hash move, captures and quiet checks are tried.
        mp.stage = PICK_CAPTURES_CHECKS;
        // Makes count start at 1, which rules out the stalemate result after this shortened
        // sequence. At depth 10 the mode begins at beta - eval = 240, and pawns leave the capture
        // mask at 384.
        futility = 1;
        if (beta - eval >= 48 * depth - 96) mp.capture_mask &= ~pos.bitboards[S::enemy_pawn];
    }
    int count = futility;
    int gain_margin = beta + 35 + 2 * count;
    int reduction_counter = count + 4;
    bool split_offered = false;

    const Bitboard xray = S::own_xray(*s);
    for (;;) {
        // Split offer.
        if (split_offer_allowed(depth, 16, mp, count, split_offered)) {
            split_offered = true;
            int split_value;
            if (try_split(pos, mp, depth, beta, beta, NODE_CUT, split_value)) return split_value;
        }

        const MoveEntry e = pick_next_move<C>(pos, mp);
        if (!e) break;
        const uint32_t m = e & MOVE_MASK;
        const int from = move_from(m), to = move_to(m);
        if (is_return_move(pos, m, beta)) {
            count += 1, gain_margin += 2, reduction_counter += 1;
            continue;
        }
        if (count > 5 && mp.stage == PICK_QUIETS && !(e & 0xE000) && !(xray & square_bit[from]) && depth < 20 &&
            positional_gain[pos.thread_index][pos.board[from]][from * 64 + to] + (1 << (depth - 6)) + eval <
                gain_margin) {
            count += 1, gain_margin += 2, reduction_counter += 1;
            continue;
        }
        if (!make_legal_move<C>(pos, m, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;

        // The singular extension belongs to the hash move alone.
        const bool is_hash_move = m == hash_move;
        if (!is_hash_move) singular = 0;
        int passed = 0;
        if (is_passed_pawn_on<C>(pos, to) && advanced_square<C>(to) >= (is_hash_move ? 24 : 40)) passed = 1;
        // s is this node's own record, so s->move is the opponent's last move: the hash move
        // recaptures if it lands where that move captured.
        const int recapture = is_hash_move && s->captured && to == move_to(s->move) ? 1 : 0;
        const int extension = singular > passed + recapture ? singular : passed + recapture;

        int value;
        if (gives_check<C>(pos)) {
            // A check gets at least one half ply: extension 0 and 1 both give depth - 1, extension
            // 3 gives depth + 1.
            value = -search_all_check<them>(pos, 1 - beta, depth + (extension > 1 ? extension : 1) - 2);
        } else {
            // Judged by the evaluation after the move, so the move is already made and must be
            // undone. At depth 8 with count 3 a non-capture is dropped when the negated child
            // evaluation is below beta - 20.
            if (count > 2 && depth < 20 && pos.cur_state->captured == 0 &&
                (2 << (depth - 6)) - pos.cur_state->eval < beta + count - 15) {
                unmake_move<C>(pos, m);
                count += 1, gain_margin += 2, reduction_counter += 1;
                continue;
            }
            bool searched = false;
            if (mp.stage == PICK_QUIETS && extension == 0) {
                // Unextended quiet moves are first tried far shallower: with reduction_counter 4
                // at depth - 8, with 8 at depth - 9. A value of beta or more has to be confirmed
                // at depth - 2.
                value = -search_child<them, CHILD_ALL>(pos, 1 - beta, depth - 6 - bsr32(reduction_counter));
                if (aborted(pos)) {
                    unmake_move<C>(pos, m);
                    return 0;
                }
                searched = value < beta;
            }
            if (!searched) value = -search_child<them, CHILD_ALL>(pos, 1 - beta, depth + extension - 2);
        }
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        count += 1, gain_margin += 2, reduction_counter += 1;

        if (value >= beta) {
            if (is_quiet_move(pos, m)) reward_quiet_move(pos, m, depth);
            store_lower_bound(key, m, depth, value);
            return value;
        }
        if (is_quiet_move(pos, m) && eval > beta - 50) punish_quiet_move(pos, m, depth);
    }

    // In futility mode an exhausted picker proves nothing; after the full sequence no move is stalemate.
    if (count == 0 && ran_full_sequence(mp)) return 0;
    store_upper_bound_cut(pos, depth, beta - 1);
    return beta - 1;
}

// In check there is no null move, no internal search and no pruning by evaluation. best starts at
// mated_score and is returned as it is when no evasion is legal.
template <Colour C> int search_cut_check(Position& pos, int beta, int depth) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    int result;
    if (beyond_null_window(beta, result)) return result;
    report_slot(pos) = 0;
    if (ends_with_zero(pos)) return 0;
    PlyState* s = pos.cur_state;
    if (near_block_end(pos)) return s->eval;

    const uint64_t key = s->key;
    uint32_t hash_move;
    if (probe_trans_table<PROBE_CUT_CHECK>(pos, key, depth, beta, false, hash_move, result)) return result;
    if (hash_move && !is_move_valid<C>(pos, hash_move)) hash_move = 0;
    const int store_depth = depth > 1 ? depth : 1;
    int best = mated_score(pos);

    int singular = 0;
    if (depth >= 16 && hash_move) {
        singular = singular_extension<C, true>(pos, beta, depth, hash_move);
        if (aborted(pos)) return 0;
    }

    int count = 0;
    CheckMoves list;
    start_check_moves(list, hash_move);
    while (const MoveEntry e = next_check_move<C, CHECK_ORDER_NULL_WINDOW>(pos, list)) {
        const uint32_t m = e & MOVE_MASK;
        if (m != hash_move) singular = 0;
        if (is_return_move(pos, m, beta)) {
            count += 1;
            if (best < 0) best = 0;
            continue;
        }
        if (!make_legal_move<C>(pos, m, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;
        const int extension = singular;
        int value;
        if (gives_check<C>(pos)) {
            // A singular extension replaces the check's own half ply instead of adding to it: 1
            // still gives depth - 1, 2 gives depth.
            value = -search_check_child<them, CHILD_ALL>(pos, 1 - beta, extension > 0 ? depth + extension - 2 : depth - 1);
        } else {
            const int middle_game = material_phase(pos.cur_state->material) >= 18 ? 1 : 0;
            bool searched = false;
            if (count >= 1) {
                // At depth 15 with count 2 this is 15 - 3 - 2 - 3 = 7, or 8 with middle_game,
                // against 13 or 14 unreduced. The depth > 8 test keeps the argument of bsr32 above
                // zero.
                const int reduced = depth - 3 - (count < 2 ? count : 2) - (depth > 8 ? bsr32(depth - 7) : 0) + middle_game;
                value = -search_child<them, CHILD_ALL>(pos, 1 - beta, reduced);
                if (aborted(pos)) {
                    unmake_move<C>(pos, m);
                    return 0;
                }
                searched = value < beta;
            }
            if (!searched)
                value = -search_child<them, CHILD_ALL>(pos, 1 - beta,
                                                       depth - 2 + extension + (extension == 0 ? middle_game : 0));
        }
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        if (value > best) best = value;
        if (value >= beta) {
            store_lower_bound(key, m, store_depth, value);
            return value;
        }
        count += 1;
    }

    store_upper_bound_cut(pos, store_depth, best);
    return best;
}

// Instantiated here for both colours because other source files cannot see the template bodies.
template int search_cut<WHITE>(Position&, int, int);
template int search_cut<BLACK>(Position&, int, int);
template int search_cut_check<WHITE>(Position&, int, int);
template int search_cut_check<BLACK>(Position&, int, int);
