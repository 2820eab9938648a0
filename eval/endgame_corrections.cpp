#include "eval/endgame_corrections.h"

#include <cstdlib>

#include "board/colour.h"
#include "board/tables.h"
#include "eval/material_table.h"

namespace {

int distance_to_corners(int king, int corner_a, int corner_b, int& min_short) {
    int min_long = 99;
    min_short = 99;
    for (const int corner : {corner_a, corner_b}) {
        const int df = std::abs(file_of(king) - file_of(corner)), dr = std::abs(rank_of(king) - rank_of(corner));
        min_long = std::min(min_long, std::max(df, dr));
        min_short = std::min(min_short, std::min(df, dr));
    }
    return min_long;
}

// Bishop and knight against the bare king: drive the weak king to a corner of the bishop's colour.
int corner_drive(const Position& pos, int v) {
    const bool white_strong = v > 0;
    const bool light = pos.bitboards[white_strong ? LIGHT_BISHOP : BLACK_LIGHT_BISHOP] != 0;
    const int weak_king = white_strong ? pos.black_king_sq : pos.white_king_sq;
    int short_side;
    const int long_side = light ? distance_to_corners(weak_king, A8, H1, short_side)
                                : distance_to_corners(weak_king, A1, H8, short_side);
    const int correction = 20 * long_side + 10 * short_side;
    return v > 0 ? v - correction : v + correction;
}

bool guards(int king, int sq) { return king == sq || (king_attacks[king] & square_bit[sq]); }

// Stalemate pattern and corner draws of the side C that is ahead.
template <Colour C> int drawish_endings(Position& pos, int v, uint8_t flags) {
    using S = Side<C>;
    using E = Side<S::them>;
    PlyState& s = *pos.cur_state;
    const bool defender_to_move = (pos.white_to_move != 0) == (C == BLACK);
    const Bitboard defender_pawns = pos.bitboards[S::enemy_pawn];
    const int defender_king = S::enemy_king_sq(pos);
    // The defender has only its king and blocked pawns, and its king can go nowhere.
    if (defender_to_move && pos.bitboards[S::enemy_all] == (defender_pawns | square_bit[defender_king])) {
        const Bitboard ahead = E::push > 0 ? defender_pawns << 8 : defender_pawns >> 8;
        if ((ahead & ~pos.occupied) == 0 && (king_attacks[defender_king] & ~S::own_attacks(s)) == 0 &&
            E::own_checkers(s) == 0)
            return 0;
    }
    if (!(flags & (C == WHITE ? MAT_WHITE_DRAW_TEST : MAT_BLACK_DRAW_TEST))) return v;

    const Bitboard pawns = pos.bitboards[S::pawn];
    // Corners ahead of the strong side, seen from its own side of the board.
    const int a_corner = C == WHITE ? A8 : A1, h_corner = C == WHITE ? H8 : H1;
    const int a_seventh = C == WHITE ? A7 : A2, h_seventh = C == WHITE ? H7 : H2;
    const int a_fifth = C == WHITE ? A5 : A4, h_fifth = C == WHITE ? H5 : H4;
    const Bitboard a_fortress = C == WHITE ? square_bit[A6] | square_bit[B7] : square_bit[A3] | square_bit[B2];
    const Bitboard h_fortress = C == WHITE ? square_bit[H6] | square_bit[G7] : square_bit[H3] | square_bit[G2];
    // The bishop that does not control the h-corner: light for white, dark for black (h8 is dark, h1 light).
    const int wrong_h_bishop = C == WHITE ? S::light_bishop : S::dark_bishop;
    const int wrong_a_bishop = C == WHITE ? S::dark_bishop : S::light_bishop;

    if (pos.bitboards[S::knight]) {
        if (pawns == square_bit[a_seventh] && guards(defender_king, a_corner)) v = 0;
        if (pawns == square_bit[h_seventh] && guards(defender_king, h_corner)) v = 0;
    } else if (pos.bitboards[wrong_h_bishop]) {
        if (!(pawns & ~FILE_MASK[7]) && guards(defender_king, h_corner) &&
            (!(pawns & square_bit[h_fifth]) || defender_pawns != h_fortress))
            v = 0;
    } else if (pos.bitboards[wrong_a_bishop]) {
        if (!(pawns & ~FILE_MASK[0]) && guards(defender_king, a_corner) &&
            (!(pawns & square_bit[a_fifth]) || defender_pawns != a_fortress))
            v = 0;
    }
    if (!pawns) v = 0;
    return v;
}

}  // namespace

int apply_endgame_corrections(Position& pos, int v) {
    const PlyState& s = *pos.cur_state;
    if (s.material_flags & MAT_KBNK) v = corner_drive(pos, v);
    // Toward the fifty-move rule; the factor stops at zero for clocks a FEN may set beyond 113.
    if (s.rev_plies > 50) v = v * std::max(0, 114 - s.rev_plies) / 64;
    return v > 0 ? drawish_endings<WHITE>(pos, v, s.material_flags) : drawish_endings<BLACK>(pos, v, s.material_flags);
}
