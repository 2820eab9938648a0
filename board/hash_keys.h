// Zobrist keys, the noise generator seeds and the capture ordering keys.
#pragma once

#include <cstdint>

extern uint64_t zobrist_piece[16][64];
extern uint64_t zobrist_castling[16];
extern uint64_t zobrist_ep[8];
extern uint64_t zobrist_side;
extern uint64_t hash_seed;

// One evaluation-noise generator per search thread, each on its own cache line.
struct alignas(64) RandomState {
    uint64_t state;
};
extern RandomState eval_random_state[8];

// Capture ordering words: index 128 * (mover is black) + 16 * ((mover code & 7) - 1) + victim code.
constexpr uint32_t CAPTURE_WINNING = 0x200000;
constexpr uint32_t CAPTURE_EQUAL = 0x100000;
extern uint32_t capture_key[256];

inline uint32_t capture_key_of(int mover_code, int victim_code) {
    return capture_key[((mover_code & 8) << 4) + 16 * ((mover_code & 7) - 1) + victim_code];
}

void init_hash_keys();
void init_capture_keys();
