// Small helpers shared by the move generators.
#pragma once

#include "board/colour.h"
#include "board/hash_keys.h"
#include "board/tables.h"

constexpr Bitboard FILE_A_SQUARES = 0x0101010101010101ULL;
constexpr Bitboard FILE_H_SQUARES = 0x8080808080808080ULL;

// Shift a set of squares by a signed square step.
constexpr Bitboard shift_squares(Bitboard b, int step) { return step > 0 ? b << step : b >> -step; }

// Squares of our pawns that can capture toward the a-file / h-file without leaving the board.
constexpr Bitboard CAN_CAPTURE_TOWARD_A = ~FILE_A_SQUARES;
constexpr Bitboard CAN_CAPTURE_TOWARD_H = ~FILE_H_SQUARES;

inline MoveEntry* emit(MoveEntry* list, uint32_t word, int from, int to) {
    *list = word | static_cast<uint32_t>(from << 6) | static_cast<uint32_t>(to);
    return list + 1;
}

// Squares from which a pawn of colour C attacks sq.
template <Colour C> inline Bitboard pawn_attackers_of(int sq) {
    return C == WHITE ? pawn_attacks_black[sq] : pawn_attacks_white[sq];
}
// Squares a pawn of colour C on sq attacks.
template <Colour C> inline Bitboard pawn_attacks_from(int sq) {
    return C == WHITE ? pawn_attacks_white[sq] : pawn_attacks_black[sq];
}

template <Colour C> inline Bitboard own_pieces(const Position& p) { return p.bitboards[Side<C>::own_all]; }
template <Colour C> inline Bitboard enemy_pieces(const Position& p) { return p.bitboards[Side<C>::enemy_all]; }
template <Colour C> inline Bitboard own_bishops(const Position& p) {
    return p.bitboards[Side<C>::light_bishop] | p.bitboards[Side<C>::dark_bishop];
}

constexpr uint32_t kind_bits(int kind) { return static_cast<uint32_t>(kind) << 12; }

// Attack lookups by piece kind, for generators that loop over one kind at a time.
inline Bitboard knight_lookup(const Position&, int sq) { return knight_attacks[sq]; }
inline Bitboard king_lookup(const Position&, int sq) { return king_attacks[sq]; }

// Moves of every piece in `pieces` onto the squares of `target`, each keyed by what it captures
// (an empty target square keys as no capture).
template <typename Attacks>
inline MoveEntry* piece_captures(Position& pos, MoveEntry* list, int code, Bitboard pieces, Attacks attacks,
                                 Bitboard target) {
    FOR_EACH_SQUARE(from, pieces) {
        FOR_EACH_SQUARE(to, attacks(pos, from) & target) {
            list = emit(list, capture_key_of(code, pos.board[to]), from, to);
        }
    }
    return list;
}
