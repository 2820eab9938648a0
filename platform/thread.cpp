/*
 * Builds auto-reset events from a flag guarded by a mutex and a condition variable, and starts
 * detached threads.
 */
#include "platform/thread.h"

#include <chrono>
#include <thread>

Event* create_event() { return new Event; }

void signal_event(Event& e) {
    {
        std::lock_guard<std::mutex> hold(e.mutex);
        e.signalled = true;
    }
    // Notifying after the mutex is released lets the woken thread take it at once.
    e.changed.notify_one();
}

// No long jump ever leaves these waits, so their frames may hold the standard locks.
void wait_event(Event& e) {
    std::unique_lock<std::mutex> hold(e.mutex);
    // The predicate covers both an earlier signal and a spurious wakeup.
    e.changed.wait(hold, [&] { return e.signalled; });
    e.signalled = false;
}

bool wait_event_for(Event& e, int64_t microseconds) {
    std::unique_lock<std::mutex> hold(e.mutex);
    if (!e.changed.wait_for(hold, std::chrono::microseconds(microseconds), [&] { return e.signalled; })) return false;
    e.signalled = false;
    return true;
}

void start_thread(void (*entry)(int), int index) { std::thread(entry, index).detach(); }
