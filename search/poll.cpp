/*
 * Decides during a search whether it goes on, from the clock, the finished depth and waiting
 * input. Both entry points return at once when no search runs; otherwise they share one routine
 * and differ in whether a soft stop may be skipped. A stop never returns: it long-jumps to
 * search_abort_point, which must already be set in a live frame.
 */
#include "search/poll.h"

#include <cinttypes>

#include "platform/clock.h"
#include "platform/input.h"
#include "search/search_state.h"
#include "search/thread_pool.h"
#include "search/time_alloc.h"
#include "uci/command_loop.h"
#include "uci/go_parser.h"
#include "uci/options.h"
#include "uci/output.h"

uint8_t soft_check_pending;
uint8_t extension_used;
int64_t last_info_time;

namespace {

constexpr int64_t INFO_INTERVAL = 1000000;

// The soft stops, in their order; the alternative poll may skip the first that is due, once.
bool soft_stop_due(int64_t elapsed, bool alternative) {
    // With score_dropped set, only the easy_move limit can fall due; the other two tests need it
    // clear.
    const bool due = (!score_dropped && elapsed >= target_time) || (easy_move && elapsed >= easy_limit) ||
                     (!new_best_pending && elapsed >= three_quarter_limit && !score_dropped);
    if (!due) return false;
    if (alternative && !extension_used && static_cast<double>(time_ratio) > 1.05) {
        extension_used = 1;
        return false;
    }
    return true;
}

void poll(Position& pos, int depth_done, bool alternative) {
    const int64_t elapsed = now_microseconds() - search_start;
    if (depth_done == depth_limit) stop_search();
    if (elapsed - last_info_time > INFO_INTERVAL) print_search_info(elapsed);
    // Finished depths 1 to 7 test no clock limit; node polls, which pass 0, and other depths do.
    const bool timed = !pondering && !infinite_search && !(depth_done >= 1 && depth_done <= 7);
    if (timed) {
        if (elapsed > hard_limit) stop_search();
        // The pending flag is cleared before the test because a stop does not come back here.
        if (depth_done != 0 || soft_check_pending) {
            soft_check_pending = 0;
            if (soft_stop_due(elapsed, alternative)) stop_search();
        }
    }
    while (is_input_available()) read_and_dispatch_line(pos);
}

}  // namespace

uint64_t search_nodes() { return multicore ? worker_nodes() : game_position.nodes.load(std::memory_order_relaxed); }

void stop_search() {
    stop_requested = 1;
    std::longjmp(search_abort_point, 1);
}

void check_time_and_input(Position& pos, int depth_done) {
    if (!searching) return;
    poll(pos, depth_done, alternative_time_usage != 0);
}

void check_time_and_input_alt(Position& pos, int depth_done) {
    if (!searching) return;
    poll(pos, depth_done, true);
}

void print_search_info(int64_t elapsed) {
    const uint64_t nodes = search_nodes();
    last_info_time = elapsed;
    const uint64_t ms = static_cast<uint64_t>(elapsed / 1000);
    // Whole nodes per millisecond, scaled up when printed: 2345678 nodes in 1000 ms show as
    // 2345000.
    const uint64_t nps = ms ? nodes / ms : 0;
    const int64_t cpu = process_cpu_microseconds() - clock_at_start;
    const int cpuload = elapsed > 0 ? static_cast<int>(cpu * 1000 / elapsed) : 0;
    print_and_flush("info time %" PRIu64 " nodes %" PRIu64 " nps %" PRIu64 " cpuload %d\n", ms, nodes, nps * 1000,
                    cpuload);
}
