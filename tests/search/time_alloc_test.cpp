/*
 * Pins the exact integer results of two time allocation schemes and of the update of the reference
 * clocks, all in microseconds. The functions under test hand their results back through global
 * search state, so a table row makes its call and then compares those globals. The alternative
 * scheme and the reference update also read globals, which their tests therefore set again for
 * each row. Globals outlive a test, so the pondering switch, the new-game flag and the last
 * movestogo are put back to 0 at the end of the test that changed them.
 */
#include "search/time_alloc.h"
#include "uci/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "search/search_state.h"

namespace {

// The four limits one call leaves behind. Easy is target / 4 rounded down in both schemes, but
// three_quarter is not built alike: the default scheme expects 3 x target / 4 (1,362,727 gives
// 1,022,045), the alternative one triples the quarter already rounded (1,316,666 gives 329,166 and
// then 987,498, not 987,499).
struct Limits {
    int64_t hard, target, easy, three_quarter;
};

// Compares whatever the latest call left in the globals, so it has to run before the next row's
// call. EXPECT instead of ASSERT lets one row report every limit that is off.
void expect_limits(const Limits& want, const char* label) {
    EXPECT_EQ(hard_limit, want.hard) << label;
    EXPECT_EQ(target_time, want.target) << label;
    EXPECT_EQ(easy_limit, want.easy) << label;
    EXPECT_EQ(three_quarter_limit, want.three_quarter) << label;
}

// This is 500,000 below 10^16; the last row of ReferenceTimes expects the same value from a clock
// of TIME_MAX, so the two tests have to change together.
constexpr int64_t MAX_REF = 9'999'999'999'500'000;  // the reference time of a clock of TIME_MAX

// Several rows are meant to be read against another one. An increment of one second raises the
// target of the one-minute row by exactly that second, from 1,362,727 to 2,362,727. A movestogo of
// 40 gives the results of 25, where 120,000,000 / 25 = 4,800,000. Counts of 0 and -5 both act as
// no count at all. The rows with an empty or tiny clock expect 1,000 for hard limit and target,
// never zero.
TEST(TimeAllocation, DefaultScheme) {
    struct Case {
        const char* label;
        int64_t own_time, inc;
        int32_t movestogo;
        Limits want;
    };
    const Case cases[] = {
        {"one minute", 60'000'000, 0, 0, {14'990'000, 1'362'727, 340'681, 1'022'045}},
        {"one minute, one second increment", 60'000'000, 1'000'000, 0, {14'990'000, 2'362'727, 590'681, 1'772'045}},
        {"last move of the control: both reductions, base capped", 5'000'000, 0, 1,
         {4'050'000, 4'050'000, 1'012'500, 3'037'500}},
        {"movestogo 40 counts as 25", 120'000'000, 0, 40, {29'927'835, 4'800'000, 1'200'000, 3'600'000}},
        {"movestogo 25", 120'000'000, 0, 25, {29'927'835, 4'800'000, 1'200'000, 3'600'000}},
        {"two moves to go", 10'000'000, 0, 2, {3'000'000, 3'000'000, 750'000, 2'250'000}},
        {"three moves to go, negative increment", 60'000'000, -2'000'000, 3,
         {19'000'000, 18'000'000, 4'500'000, 13'500'000}},
        {"two milliseconds: both floors", 2'000, 0, 0, {1'000, 1'000, 250, 750}},
        {"no time left", 0, 0, 0, {1'000, 1'000, 250, 750}},
        {"no time left, last move", 0, 0, 1, {1'000, 1'000, 250, 750}},
        {"movestogo 0 is not given", 60'000'000, 0, 0, {14'990'000, 1'362'727, 340'681, 1'022'045}},
        {"movestogo -5 is not given", 60'000'000, 0, -5, {14'990'000, 1'362'727, 340'681, 1'022'045}},
        {"largest clock", TIME_MAX, 0, 25,
         {2'577'319'586'628'865, 400'000'000'000'000, 100'000'000'000'000, 300'000'000'000'000}},
        {"largest clock and increment", TIME_MAX, TIME_MAX, 0,
         {2'499'999'999'990'000, 2'499'999'999'990'000, 624'999'999'997'500, 1'874'999'999'992'500}},
        {"increment far below zero", TIME_MAX, -TIME_MAX, 0, {2'499'999'999'990'000, 1'000, 250, 750}},
    };
    for (const Case& c : cases) {
        allocate_time(c.own_time, c.inc, c.movestogo);
        expect_limits(c.want, c.label);
    }
}

TEST(TimeAllocation, AlternativeScheme) {
    // A ratio of -1 is free to serve as the marker because no row expects it: the rows with a
    // negative reference give about -12.5 and -2.1e9.
    constexpr float UNCHANGED = -1.0f;  // time_ratio keeps the 1.0 set before the call
    constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
    constexpr float INFINITE = std::numeric_limits<float>::infinity();
    struct Case {
        const char* label;
        int64_t ref_time, own_time, inc;
        int32_t movestogo, ref_movestogo;
        bool ponder;
        Limits want;
        // Also selects the checks: UNCHANGED demands that neither time_ratio nor last_movestogo
        // was written, any other value that both were.
        float ratio;
    };
    // With movestogo the ratio sets the time per move now against that of the reference:
    // (59,500,000 / 10) / (57,000,000 / 10) = 1.0438596, and four times that when ref_movestogo is
    // 40. Rounding to float is part of the expected values: 6 x 6,483,375 is 38,900,250, but
    // floats of that size are 4 apart, so the row wants 38,900,248. Doing the sums in double or in
    // integers would break such rows.
    const Case cases[] = {
        // no movestogo
        {"one minute", 59'500'000, 60'000'000, 0, 0, 0, false, {11'900'000, 1'190'000, 297'500, 892'500}, UNCHANGED},
        {"one minute, pondering", 59'500'000, 60'000'000, 0, 0, 0, true, {11'900'000, 1'352'272, 338'068, 1'014'204},
         UNCHANGED},
        {"clock far below its reference: l = 0.198", 300'000'000, 60'000'000, 0, 0, 0, false,
         {7'080'500, 1'190'000, 297'500, 892'500}, UNCHANGED},
        {"clock below 0.5 s", 59'500'000, 400'000, 0, 0, 0, false, {10'000, 5'000, 1'250, 3'750}, UNCHANGED},
        {"clock below 1 s", 59'500'000, 800'000, 0, 0, 0, false, {36'000, 9'000, 2'250, 6'750}, UNCHANGED},
        {"clock below 2 s", 59'500'000, 1'500'000, 0, 0, 0, false, {135'000, 27'000, 6'750, 20'250}, UNCHANGED},
        {"increment not below q; the quarter tripled is 1 below", 9'500'000, 10'000'000, 1'000'000, 0, 0, false,
         {4'750'000, 1'316'666, 329'166, 987'498}, UNCHANGED},
        {"clock plus increments of 0: l = 0 halves the hard limit", 59'500'000, 60'000'000, -2'975'000, 0, 0, false,
         {3'718'750, 5'000, 1'250, 3'750}, UNCHANGED},
        {"reference 0: infinite l changes nothing", 0, 60'000'000, 0, 0, 0, false,
         {11'900'000, 1'190'000, 297'500, 892'500}, UNCHANGED},
        {"reference 0 and clock plus increments 0: undefined l changes nothing", 0, 60'000'000, -2'975'000, 0, 0,
         false, {7'437'500, 5'000, 1'250, 3'750}, UNCHANGED},
        {"16 minutes: q and K x q beyond 32 bits", 999'500'000, 1'000'000'000, 100'000, 0, 0, false,
         {200'140'288, 20'106'012, 5'026'503, 15'079'509}, UNCHANGED},
        {"five hours: q x T' beyond 64 bits", 18'000'000'000, 18'000'000'000, 0, 0, 0, false,
         {3'599'900'000, 359'990'000, 89'997'500, 269'992'500}, UNCHANGED},
        {"five hours, increment", 18'000'000'000, 18'000'000'000, 1'000'000, 0, 0, false,
         {3'602'301'601, 361'150'071, 90'287'517, 270'862'551}, UNCHANGED},
        {"largest clock", MAX_REF, TIME_MAX, 0, 0, 0, false,
         {1'999'999'999'900'000, 199'999'999'990'000, 49'999'999'997'500, 149'999'999'992'500}, UNCHANGED},
        {"movestogo -3 is not given", 59'500'000, 60'000'000, 0, -3, 10, false,
         {11'900'000, 1'190'000, 297'500, 892'500}, UNCHANGED},
        // movestogo
        {"ratio 1.0439: the single-precision 6 x base caps", 57'000'000, 60'000'000, 0, 10, 10, false,
         {38'900'248, 6'483'375, 1'620'843, 4'862'529}, 1.0438596f},
        {"ratio 0: a hard limit of 10 ms", 57'000'000, 60'000'000, 0, 10, 0, false,
         {10'000, 5'950'000, 1'487'500, 4'462'500}, 0.0f},
        {"ratio 4.18: large-ratio branches", 57'000'000, 60'000'000, 0, 10, 40, false,
         {54'541'666, 59'500'000, 14'875'000, 44'625'000}, 4.1754384f},
        {"two moves to go: no paced hard limit", 57'000'000, 60'000'000, 0, 2, 2, false,
         {44'625'000, 32'416'876, 8'104'219, 24'312'657}, 1.0438596f},
        {"last move, increment", 57'000'000, 60'000'000, 1'000'000, 1, 1, false,
         {39'666'666, 59'500'000, 14'875'000, 44'625'000}, 1.0438596f},
        {"reference 0: infinite ratio", 0, 60'000'000, 0, 10, 10, false,
         {54'541'666, 59'500'000, 14'875'000, 44'625'000}, INFINITE},
        {"reference 0 and ratio 0: undefined ratio", 0, 60'000'000, 0, 10, 0, false,
         {54'541'666, 59'500'000, 14'875'000, 44'625'000}, NOT_A_NUMBER},
        // the minimum is taken in single precision, where 59,500,001 reads 59,500,000
        {"reference 0, T' not a single-precision value", 0, 60'000'001, 0, 10, 10, false,
         {54'541'667, 59'500'000, 14'875'000, 44'625'000}, INFINITE},
        {"negative reference: negative ratio", -4'750'000, 60'000'000, 0, 40, 40, false,
         {10'000, 1'487'500, 371'875, 1'115'625}, -12.526316f},
        {"largest movestogo and clock", MAX_REF, TIME_MAX, 0, INT32_MAX, INT32_MAX, false,
         {27'939'678, 4'656'613, 1'164'153, 3'492'459}, 1.0f},
        {"largest movestogo, clock and increment", MAX_REF, TIME_MAX, TIME_MAX, INT32_MAX, INT32_MAX, false,
         {10'000'000'272'564'224, 10'000'000'272'564'224, 2'500'000'068'141'056, 7'500'000'204'423'168}, 1.0f},
        {"largest movestogo, reference 1", 1, TIME_MAX, 0, INT32_MAX, INT32_MAX, false,
         {9'999'999'994'843'387, 10'000'000'272'564'224, 2'500'000'068'141'056, 7'500'000'204'423'168}, 1.0e16f},
        {"largest movestogo, negative reference", -4'750'000, TIME_MAX, 0, INT32_MAX, INT32_MAX, false,
         {10'000, 4'656'612, 1'164'153, 3'492'459}, -2.1052632e9f},
    };
    for (const Case& c : cases) {
        ponder_enabled = c.ponder;
        // An input of the call that does not travel as an argument, unlike the reference time
        // itself.
        ref_movestogo = c.ref_movestogo;
        time_ratio = 1.0f;
        // A count that no row passes. Two rows expect a ratio of exactly 1.0, the value set just
        // before, so there only this marker shows that the state was written.
        last_movestogo = 77;
        allocate_time_alt(c.ref_time, c.own_time, c.inc, c.movestogo);
        expect_limits(c.want, c.label);
        if (c.ratio == UNCHANGED) {
            EXPECT_EQ(time_ratio, 1.0f) << c.label;
            EXPECT_EQ(last_movestogo, 77) << c.label;
        } else {
            // NaN compares unequal to everything, itself included, so it needs its own check; for
            // the same reason it can't have matched UNCHANGED above. Infinity equals itself and
            // goes through EXPECT_EQ.
            if (std::isnan(c.ratio))
                EXPECT_TRUE(std::isnan(time_ratio)) << c.label;
            else
                EXPECT_EQ(time_ratio, c.ratio) << c.label;
            EXPECT_EQ(last_movestogo, c.movestogo) << c.label;
        }
    }
    ponder_enabled = 0;
}

// New references are taken for a new game or when movestogo is greater than the last one (1 to
// 40); otherwise, as from 20 to 19, all three values stay. A reference is the clock less half a
// second or less 5 %, whichever takes off less: 60,000,000 gives 59,500,000, and 9,000,000 gives
// 8,550,000. The two cuts meet at a clock of 10 seconds.
TEST(TimeAllocation, ReferenceTimes) {
    struct Case {
        const char* label;
        bool new_game;
        int32_t last, movestogo;
        // TIME_NONE leaves the reference of that side alone, while the other side and
        // ref_movestogo are still updated.
        int64_t white_clock, black_clock;
        int64_t want_white, want_black;
        int32_t want_movestogo;
    };
    constexpr int64_t W = 111, B = 222;  // the reference times before each case
    // Like W and B, a value that no update in the table produces, so a reference that was kept
    // can't be mistaken for one that was computed.
    constexpr int32_t R = 33;
    const Case cases[] = {
        {"new game", true, 0, 0, 60'000'000, 30'000'000, 59'500'000, 29'500'000, 0},
        {"new game, movestogo below the last", true, 40, 20, 60'000'000, 30'000'000, 59'500'000, 29'500'000, 20},
        {"same movestogo: kept", false, 0, 0, 60'000'000, 30'000'000, W, B, R},
        {"smaller movestogo: kept", false, 20, 19, 60'000'000, 30'000'000, W, B, R},
        {"movestogo grows", false, 1, 40, 60'000'000, 30'000'000, 59'500'000, 29'500'000, 40},
        {"movestogo -4 is 0", true, 0, -4, 60'000'000, 30'000'000, 59'500'000, 29'500'000, 0},
        {"5 % below a clock under 10 s", true, 0, 0, 100'000, 9'000'000, 95'000, 8'550'000, 0},
        {"clock 0", true, 0, 0, 0, 0, 0, 0, 0},
        {"only the clocks given", true, 0, 0, TIME_NONE, 30'000'000, W, 29'500'000, 0},
        {"no clock", true, 0, 0, TIME_NONE, TIME_NONE, W, B, 0},
        {"50 minutes: beyond 32 bits", true, 0, 0, 3'000'000'000, 2'200'000'000, 2'999'500'000, 2'199'500'000, 0},
        {"largest clocks", true, 0, 0, TIME_MAX, -TIME_MAX, MAX_REF, -9'500'000'000'000'000, 0},
    };
    for (const Case& c : cases) {
        ref_time_white = W;
        ref_time_black = B;
        ref_movestogo = R;
        new_game_flag = c.new_game;
        last_movestogo = c.last;
        update_reference_times(c.white_clock, c.black_clock, c.movestogo);
        EXPECT_EQ(ref_time_white, c.want_white) << c.label;
        EXPECT_EQ(ref_time_black, c.want_black) << c.label;
        EXPECT_EQ(ref_movestogo, c.want_movestogo) << c.label;
    }
    new_game_flag = 0;
    last_movestogo = 0;
}

}  // namespace
