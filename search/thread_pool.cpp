#include "search/thread_pool.h"

#include <cstring>
#include <thread>

#include "search/poll.h"
#include "search/split_point.h"
#include "uci/options.h"

Position worker_positions[MAX_THREADS][SLOTS_PER_THREAD];
SharedWord<Position*> thread_work[MAX_THREADS];
SharedWord<uint8_t> thread_exit[MAX_THREADS];
Event* wake_events[MAX_THREADS];
Event* start_events[MAX_THREADS];
std::jmp_buf thread_abort_points[MAX_THREADS];
alignas(64) Lock smp_lock;
SharedWord<int32_t> started_count;
SharedWord<int32_t> awake_count;
SharedWord<int32_t> idle_count;
SharedWord<uint8_t> workers_stopping;
uint8_t threads_created;
Position idle_master;

namespace {

// Every slot's own record block.
PlyState slot_states[MAX_THREADS][SLOTS_PER_THREAD][STATE_BLOCK_SIZE];

constexpr int CLEARED_RECORDS = 254;         // as the driver clears above the root
constexpr int32_t IDLE_MASTER_WORKERS = 123;  // any count that never falls to 0
// How long the main thread waits idle before it looks at the clock and the input again: an
// idle main thread makes no moves, and so would not poll at all.
constexpr int64_t MAIN_IDLE_POLL_MICROSECONDS = 1000;

int active_threads() { return static_cast<int>(thread_count); }

void wait_until(const std::atomic<int32_t>& counter, int32_t at_least) {
    while (counter.load() < at_least) std::this_thread::yield();
}

// The part of a position a slot needs to search on from its current node: the board, the
// current and previous records and the key history up to the newest key.
void copy_search_position(Position& to, const Position& from) {
    std::memcpy(static_cast<void*>(&to), &from, POSITION_BOARD_PART_BYTES);
    to.state_stack[0] = from.cur_state[-1];
    to.state_stack[1] = from.cur_state[0];
    to.cur_state = to.state_stack + 1;
    std::memcpy(to.key_stack, from.key_stack, static_cast<size_t>(from.key_count + 1) * sizeof(uint64_t));
    to.key_count = from.key_count;
}

}  // namespace

void init_smp() {
    for (int t = 0; t < MAX_THREADS; ++t) {
        for (int s = 0; s < SLOTS_PER_THREAD; ++s) {
            Position& p = worker_positions[t][s];
            std::memset(static_cast<void*>(&p), 0, sizeof p);
            p.state_stack = p.cur_state = slot_states[t][s];
            p.thread_index = t;
        }
        wake_events[t] = create_event();
        start_events[t] = create_event();
    }
    started_count.value = 1;
    awake_count.value = 1;
    for (SplitPoint& sp : split_points) sp.in_use = 0;
}

void worker_thread_entry(int t) { run_worker_thread(t); }

void run_worker_thread(int t) {
    // Read again after every long jump back here; never changed.
    volatile int self = t;
    lock_acquire(smp_lock);
    started_count.value += 1;
    lock_release(smp_lock);
    // All eight are created at once; waiting for all of them (rather than for Threads) keeps this
    // thread from reading an option that the main thread may change meanwhile.
    wait_until(started_count.value, MAX_THREADS);

    if (setjmp(thread_abort_points[self]) != 0) {
        lock_acquire(smp_lock);
        awake_count.value -= 1;
        lock_release(smp_lock);
    }
    while (workers_stopping.value.load()) std::this_thread::yield();
    wait_event(*start_events[self]);
    lock_acquire(smp_lock);
    awake_count.value += 1;
    lock_release(smp_lock);
    thread_exit[self].value = 0;
    run_idle_loop(idle_master, self);
    // An outermost idle loop ends only by the long jump.
    __builtin_unreachable();
}

void start_worker_threads(const Position& game) {
    const int threads = active_threads();
    idle_count.value = 0;
    for (int t = 0; t < threads; ++t) {
        for (Position& slot : worker_positions[t]) {
            slot.nodes = 0;
            slot.in_use = 0;
        }
    }
    for (SplitPoint& sp : split_points) sp.in_use = 0;
    for (int t = 0; t < threads; ++t) {
        thread_work[t].value = nullptr;
        thread_exit[t].value = 0;
    }
    idle_master.worker_count = IDLE_MASTER_WORKERS;

    if (!threads_created) {
        for (int t = 1; t < MAX_THREADS; ++t) start_thread(worker_thread_entry, t);
        wait_until(started_count.value, MAX_THREADS);
    }
    for (int t = 1; t < threads; ++t) signal_event(*start_events[t]);
    wait_until(awake_count.value, threads);
    threads_created = 1;

    Position& main_slot = worker_positions[0][0];
    main_slot.in_use = 1;
    main_slot.abort = 0;
    copy_search_position(main_slot, game);
    // The driver cleared the game position's records above the root; the main slot's are cleared
    // too, so that one thread searches here exactly as it would in the game position.
    std::memset(static_cast<void*>(main_slot.state_stack + 2), 0, CLEARED_RECORDS * sizeof(PlyState));
    main_slot.worker_count = 0;
    main_slot.master = nullptr;
    for (int t = 0; t < threads; ++t) main_slot.workers[t] = nullptr;
    main_slot.split_point = nullptr;
    thread_work[0].value = &main_slot;
}

void stop_worker_threads() {
    const int threads = active_threads();
    workers_stopping.value = 1;
    lock_acquire(smp_lock);
    for (int t = 1; t < threads; ++t) thread_exit[t].value = 1;
    lock_release(smp_lock);
    for (int t = 1; t < threads; ++t) {
        thread_exit[t].value = 1;
        signal_event(*wake_events[t]);
    }
    // A worker may still hand a slot out and clear its flag until it has left: repeat.
    do {
        for (int t = 0; t < threads; ++t)
            for (Position& slot : worker_positions[t]) slot.abort.store(1, std::memory_order_relaxed);
        std::this_thread::yield();
    } while (awake_count.value.load() > 1);
    for (int t = 0; t < threads; ++t)
        for (Position& slot : worker_positions[t]) slot.in_use = 0;
    for (SplitPoint& sp : split_points) sp.in_use = 0;
    // Threads that were idle when the search ended left their loops without counting out.
    idle_count.value = 0;
    workers_stopping.value = 0;
}

void run_idle_loop(Position& master, int t) {
    for (;;) {
        lock_acquire(smp_lock);
        idle_count.value += 1;
        lock_release(smp_lock);

        while (thread_work[t].value.load() == nullptr && master.worker_count.load() != 0 &&
               !thread_exit[t].value.load()) {
            if (t != 0)
                wait_event(*wake_events[t]);
            else if (!wait_event_for(*wake_events[0], MAIN_IDLE_POLL_MICROSECONDS))
                check_time_and_input(master, 0);
        }
        if (thread_exit[t].value.load()) {
            thread_work[t].value = nullptr;
            std::longjmp(thread_abort_points[t], 1);
        }

        lock_acquire(smp_lock);
        idle_count.value -= 1;
        Position* const work = thread_work[t].value.load();
        if (!work) {
            // The master's workers are done: it goes on with its node. The own signal leaves the
            // event set; the next wait returns at once and tests its conditions again.
            thread_work[t].value = &master;
            signal_event(*wake_events[t]);
            lock_release(smp_lock);
            return;
        }
        lock_release(smp_lock);

        join_split_point(*work);

        // Report back to the master: the move of a fail high into the split node's record.
        lock_acquire(smp_lock);
        SplitPoint& sp = *work->split_point;
        lock_acquire(sp.lock);
        const Move reported = static_cast<Move>(sp.best_value >= sp.beta ? sp.best_move : 0);
        lock_release(sp.lock);
        Position& owner = *work->master;
        lock_acquire(owner.lock);
        owner.cur_state->move = reported;
        if (owner.worker_count.fetch_sub(1) == 1) signal_event(*wake_events[owner.thread_index]);
        owner.workers[t] = nullptr;
        lock_release(owner.lock);
        thread_work[t].value = nullptr;
        work->in_use = 0;
        lock_release(smp_lock);
    }
}

Position* claim_thread_slot(int t, const Position& src) {
    for (Position& slot : worker_positions[t]) {
        if (slot.in_use) continue;
        slot.in_use = 1;
        slot.abort = 0;
        for (int i = 0; i < active_threads(); ++i) slot.workers[i] = nullptr;
        copy_search_position(slot, src);
        return &slot;
    }
    return nullptr;
}

void abort_workers(Position& p) {
    lock_acquire(p.lock);
    p.abort = 1;
    for (int j = 0; j < active_threads(); ++j)
        if (p.workers[j]) abort_workers(*p.workers[j]);
    lock_release(p.lock);
}

uint64_t worker_nodes() {
    uint64_t nodes = 0;
    for (int t = 0; t < active_threads(); ++t)
        for (const Position& slot : worker_positions[t]) nodes += slot.nodes.load(std::memory_order_relaxed);
    return nodes;
}
