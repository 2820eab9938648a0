// Perft speed: make, unmake, move generation and attack information on fixed positions.
// Prints nodes per second; asserts nothing.
#include <cinttypes>
#include <cstdio>

#include "board/attack_info.h"
#include "board/fen.h"
#include "board/perft.h"
#include "platform/clock.h"
#include "uci/startup.h"

int main() {
    initialise_engine();
    struct Case {
        const char* fen;
        int depth;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7},
    };
    uint64_t all_nodes = 0;
    int64_t all_us = 0;
    for (const Case& c : cases) {
        char args[256];
        std::snprintf(args, sizeof args, "fen %s", c.fen);
        handle_position(game_position, args);
        // The attack maps and checkers of the current record are filled before the clock starts,
        // so this call is not part of the measured time.
        compute_attack_info(game_position);
        // The counts are shared by all the runs, and the entry at c.depth is read below as this
        // run's own total, so nothing of the case before may remain.
        for (uint64_t& n : perft_counts) n = 0;
        const int64_t start = now_microseconds();
        count_perft(game_position, c.depth, 1);
        const int64_t us = now_microseconds() - start;
        const uint64_t nodes = perft_counts[c.depth];
        all_nodes += nodes;
        all_us += us;
        // Nodes divided by microseconds is already millions per second: 5,000,000 nodes in 250,000
        // us print as 20.00. A time of 0 us prints 0.00 instead of dividing by zero.
        std::printf("perft %d %-72s %12" PRIu64 " nodes %8.3f s %6.2f Mnps\n", c.depth, c.fen, nodes, us / 1e6,
                    us ? nodes / static_cast<double>(us) : 0.0);
    }
    std::printf("all %" PRIu64 " nodes %.3f s %.2f Mnps\n", all_nodes, all_us / 1e6,
                all_us ? all_nodes / static_cast<double>(all_us) : 0.0);
}
