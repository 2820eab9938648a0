#include "search/time_alloc.h"

#include <algorithm>
#include <cfloat>

#include "search/search_state.h"
#include "uci/options.h"

int64_t hard_limit = TIME_NONE;
int64_t target_time = TIME_NONE;
int64_t easy_limit = TIME_NONE;
int64_t three_quarter_limit = TIME_NONE;
float time_ratio = 1.0f;
int32_t last_movestogo = 0;
int64_t increment = 0;
int64_t ref_time_white = 0;
int64_t ref_time_black = 0;
int32_t ref_movestogo = 0;

namespace {

// The alternative scheme rounds some steps to single and some to double precision; where the
// processor computes with extra precision (x87), only a store rounds.
#if FLT_EVAL_METHOD == 0
inline float single(float x) { return x; }
inline double twice(double x) { return x; }
#else
inline float single(float x) {
    volatile float v = x;
    return v;
}
inline double twice(double x) {
    volatile double v = x;
    return v;
}
#endif

// a × b formed as a 64-bit integer and converted to single precision; a product beyond 64 bits
// has no such value and is rounded from extended precision instead.
float product_single(int64_t a, int64_t b) {
    int64_t p;
    if (!__builtin_mul_overflow(a, b, &p)) return single(static_cast<float>(p));
    return single(static_cast<float>(static_cast<long double>(a) * b));
}

// (a × b) / c truncated, exact whenever a × b fits in 64 bits; beyond that it is carried in
// extended precision and saturated.
int64_t mul_div(int64_t a, int64_t b, int64_t c) {
    int64_t p;
    if (!__builtin_mul_overflow(a, b, &p)) return p / c;
    const long double q = static_cast<long double>(a) * b / c;
    if (q >= 9.2e18L) return INT64_MAX;
    if (q <= -9.2e18L) return INT64_MIN;
    return static_cast<int64_t>(q);
}

// Truncation toward zero that saturates instead of leaving the 64-bit range (NaN gives 0).
int64_t truncate(double v) {
    if (v != v) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(v);
}

}  // namespace

void allocate_time(int64_t own_time, int64_t inc, int32_t movestogo) {
    const int64_t t = own_time;
    int64_t base, hard;
    if (movestogo > 0) {
        const int64_t m = std::min<int64_t>(movestogo, 25);
        base = t / m + inc;
        hard = m * t / (4 * m - 3) - std::min<int64_t>(t / 10, 1'000'000);
        // the last move before the control keeps a second margin
        if (movestogo == 1) hard -= std::min<int64_t>(hard / 10, 1'000'000);
        hard = std::max<int64_t>(hard, 1'000);
    } else {
        hard = std::max<int64_t>(t / 4 - 10'000, 1'000);
        base = hard / 11 + inc;
    }
    const int64_t target = std::max<int64_t>(std::min(base, hard), 1'000);
    hard_limit = hard;
    target_time = target;
    easy_limit = target / 4;
    three_quarter_limit = 3 * target / 4;
}

void allocate_time_alt(int64_t ref_time, int64_t own_time, int64_t inc, int32_t movestogo) {
    const int64_t t = std::max(9 * own_time / 10, own_time - 500'000);
    const float t_single = single(static_cast<float>(t));
    int64_t base, hard;
    if (movestogo > 0) {
        const int64_t m = movestogo;
        last_movestogo = movestogo;
        // a reference time of 0 gives an infinite or undefined ratio, which every test below
        // takes for a large one
        const float f = single(product_single(ref_movestogo, t) / product_single(m, ref_time));
        time_ratio = f;
        if (f < 1) {
            base = t / m + inc;
        } else {
            const float spread = single(single(single(t_single * f) * f) / single(static_cast<float>(m)));
            const float wanted = single(spread + single(static_cast<float>(inc)));
            base = truncate(wanted < t_single ? wanted : t_single);
        }
        if (static_cast<double>(f) < 1.2 && m > 2) {
            const float paced = single(single(single(t_single * f) * single(static_cast<float>(m + 2))) /
                                       single(static_cast<float>(m + 3)));
            const float cap = single(6.0f * single(static_cast<float>(base)));
            hard = truncate(paced < cap ? paced : cap);
        } else {
            hard = mul_div(m + 1, t, m + 2);
        }
        hard = std::max<int64_t>(hard, 10'000);
    } else {
        const int64_t q = t / 20;
        if (inc < q) {
            base = inc + mul_div(q, t, (ponder_enabled ? 44 : 50) * q - 20 * inc);
            hard = mul_div(q, t, 5 * q - 3 * inc);
        } else {
            hard = t >> 1;
            base = inc + t / (ponder_enabled ? 24 : 30);
        }
        // a clock well below its reference calls for a shorter hard limit; a reference of 0
        // gives an infinite or undefined l, which changes nothing
        const float l = single(single(static_cast<float>(t + 20 * inc)) / single(static_cast<float>(ref_time)));
        if (twice(6.0 * l) < 1) {
            hard /= 2;
        } else if (twice(3.0 * l) < 1) {
            hard = truncate(twice(static_cast<double>(hard) * twice(3.0 * l)));
        }
        if (t < 500'000) {
            hard = 10'000;
            base = 5'000;
        } else if (t < 1'000'000 && inc < 500'000) {
            hard = 5 * t / 100;
            base = 5 * t / 400;
        }
        if (t >= 1'000'000 && t < 2'000'000 && inc < 500'000) hard = t / 10;
    }
    // unlike the default scheme, the target is not capped by the hard limit
    const int64_t target = std::max<int64_t>(base, 5'000);
    hard_limit = hard;
    target_time = target;
    easy_limit = target / 4;
    three_quarter_limit = 3 * (target / 4);
}

namespace {
int64_t reference_time(int64_t clock) { return std::max(clock - 500'000, clock * 95 / 100); }
}  // namespace

void update_reference_times(int64_t white_clock, int64_t black_clock, int32_t movestogo) {
    movestogo = std::max(movestogo, 0);  // a movestogo of 0 or less is not given
    if (!new_game_flag && movestogo <= last_movestogo) return;
    ref_movestogo = movestogo;
    if (white_clock != TIME_NONE) ref_time_white = reference_time(white_clock);
    if (black_clock != TIME_NONE) ref_time_black = reference_time(black_clock);
}
