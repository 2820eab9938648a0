// Pawn structure facts of a position, cached under the pawn key.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/colour.h"
#include "board/position.h"
#include "board/types.h"

// Four 64-bit words. In a stored slot check_word is the pawn key XOR the other three words;
// in the copy an evaluation works on it is the pawn key itself.
struct PawnEntry {
    uint64_t check_word;
    // word 2
    uint8_t white_files;
    uint8_t black_files;
    uint8_t unused[2];
    PackedScore white_shelter;  // opening half only; larger is worse
    // word 3
    PackedScore black_shelter;
    uint8_t white_light_pawns;
    uint8_t white_dark_pawns;
    uint8_t black_light_pawns;
    uint8_t black_dark_pawns;
    // word 4
    uint8_t white_passed_files;
    uint8_t black_passed_files;
    uint8_t white_damping;
    uint8_t black_damping;
    PackedScore score;  // white's view
};
static_assert(sizeof(PawnEntry) == 32, "a pawn entry is four words");

// The shared storage: four relaxed atomic words per slot.
struct alignas(32) PawnSlot {
    std::atomic<uint64_t> word[4];
};

extern PawnSlot* pawn_hash;
extern uint64_t pawn_hash_count;  // a power of two

// Copies the position's slot and turns its first word back into the key; the copy is
// current when check_word equals the pawn key.
void load_pawn_entry(const Position& pos, PawnEntry& entry);
// Fills entry for the position's pawns, kings and castling rights, and stores it.
void evaluate_pawns(Position& pos, PawnEntry& entry);
// Resizes the cache (1..1024 MB, a power of two) and returns the MB in force.
int resize_pawn_hash(int megabytes);
void clear_pawn_hash();

// Shelter and storm penalty of a king of colour C standing on sq (0 is perfect).
template <Colour C> int compute_king_shelter(const Position& pos, int sq);
inline int compute_king_shelter_white(const Position& p, int sq) { return compute_king_shelter<WHITE>(p, sq); }
inline int compute_king_shelter_black(const Position& p, int sq) { return compute_king_shelter<BLACK>(p, sq); }
