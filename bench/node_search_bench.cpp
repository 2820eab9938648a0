// Node-search speed: a fixed-depth search of the sixteen benchmark positions on one thread,
// after a new game, through a small root loop over the PV node of each root move. Prints the
// nodes of every position, the total and the speed; asserts nothing. Run it twice: with one
// thread and a fixed depth the node counts are the same every time.
//
// Usage: node_search_bench [depth in half plies, default 14] [clock: 0 searches as without a clock,
// like "go depth", the default; 1 as under a clock]
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "board/fen.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "platform/clock.h"
#include "uci/go_parser.h"
#include "tests/search/search_root.h"
#include "uci/benchmark.h"
#include "uci/startup.h"

int main(int argc, char** argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : 14;
    const bool timed = argc > 2 && std::atoi(argv[2]) != 0;
    initialise_engine();
    start_new_game(game_position);
    clear_eval_cache();

    uint64_t total_nodes = 0;
    int64_t total_us = 0;
    for (int i = 0; i < 16; ++i) {
        char args[256];
        std::snprintf(args, sizeof args, "fen %s", BENCHMARK_FENS[i]);
        handle_position(game_position, args);
        no_time_control = timed ? 0 : 1;
        prepare_search_root(game_position);
        const int64_t start = now_microseconds();
        const RootResult r = search_root(game_position, depth);
        const int64_t us = now_microseconds() - start;
        total_nodes += game_position.nodes;
        total_us += us;
        std::printf("Position %2d: Nodes: %12" PRIu64 " Time: %8.3f s Score: %6d Move: %04x\n", i + 1,
                    game_position.nodes.load(), us / 1e6, r.score, r.move);
    }
    std::printf("Depth %d half plies, %s\n", depth, timed ? "under a clock" : "without a clock");
    std::printf("Total Nodes: %" PRIu64 " Time: %.3f s\n", total_nodes, total_us / 1e6);
    std::printf("Total NPS: %" PRIu64 "\n",
                total_us > 0 ? static_cast<uint64_t>(total_nodes * 1e6 / static_cast<double>(total_us)) : 0);
}
