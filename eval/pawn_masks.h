// The pawn masks of one colour, picked by the colour, for the pawn-structure, shelter and
// pawn-ending routines that are written once for both colours.
#pragma once

#include "board/colour.h"
#include "board/gen_common.h"
#include "board/tables.h"

// Rank counted from colour C's own side: 0 is C's first rank.
template <Colour C> inline int relative_rank(int sq) { return Side<C>::is_white ? rank_of(sq) : 7 - rank_of(sq); }

// The ranks at or beyond relative rank r, seen from colour C.
template <Colour C> inline Bitboard ranks_from(int r) {
    return Side<C>::is_white ? ranks_at_or_above[r] : ranks_at_or_below[7 - r];
}

template <Colour C> inline Bitboard file_ahead(int sq) {
    return C == WHITE ? file_ahead_white[sq] : file_ahead_black[sq];
}
template <Colour C> inline Bitboard passed_span(int sq) {
    return C == WHITE ? passed_span_white[sq] : passed_span_black[sq];
}
template <Colour C> inline Bitboard adjacent_behind(int sq) {
    return C == WHITE ? adjacent_behind_white[sq] : adjacent_behind_black[sq];
}
template <Colour C> inline Bitboard escort_zone(int sq) {
    return C == WHITE ? escort_zone_white[sq] : escort_zone_black[sq];
}
template <Colour C> inline Bitboard beyond_square(int sq) {
    return C == WHITE ? beyond_square_white[sq] : beyond_square_black[sq];
}
template <Colour C> inline Bitboard beyond_square_margin(int sq) {
    return C == WHITE ? beyond_square_white_margin[sq] : beyond_square_black_margin[sq];
}

// Every square that some pawn of the set attacks, as a pawn of colour C; no capture wraps
// around the board edge.
template <Colour C> inline Bitboard pawn_attack_set(Bitboard pawns) {
    using S = Side<C>;
    return shift_squares(pawns & CAN_CAPTURE_TOWARD_A, S::capture_a) |
           shift_squares(pawns & CAN_CAPTURE_TOWARD_H, S::capture_h);
}

// Bit f set when file f holds a square of the set.
inline uint8_t occupied_files(Bitboard b) {
    b |= b >> 32;
    b |= b >> 16;
    b |= b >> 8;
    return static_cast<uint8_t>(b);
}
