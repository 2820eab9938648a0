// The engine's identity and its options.
#pragma once

#include <cstdint>

extern const char ENGINE_NAME[];
extern const char* const VERSION_TAG;

// Option values in force.
extern uint8_t multicore;
extern uint64_t thread_count;
extern int32_t multipv;
extern int32_t multi_centipawn_pv;
extern int32_t random_count;
extern int32_t random_bits;
extern uint8_t alternative_time_usage;
extern int64_t buffer_time;  // milliseconds
extern uint8_t always_analyze;
extern uint8_t ponder_enabled;

void set_option_defaults();
void send_uci_identity();
// Applies one "setoption name" line (the text after "setoption name ").
void handle_setoption(const char* text);
