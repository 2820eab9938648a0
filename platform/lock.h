// A small mutual-exclusion lock that is valid when zero-filled, so records that
// are cleared as a whole keep a usable lock.
#pragma once

#include <atomic>
#include <thread>

struct Lock {
    std::atomic<bool> held{false};
};

inline void lock_acquire(Lock& l) {
    for (int spins = 0;; ++spins) {
        if (!l.held.load(std::memory_order_relaxed) && !l.held.exchange(true, std::memory_order_acquire)) return;
        if (spins > 64) std::this_thread::yield();
#if defined(__i386__) || defined(__x86_64__)
        else __builtin_ia32_pause();
#endif
    }
}

inline void lock_release(Lock& l) { l.held.store(false, std::memory_order_release); }
