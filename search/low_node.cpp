// The low-depth node: the null-window search of the last plies before the quiescence search
// (2 to 7 half plies). It prunes hard before and after every move. Fail-soft.
#include "board/move_valid.h"
#include "board/see.h"
#include "eval/positional_gain.h"
#include "search/node_frame.h"

template <Colour C> int search_low(Position& pos, int beta, int depth) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    int result;
    if (beyond_null_window(beta, result)) return result;
    report_slot(pos) = 0;

    PlyState* s = pos.cur_state;
    const int eval = s->eval;
    // Razoring comes even before the abort and draw tests.
    if (eval + 1125 < beta) return beta - 1;
    if (ends_with_zero(pos)) return 0;
    if (near_block_end(pos)) return eval;

    const uint64_t key = s->key;
    uint32_t hash_move;
    if (probe_trans_table<PROBE_LOW>(pos, key, depth, beta, false, hash_move, result)) return result;

    // Static null move: far enough above beta the node stands without a search.
    if (eval - (10 * depth + 70) >= beta) return eval;
    int best = beta - 1 < eval ? beta - 1 : eval;

    // A null move straight into the quiescence search.
    if (eval >= beta && has_own_pieces<C>(pos)) {
        make_null_move(pos);
        prefetch_trans_bucket(pos.cur_state->key);
        const int value = -qsearch<them>(pos, 1 - beta, 0);
        undo_null_move(pos);
        if (aborted(pos)) return 0;
        if (value >= beta) {
            store_lower_bound(key, hash_move, depth, value);
            return value;
        }
    }

    MovePicker mp;
    start_picker(mp, PICK_ALL, hash_move, pos.bitboards[S::enemy_all]);
    if (eval + 8 * depth + 50 < beta) {
        // Far below beta: captures and checks only, and the hopeless captures not even generated;
        // the pieces left out raise the score to beat.
        mp.stage = PICK_CAPTURES_CHECKS;
        if (beta >= eval + 32 * depth + 75) {
            mp.capture_mask &= ~pos.bitboards[S::enemy_pawn];
            if (pos.bitboards[S::enemy_pawn] & S::own_attacks(*s)) best += 125;
            if (depth <= 3 && beta >= eval + 32 * depth + 400) {
                mp.capture_mask &= ~enemy_minor_pieces<C>(pos);
                best += 300;
                if (beta >= eval + 32 * depth + 600) {
                    mp.capture_mask &= ~pos.bitboards[S::enemy_rook];
                    best += 200;
                }
            }
        }
    } else if (depth <= 3 && eval + 4 * depth < beta) {
        mp.stage = PICK_CAPTURES_CHECKS_GAINS;
        mp.min_gain = beta + 4 * depth - eval + 5;
    }

    const Bitboard xray = S::own_xray(*s);
    const bool has_pieces = pos.bitboards[S::own_all] != (pos.bitboards[S::king] | pos.bitboards[S::pawn]);
    int count = 0;  // moves searched, skipped or pruned; illegal ones do not count
    while (const MoveEntry e = pick_next_move<C>(pos, mp)) {
        const uint32_t m = e & MOVE_MASK;
        const int from = move_from(m), to = move_to(m);
        if (is_return_move(pos, m, beta)) {
            if (best < 0) best = 0;
            count += 1;
            continue;
        }
        if (count >= depth && mp.stage == PICK_QUIETS && !(e & 0xE000) && !(xray & square_bit[from]) && has_pieces &&
            positional_gain[pos.thread_index][pos.board[from]][from * 64 + to] + 2 * depth + eval <
                beta + 40 + 2 * count) {
            count += 1;
            continue;
        }
        // Exchange filter: a move that may lose material must pass the exchange test unless
        // it is a capture deep enough or at least even, a discovering or king move, an en-passant
        // capture or the hash move.
        const bool capture = pos.board[to] != EMPTY;
        const bool exempt = (capture && (depth > 5 || (e & (CAPTURE_WINNING | CAPTURE_EQUAL)))) ||
                            (xray & square_bit[from]) || pos.board[from] == S::king ||
                            move_kind(m) == MOVE_EN_PASSANT || e == hash_move;
        if (!exempt && !passes_see<C>(pos, m)) {
            count += 1;
            continue;
        }
        if (!make_legal_move<C>(pos, m, beta - SHALLOW_EVAL_MARGIN, beta + SHALLOW_EVAL_MARGIN)) continue;
        const bool check = gives_check<C>(pos);
        // A gain move that checks was already tried among the checks.
        if (check && mp.stage == PICK_CCG_GAINS) {
            unmake_move<C>(pos, m);
            continue;
        }
        int value;
        if (check) {
            value = -search_low_check<them>(pos, 1 - beta, depth - 1);
        } else if (count >= depth && 2 * depth - pos.cur_state->eval < beta + count) {
            unmake_move<C>(pos, m);
            count += 1;
            continue;
        } else {
            value = depth > 3 ? -search_low<them>(pos, 1 - beta, depth - 2) : -qsearch<them>(pos, 1 - beta, 0);
        }
        count += 1;
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        if (value >= beta) {
            if (is_quiet_move(pos, m)) reward_quiet_move(pos, m, depth);
            store_lower_bound(key, m, depth, value);
            return value;
        }
        if (value > best) best = value;
        if (is_quiet_move(pos, m) && eval > beta - 50) punish_quiet_move(pos, m, depth);
    }

    // No move at all after the full sequence: stalemate.
    if (count == 0 && ran_full_sequence(mp)) return 0;
    store_upper_bound(key, depth, best);
    return best;
}

template <Colour C> int search_low_check(Position& pos, int beta, int depth) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    int result;
    if (beyond_null_window(beta, result)) return result;
    if (ends_with_zero(pos)) return 0;
    PlyState* s = pos.cur_state;
    if (near_block_end(pos)) return s->eval;

    const uint64_t key = s->key;
    uint32_t hash_move;
    if (probe_trans_table<PROBE_LOW_CHECK>(pos, key, depth, beta, false, hash_move, result)) return result;
    if (hash_move && !is_move_valid<C>(pos, hash_move)) hash_move = 0;

    const int store_depth = depth > 1 ? depth : 1;
    int best = mated_score(pos);
    int pruned = 0;
    CheckMoves list;
    start_check_moves(list, hash_move);
    while (const MoveEntry e = next_check_move<C, CHECK_ORDER_LOW>(pos, list)) {
        const uint32_t m = e & MOVE_MASK;
        if (is_return_move(pos, m, beta)) {
            if (best < 0) best = 0;
            continue;
        }
        // An interposition must hold its square unless the node is lost anyway.
        if ((e & MOVE_FLAG) && beta > -MATE_BOUND && m != hash_move && !passes_see<C>(pos, m)) {
            pruned += 1;
            continue;
        }
        if (!make_legal_move<C>(pos, m, beta - SHALLOW_EVAL_MARGIN, beta + SHALLOW_EVAL_MARGIN)) continue;
        // In the middle game (phase 18 or more) an evasion loses one half ply less.
        const int middle_game = material_phase(pos.cur_state->material) >= 18 ? 1 : 0;
        int value;
        if (gives_check<C>(pos)) {
            value = -search_low_check<them>(pos, 1 - beta, depth - 1 + middle_game);
        } else {
            const int child_depth = depth - 2 + middle_game;
            value = child_depth > 1 ? -search_low<them>(pos, 1 - beta, child_depth) : -qsearch<them>(pos, 1 - beta, 0);
        }
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        if (value > best) {
            best = value;
            if (value >= beta) {
                store_lower_bound(key, m, store_depth, value);
                return value;
            }
        }
    }

    // Pruned evasions may have saved the king: claim no mate that was not proven.
    if (pruned > 0 && best < -MATE_BOUND) best = beta - 1;
    store_upper_bound(key, store_depth, best);
    return best;
}

template int search_low<WHITE>(Position&, int, int);
template int search_low<BLACK>(Position&, int, int);
template int search_low_check<WHITE>(Position&, int, int);
template int search_low_check<BLACK>(Position&, int, int);
