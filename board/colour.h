// What changes between the two colours. Every routine that depends on the side
// to move is written once as a template on the colour and reads these traits.
#pragma once

#include "board/position.h"

enum Colour { WHITE, BLACK };

template <Colour C> struct Side;

template <> struct Side<WHITE> {
    static constexpr Colour us = WHITE;
    static constexpr Colour them = BLACK;
    // own piece codes
    static constexpr int pawn = PAWN, knight = KNIGHT, king = KING, light_bishop = LIGHT_BISHOP,
                         dark_bishop = DARK_BISHOP, rook = ROOK, queen = QUEEN;
    // enemy piece codes
    static constexpr int enemy_pawn = BLACK_PAWN, enemy_knight = BLACK_KNIGHT, enemy_king = BLACK_KING,
                         enemy_light_bishop = BLACK_LIGHT_BISHOP, enemy_dark_bishop = BLACK_DARK_BISHOP,
                         enemy_rook = BLACK_ROOK, enemy_queen = BLACK_QUEEN;
    static constexpr int own_all = ALL_WHITE, enemy_all = ALL_BLACK;
    static constexpr int code_offset = 0;  // added to a white code to get our code
    static constexpr int push = 8;         // square step of a pawn push
    static constexpr int capture_a = 7;    // pawn capture toward the a-file
    static constexpr int capture_h = 9;    // pawn capture toward the h-file
    static constexpr Bitboard second_rank = 0x000000000000FF00ULL;   // double-push source
    static constexpr Bitboard seventh_rank = 0x00FF000000000000ULL;  // promotion source
    static constexpr Bitboard last_rank = 0xFF00000000000000ULL;
    static constexpr int ep_capturer_half = 0;    // EP_CAPTURER_MASK row for our double pushes
    static constexpr int capture_key_half = 0;    // 0 or 128 into capture_key
    static constexpr uint8_t castle_short = CASTLE_WHITE_SHORT, castle_long = CASTLE_WHITE_LONG;
    static constexpr Move castle_short_move = 0x1106, castle_long_move = 0x1102;
    static constexpr int king_home = E1, short_king_to = G1, long_king_to = C1;
    static constexpr int is_white = 1;

    static int own_king_sq(const Position& p) { return p.white_king_sq; }
    static int enemy_king_sq(const Position& p) { return p.black_king_sq; }
    static Bitboard& own_attacks(PlyState& s) { return s.white_attacks; }
    static Bitboard& enemy_attacks(PlyState& s) { return s.black_attacks; }
    // checkers of our own king / of the enemy king
    static Bitboard& own_checkers(PlyState& s) { return s.white_king_checkers; }
    static Bitboard& enemy_checkers(PlyState& s) { return s.black_king_checkers; }
    // pieces standing alone between one of our sliders and the enemy king
    static Bitboard& own_xray(PlyState& s) { return s.white_xray; }
    static Bitboard& enemy_xray(PlyState& s) { return s.black_xray; }
    static uint8_t* own_xray_source(Position& p) { return p.white_xray_source; }
    static uint8_t* enemy_xray_source(Position& p) { return p.black_xray_source; }
};

template <> struct Side<BLACK> {
    static constexpr Colour us = BLACK;
    static constexpr Colour them = WHITE;
    static constexpr int pawn = BLACK_PAWN, knight = BLACK_KNIGHT, king = BLACK_KING,
                         light_bishop = BLACK_LIGHT_BISHOP, dark_bishop = BLACK_DARK_BISHOP, rook = BLACK_ROOK,
                         queen = BLACK_QUEEN;
    static constexpr int enemy_pawn = PAWN, enemy_knight = KNIGHT, enemy_king = KING,
                         enemy_light_bishop = LIGHT_BISHOP, enemy_dark_bishop = DARK_BISHOP, enemy_rook = ROOK,
                         enemy_queen = QUEEN;
    static constexpr int own_all = ALL_BLACK, enemy_all = ALL_WHITE;
    static constexpr int code_offset = 8;
    static constexpr int push = -8;
    static constexpr int capture_a = -9;
    static constexpr int capture_h = -7;
    static constexpr Bitboard second_rank = 0x00FF000000000000ULL;
    static constexpr Bitboard seventh_rank = 0x000000000000FF00ULL;
    static constexpr Bitboard last_rank = 0x00000000000000FFULL;
    static constexpr int ep_capturer_half = 1;
    static constexpr int capture_key_half = 128;
    static constexpr uint8_t castle_short = CASTLE_BLACK_SHORT, castle_long = CASTLE_BLACK_LONG;
    static constexpr Move castle_short_move = 0x1F3E, castle_long_move = 0x1F3A;
    static constexpr int king_home = E8, short_king_to = G8, long_king_to = C8;
    static constexpr int is_white = 0;

    static int own_king_sq(const Position& p) { return p.black_king_sq; }
    static int enemy_king_sq(const Position& p) { return p.white_king_sq; }
    static Bitboard& own_attacks(PlyState& s) { return s.black_attacks; }
    static Bitboard& enemy_attacks(PlyState& s) { return s.white_attacks; }
    static Bitboard& own_checkers(PlyState& s) { return s.black_king_checkers; }
    static Bitboard& enemy_checkers(PlyState& s) { return s.white_king_checkers; }
    static Bitboard& own_xray(PlyState& s) { return s.black_xray; }
    static Bitboard& enemy_xray(PlyState& s) { return s.white_xray; }
    static uint8_t* own_xray_source(Position& p) { return p.black_xray_source; }
    static uint8_t* enemy_xray_source(Position& p) { return p.white_xray_source; }
};
