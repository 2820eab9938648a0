// Squares, piece codes, moves, list entries and bit helpers shared by the whole engine.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;
using PieceCode = uint8_t;
using Move = uint16_t;
using MoveEntry = uint32_t;
using PackedScore = int32_t;

// Square = rank * 8 + file, a1 = 0, h8 = 63.
enum Square : int {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
};

constexpr int file_of(int sq) { return sq & 7; }
constexpr int rank_of(int sq) { return sq >> 3; }

constexpr Bitboard DARK_SQUARES = 0xAA55AA55AA55AA55ULL;
constexpr Bitboard LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;

// Piece codes; black = white + BLACK_OFFSET. Index 0 and 8 of the bitboard array
// hold all white and all black pieces.
enum : PieceCode {
    EMPTY = 0,
    PAWN = 1,
    KNIGHT = 2,
    KING = 3,
    LIGHT_BISHOP = 4,
    DARK_BISHOP = 5,
    ROOK = 6,
    QUEEN = 7,
    BLACK_OFFSET = 8,
    BLACK_PAWN = 9,
    BLACK_KNIGHT = 10,
    BLACK_KING = 11,
    BLACK_LIGHT_BISHOP = 12,
    BLACK_DARK_BISHOP = 13,
    BLACK_ROOK = 14,
    BLACK_QUEEN = 15,
};
constexpr int ALL_WHITE = 0;
constexpr int ALL_BLACK = 8;

// Castling rights.
constexpr uint8_t CASTLE_WHITE_SHORT = 1;
constexpr uint8_t CASTLE_WHITE_LONG = 2;
constexpr uint8_t CASTLE_BLACK_SHORT = 4;
constexpr uint8_t CASTLE_BLACK_LONG = 8;

// Move word: bits 0-5 to, 6-11 from, 12-14 kind.
constexpr int MOVE_NORMAL = 0;
constexpr int MOVE_CASTLE = 1;
constexpr int MOVE_EN_PASSANT = 3;
constexpr int MOVE_PROMOTE_KNIGHT = 4;
constexpr int MOVE_PROMOTE_BISHOP = 5;
constexpr int MOVE_PROMOTE_ROOK = 6;
constexpr int MOVE_PROMOTE_QUEEN = 7;
constexpr uint32_t MOVE_MASK = 0x7FFF;
constexpr uint32_t MOVE_FLAG = 0x8000;

constexpr int move_to(uint32_t m) { return m & 63; }
constexpr int move_from(uint32_t m) { return (m >> 6) & 63; }
constexpr int move_kind(uint32_t m) { return (m >> 12) & 7; }
constexpr bool is_promotion(uint32_t m) { return (m & 0x4000) != 0; }
constexpr Move make_move_word(int from, int to, int kind = MOVE_NORMAL) {
    return static_cast<Move>((kind << 12) | (from << 6) | to);
}

// Material word: phase in bits 0-7, index in bits 8-30, invalid flag in bit 31.
constexpr uint32_t MATERIAL_INVALID = 0x80000000u;
constexpr uint32_t MATERIAL_INDEX_COUNT = 419904;
constexpr uint32_t material_index(uint32_t material) { return (material >> 8) & 0x7FFFF; }
constexpr int material_phase(uint32_t material) { return material & 0xFF; }

constexpr uint32_t MATERIAL_WEIGHTS[16] = {
    0,
    5184u * 256 + 0,   // pawn
    576u * 256 + 1,    // knight
    0,                 // king
    36u * 256 + 1,     // light bishop
    72u * 256 + 1,     // dark bishop
    4u * 256 + 3,      // rook
    1u * 256 + 6,      // queen
    0,
    46656u * 256 + 0,
    1728u * 256 + 1,
    0,
    144u * 256 + 1,
    288u * 256 + 1,
    12u * 256 + 3,
    2u * 256 + 6,
};

constexpr uint64_t PAWN_KEY_CONSTANT = 0x74D3C012A8BF965EULL;

// ---- bit helpers ----

inline int lowest_square(Bitboard b) { return __builtin_ctzll(b); }
inline int highest_square(Bitboard b) { return 63 - __builtin_clzll(b); }
inline Bitboard clear_lowest(Bitboard b) { return b & (b - 1); }
// Index of the highest set bit of a non-zero 32-bit value.
inline int bsr32(uint32_t x) { return 31 - __builtin_clz(x); }

#ifdef DUNMERE_POPCNT
inline int count_bits(Bitboard b) { return __builtin_popcountll(b); }
#else
inline int count_bits(Bitboard b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}
#endif

// Loop over the squares of a bitboard, lowest first.
#define FOR_EACH_SQUARE(sq, bits) \
    for (Bitboard bb_##sq = (bits); bb_##sq; bb_##sq = clear_lowest(bb_##sq)) \
        if (const int sq = lowest_square(bb_##sq); true)

// ---- packed scores ----

constexpr PackedScore pack_score(int opening, int endgame) {
    return static_cast<PackedScore>(static_cast<uint32_t>(opening) * 65536u + static_cast<uint32_t>(endgame));
}
constexpr int score_endgame(PackedScore s) { return static_cast<int16_t>(static_cast<uint32_t>(s) & 0xFFFF); }
constexpr int score_opening(PackedScore s) { return (s >> 16) + (score_endgame(s) < 0 ? 1 : 0); }
// Blend a packed score by the game phase 0..32, truncating toward zero.
constexpr int blend_score(PackedScore s, int phase) {
    return (score_opening(s) * phase + score_endgame(s) * (32 - phase)) / 32;
}

constexpr int MATE_SCORE = 30000;
