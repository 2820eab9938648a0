// The thread pool of the parallel search: the main thread (index 0) and seven worker threads
// that help at split points, their slots, the idle loop in which any thread waits for work,
// and the start and stop of the workers around a search with Multicore on.
#pragma once

#include <atomic>
#include <csetjmp>
#include <cstdint>

#include "board/position.h"
#include "platform/lock.h"
#include "platform/thread.h"

constexpr int MAX_THREADS = 8;
constexpr int SLOTS_PER_THREAD = 8;

// A counter or flag that threads wait on, alone on its cache line.
template <typename T> struct alignas(64) SharedWord {
    std::atomic<T> value;
};

// Every thread searches in its own slots only. Slot 0 of thread 0 holds the main thread's copy
// of the game position; every other slot is taken when its thread joins a split point.
extern Position worker_positions[MAX_THREADS][SLOTS_PER_THREAD];
// Per thread: none while the thread is idle and may be given work; the position it searches
// or must search otherwise.
extern SharedWord<Position*> thread_work[MAX_THREADS];
extern SharedWord<uint8_t> thread_exit[MAX_THREADS];  // leave the idle loop: the search ends
extern Event* wake_events[MAX_THREADS];   // work handed over, workers done, or the search ends
extern Event* start_events[MAX_THREADS];  // take part in a search
extern std::jmp_buf thread_abort_points[MAX_THREADS];
// Guards thread_work, idle_count, the counters, the taking of slots and split points and a
// master's bookkeeping when a worker reports back. Taken before any position or split-point lock.
extern Lock smp_lock;
extern SharedWord<int32_t> started_count;  // threads started, the main thread included
extern SharedWord<int32_t> awake_count;    // threads awake in this search, the main thread included
extern SharedWord<int32_t> idle_count;     // threads waiting in an idle loop; splits are offered only then
extern SharedWord<uint8_t> workers_stopping;
extern uint8_t threads_created;
// The master of a worker's outermost idle loop: its worker count never falls to 0.
extern Position idle_master;

void init_smp();
// Around a search with Multicore on: wakes Threads - 1 workers and copies the game position
// into slot 0 of thread 0, where the main thread then searches.
void start_worker_threads(const Position& game);
// Aborts every slot, waits until every worker is parked again and frees every slot and split
// point, however the search ended (also by a long jump out of a split point).
void stop_worker_threads();
void worker_thread_entry(int t);
[[noreturn]] void run_worker_thread(int t);
// Waits for and searches work until the workers of master are all done (a split owner), or,
// for a worker's outermost loop, until the search ends (it then leaves by the long jump).
void run_idle_loop(Position& master, int t);
// A free slot of thread t holding a copy of src at its current node; nullptr when none is free.
Position* claim_thread_slot(int t, const Position& src);
// Sets the abort flag of p and of every slot searching for it, down the tree of workers.
void abort_workers(Position& p);
// Nodes over every slot of the threads of this search.
uint64_t worker_nodes();
