/*
 * Reads the monotonic and process CPU clocks and folds seconds and nanoseconds into 64-bit
 * microseconds, cutting off any fraction of a microsecond.
 */
#include "platform/clock.h"

#include <ctime>

int64_t now_microseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t now_milliseconds() { return now_microseconds() / 1000; }

int64_t process_cpu_microseconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
