#include "search/driver.h"

#include <cstring>

#include "board/make_move.h"
#include "board/setup.h"
#include "platform/clock.h"
#include "search/iterate.h"
#include "search/node_frame.h"
#include "search/poll.h"
#include "search/pv_output.h"
#include "search/root_search.h"
#include "search/search_state.h"
#include "search/thread_pool.h"
#include "search/trans_table.h"
#include "uci/command_loop.h"
#include "uci/go_parser.h"
#include "uci/options.h"

namespace {

// Records cleared above the root before a search; the search path never needs more.
constexpr int CLEARED_RECORDS = 254;

// The game's keys that repetition detection can reach, oldest first, ending with the
// current one: the positions since the last irreversible move.
void rebuild_key_history(Position& pos) {
    const int current = static_cast<int>(pos.cur_state - pos.state_stack);
    const int reach = pos.cur_state->rev_plies < current ? pos.cur_state->rev_plies : current;
    const int first = current - reach;
    pos.key_count = reach;
    for (int i = 0; i <= reach; ++i) pos.key_stack[i] = pos.state_stack[first + i].key;
}

// Without a clock a position of the game counts as a repetition only if it occurred twice
// before the current one; the moves that led to the game records are forgotten too.
void forget_single_occurrences(Position& pos) {
    const int64_t current = pos.key_count;
    for (int64_t r = 0; r < current; ++r) {
        bool again = false;
        for (int64_t later = r + 2; later < current && !again; later += 2) again = pos.key_stack[later] == pos.key_stack[r];
        if (!again) pos.key_stack[r] = 0;
    }
    for (PlyState* s = pos.state_stack + 1; s <= pos.cur_state; ++s) s->move = 0;
}

// The root becomes record 1, with an all-zero record 0 below it.
void compact_records(Position& pos) {
    std::memmove(static_cast<void*>(pos.state_stack + 1), pos.cur_state, sizeof(PlyState));
    std::memset(static_cast<void*>(pos.state_stack + 2), 0, CLEARED_RECORDS * sizeof(PlyState));
    std::memset(static_cast<void*>(pos.state_stack), 0, sizeof(PlyState));
    pos.cur_state = pos.state_stack + 1;
    pos.ply = 0;
}

// Takes every move and null move of an interrupted search back, down to the root record.
void unwind_to_root(Position& pos) {
    PlyState* const root = pos.state_stack + 1;
    while (pos.cur_state != root) {
        const uint32_t m = pos.cur_state->move;
        if (m == 0)
            undo_null_move(pos);
        else if (pos.white_to_move)
            unmake_move_black(pos, m);
        else
            unmake_move_white(pos, m);
    }
}

}  // namespace

void run_search(Position& pos) {
    new_game_flag = 0;
    search_start = now_microseconds();
    clock_at_start = process_cpu_microseconds();
    ponderhit_seen = 0;
    best_score = best_depth = best_move = 0;

    rebuild_key_history(pos);
    make_poll_counter = 0;
    pos.nodes = 0;
    if (no_time_control) forget_single_occurrences(pos);
    compact_records(pos);
    trans_age = (trans_age + 1) & 0xFF;
    prev_score = -MATE_SCORE;
    easy_move = 0;
    multipv_active = (no_time_control || always_analyze) && multipv != 1;
    // A root without moves never runs the MultiPV root: no line of an earlier search may show.
    for (MultiPvLine& line : multipv_lines) line = {0, 0};
    searching = 1;

    // With Multicore on the main thread searches its own slot, and the game position stays at the root.
    const volatile bool parallel = multicore != 0;
    Position* volatile searched = &pos;
    if (parallel) {
        start_worker_threads(pos);
        searched = &worker_positions[0][0];
    }
    if (setjmp(search_abort_point) == 0) {
        if (searched->white_to_move)
            iterate_white(*searched);
        else
            iterate_black(*searched);
    }
    if (parallel) stop_worker_threads();

    prev_depth = best_depth;
    searching = 0;
    if (!parallel) unwind_to_root(pos);
    send_pv_lines(pos, now_microseconds() - search_start, -32767, best_score, 32767);

    waiting_for_stop = 1;
    if (infinite_search)
        while (!stop_requested) read_and_dispatch_line(pos);
    if (pondering && !stop_requested && !ponderhit_seen)
        while (!stop_requested && !ponderhit_seen) read_and_dispatch_line(pos);
    waiting_for_stop = 0;
    send_bestmove(pos);
}
