/*
 * Holds the option values as globals, announces them to the interface and changes them from
 * setoption lines. handle_setoption finds the value, matches the option by the start of its name,
 * brings numbers into range and, except for Multicore, reports the result. A new buffer time or
 * time-usage flag takes effect at the next go, when parse_go reads it. The ranges announced and
 * those enforced are written separately, so a change to one needs the same change to the other.
 */
#include "uci/options.h"

#include <cstring>

#include "eval/pawn_hash.h"
#include "search/trans_table.h"
#include "uci/output.h"
#include "uci/text.h"

const char ENGINE_NAME[] = "Dunmere";
// Pointer size picks the tag: eight bytes give the x64 text, anything else the w32 one.
const char* const VERSION_TAG = sizeof(void*) == 8 ? "9.73b x64" : "9.73b w32";

uint8_t multicore;
uint64_t thread_count = 1;
int32_t multipv = 1;
int32_t multi_centipawn_pv = 65535;
int32_t random_count;
int32_t random_bits = 1;
uint8_t alternative_time_usage;
int64_t buffer_time;
uint8_t always_analyze;
uint8_t ponder_enabled;

// Leaves multicore and thread_count as they are; initialise_engine sets the thread count itself.
// The values repeat the initialisers above and the defaults announced below.
void set_option_defaults() {
    multipv = 1;
    multi_centipawn_pv = 65535;
    random_count = 0;
    random_bits = 1;
    alternative_time_usage = 0;
    buffer_time = 0;
    always_analyze = 0;
    ponder_enabled = 0;
}

void send_uci_identity() {
    print_and_flush("id name %s %s\n", ENGINE_NAME, VERSION_TAG);
    print_and_flush("id author the Dunmere developers\n");
    // This default and the next match the sizes initialise_engine asks for, 32 and 2.
    print_and_flush("option name Hash type spin min 1 max 65536 default 32\n");
    print_and_flush("option name PawnsHash type spin min 1 max 1024 default 2\n");
    print_and_flush("option name Multicore type check default false\n");
    print_and_flush("option name Threads type spin min 1 max %d default 1\n", 8);
    print_and_flush("option name MultiPV type spin min 1 max 250 default 1\n");
    print_and_flush("option name MultiCentiPawnPV type spin min 1 max 65535 default 65535\n");
    print_and_flush("option name RandomCount type spin min 0 max 8 default 0\n");
    print_and_flush("option name RandomBits type spin min 1 max 3 default 1\n");
    print_and_flush("option name AlternativeTimeUsage (beta) type check default false\n");
    print_and_flush("option name BufferTime (milliseconds) type spin min 0 max 10000 default 0\n");
    print_and_flush("option name AlwaysAnalyze type check default false\n");
    print_and_flush("option name Ponder type check default false\n");
    // The UCI protocol ends the option list with this word, so new options go above it.
    print_and_flush("uciok\n");
}

namespace {

int32_t clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// "true" or "false" exactly, up to the end of the line; anything else keeps the flag.
void read_flag(const char* value, uint8_t& flag) {
    if (std::strcmp(value, "true") == 0) flag = 1;
    if (std::strcmp(value, "false") == 0) flag = 0;
}

const char* flag_text(uint8_t flag) { return flag ? "true" : "false"; }

}  // namespace

void handle_setoption(const char* text) {
    // The value begins after the first "value" and one blank; at the end of the line it is empty.
    const char* found = std::strstr(text, "value");
    if (!found) return;
    // In "Hash value 64" the word starts at 5 and the number at 11. When the line ends in "value",
    // a step of six would pass the terminator, so the step is five.
    const char* value = found[5] == '\0' ? found + 5 : found + 6;
    const int32_t number = read_int(value);

    // Matching by prefix accepts "BufferTime (milliseconds)" and "AlternativeTimeUsage (beta)" as
    // announced. No name tested here begins another, so the order of the branches does not matter.
    if (starts_with(text, "Hash") || starts_with(text, "TranspositionalTabularSizing")) {
        print_and_flush("Optional Hash %d\n", resize_trans_table(number));
    } else if (starts_with(text, "PawnsHash") || starts_with(text, "PawnsZobrist")) {
        print_and_flush("Optional PawnsZobrist %d\n", resize_pawn_hash(number));
    } else if (starts_with(text, "MultiPV")) {
        multipv = clamp(number, 1, 250);
        print_and_flush("Optional MultiPV %d\n", multipv);
    } else if (starts_with(text, "MultiCentiPawnPV")) {
        multi_centipawn_pv = clamp(number, 1, 65535);
        print_and_flush("Optional MultiCentiPawnPV %d\n", multi_centipawn_pv);
    } else if (starts_with(text, "Threads")) {
        // Clamped while still signed: -1 becomes 1, whereas converting first would give a huge
        // unsigned number.
        thread_count = static_cast<uint64_t>(clamp(number, 1, 8));
        print_and_flush("Optional Threads %d\n", static_cast<int>(thread_count));
    } else if (starts_with(text, "Multicore")) {
        read_flag(value, multicore);
    } else if (starts_with(text, "RandomCount")) {
        random_count = clamp(number, 0, 8);
        print_and_flush("Optional RandomCount %d\n", random_count);
    } else if (starts_with(text, "RandomBits")) {
        random_bits = clamp(number, 1, 3);
        print_and_flush("Optional RandomBits %d\n", random_bits);
    } else if (starts_with(text, "BufferTime")) {
        // Kept in milliseconds; parse_go multiplies it by 1000 before taking it off the clock, so
        // 200 costs 200,000 microseconds.
        buffer_time = clamp(number, 0, 10000);
        print_and_flush("Optional BufferTime %d\n", static_cast<int>(buffer_time));
    } else if (starts_with(text, "AlternativeTimeUsage")) {
        read_flag(value, alternative_time_usage);
        print_and_flush("Optional AlternativeTimeUsage %s\n", flag_text(alternative_time_usage));
    } else if (starts_with(text, "AlwaysAnalyze")) {
        read_flag(value, always_analyze);
        print_and_flush("Optional AlwaysAnalyze %s\n", flag_text(always_analyze));
    } else if (starts_with(text, "Ponder")) {
        read_flag(value, ponder_enabled);
        print_and_flush("Optional Ponder %s\n", flag_text(ponder_enabled));
    }
}
