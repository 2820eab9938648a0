/*
 * Takes one input line at a time and runs its command, both when idle and from inside a search.
 * read_and_dispatch_line picks a deferred line or fresh input and passes it to dispatch_command,
 * which tests the commands usable during a search first and drops the others while one runs.
 * During an infinite or ponder wait, a line that needs the search finished is stored and the stop
 * flag raised; a later call replays the line once the wait is over.
 */
#include "uci/command_loop.h"

#include <cinttypes>
#include <cstring>

#include "board/fen.h"
#include "board/perft.h"
#include "board/setup.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "search/driver.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "search/time_alloc.h"
#include "uci/benchmark.h"
#include "uci/go_parser.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/text.h"

namespace {

constexpr int PERFT_MAX_DEPTH = 64;

bool perft_depth_ok(int depth) { return depth >= 1 && depth <= PERFT_MAX_DEPTH; }

// A line that ended an infinite or ponder wait, to act on once "bestmove" is out.
char deferred_line[LINE_BUFFER_SIZE];
bool line_deferred;

// Commands that need the searched position or start a search of their own.
bool ends_the_wait(const char* line) {
    return starts_with(line, "go") || starts_with(line, "position") || std::strcmp(line, "ucinewgame") == 0 ||
           starts_with(line, "benchmark") || starts_with(line, "perft ") || starts_with(line, "perft-check");
}

// Leaves a running search as "stop" does.
void stop_running_search() {
    // With a search running, the jump does not return to the caller. It runs no destructors, so
    // the frames it leaves must hold no objects that need them. Otherwise only the flag is set,
    // and the next parse_go clears it.
    stop_requested = 1;
    if (searching) std::longjmp(search_abort_point, 1);
}

}  // namespace

void read_and_dispatch_line(Position& pos) {
    // Each call has its own buffer: a nested call during a search leaves the outer line intact.
    char line[LINE_BUFFER_SIZE];
    if (line_deferred && !waiting_for_stop) {
        // Cleared before dispatch, since the line may start a search whose nested reads would
        // otherwise run it again. The local copy also keeps the line intact if another one is
        // deferred meanwhile.
        line_deferred = false;
        std::memcpy(line, deferred_line, sizeof line);
        dispatch_command(pos, line);
        return;
    }
    if (!read_input_line(line, sizeof line)) {
        // The end of input stops a search or a wait like "stop"; the next read ends the program.
        if (searching) stop_running_search();
        if (waiting_for_stop) {
            stop_requested = 1;
            return;
        }
        exit_now(0);
    }
    if (waiting_for_stop && ends_the_wait(line)) {
        std::memcpy(deferred_line, line, sizeof line);
        line_deferred = true;
        stop_requested = 1;
        return;
    }
    dispatch_command(pos, line);
}

void dispatch_command(Position& pos, const char* line) {
    const size_t len = std::strlen(line);
    const auto arg = [&](size_t i) { return text_from(line, len, i); };

    if (std::strcmp(line, "quit") == 0) exit_now(0);
    if (std::strcmp(line, "stop") == 0) {
        stop_running_search();
        return;
    }
    if (std::strcmp(line, "isready") == 0) {
        print_and_flush("readyok\n");
        return;
    }
    if (std::strcmp(line, "ponderhit") == 0) {
        if (pondering) {
            ponderhit_seen = 1;
            pondering = 0;
            soft_check_pending = 1;
            // Adds the time already spent pondering: a limit of 5,000,000 microseconds with
            // 3,000,000 gone becomes 8,000,000.
            hard_limit += now_microseconds() - search_start;
        }
        return;
    }
    if (std::strcmp(line, "ucinewgame") == 0) {
        stop_running_search();
        start_new_game(pos);
        return;
    }
    if (searching) return;

    if (starts_with(line, "perft-check")) {
        // In "perft-check 5 4865609" the depth starts at offset 12 and the count at 14, the layout
        // for a one-digit depth.
        const int depth = read_int(arg(12));
        const int64_t expected = read_int64(arg(14));
        if (!perft_depth_ok(depth)) return;
        const uint64_t computed = run_perft(pos, depth);
        if (static_cast<int64_t>(computed) != expected)
            exit_with_error("Perfd failed: computed: %" PRId64 " given: %" PRId64, static_cast<int64_t>(computed),
                            expected);
        return;
    }
    if (starts_with(line, "perft ")) {
        if (const int depth = read_int(arg(6)); perft_depth_ok(depth)) run_perft(pos, depth);
        return;
    }
    if (std::strcmp(line, "benchmark") == 0) {
        run_benchmark(pos, "go movetime 1000");
        return;
    }
    if (starts_with(line, "benchmark")) {
        // The rest of the line serves as the go line: "benchmark go depth 9" passes "go depth 9".
        run_benchmark(pos, arg(10));
        return;
    }
    if (starts_with(line, "go")) {
        parse_go(pos, line);
        if (position_valid) run_search(pos);
        return;
    }
    if (starts_with(line, "position")) {
        handle_position(pos, arg(9));
        return;
    }
    if (starts_with(line, "setoption name")) {
        handle_setoption(arg(15));
        return;
    }
    if (std::strcmp(line, "uci") == 0) send_uci_identity();
}
