// Time allocation: the limits that end a search, from the clock information of one "go".
#pragma once

#include <cstdint>

// Stands for no limit in the limits below, and for a clock that a go line did not give (µs).
constexpr int64_t TIME_NONE = 0x07FFFFFFFFFFFFFF;
// The largest time (µs, about 317 years) a clock, increment or reference time may hold; the go
// parser clamps the times of its line to ±TIME_MAX so that no step of either scheme overflows.
constexpr int64_t TIME_MAX = 10'000'000'000'000'000;

// The limits, in microseconds from the search start.
extern int64_t hard_limit;           // a node poll stops the search after it
extern int64_t target_time;          // the normal soft limit, tested at iteration ends
extern int64_t easy_limit;           // the soft limit while the root move is easy
extern int64_t three_quarter_limit;  // the soft limit while no new best move is pending
// Pace of the alternative scheme against its reference times; above 1.05 the alternative poll
// may skip one soft stop.
extern float time_ratio;
extern int32_t last_movestogo;  // the movestogo the alternative scheme last allocated for
extern int64_t increment;       // the side to move's increment (µs) of the last allocation

// Reference times of the alternative scheme (µs): the clocks at the first "go" of a game or of
// a new time-control period, and the movestogo in force then.
extern int64_t ref_time_white;
extern int64_t ref_time_black;
extern int32_t ref_movestogo;

// The default scheme: own_time T and increment I in µs, movestogo M (0 or less: not given).
// Expects 0 <= T <= TIME_MAX and |I| <= TIME_MAX.
void allocate_time(int64_t own_time, int64_t inc, int32_t movestogo);
// The alternative scheme, which also reads ref_movestogo and ponder_enabled; ref_time is the
// side to move's reference time. Writes time_ratio and last_movestogo when M is given.
void allocate_time_alt(int64_t ref_time, int64_t own_time, int64_t inc, int32_t movestogo);
// Takes new reference times from the clocks that are given (not TIME_NONE) at the first "go"
// of a game and whenever movestogo grows past last_movestogo; otherwise keeps them.
void update_reference_times(int64_t white_clock, int64_t black_clock, int32_t movestogo);
