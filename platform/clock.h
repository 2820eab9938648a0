// Monotonic clocks for the engine's time keeping.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary fixed point; never goes backwards.
int64_t now_milliseconds();
// Microseconds on the same clock.
int64_t now_microseconds();
// Processor time used by the process, in microseconds.
int64_t process_cpu_microseconds();
