// Evaluations per second over a fixed set of positions reached by seeded random play.
// Every round empties the evaluation cache, so each call runs the full evaluation (the pawn
// hash keeps its entries, as it does in a search). Prints figures; asserts nothing.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>

#include "board/legal_moves.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "platform/clock.h"
#include "uci/startup.h"

namespace {

constexpr int MAX_POSITIONS = 4096;
uint32_t lines[MAX_POSITIONS][64];
int line_length[MAX_POSITIONS];
const char* line_start[MAX_POSITIONS];

void set_fen(const char* fen) {
    char args[256];
    std::snprintf(args, sizeof args, "fen %s", fen);
    handle_position(game_position, args);
}

}  // namespace

int main() {
    initialise_engine();
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    // Seeded random lines; position i is the end of line i.
    std::mt19937 rng(1);
    int count = 0;
    while (count < MAX_POSITIONS) {
        const char* start = starts[count % 4];
        set_fen(start);
        const int length = 1 + static_cast<int>(rng() % 60);
        int played = 0;
        for (; played < length; ++played) {
            uint32_t moves[MOVE_LIST_SIZE];
            const int n = list_legal_moves(game_position, moves);
            if (n == 0) break;
            const uint32_t m = moves[rng() % n];
            lines[count][played] = m;
            game_position.white_to_move ? make_move_white(game_position, m) : make_move_black(game_position, m);
        }
        line_start[count] = start;
        line_length[count++] = played;
    }

    // Each position is evaluated repeatedly with its cache slot emptied before every call.
    const int repeats = 200;
    uint64_t evaluations = 0;
    int64_t spent = 0;
    int64_t checksum = 0;
    for (int i = 0; i < count; ++i) {
        set_fen(line_start[i]);
        for (int j = 0; j < line_length[i]; ++j) {
            const uint32_t m = lines[i][j];
            game_position.white_to_move ? make_move_white(game_position, m) : make_move_black(game_position, m);
        }
        EvalCacheSlot& slot = eval_cache[game_position.cur_state->key & (EVAL_CACHE_SIZE - 1)];
        const int64_t start = now_microseconds();
        for (int r = 0; r < repeats; ++r) {
            slot.store(0, std::memory_order_relaxed);
            evaluate(game_position, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
        }
        spent += now_microseconds() - start;
        checksum += game_position.cur_state->eval;
        evaluations += repeats;
    }
    std::printf("%" PRIu64 " full evaluations of %d positions in %.3f s: %.2f million per second (checksum %" PRId64
                ")\n",
                evaluations, count, spent / 1e6, spent ? evaluations / static_cast<double>(spent) : 0.0, checksum);
}
