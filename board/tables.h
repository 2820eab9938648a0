// Fixed bitboard tables computed once at start-up, and the attack lookups built on them.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/types.h"

// Bit of each square in the three rotated occupancy layouts.
extern const uint8_t FILE_MAJOR_INDEX[64];
extern const uint8_t DIAG_A_INDEX[64];
extern const uint8_t DIAG_B_INDEX[64];

extern const Bitboard FILE_MASK[8];
extern const Bitboard RANK_MASK[8];

// Single-square masks in the four layouts.
extern Bitboard square_bit[64], not_square_bit[64];
extern Bitboard file_major_bit[64], not_file_major_bit[64];
extern Bitboard diag_a_bit[64], not_diag_a_bit[64];
extern Bitboard diag_b_bit[64], not_diag_b_bit[64];

// Leaper attacks.
extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];
extern Bitboard pawn_attacks_white[64];
extern Bitboard pawn_attacks_black[64];

// Rotated slider tables by line kind: 0 constant file + rank, 1 constant file - rank,
// 2 rank, 3 file; [kind][square][6-bit inner occupancy].
constexpr int LINE_DIAG_A = 0, LINE_DIAG_B = 1, LINE_RANK = 2, LINE_FILE = 3;
constexpr int8_t NO_LINE = 37;
extern Bitboard line_attacks[4][64][64];
inline Bitboard (&diag_a_attacks)[64][64] = line_attacks[LINE_DIAG_A];
inline Bitboard (&diag_b_attacks)[64][64] = line_attacks[LINE_DIAG_B];
inline Bitboard (&rank_attacks)[64][64] = line_attacks[LINE_RANK];
inline Bitboard (&file_attacks)[64][64] = line_attacks[LINE_FILE];
extern int32_t line_shift[4][64];
extern int8_t line_direction[64][64];

// Check geometry, [king square][checker square].
extern Bitboard checker_and_between[64][64];
extern Bitboard king_evasion_mask[64][64];

// Rays on the empty board.
extern Bitboard diagonal_rays[64], not_diagonal_rays[64];
extern Bitboard orthogonal_rays[64], not_orthogonal_rays[64];
extern Bitboard long_diagonal_rays[64];

// Files and ranks.
extern Bitboard adjacent_files[8], files_left[8], files_right[8];
extern Bitboard ranks_above[8], ranks_at_or_below[8], ranks_below[8], ranks_at_or_above[8];

// Pawn-structure masks.
extern Bitboard file_ahead_white[64], file_ahead_black[64];
extern Bitboard passed_span_white[64], passed_span_black[64];
extern Bitboard adjacent_near_ranks[64];
extern Bitboard adjacent_behind_white[64], adjacent_behind_black[64];
extern Bitboard neighbour_minus_two[64], neighbour_minus_one[64], neighbour_plus_one[64];
extern Bitboard file_except_square[64];

// Pawn-race tables.
extern Bitboard escort_zone_white[64], escort_zone_black[64];
extern Bitboard beyond_square_white[64], beyond_square_white_margin[64];
extern Bitboard beyond_square_black[64], beyond_square_black_margin[64];

// Fills every table above, then the hash keys.
void init_bitboard_tables();

// ---- attack lookups with the position's current occupancy ----

// The count is masked: the one-square corner lines have a shift of 64, and their rows are empty.
inline Bitboard line_lookup(int kind, int sq, Bitboard layout) {
    return line_attacks[kind][sq][(layout >> (line_shift[kind][sq] & 63)) & 63];
}
inline Bitboard diag_a_line(const Position& p, int sq) { return line_lookup(LINE_DIAG_A, sq, p.occupied_diag_a); }
inline Bitboard diag_b_line(const Position& p, int sq) { return line_lookup(LINE_DIAG_B, sq, p.occupied_diag_b); }
inline Bitboard rank_line(const Position& p, int sq) { return line_lookup(LINE_RANK, sq, p.occupied); }
inline Bitboard file_line(const Position& p, int sq) { return line_lookup(LINE_FILE, sq, p.occupied_by_file); }
// Attacks along the line of the given kind through sq.
inline Bitboard line_kind_attacks(const Position& p, int kind, int sq) {
    switch (kind) {
        case LINE_DIAG_A: return diag_a_line(p, sq);
        case LINE_DIAG_B: return diag_b_line(p, sq);
        case LINE_RANK: return rank_line(p, sq);
        default: return file_line(p, sq);
    }
}
inline Bitboard bishop_attacks(const Position& p, int sq) { return diag_a_line(p, sq) | diag_b_line(p, sq); }
inline Bitboard rook_attacks(const Position& p, int sq) { return rank_line(p, sq) | file_line(p, sq); }
inline Bitboard queen_attacks(const Position& p, int sq) { return bishop_attacks(p, sq) | rook_attacks(p, sq); }
