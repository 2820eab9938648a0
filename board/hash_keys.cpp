// Zobrist keys drawn from a fixed generator, the noise seeds and the capture ordering words.
#include "board/hash_keys.h"

#include "board/types.h"

uint64_t zobrist_piece[16][64];
uint64_t zobrist_castling[16];
uint64_t zobrist_ep[8];
uint64_t zobrist_side;
uint64_t hash_seed = 1;
RandomState eval_random_state[8];
uint32_t capture_key[256];

namespace {

constexpr uint64_t KEY_MULTIPLIER = 0x79A51220A173D66DULL;
constexpr uint64_t KEY_INCREMENT = 0x499602D3ULL;
constexpr uint64_t RANDOM_SEED_MULTIPLIER = 0xB18EC564FF729005ULL;
constexpr uint64_t RANDOM_SEED_DECREMENT = 0x7911DA8FE4A1DBB1ULL;

// Four 16-bit chunks, the first one drawn ending up highest.
uint64_t draw_key(uint64_t& state) {
    uint64_t key = 0;
    for (int chunk = 0; chunk < 4; ++chunk) {
        state = state * KEY_MULTIPLIER + KEY_INCREMENT;
        key = (key << 16) | ((state >> 32) & 0xFFFF);
    }
    return key;
}

// Capture words by mover kind (pawn, knight, king, light bishop, dark bishop, rook,
// queen) and victim kind (queen, rook, bishop, knight, pawn), then the empty square.
constexpr uint32_t CAPTURE_WORDS[7][6] = {
    {0xD0200000, 0xC8200000, 0xC0200000, 0xB8200000, 0xB0100000, 0x06008000},
    {0xCF200000, 0xC7200000, 0xBF100000, 0xB7100000, 0xAF000000, 0x05008000},
    {0xCB000000, 0xC3000000, 0xBB000000, 0xB3000000, 0xAB000000, 0x07000000},
    {0xCE200000, 0xC6200000, 0xBE100000, 0xB6100000, 0xAE000000, 0x04008000},
    {0xCE200000, 0xC6200000, 0xBE100000, 0xB6100000, 0xAE000000, 0x04008000},
    {0xCD200000, 0xC5100000, 0xBD000000, 0xB5000000, 0xAD000000, 0x03008000},
    {0xCC100000, 0xC4000000, 0xBC000000, 0xB4000000, 0xAC000000, 0x02008000},
};

}  // namespace

void init_hash_keys() {
    // the keys are the same on every run (and on every call), so hash slots are too
    uint64_t state = hash_seed;
    zobrist_castling[0] = 0;
    zobrist_side = draw_key(state);
    for (int right = 1; right < 16; right <<= 1) zobrist_castling[right] = draw_key(state);
    for (int rights = 3; rights < 16; ++rights)
        if (rights & (rights - 1))
            zobrist_castling[rights] = (rights & 1 ? zobrist_castling[1] : 0) ^ (rights & 2 ? zobrist_castling[2] : 0) ^
                                       (rights & 4 ? zobrist_castling[4] : 0) ^ (rights & 8 ? zobrist_castling[8] : 0);
    for (auto& row : zobrist_piece)
        for (auto& key : row) key = draw_key(state);
    for (auto& key : zobrist_ep) key = draw_key(state);

    uint64_t seed = draw_key(state);
    for (auto& thread_state : eval_random_state) {
        seed = seed * RANDOM_SEED_MULTIPLIER - RANDOM_SEED_DECREMENT;
        thread_state.state = seed;
    }
}

void init_capture_keys() {
    // victim code of a black mover's capture, and its column of the capture words
    constexpr int VICTIMS[7][2] = {{QUEEN, 0}, {ROOK, 1}, {LIGHT_BISHOP, 2}, {DARK_BISHOP, 2},
                                   {KNIGHT, 3}, {PAWN, 4}, {EMPTY, 5}};
    for (auto& word : capture_key) word = 0;
    for (int mover = 0; mover < 7; ++mover) {
        for (const auto& [code, column] : VICTIMS) {
            // a white mover takes black codes, a black mover white ones
            const int white_movers_victim = code == EMPTY ? EMPTY : code + BLACK_OFFSET;
            capture_key[16 * mover + white_movers_victim] = CAPTURE_WORDS[mover][column];
            capture_key[128 + 16 * mover + code] = CAPTURE_WORDS[mover][column];
        }
    }
}
