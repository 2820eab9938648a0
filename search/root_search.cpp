/*
 * Runs one iteration over root_moves: each move is made, its child searched, and the value turned
 * into a new move order and the shared root results. The timed and analysis searches share one
 * loop and differ in how later moves are scouted and in whether flags such as easy_move are
 * touched. The MultiPV search keeps a sorted list of lines instead. The order left in root_moves
 * is the one a later call starts from. An aborted search returns 0, which is not a score.
 */
#include "search/root_search.h"

#include "board/make_move.h"
#include "board/perft.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "platform/clock.h"
#include "search/iterate.h"
#include "search/nodes.h"
#include "search/pv_output.h"
#include "search/search_state.h"
#include "uci/go_parser.h"
#include "uci/options.h"
#include "uci/output.h"

MultiPvLine multipv_lines[MULTIPV_LINES];
uint8_t multipv_active;

namespace {

constexpr int CURRMOVE_DEPTH = 24;  // half plies
constexpr int PROBE_DEPTH = 16;

int64_t elapsed() { return now_microseconds() - search_start; }

// Maps -32768..32767 onto 0..65535 in the upper 16 bits, so an unsigned comparison orders negative
// scores correctly: -100 becomes 32668 and 100 becomes 32868, each shifted by 16.
uint32_t sort_key(int v) { return static_cast<uint32_t>(v + 32768) << 16; }

int count_and_clear_keys() {
    // The list ends at a zero entry. A cleared key is the lowest, so moves left unsearched after a
    // beta cutoff sort last.
    int n = 0;
    for (; root_moves[n]; ++n) root_moves[n] &= MOVE_MASK;
    return n;
}

// Stable insertion sort of the first n entries by their sort keys alone.
void sort_by_keys(int n) {
    for (int i = 1; i < n; ++i) {
        const MoveEntry e = root_moves[i];
        int j = i;
        while (j > 0 && (root_moves[j - 1] >> 16) < (e >> 16)) {
            root_moves[j] = root_moves[j - 1];
            --j;
        }
        root_moves[j] = e;
    }
}

struct Prepared {
    int gives_check;
    int depth;  // the child's depth
};

// Makes the root move and works out its child depth: captures, checks and advanced passed
// pawns are extended by one half ply.
template <Colour C> Prepared prepare(Position& pos, uint32_t m, int index, int depth) {
    using S = Side<C>;
    // The move stays made on return, so the caller must unmake it. Legality is not tested, so
    // root_moves must hold legal moves.
    make_move<C>(pos, m);
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, m);
    const PlyState& s = *pos.cur_state;
    const int gives_check = S::enemy_checkers(*pos.cur_state) != 0;
    const int to = move_to(m);
    const Bitboard passed_span = C == WHITE ? passed_span_white[to] : passed_span_black[to];
    // The limits mirror each other on 64 squares, 63 - 24 = 39, so each side starts at its own
    // fourth rank.
    const bool advanced = C == WHITE ? to >= 24 : to <= 39;
    const bool passer = pos.board[to] == S::pawn && advanced && !(passed_span & pos.bitboards[S::enemy_pawn]);
    const int ext = (s.captured || gives_check || passer) ? 1 : 0;
    if (no_time_control && depth >= CURRMOVE_DEPTH)
        print_and_flush("info currmove %s currmovenumber %d\n", format_move(m, move_text_buffer), index + 1);
    // The reasons for extending do not add up: from depth 20 a plain quiet move leaves 18, a
    // capture that also gives check leaves 19.
    return {gives_check, depth - 2 + ext};
}

// The child sees the window negated and swapped: (20, 50) here is (-50, -20) there, and its -35
// comes back as 35.
template <Colour C> int child_pv(Position& pos, int alpha, int beta, const Prepared& p) {
    return -search_pv<Side<C>::them>(pos, -beta, -alpha, p.depth, p.gives_check);
}

// A null-window scout of a later root move, then the re-searches of one that beats alpha.
template <Colour C> int scout(Position& pos, int alpha, int beta, const Prepared& p, bool timed_flags) {
    constexpr Colour O = Side<C>::them;
    // The child has to reach only -alpha to refute the move, which then comes back as t <= alpha.
    const int t = p.depth > 7 ? -(p.gives_check ? search_cut_check<O>(pos, -alpha, p.depth)
                                                : search_cut<O>(pos, -alpha, p.depth))
                              : -(p.gives_check ? search_low_check<O>(pos, -alpha, p.depth)
                                                : search_low<O>(pos, -alpha, p.depth));
    if (t <= alpha) return alpha;
    if (timed_flags) {
        new_best_pending = 1;
        easy_move = 0;
    }
    if (child_pv<C>(pos, alpha, alpha + 1, p) <= alpha) return alpha;
    const int v = child_pv<C>(pos, alpha, beta, p);
    return v > alpha ? v : alpha;
}

// Without a clock, deep later moves are first probed by null-window PV searches at growing
// depths; a probe that fails falls back to the normal scout.
template <Colour C> int analysis_scout(Position& pos, int alpha, int beta, const Prepared& p) {
    if (p.depth > 7 && p.depth >= PROBE_DEPTH && no_time_control) {
        // With p.depth 20 the probes run at 8, 12, 16 and 20. The last is at the move's own depth,
        // so a fail low there is final and needs no scout.
        const int probes[4] = {p.depth - 12, p.depth - 8, p.depth - 4, p.depth};
        for (int i = 0; i < 4; ++i) {
            Prepared probe = p;
            probe.depth = probes[i];
            if (child_pv<C>(pos, alpha, alpha + 1, probe) <= alpha) {
                if (i == 3) return alpha;
                return scout<C>(pos, alpha, beta, p, false);
            }
        }
        const int v = child_pv<C>(pos, alpha, beta, p);
        return v > alpha ? v : alpha;
    }
    return scout<C>(pos, alpha, beta, p, false);
}

template <Colour C> int single_pv_root(Position& pos, int alpha, int beta, int d, bool timed) {
    if (beta > MATE_SCORE) beta = MATE_SCORE;
    if (alpha < -MATE_SCORE) alpha = -MATE_SCORE;
    const int alpha0 = alpha;
    print_and_flush("info depth %d\n", d / 2);
    const int n = count_and_clear_keys();
    int best = SCORE_NONE;
    for (int k = 0; k < n; ++k) {
        const uint32_t m = root_moves[k] & MOVE_MASK;
        const Prepared p = prepare<C>(pos, m, k, d);
        int v;
        if (best == SCORE_NONE || d <= 2)
            v = child_pv<C>(pos, alpha, beta, p);
        else
            v = timed ? scout<C>(pos, alpha, beta, p, true) : analysis_scout<C>(pos, alpha, beta, p);
        unmake_move<C>(pos, m);
        // Tested after the unmake, so pos is restored, and before the value reaches a key or
        // best_move.
        if (aborted(pos)) return 0;

        // Uses alpha before this move raises it. A fail low is just a bound and gets the key of
        // alpha0: with alpha0 10 and results 30, fail low, 45 the keys are 30, 10, 45, and the
        // third move sorts first.
        root_moves[k] = m | sort_key(v > alpha ? v : alpha0);
        if (v > best) {
            best = v;
            if (v > alpha) {
                best_move = static_cast<int32_t>(m);
                best_depth = d;
                best_score = v;
                if (v < beta) send_pv_lines(pos, elapsed(), alpha0, v, beta);
                if (timed) {
                    // With prev_score 40 the limit is 15, so 14 counts as a drop and 15 does not.
                    // A later move that beats alpha sets the flag anew, even after the first move
                    // failed low.
                    score_dropped = v < prev_score - 25;
                    if (score_dropped) easy_move = 0;
                }
            }
        }
        if (v > alpha) {
            alpha = v;
        } else if (k == 0 && timed) {
            score_dropped = 1;
            easy_move = 0;
        }
        if (v >= beta) break;
    }
    sort_by_keys(n);
    best_depth = d;
    send_pv_lines(pos, elapsed(), alpha0, best, beta);
    return best;
}

}  // namespace

template <Colour C> int search_root(Position& pos, int alpha, int beta, int depth) {
    return single_pv_root<C>(pos, alpha, beta, depth, true);
}

template <Colour C> int search_root_analysis(Position& pos, int alpha, int beta, int depth) {
    if (multipv != 1) return search_root_multipv<C>(pos, depth);
    return single_pv_root<C>(pos, alpha, beta, depth, false);
}

template <Colour C> int search_root_multipv(Position& pos, int d) {
    for (MultiPvLine& line : multipv_lines) line = {0, 0};
    print_and_flush("info depth %d\n", d / 2);
    const int n = count_and_clear_keys();
    int threshold = -MATE_SCORE;
    int found = 0;
    for (int k = 0; k < n; ++k) {
        const uint32_t m = root_moves[k];
        const Prepared p = prepare<C>(pos, m, k, d);
        const int v = (found < multipv || d <= 2) ? child_pv<C>(pos, threshold, MATE_SCORE, p)
                                                  : analysis_scout<C>(pos, threshold, MATE_SCORE, p);
        unmake_move<C>(pos, m);
        if (aborted(pos)) return 0;
        if (v <= threshold) continue;

        // A new line moves up past strictly lower scores only.
        int at = found++;
        while (at > 0 && multipv_lines[at - 1].score < v) {
            multipv_lines[at] = multipv_lines[at - 1];
            --at;
        }
        multipv_lines[at] = {static_cast<int32_t>(m), v};
        // With multipv 2, multi_centipawn_pv 100 and results 30, 10, 20, the threshold is -70
        // after the first and 10 after the second; 20 then goes in above 10 and lifts it to 20.
        if (found >= multipv) {
            threshold = multipv_lines[multipv - 1].score;
        } else {
            threshold = multipv_lines[0].score - multi_centipawn_pv;
            if (threshold < -MATE_SCORE) threshold = -MATE_SCORE;
        }
        best_score = multipv_lines[0].score;
        best_move = multipv_lines[0].move;
        send_pv_lines(pos, elapsed(), -MATE_SCORE, multipv_lines[0].score, MATE_SCORE);
    }
    // Swaps the found lines to the front, best first, for a later call. The plain comparison works
    // because this search writes no keys into root_moves.
    for (int l = 0; l < found; ++l) {
        for (int i = l; i < n; ++i) {
            if (static_cast<int32_t>(root_moves[i]) == multipv_lines[l].move) {
                const MoveEntry e = root_moves[i];
                root_moves[i] = root_moves[l];
                root_moves[l] = e;
                break;
            }
        }
    }
    best_depth = d;
    send_pv_lines(pos, elapsed(), -MATE_SCORE, multipv_lines[0].score, MATE_SCORE);
    return multipv_lines[0].score;
}

template int search_root<WHITE>(Position&, int, int, int);
template int search_root<BLACK>(Position&, int, int, int);
template int search_root_analysis<WHITE>(Position&, int, int, int);
template int search_root_analysis<BLACK>(Position&, int, int, int);
template int search_root_multipv<WHITE>(Position&, int);
template int search_root_multipv<BLACK>(Position&, int);
