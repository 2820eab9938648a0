// Threads and auto-reset events for the parallel search. The locks are those of
// platform/lock.h.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// An auto-reset event: a signal lets one wait through and is consumed by it; a signal
// that finds nobody waiting stays set, and the next wait returns at once.
struct Event {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

// A new event, not signalled. Events are never destroyed: threads may still wait on
// one when the process ends.
Event* create_event();
void signal_event(Event& e);
void wait_event(Event& e);
// As wait_event, but gives up after the given time; false when it gave up.
bool wait_event_for(Event& e, int64_t microseconds);

// Starts a thread running entry(index), detached: it is never joined and never ends.
void start_thread(void (*entry)(int), int index);
