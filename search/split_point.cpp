/*
 * Shares the remaining moves of one search node among idle threads. try_split fills a free split
 * point with a copy of the node's picker, claims a Position for each idle thread it can use,
 * possibly its own thread too, and wakes them. join_split_point runs the loop for the node type,
 * in which threads draw moves from the shared picker under the split point's lock. try_split reads
 * the result once run_idle_loop returns. smp_lock is taken before a split point's lock, never
 * while holding one.
 */
#include "search/split_point.h"

#include <cstring>

#include "search/node_frame.h"
#include "search/thread_pool.h"
#include "uci/options.h"

SplitPoint split_points[SPLIT_POINT_COUNT];

namespace {

int active_threads() { return static_cast<int>(thread_count); }

// What a worker learns under the split point's lock with each pick: the move (its low 15 bits),
// the picker's stage and index after the pick, the excluded move and the window's alpha.
struct SplitPick {
    uint32_t move;
    int32_t stage;
    uint32_t index;
    int32_t excluded;
    int alpha;
};

// Move 0 when the split point is done: after a cutoff, or when the picker has run out, which it
// then stays for every thread.
template <Colour C> SplitPick pick_split_move(SplitPoint& sp, Position& w) {
    lock_acquire(sp.lock);
    // Alpha is read under the same lock as the pick, so move and window belong together. Stage and
    // index are copied because other threads advance the picker once the lock is free.
    SplitPick pick{0, 0, 0, 0, sp.alpha.load(std::memory_order_relaxed)};
    if (!sp.cutoff.load(std::memory_order_relaxed)) {
        pick.move = pick_next_move<C>(w, sp.picker) & MOVE_MASK;
        pick.stage = sp.picker.stage;
        pick.index = sp.picker.index;
        pick.excluded = sp.picker.excluded_move;
        if (!pick.move) sp.picker.stage = PICK_DONE;
    }
    lock_release(sp.lock);
    return pick;
}

// A pawn of the side that moved went to an advanced square (as white sees it) with no enemy
// pawn ahead of it on its own or a neighbouring file.
template <Colour C> bool passed_pawn_push(const Position& pos, bool pawn_moved, int to, int threshold) {
    using S = Side<C>;
    // pawn_moved has to be read before the move is made, as the from square is empty afterwards.
    // In rows of eight, 24 starts the fourth rank and 40 the sixth.
    const Bitboard span = C == WHITE ? passed_span_white[to] : passed_span_black[to];
    return pawn_moved && advanced_square<C>(to) >= threshold && (span & pos.bitboards[S::enemy_pawn]) == 0;
}

// A quiet move that failed low at the split point, while the split node stands near its bound.
inline void punish_split_move(Position& w, SplitPoint& sp, uint32_t m) {
    // The move must be unmade first, as eval has to be the split node's own. With alpha 30 an eval
    // of -19 passes the test, -20 does not.
    if (is_quiet_move(w, m) && w.cur_state->eval > sp.alpha.load(std::memory_order_relaxed) - 50)
        punish_quiet_move(w, m, sp.depth);
}

// The null-window loops: the all node's children are cut nodes, the cut node's all nodes;
// they differ too in the excluded-move test (all nodes only) and in the reduction.
template <Colour C, SplitNodeType T> void search_split_moves_null_window(Position& w) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    SplitPoint& sp = *w.split_point;
    const int depth = sp.depth, beta = sp.beta;
    for (;;) {
        const SplitPick pick = pick_split_move<C>(sp, w);
        const uint32_t m = pick.move;
        if (!m) return;
        if (T == NODE_ALL && m == static_cast<uint32_t>(pick.excluded)) continue;
        const bool pawn_moved = w.board[move_from(m)] == S::pawn;
        // An illegal move is skipped without an unmake, so make_legal_move must have left the
        // position as it was.
        if (!make_legal_move<C>(w, m, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) continue;

        int value;
        if (gives_check<C>(w)) {
            // With beta 31 the child is searched against -30; a child value of -30 or more gives
            // at most 30 and fails low. A checking move costs 1 half ply instead of 2 and is not
            // reduced.
            value = T == NODE_ALL ? -search_cut_check<them>(w, 1 - beta, depth - 1)
                                  : -search_all_check<them>(w, 1 - beta, depth - 1);
        } else {
            const int extension = passed_pawn_push<C>(w, pawn_moved, move_to(m), 40) ? 1 : 0;
            bool searched = false;
            if (pick.stage == PICK_QUIETS && extension == 0) {
                // Later quiets lose more depth, by the highest set bit of the shifted index. At
                // depth 20 and index 6 an all node searches at 20 - (2 + 3) = 15 and a cut node at
                // 20 - (4 + 3) = 13, against 18 unreduced.
                int reduced = T == NODE_ALL ? depth - (2 + bsr32(pick.index + 2)) : depth - (4 + bsr32(pick.index + 5));
                if (reduced < 8) reduced = 8;
                value = T == NODE_ALL ? -search_cut<them>(w, 1 - beta, reduced) : -search_all<them>(w, 1 - beta, reduced);
                // A reduced search counts only when it fails low; otherwise the move is searched
                // again at normal depth.
                searched = value < beta;
            }
            if (!searched)
                value = T == NODE_ALL ? -search_cut<them>(w, 1 - beta, depth + extension - 2)
                                      : -search_all<them>(w, 1 - beta, depth + extension - 2);
        }
        unmake_move<C>(w, m);
        if (aborted(w)) return;
        if (value >= beta) {
            mark_split_cutoff(sp, w, m);
            return;
        }
        punish_split_move(w, sp, m);
    }
}

}  // namespace

template <Colour C> void search_split_moves_pv(Position& w) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    SplitPoint& sp = *w.split_point;
    const int depth = sp.depth;
    for (;;) {
        // The window is read with every pick, so later moves see a raised alpha.
        const SplitPick pick = pick_split_move<C>(sp, w);
        const uint32_t m = pick.move;
        if (!m) return;
        const int alpha = pick.alpha, beta = sp.beta;
        const int to = move_to(m);
        const bool pawn_moved = w.board[move_from(m)] == S::pawn;
        if (!make_legal_move<C>(w, m, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) continue;

        const bool check = gives_check<C>(w);
        int extension = 0;
        // At depth 16 the child gets 16 for a passer on the sixth rank or beyond, 15 for the
        // lesser cases and 14 otherwise.
        if (passed_pawn_push<C>(w, pawn_moved, to, 40))
            extension = 2;
        else if (w.cur_state->captured || check || passed_pawn_push<C>(w, pawn_moved, to, 24))
            extension = 1;
        const int child_depth = depth + extension - 2;

        const int scout = check ? -search_cut_check<them>(w, -alpha, child_depth) : -search_cut<them>(w, -alpha, child_depth);
        if (scout <= alpha) {
            unmake_move<C>(w, m);
            if (aborted(w)) return;
            punish_split_move(w, sp, m);
            continue;
        }
        int value = scout;
        // Another thread may have ended the node during the scout, so the costlier PV search is
        // skipped. If the loop goes on after a cutoff, the next pick returns move 0.
        if (sp.cutoff.load(std::memory_order_relaxed) || aborted(w)) {
            unmake_move<C>(w, m);
        } else {
            value = -search_pv<them>(w, -beta, -alpha, child_depth, check);
            unmake_move<C>(w, m);
            if (aborted(w)) return;
            if (value > alpha) {
                lock_acquire(sp.lock);
                // The shared alpha may have risen since the pick: with 20 then, 35 now and a value
                // of 30, the better move stays. The 30 is still stored below as a lower bound for
                // the node.
                if (value > sp.alpha.load(std::memory_order_relaxed)) {
                    sp.alpha.store(value, std::memory_order_relaxed);
                    sp.best_value = value;
                    sp.pv_move = static_cast<int32_t>(m);
                }
                lock_release(sp.lock);
                store_lower_bound(w.cur_state->key, m, depth, value);
            }
        }
        if (aborted(w)) return;
        if (value >= beta) {
            mark_split_cutoff(sp, w, m);
            return;
        }
    }
}

template <Colour C> void search_split_moves_all(Position& w) { search_split_moves_null_window<C, NODE_ALL>(w); }
template <Colour C> void search_split_moves_cut(Position& w) { search_split_moves_null_window<C, NODE_CUT>(w); }

template void search_split_moves_pv<WHITE>(Position&);
template void search_split_moves_pv<BLACK>(Position&);
template void search_split_moves_all<WHITE>(Position&);
template void search_split_moves_all<BLACK>(Position&);
template void search_split_moves_cut<WHITE>(Position&);
template void search_split_moves_cut<BLACK>(Position&);

// Records the first cutoff only: a thread that finds the flag set, or is itself aborted, changes
// nothing. w must stand at the split node, whose key and history entry are used here.
void mark_split_cutoff(SplitPoint& sp, Position& w, uint32_t m) {
    lock_acquire(sp.lock);
    if (sp.cutoff.load(std::memory_order_relaxed) || aborted(w)) {
        lock_release(sp.lock);
        return;
    }
    sp.cutoff.store(1, std::memory_order_relaxed);
    sp.best_value = sp.beta;
    sp.best_move = static_cast<int32_t>(m);
    lock_release(sp.lock);

    // Killers are left alone: they belong to the split node's record, which this slot only copies.
    if (is_quiet_move(w, m)) {
        uint16_t& h = history_entry(w, m);
        h = history_after_bonus(h, static_cast<uint32_t>(sp.depth));
    }
    if (sp.node_type == NODE_ALL)
        store_lower_bound_all(w, m, sp.depth, sp.beta);
    else
        store_lower_bound(w.cur_state->key, m, sp.depth, sp.beta);

    // The split point's lock is already released; taking smp_lock while holding it would reverse
    // the order in try_split and could deadlock. The abort test is repeated because w may have
    // been aborted since. The thread's own slot is passed over, as it returns by itself.
    lock_acquire(smp_lock);
    Position& owner = *w.master;
    lock_acquire(owner.lock);
    if (!aborted(w)) {
        for (int j = 0; j < active_threads(); ++j)
            if (owner.workers[j] && j != w.thread_index) abort_workers(*owner.workers[j]);
    }
    lock_release(owner.lock);
    lock_release(smp_lock);
}

void join_split_point(Position& w) {
    SplitPoint& sp = *w.split_point;
    lock_acquire(sp.lock);
    sp.searchers += 1;
    lock_release(sp.lock);

    const bool white = w.white_to_move != 0;
    switch (sp.node_type) {
        case NODE_ALL: white ? search_split_moves_all_white(w) : search_split_moves_all_black(w); break;
        case NODE_CUT: white ? search_split_moves_cut_white(w) : search_split_moves_cut_black(w); break;
        default: white ? search_split_moves_pv_white(w) : search_split_moves_pv_black(w); break;
    }

    // The last searcher out stores the node's result, unless a cutoff has stored it already.
    lock_acquire(sp.lock);
    sp.searchers -= 1;
    // Without a cutoff, best_value at the null-window types is still the beta - 1 set by
    // try_split, hence an upper bound. At a PV node pv_move tells whether a move drawn here raised
    // alpha.
    if (sp.searchers == 0 && !sp.cutoff.load(std::memory_order_relaxed) && !aborted(w)) {
        if (sp.node_type == NODE_PV) {
            if (sp.pv_move) {
                const uint32_t m = static_cast<uint32_t>(sp.pv_move);
                store_exact_score(w, m, sp.depth, sp.best_value);
                if (is_quiet_move(w, m)) {
                    uint16_t& h = history_entry(w, m);
                    h = history_after_bonus(h, static_cast<uint32_t>(sp.depth));
                }
            } else {
                store_upper_bound(w.cur_state->key, sp.depth, sp.best_value);
            }
        } else if (sp.node_type == NODE_ALL) {
            store_upper_bound(w.cur_state->key, sp.depth, sp.best_value);
        } else {
            store_upper_bound_cut(w, sp.depth, sp.best_value);
        }
    }
    lock_release(sp.lock);
}

// Returns false with result untouched when no split took place, and the caller still has the
// remaining moves to search. On true they have been handed out and result holds the node's value.
bool try_split(Position& pos, const MovePicker& picker, int depth, int beta, int alpha, SplitNodeType type,
               int& result) {
    const int threads = active_threads();
    lock_acquire(smp_lock);
    bool idle_thread = false;
    for (int j = 0; j < threads && !idle_thread; ++j) idle_thread = thread_work[j].value.load() == nullptr;
    if (aborted(pos) || !idle_thread) {
        lock_release(smp_lock);
        return false;
    }
    // The splitting thread becomes available to its own split point.
    thread_work[pos.thread_index].value = nullptr;
    pos.worker_count = 0;

    SplitPoint* sp = nullptr;
    for (SplitPoint& candidate : split_points) {
        if (!candidate.in_use) {
            sp = &candidate;
            break;
        }
    }
    if (!sp) {
        thread_work[pos.thread_index].value = &pos;
        lock_release(smp_lock);
        return false;
    }
    lock_acquire(sp->lock);
    sp->alpha.store(alpha, std::memory_order_relaxed);
    sp->beta = beta;
    sp->depth = depth;
    sp->node_type = type;
    sp->best_value = type == NODE_PV ? alpha : beta - 1;
    sp->best_move = 0;
    sp->pv_move = 0;
    sp->searchers = 0;
    // The threads advance this copy, not the caller's picker. Being bytewise, it leaves any
    // pointer inside referring to the caller's data.
    std::memcpy(static_cast<void*>(&sp->picker), &picker, sizeof picker);
    sp->cutoff.store(0, std::memory_order_relaxed);
    sp->in_use = 1;
    lock_release(sp->lock);

    int taken = 0;
    for (int j = 0; j < threads; ++j) {
        // Cleared for every thread, so that mark_split_cutoff finds no pointer from an earlier
        // split.
        pos.workers[j] = nullptr;
        if (taken >= SLOTS_PER_THREAD || thread_work[j].value.load() != nullptr) continue;
        Position* w = claim_thread_slot(j, pos);
        if (!w) continue;
        pos.workers[j] = w;
        w->master = &pos;
        w->abort = 0;
        w->split_point = sp;
        w->thread_index = j;
        pos.worker_count.fetch_add(1);
        taken += 1;
    }
    if (taken == 0) {
        thread_work[pos.thread_index].value = &pos;
        lock_acquire(sp->lock);
        sp->in_use = 0;
        lock_release(sp->lock);
        lock_release(smp_lock);
        return false;
    }
    // Done only after all slots are set up and worker_count is final, since a thread may start as
    // soon as its entry is filled.
    for (int j = 0; j < threads; ++j) {
        if (!pos.workers[j]) continue;
        thread_work[j].value = pos.workers[j];
        signal_event(*wake_events[j]);
    }
    lock_release(smp_lock);

    // smp_lock must be free by now, because a helper that finds a cutoff takes it. The result is
    // read next, so this call must not return while helpers still search.
    run_idle_loop(pos, static_cast<int>(pos.thread_index));

    lock_acquire(smp_lock);
    lock_acquire(sp->lock);
    // Read before in_use is cleared, after which another split may overwrite the entry.
    result = sp->best_value;
    sp->in_use = 0;
    lock_release(sp->lock);
    lock_release(smp_lock);
    return true;
}
