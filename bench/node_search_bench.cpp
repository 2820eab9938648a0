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
#include "uci/startup.h"

namespace {

const char* const BENCHMARK_FENS[16] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkb1r/pppp1ppp/4pn2/8/2PP4/2N5/PP2PPPP/R1BQKBNR b KQkq - 1 3",
    "rnbqkb1r/pp2pppp/1n1p4/8/2PP4/8/PP3PPP/RNBQKBNR w KQkq - 0 6",
    "r1bq1rk1/pppp1ppp/5n2/4n3/2P5/1PN3P1/P2PPKBP/R1BQ3R b - - 0 8",
    "r4rk1/ppqbbppp/2nppn2/8/4PP2/1NN1B3/PPP1B1PP/R2Q1RK1 w - - 1 11",
    "r2q1rk1/1pp2ppp/p1pbb3/4P3/4NB2/8/PPP2PPP/R2QR1K1 b - - 0 13",
    "r4rk1/3np1bp/pq1p2p1/2pP3n/6P1/2N1Bp2/PPQ1BPP1/R4RK1 w - - 0 16",
    "rnb2r2/p1p2pk1/1p1pqn1p/P7/Q1PPp1pP/2P3P1/4PPB1/1RB1K1NR b K - 3 18",
    "4rk1r/1b2pNbp/pq2Bn1p/1ppP4/P1p2Q2/2N4P/1P3PP1/R3K2R w KQ - 8 21",
    "r3r1k1/2p1np1p/1p2p1pB/p1q1P3/P1P1Q3/3R3P/1P3PP1/5RK1 b - - 2 23",
    "r2q1r1k/6np/1p1p1pp1/pNpPn3/P1P1P1P1/1PB1Q2P/5R2/5R1K w - - 0 26",
    "2kn4/ppN1R3/3p4/6rp/2NP3n/2P5/PP5r/4KR2 b - - 4 28",
    "r1br2k1/pp4p1/4p1Bp/4P3/2Rp3N/4n1P1/PP2P2P/R5K1 w - - 8 31",
    "6k1/1p3pp1/p2p4/3P1P2/P1Bpn3/1P2q3/2P4P/5Q1K b - - 0 33",
    "4q3/r4pkp/1p1P4/2n1P1p1/2Q2b2/7P/2R1B1P1/5R1K w - - 0 36",
    "3rr1k1/p4pbp/2bN1p2/8/2B3P1/2P3Bn/P2N4/3R1K2 b - - 1 38",
};

}  // namespace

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
                    game_position.nodes, us / 1e6, r.score, r.move);
    }
    std::printf("Depth %d half plies, %s\n", depth, timed ? "under a clock" : "without a clock");
    std::printf("Total Nodes: %" PRIu64 " Time: %.3f s\n", total_nodes, total_us / 1e6);
    std::printf("Total NPS: %" PRIu64 "\n",
                total_us > 0 ? static_cast<uint64_t>(total_nodes * 1e6 / static_cast<double>(total_us)) : 0);
}
