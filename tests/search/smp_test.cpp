// The parallel search inside the test process: slot copies, split points with real worker
// threads (results and stores of each node type), a cutoff aborting the other workers, the node
// sum, and a search stopped in the middle that leaves the pool clean for the next one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/driver.h"
#include "search/node_frame.h"
#include "search/poll.h"
#include "search/search_state.h"
#include "tests/engine_fixture.h"
#include "tests/search/search_root.h"
#include "uci/go_parser.h"
#include "uci/options.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const MIDDLE_GAME = "r4rk1/ppqbbppp/2nppn2/8/4PP2/1NN1B3/PPP1B1PP/R2Q1RK1 w - - 1 11";

// The first table entry of the key, or an empty one.
TransEntry entry_for(uint64_t key) {
    const TransSlot* bucket = trans_bucket(key);
    for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) {
        const TransEntry e = load_trans_entry(bucket[i]);
        if (trans_matches(e, key)) return e;
    }
    return TransEntry{};
}

PvHashEntry pv_entry_for(uint64_t key) {
    const PvHashSlot* bucket = pv_hash_bucket(key);
    for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) {
        const PvHashEntry e = load_pv_entry(bucket[i]);
        if (e.key == key) return e;
    }
    return PvHashEntry{};
}

bool is_legal(Position& pos, uint32_t m) {
    for (uint32_t legal : legal_moves(pos))
        if (legal == (m & MOVE_MASK)) return true;
    return false;
}

// The game position prepared as the driver prepares a search, after a new game's table
// resets, with the workers of `threads` threads started and waiting for work.
Position& start_parallel(const std::string& fen, int threads) {
    Position& game = set_position(fen);
    clear_game_tables();
    clear_eval_cache();
    no_time_control = 0;
    multicore = 1;
    thread_count = static_cast<uint64_t>(threads);
    prepare_search_root(game);
    start_worker_threads(game);
    while (idle_count.value.load() < threads - 1) std::this_thread::yield();
    return worker_positions[0][0];
}

void stop_parallel() {
    stop_worker_threads();
    multicore = 0;
    thread_count = 1;
}

// Every slot and split point is free and no thread counts as idle or awake but the main one.
void expect_pool_clean() {
    for (int t = 0; t < MAX_THREADS; ++t)
        for (int s = 0; s < SLOTS_PER_THREAD; ++s) EXPECT_EQ(worker_positions[t][s].in_use, 0) << t << " " << s;
    for (const SplitPoint& sp : split_points) EXPECT_EQ(sp.in_use, 0);
    EXPECT_EQ(idle_count.value.load(), 0);
    EXPECT_EQ(awake_count.value.load(), 1);
}

TEST(SmpSlots, ACopyKeepsTheSplitNodeAndItsKeyHistory) {
    Position& game = set_position(START, "g1f3 g8f6 f3g1 f6g8 e2e4");
    prepare_search_root(game);
    make_move_black(game, make_move_word(52, 36));  // e7e5
    evaluate(game, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    thread_count = 3;
    Position* w = claim_thread_slot(2, game);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, &worker_positions[2][0]);
    EXPECT_EQ(w->in_use, 1);
    EXPECT_EQ(w->thread_index, 2);
    EXPECT_EQ(w->cur_state, w->state_stack + 1);
    EXPECT_EQ(std::memcmp(w->board, game.board, sizeof game.board), 0);
    EXPECT_EQ(w->ply, game.ply);
    EXPECT_EQ(w->cur_state->key, game.cur_state->key);
    EXPECT_EQ(w->state_stack[0].key, game.cur_state[-1].key);
    EXPECT_EQ(w->key_count, game.key_count);
    // The split node's own key is the newest entry, so a repetition of it is found in the worker.
    EXPECT_EQ(w->key_stack[w->key_count], game.cur_state->key);
    for (int64_t i = 0; i <= game.key_count; ++i) EXPECT_EQ(w->key_stack[i], game.key_stack[i]) << i;
    // A thread with every slot taken has none to give.
    for (int s = 1; s < SLOTS_PER_THREAD; ++s) ASSERT_NE(claim_thread_slot(2, game), nullptr);
    EXPECT_EQ(claim_thread_slot(2, game), nullptr);
    for (Position& slot : worker_positions[2]) slot.in_use = 0;
    thread_count = 1;
}

// A cutoff recorded by one worker aborts the others of its split point and the workers helping
// them, but neither itself nor the master; a second cutoff, or one by an aborted worker, changes
// nothing.
TEST(SmpSplitPoints, ACutoffAbortsTheOtherWorkers) {
    Position& game = set_position(START);
    clear_game_tables();
    prepare_search_root(game);
    thread_count = 4;
    Position& master = *claim_thread_slot(0, game);
    Position* w[4] = {claim_thread_slot(0, game), claim_thread_slot(1, game), claim_thread_slot(2, game),
                      claim_thread_slot(3, game)};
    Position& helper_of_w2 = *claim_thread_slot(3, game);
    SplitPoint& sp = split_points[0];
    sp.beta = 40;
    sp.depth = 16;
    sp.node_type = NODE_CUT;
    sp.best_value = 39;
    sp.cutoff = 0;
    sp.in_use = 1;
    for (int j = 0; j < 4; ++j) {
        master.workers[j] = w[j];
        w[j]->master = &master;
        w[j]->split_point = &sp;
    }
    w[2]->workers[3] = &helper_of_w2;
    helper_of_w2.master = w[2];

    const uint32_t g1f3 = make_move_word(6, 21), b1c3 = make_move_word(1, 18);
    const uint16_t history_before = history_table[1][KNIGHT][21];
    mark_split_cutoff(sp, *w[1], g1f3);
    EXPECT_EQ(sp.cutoff.load(), 1);
    EXPECT_EQ(sp.best_value, 40);
    EXPECT_EQ(sp.best_move, static_cast<int32_t>(g1f3));
    EXPECT_FALSE(aborted(master));
    EXPECT_FALSE(aborted(*w[1]));
    EXPECT_TRUE(aborted(*w[0]));
    EXPECT_TRUE(aborted(*w[2]));
    EXPECT_TRUE(aborted(*w[3]));
    EXPECT_TRUE(aborted(helper_of_w2));
    // The bonus goes to the worker's own history slice only; the bound is stored at once.
    EXPECT_EQ(history_table[1][KNIGHT][21], history_after_bonus(history_before, 16));
    EXPECT_EQ(history_table[0][KNIGHT][21], history_before);
    const TransEntry e = entry_for(game.cur_state->key);
    EXPECT_EQ(e.lower_depth, 16);
    EXPECT_EQ(e.lower_value, 40);
    EXPECT_EQ(e.move, g1f3);

    mark_split_cutoff(sp, *w[0], b1c3);
    EXPECT_EQ(sp.best_move, static_cast<int32_t>(g1f3));
    sp.cutoff = 0;
    mark_split_cutoff(sp, *w[3], b1c3);  // aborted
    EXPECT_EQ(sp.cutoff.load(), 0);

    for (int t = 0; t < 4; ++t)
        for (Position& slot : worker_positions[t]) slot.in_use = 0, slot.abort = 0;
    sp.in_use = 0;
    thread_count = 1;
}

// Split points searched by real workers: the value each node type returns and what it stores.
TEST(SmpSplitPoints, ResultsAndStoresOfEachNodeType) {
    enum Outcome { FAIL_LOW, FAIL_HIGH, EXACT };
    struct Case {
        const char* name;
        const char* fen;
        SplitNodeType type;
        int depth, alpha, beta;
        Outcome outcome;
    };
    const Case cases[] = {
        {"cut node, every move fails low", START, NODE_CUT, 16, 500, 500, FAIL_LOW},
        {"cut node, a move fails high", START, NODE_CUT, 16, -500, -500, FAIL_HIGH},
        {"all node, every move fails low", START, NODE_ALL, 14, 500, 500, FAIL_LOW},
        {"all node, a move fails high", START, NODE_ALL, 14, -500, -500, FAIL_HIGH},
        {"pv node, no move raises alpha", MIDDLE_GAME, NODE_PV, 14, 900, 1000, FAIL_LOW},
        {"pv node, a move raises alpha", MIDDLE_GAME, NODE_PV, 14, -300, 300, EXACT},
        {"pv node, a move reaches beta", MIDDLE_GAME, NODE_PV, 14, -1000, -900, FAIL_HIGH},
    };
    for (const Case& c : cases) {
        for (int threads : {2, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            Position& s = start_parallel(c.fen, threads);
            MovePicker mp;
            start_picker(mp, PICK_ALL, 0, s.bitboards[s.white_to_move ? ALL_BLACK : ALL_WHITE]);
            int result = 0;
            ASSERT_TRUE(try_split(s, mp, c.depth, c.beta, c.alpha, c.type, result));
            EXPECT_FALSE(aborted(s));
            EXPECT_EQ(s.worker_count.load(), 0);
            EXPECT_EQ(thread_work[0].value.load(), &s);
            // Only the main thread's own slot is still taken.
            for (int t = 0; t < threads; ++t)
                for (int k = t == 0 ? 1 : 0; k < SLOTS_PER_THREAD; ++k) EXPECT_EQ(worker_positions[t][k].in_use, 0);
            const uint64_t key = s.cur_state->key;
            const TransEntry e = entry_for(key);
            if (c.outcome == FAIL_LOW) {
                EXPECT_EQ(result, c.type == NODE_PV ? c.alpha : c.beta - 1);
                EXPECT_EQ(e.upper_depth, c.depth);
                EXPECT_EQ(e.upper_value, result);
                EXPECT_EQ((e.flags & TRANS_CUT_UPPER) != 0, c.type == NODE_CUT);
            } else if (c.outcome == FAIL_HIGH) {
                // A PV worker that raises alpha after another's cutoff may leave its own greater value.
                if (c.type == NODE_PV) {
                    EXPECT_GE(result, c.beta);
                } else {
                    EXPECT_EQ(result, c.beta);
                }
                EXPECT_EQ(e.lower_depth, c.depth);
                EXPECT_GE(e.lower_value, c.beta);
                EXPECT_TRUE(is_legal(s, e.move));
                EXPECT_EQ((e.flags & TRANS_ALL_LOWER) != 0, c.type == NODE_ALL);
            } else {
                EXPECT_GT(result, c.alpha);
                EXPECT_LT(result, c.beta);
                EXPECT_TRUE(e.flags & TRANS_EXACT);
                EXPECT_EQ(e.lower_value, result);
                EXPECT_TRUE(is_legal(s, e.move));
                const PvHashEntry pv = pv_entry_for(key);
                EXPECT_EQ(pv.value, result);
                EXPECT_EQ(pv.move, e.move);
            }
            stop_parallel();
            expect_pool_clean();
        }
    }
}

// With one thread no thread is ever idle: the node searches make no split and the main slot
// searches exactly as the game position would.
TEST(SmpSearch, OneThreadSearchesLikeTheGamePosition) {
    Position& game = set_position(MIDDLE_GAME);
    clear_game_tables();
    clear_eval_cache();
    no_time_control = 0;
    prepare_search_root(game);
    const RootResult alone = search_root(game, 16);
    const uint64_t alone_nodes = game.nodes;

    Position& s = start_parallel(MIDDLE_GAME, 1);
    const RootResult parallel = search_root(s, 16);
    EXPECT_EQ(parallel.move, alone.move);
    EXPECT_EQ(parallel.score, alone.score);
    EXPECT_EQ(s.nodes.load(), alone_nodes);
    EXPECT_EQ(worker_nodes(), alone_nodes);
    for (const SplitPoint& sp : split_points) EXPECT_EQ(sp.in_use, 0);
    stop_parallel();
}

// With four threads the workers search too, and the node count is the sum over every slot.
TEST(SmpSearch, NodesAreSummedOverTheSlotsOfEveryThread) {
    Position& s = start_parallel(MIDDLE_GAME, 4);
    const RootResult r = search_root(s, 18);
    EXPECT_TRUE(is_legal(s, r.move));
    uint64_t sum = 0, others = 0;
    for (int t = 0; t < 4; ++t)
        for (const Position& slot : worker_positions[t]) {
            sum += slot.nodes;
            if (t != 0) others += slot.nodes;
        }
    EXPECT_GT(others, 0u);
    EXPECT_EQ(worker_nodes(), sum);
    EXPECT_EQ(search_nodes(), sum);
    // Threads beyond the four of this search take no part in the sum.
    worker_positions[5][0].nodes = 1000;
    EXPECT_EQ(search_nodes(), sum);
    worker_positions[5][0].nodes = 0;
    stop_parallel();
    expect_pool_clean();
}

// Standard input replaced by a pipe that stays silent, so that the search poll finds no command.
struct QuietInput {
    int saved = -1, pipe_ends[2] = {-1, -1};
    QuietInput() {
        saved = dup(STDIN_FILENO);
        if (pipe(pipe_ends) == 0) dup2(pipe_ends[0], STDIN_FILENO);
    }
    ~QuietInput() {
        dup2(saved, STDIN_FILENO);
        close(saved);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
    }
};

// A search stopped in the middle, by its time limit or by "stop", wherever the main thread was
// (often inside a split point), leaves every slot and split point free for the next search, also
// when the thread count changes between searches.
TEST(SmpSearch, AStopInTheMiddleLeavesThePoolCleanForTheNextSearch) {
    QuietInput input;
    Position& game = set_position(MIDDLE_GAME);
    clear_game_tables();
    multicore = 1;
    int round = 0;
    for (int threads : {8, 3, 8, 1, 4, 8}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        thread_count = static_cast<uint64_t>(threads);
        set_position(MIDDLE_GAME);
        if (round++ % 2 == 0) {
            parse_go(game, "go movetime 300");
            run_search(game);
        } else {
            parse_go(game, "go infinite");
            std::thread stopper([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                ASSERT_EQ(write(input.pipe_ends[1], "stop\n", 5), 5);
            });
            run_search(game);
            stopper.join();
        }
        EXPECT_TRUE(stop_requested);
        EXPECT_TRUE(is_legal(game, static_cast<uint32_t>(best_move)));
        EXPECT_EQ(game.cur_state, game.state_stack + 1);
        expect_pool_clean();
    }
    set_position(MIDDLE_GAME);
    parse_go(game, "go depth 9");
    run_search(game);
    EXPECT_TRUE(is_legal(game, static_cast<uint32_t>(best_move)));
    EXPECT_EQ(best_depth, 18);
    expect_pool_clean();
    multicore = 0;
    thread_count = 1;
}

}  // namespace
