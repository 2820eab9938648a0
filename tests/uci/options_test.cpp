// The "uci" reply and every "setoption" echo.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine_fixture.h"

namespace {

// Drops the start-up text so that the tests compare only replies. The 16 is the length of the
// marker with its line break. Without the marker the whole output comes back, and a failing
// comparison then shows all of it.
std::string after_banner(const EngineRun& run) {
    const size_t at = run.output.find("Compiled By VRX\n");
    return at == std::string::npos ? run.output : run.output.substr(at + 16);
}

TEST(Options, UciReply) {
    // The tag follows the pointer size of the test program, so engine and tests have to be built
    // for the same word width.
    const std::string tag = sizeof(void*) == 8 ? "9.73b x64" : "9.73b w32";
    // Compared as one text, so the order, spacing and line breaks all count, and nothing may
    // follow uciok. Some names are announced with a suffix, such as "BufferTime (milliseconds)",
    // though setoption is given the bare name.
    const std::string expected = "id name Dunmere " + tag +
                                 "\n"
                                 "id author the Dunmere developers\n"
                                 "option name Hash type spin min 1 max 65536 default 32\n"
                                 "option name PawnsHash type spin min 1 max 1024 default 2\n"
                                 "option name Multicore type check default false\n"
                                 "option name Threads type spin min 1 max 8 default 1\n"
                                 "option name MultiPV type spin min 1 max 250 default 1\n"
                                 "option name MultiCentiPawnPV type spin min 1 max 65535 default 65535\n"
                                 "option name RandomCount type spin min 0 max 8 default 0\n"
                                 "option name RandomBits type spin min 1 max 3 default 1\n"
                                 "option name AlternativeTimeUsage (beta) type check default false\n"
                                 "option name BufferTime (milliseconds) type spin min 0 max 10000 default 0\n"
                                 "option name AlwaysAnalyze type check default false\n"
                                 "option name Ponder type check default false\n"
                                 "uciok\n";
    // The reply always announces the defaults.
    EXPECT_EQ(after_banner(run_engine("setoption name MultiPV value 7\nuci\n")), "Optional MultiPV 7\n" + expected);
}

TEST(Options, SetoptionEchoes) {
    // lines may hold several commands, for cases where the second depends on the first. An empty
    // echo means that the command prints nothing.
    struct Case {
        const char* lines;
        const char* echo;
    };
    // Numbers outside the range are moved to its nearest end, and a missing number reads as 0
    // first, so "MultiPV value" gives 1. The hash sizes also go down to a power of two: 100
    // becomes 64 and 3 becomes 2. A check option changes only on exactly "true" or "false"; with
    // other text, such as "TRUE" or "true " with a blank, the echo shows the old value. That is
    // false from the default, but true in the case that sets true before "maybe". PawnsHash is
    // echoed under the name PawnsZobrist.
    const Case cases[] = {
        {"setoption name MultiPV value 0", "Optional MultiPV 1\n"},
        {"setoption name MultiPV value 300", "Optional MultiPV 250\n"},
        {"setoption name MultiPV value 12", "Optional MultiPV 12\n"},
        {"setoption name MultiCentiPawnPV value 0", "Optional MultiCentiPawnPV 1\n"},
        {"setoption name MultiCentiPawnPV value 99999", "Optional MultiCentiPawnPV 65535\n"},
        {"setoption name Threads value 64", "Optional Threads 8\n"},
        {"setoption name Threads value -3", "Optional Threads 1\n"},
        {"setoption name Threads value 4", "Optional Threads 4\n"},
        {"setoption name RandomCount value -1", "Optional RandomCount 0\n"},
        {"setoption name RandomCount value 9", "Optional RandomCount 8\n"},
        {"setoption name RandomBits value 0", "Optional RandomBits 1\n"},
        {"setoption name RandomBits value 5", "Optional RandomBits 3\n"},
        {"setoption name BufferTime value 20000", "Optional BufferTime 10000\n"},
        {"setoption name BufferTime value -5", "Optional BufferTime 0\n"},
        {"setoption name Ponder value TRUE", "Optional Ponder false\n"},
        {"setoption name Ponder value true", "Optional Ponder true\n"},
        {"setoption name Ponder value true ", "Optional Ponder false\n"},
        {"setoption name Ponder value true\nsetoption name Ponder value maybe", "Optional Ponder true\nOptional Ponder true\n"},
        {"setoption name AlternativeTimeUsage value true", "Optional AlternativeTimeUsage true\n"},
        {"setoption name AlwaysAnalyze value false", "Optional AlwaysAnalyze false\n"},
        {"setoption name Multicore value true", ""},
        {"setoption name PawnsZobrist value 4", "Optional PawnsZobrist 4\n"},
        {"setoption name PawnsHash value 3", "Optional PawnsZobrist 2\n"},
        {"setoption name PawnsHash value 5000", "Optional PawnsZobrist 1024\n"},
        {"setoption name PawnsHash value 0", "Optional PawnsZobrist 1\n"},
        {"setoption name Hash value 100", "Optional Hash 64\n"},
        {"setoption name TranspositionalTabularSizing value 3", "Optional Hash 2\n"},
        {"setoption name Hash value -7", "Optional Hash 1\n"},
        {"setoption name MultiPV", ""},
        {"setoption name MultiPV value", "Optional MultiPV 1\n"},
        {"setoption name Unknown value 3", ""},
        {"setoption name MultiPV value 99999999999999999999", "Optional MultiPV 250\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own run and so starts from the defaults. The added isready gives the
        // output a fixed end, which makes a silent command visible as a bare readyok.
        const EngineRun run = run_engine(std::string(c.lines) + "\nisready\n");
        EXPECT_EQ(after_banner(run), std::string(c.echo) + "readyok\n") << c.lines;
        // An unknown option or a bad value is no fatal error: the engine still ends normally when
        // its input does.
        EXPECT_EQ(run.status, 0) << c.lines;
    }
}

}  // namespace
