// Material table: for every material index the balance after the draw factor, the
// scale of the whole evaluation and the flags of the material. Built once at start-up,
// read-only afterwards and shared by all threads.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/types.h"

struct MaterialEntry {
    int16_t value;  // centipawns, white's view, already multiplied by the draw factor
    uint8_t scale;  // the final evaluation is multiplied by scale / 128
    uint8_t flags;  // MAT_* bits below
};
static_assert(sizeof(MaterialEntry) == 4, "one table read per position: the entry is one word");

extern MaterialEntry material_table[MATERIAL_INDEX_COUNT];

// Has-pieces bits, read by the null move and the hash probes.
constexpr uint8_t MAT_BLACK_PIECES = 0x01;
constexpr uint8_t MAT_WHITE_PIECES = 0x02;
// Ending kinds: one value of bits 2-4, or 0.
constexpr uint8_t MAT_QUEEN_ENDING = 0x04;
constexpr uint8_t MAT_ROOK_ENDING = 0x08;
constexpr uint8_t MAT_SAME_COLOUR_BISHOPS = 0x0C;
constexpr uint8_t MAT_OPPOSITE_BISHOPS = 0x10;
constexpr uint8_t MAT_KNIGHT_ENDING = 0x14;
constexpr uint8_t MAT_KNIGHT_BISHOP = 0x18;
constexpr uint8_t MAT_KPK = 0x1C;
constexpr uint8_t MAT_ENDING_MASK = 0x1C;
// A side whose pieces are one knight or one bishop: the evaluation tests its corner draws.
constexpr uint8_t MAT_WHITE_DRAW_TEST = 0x20;
constexpr uint8_t MAT_BLACK_DRAW_TEST = 0x40;
// Bishop and knight against the bare king: the evaluation drives the king to a mating corner.
constexpr uint8_t MAT_KBNK = 0x80;

// One side's material, in the order the material routines take it.
struct SideMaterial {
    int pawns;
    int knights;
    int bishops;  // light_bishops + dark_bishops
    int light_bishops;
    int dark_bishops;
    int rooks;
    int queens;
};

// The fourteen counts: white's seven, then black's seven (side[WHITE], side[BLACK]).
struct MaterialCounts {
    SideMaterial side[2];
};

// Material balance, white's view, at the four anchor phases: l[0] at phase 32 (all
// pieces on), l[1] at 24, l[2] at 8, l[3] at 0 (kings and pawns).
struct PhaseValues {
    int l[4];
};

// The counts held in a material index.
MaterialCounts material_counts(uint32_t index);
// Game phase of the counts: minor pieces 1, rooks 3, queens 6; 0..32.
int piece_phase(const MaterialCounts& counts);
PhaseValues compute_phase_values(const MaterialCounts& counts);
// The balance at the given phase, interpolated between the two anchors around it.
int blend_phase_values(const PhaseValues& values, int phase);

// 0..10 tenths of the balance that the side ahead keeps; the white routine serves a
// positive balance, the black one a balance of zero or less.
template <Colour C>
int compute_draw_factor(const MaterialCounts& counts);
inline int compute_draw_factor_white(const MaterialCounts& counts) { return compute_draw_factor<WHITE>(counts); }
inline int compute_draw_factor_black(const MaterialCounts& counts) { return compute_draw_factor<BLACK>(counts); }

uint8_t compute_material_scale(const MaterialCounts& counts);
uint8_t compute_material_flags(const MaterialCounts& counts);

void init_material_entry(uint32_t index);
// Every entry, from index 0 upward.
void init_material_table();
