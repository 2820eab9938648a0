#include "uci/command_loop.h"

#include <cinttypes>
#include <cstring>

#include "board/fen.h"
#include "board/perft.h"
#include "board/setup.h"
#include "platform/input.h"
#include "search/search_state.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/text.h"

namespace {

constexpr int PERFT_MAX_DEPTH = 64;

bool perft_depth_ok(int depth) { return depth >= 1 && depth <= PERFT_MAX_DEPTH; }

}  // namespace

void read_and_dispatch_line(Position& pos) {
    // Each call has its own buffer: a nested call during a search leaves the outer line intact.
    char line[LINE_BUFFER_SIZE];
    if (!read_input_line(line, sizeof line)) exit_now(0);
    dispatch_command(pos, line);
}

void dispatch_command(Position& pos, const char* line) {
    const size_t len = std::strlen(line);
    const auto arg = [&](size_t i) { return text_from(line, len, i); };

    if (std::strcmp(line, "quit") == 0) exit_now(0);
    if (std::strcmp(line, "stop") == 0) {
        stop_requested = 1;
        return;
    }
    if (std::strcmp(line, "isready") == 0) {
        print_and_flush("readyok\n");
        return;
    }
    if (std::strcmp(line, "ponderhit") == 0) return;
    if (std::strcmp(line, "ucinewgame") == 0) {
        stop_requested = 1;
        start_new_game(pos);
        return;
    }
    if (searching) return;

    if (starts_with(line, "perft-check")) {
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
