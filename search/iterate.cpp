/*
 * Deepens the root search from depth 2 in steps of two half plies. A run first evaluates the root,
 * probes the table for it and builds a sorted list of legal root moves. Once deep enough, an
 * iteration searches a narrow window around the previous best_score, and check_time_and_input gets
 * control between iterations. Results travel in the shared best_move, best_score and best_depth.
 * Timed searches may also answer straight from the table; analysis does not.
 */
#include "search/iterate.h"

#include "board/make_move.h"
#include "board/move_valid.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/nodes.h"
#include "search/poll.h"
#include "search/root_search.h"
#include "search/search_state.h"
#include "search/trans_table.h"
#include "uci/go_parser.h"
#include "uci/options.h"

MoveEntry root_moves[MOVE_LIST_SIZE];

namespace {

constexpr int32_t ROOT_CAPTURE_VALUE[16] = {0, 1, 3, 0, 3, 3, 5, 9, 0, 1, 3, 0, 3, 3, 5, 9};
constexpr int MAX_ITERATION_DEPTH = 250;  // half plies
constexpr int ASPIRATION_FROM = 14;       // half plies
constexpr int MATE_BOUND = 25000;

// The exact result and the deepest move are kept apart because they can come from different
// entries of the bucket; 0 means none was found.
struct RootProbe {
    uint32_t exact_move;
    int exact_value;
    int exact_depth;
    uint32_t deepest_move;
};

RootProbe probe_root(const Position& pos) {
    RootProbe probe{0, 0, 0, 0};
    const uint64_t key = pos.cur_state->key;
    const TransSlot* bucket = trans_bucket(key);
    int deepest = 0;
    for (int i = 0; i < 4; ++i) {
        const TransEntry e = load_trans_entry(bucket[i]);
        if (!trans_matches(e, key)) continue;
        if (e.flags & TRANS_EXACT) {
            probe.exact_move = e.move;
            probe.exact_value = e.upper_value;
            probe.exact_depth = e.lower_depth;
        }
        if (e.move && e.lower_depth > deepest) {
            deepest = e.lower_depth;
            probe.deepest_move = e.move;
        }
    }
    return probe;
}

// Stable insertion sort, descending by the whole word.
void sort_descending(MoveEntry* list) {
    if (!list[0]) return;  // an empty list: what lies behind its 0 belongs to an earlier search
    for (int i = 1; list[i]; ++i) {
        const MoveEntry e = list[i];
        int j = i;
        while (j > 0 && list[j - 1] < e) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = e;
    }
}

bool listed(uint32_t m) {
    for (const Move* s = searchmoves_list; *s; ++s)
        if (*s == m) return true;
    return false;
}

// Reads the attack data of the current record; iterate and iterate_analysis run evaluate on the
// root before this is called.
template <Colour C> bool side_in_check(Position& pos) {
    return (pos.bitboards[Side<C>::king] & Side<C>::enemy_attacks(*pos.cur_state)) != 0;
}

// The legal root moves, captures keyed by victim and mover, the deepest hash move first.
template <Colour C> void build_root_list(Position& pos, uint32_t deepest_move, bool restrict_to_searchmoves) {
    using S = Side<C>;
    MoveEntry generated[MOVE_LIST_SIZE];
    if (side_in_check<C>(pos)) {
        gen_evasions<C>(pos, generated, ~0ULL);
    } else {
        MoveEntry* end = gen_captures<C>(pos, generated, pos.bitboards[S::enemy_all]);
        gen_quiets<C>(pos, end);
    }
    int n = 0;
    for (const MoveEntry* e = generated; *e; ++e) {
        const uint32_t m = *e & MOVE_MASK;
        // Legality is tested by playing the move: after evaluate, a non-empty own_checkers means
        // the mover's king is left attacked and the move is dropped.
        make_move<C>(pos, m);
        evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
        const bool legal = S::own_checkers(*pos.cur_state) == 0;
        unmake_move<C>(pos, m);
        if (legal && (!restrict_to_searchmoves || listed(m))) root_moves[n++] = m;
    }
    root_moves[n] = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t m = root_moves[i];
        // The key goes into the upper 16 bits and puts the victim before the mover: victim value 9
        // taken by mover value 1 gives 0xFF00 + 144 - 1 = 0xFF8F.
        if (const int victim = pos.board[move_to(m)])
            root_moves[i] |= static_cast<uint32_t>(0xFF00 + 16 * ROOT_CAPTURE_VALUE[victim] -
                                                   ROOT_CAPTURE_VALUE[pos.board[move_from(m)]])
                             << 16;
    }
    for (int i = 0; i < n; ++i)
        if (root_moves[i] == deepest_move) root_moves[i] |= 0xFFFFu << 16;
    sort_descending(root_moves);
}

// Searches one iteration at depth d with an aspiration window once the score is known.
template <Colour C, typename Root> void iteration(Position& pos, int d, bool aspiration, Root root) {
    if (!aspiration || d < ASPIRATION_FROM || best_score < -MATE_BOUND || best_score > MATE_BOUND) {
        root(pos, -MATE_SCORE, MATE_SCORE, d);
        return;
    }
    const int a = best_score;
    // A score of 100 gives the window 92 to 108; a side that would pass MATE_BOUND is opened
    // fully.
    int lo = a - 8 < -MATE_BOUND ? -MATE_SCORE : a - 8;
    int hi = a + 8 > MATE_BOUND ? MATE_SCORE : a + 8;
    int delta = 8;
    for (;;) {
        const int v = root(pos, lo, hi, d);
        if (lo < v && v < hi) break;
        if (v <= lo) {
            // Only the failing side moves, by steps that grow by half: from 92 the lower bound
            // goes to 84, then 72, as delta runs 8, 12, 18. best_score follows the moved bound
            // until a value falls inside.
            lo -= delta;
            best_score = lo;
        }
        if (v >= hi) {
            hi += delta;
            best_score = hi;
        }
        delta += delta / 2;
    }
}

template <Colour C> void no_root_moves(Position& pos) {
    best_move = 0;
    best_depth = 0;
    best_score = side_in_check<C>(pos) ? -MATE_SCORE : 0;
}

}  // namespace

template <Colour C> void iterate_analysis(Position& pos) {
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    const RootProbe probe = probe_root(pos);
    build_root_list<C>(pos, probe.deepest_move, no_time_control && searchmoves_given);
    if (!root_moves[0]) return no_root_moves<C>(pos);
    for (int d = 2; d <= MAX_ITERATION_DEPTH; d += 2) {
        // With several lines wanted, each iteration uses the full window.
        iteration<C>(pos, d, multipv == 1, search_root_analysis<C>);
        prev_score = best_score;
        check_time_and_input(pos, d / 2);
    }
}

template <Colour C> void iterate(Position& pos) {
    if (no_time_control || always_analyze) return iterate_analysis<C>(pos);
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    const RootProbe probe = probe_root(pos);

    // A deep enough exact result for the root, singular by a margin, answers at once.
    if (probe.exact_depth >= prev_depth - 6 && probe.exact_move == probe.deepest_move && probe.exact_move &&
        shortcut_allowed && prev_depth >= 18 && is_move_valid<C>(pos, probe.exact_move) &&
        probe.exact_value >= -24999 && probe.exact_value <= 24999) {
        // Set before the verification search, so an interruption during it still leaves a move to
        // report.
        best_score = probe.exact_value;
        best_move = static_cast<int32_t>(probe.exact_move);
        best_depth = probe.exact_depth;
        // Stays 0 when the shortcut answers and is set again only past this block, so the next
        // timed search does not take the shortcut.
        shortcut_allowed = 0;
        // Searches the other moves against a bound 50 lower: with an exact value of 30, they must
        // all stay below -20 for the table move to stand.
        const int v = side_in_check<C>(pos)
                          ? search_exclude_check<C>(pos, probe.exact_value - 50, prev_depth - 6, probe.exact_move)
                          : search_exclude<C>(pos, probe.exact_value - 50, prev_depth - 6, probe.exact_move);
        if (v < probe.exact_value - 50) return;
    }
    shortcut_allowed = 1;

    build_root_list<C>(pos, probe.deepest_move, false);
    if (!root_moves[0]) return no_root_moves<C>(pos);
    for (int d = 2; d <= MAX_ITERATION_DEPTH; d += 2) {
        score_dropped = 0;
        new_best_pending = 0;
        iteration<C>(pos, d, true, search_root<C>);
        // 0xC80000 is 200 << 16, so after the first iteration a lone move, or a lead of 200 in the
        // upper 16 bits, marks the move as easy.
        if (d == 2 && (root_moves[1] == 0 || root_moves[0] - root_moves[1] >= 0xC80000u)) easy_move = 1;
        prev_score = best_score;
        check_time_and_input(pos, d / 2);
    }
}

template void iterate<WHITE>(Position&);
template void iterate<BLACK>(Position&);
template void iterate_analysis<WHITE>(Position&);
template void iterate_analysis<BLACK>(Position&);
