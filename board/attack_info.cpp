/*
 * Rebuilds, from the board alone, the attacked squares of both sides, the pieces giving check and
 * the lone pieces between a slider and the enemy king. compute_attack_info first seeds the current
 * record with the king attacks, then piece_attacks adds knights and sliders for each colour, and
 * pawns come last as whole-board shifts. Later steps only OR into the record, so the seeding has
 * to come first. The piece found between slider and king may be of either colour.
 */
#include "board/attack_info.h"

#include "board/colour.h"
#include "board/tables.h"

namespace {

// Records the lone piece between one of our sliders on sq and the enemy king, if any:
// the slider's rays and the king's rays along the shared line both end on it.
template <Colour C> inline void record_xray(Position& pos, PlyState* s, int sq, Bitboard slider, Bitboard king) {
    // With bishop a1, king h8 and only e5 occupied between them, both rays end on e5 and x is that
    // one bit. With c3 and e5 occupied the rays stop short of each other and x is empty.
    const Bitboard x = slider & king;
    Side<C>::own_xray(*s) |= x;
    if (x) Side<C>::own_xray_source(pos)[lowest_square(x)] = static_cast<uint8_t>(sq);
}

template <Colour C> void piece_attacks(Position& pos, PlyState* s) {
    using S = Side<C>;
    const int ek = S::enemy_king_sq(pos);
    const Bitboard ek_bit = square_bit[ek];
    Bitboard& attacks = S::own_attacks(*s);
    Bitboard& checkers = S::enemy_checkers(*s);
    // The enemy king's own lines, looked up once and only when a slider stands on one.
    const Bitboard diagonal_sliders = (pos.bitboards[S::light_bishop] | pos.bitboards[S::dark_bishop] |
                                       pos.bitboards[S::queen]) & diagonal_rays[ek];
    const Bitboard straight_sliders = (pos.bitboards[S::rook] | pos.bitboards[S::queen]) & orthogonal_rays[ek];
    // Left at 0 when no slider shares a line with the king; record_xray is then not reached for
    // that kind of line, so the 0 is not used.
    const Bitboard king_diagonals = diagonal_sliders ? bishop_attacks(pos, ek) : 0;
    const Bitboard king_straights = straight_sliders ? rook_attacks(pos, ek) : 0;

    FOR_EACH_SQUARE(sq, pos.bitboards[S::knight]) {
        attacks |= knight_attacks[sq];
        if (knight_attacks[sq] & ek_bit) checkers |= square_bit[sq];
    }
    FOR_EACH_SQUARE(sq, pos.bitboards[S::light_bishop] | pos.bitboards[S::dark_bishop]) {
        const Bitboard a = bishop_attacks(pos, sq);
        attacks |= a;
        if (a & ek_bit)
            checkers |= square_bit[sq];
        else if (diagonal_rays[sq] & ek_bit)
            record_xray<C>(pos, s, sq, a, king_diagonals);
    }
    FOR_EACH_SQUARE(sq, pos.bitboards[S::rook]) {
        const Bitboard a = rook_attacks(pos, sq);
        attacks |= a;
        if (a & ek_bit)
            checkers |= square_bit[sq];
        else if (orthogonal_rays[sq] & ek_bit)
            record_xray<C>(pos, s, sq, a, king_straights);
    }
    FOR_EACH_SQUARE(sq, pos.bitboards[S::queen]) {
        const Bitboard d = bishop_attacks(pos, sq), o = rook_attacks(pos, sq);
        attacks |= d | o;
        // A direct check is tested first, so a checking queen records no x-ray. Otherwise the king
        // can lie on a diagonal or on a straight line of the queen, not on both.
        if ((d | o) & ek_bit)
            checkers |= square_bit[sq];
        else if (diagonal_rays[sq] & ek_bit)
            record_xray<C>(pos, s, sq, d, king_diagonals);
        else if (orthogonal_rays[sq] & ek_bit)
            record_xray<C>(pos, s, sq, o, king_straights);
    }
}

}  // namespace

void compute_attack_info(Position& pos) {
    PlyState* s = pos.cur_state;
    const int wk = pos.white_king_sq, bk = pos.black_king_sq;
    s->white_xray = 0;
    s->black_xray = 0;
    s->white_attacks = king_attacks[wk];
    // Adjacent kings mark each other as checkers, so a king that steps beside the other one shows
    // up as being in check.
    s->black_king_checkers = (king_attacks[wk] & square_bit[bk]) ? square_bit[wk] : 0;
    s->black_attacks = king_attacks[bk];
    s->white_king_checkers = (king_attacks[bk] & square_bit[wk]) ? square_bit[bk] : 0;

    piece_attacks<WHITE>(pos, s);
    piece_attacks<BLACK>(pos, s);

    const Bitboard wp = pos.bitboards[PAWN], bp = pos.bitboards[BLACK_PAWN];
    // The masks stop captures from wrapping round the board edge: e4 (28) gives d5 (35) and f5
    // (37), while an a-pawn is left out of the shift by 7. The h-file needs no mask on the top two
    // ranks, since h7 (55) shifted by 9 leaves the 64 bits.
    s->white_attacks |= ((wp & 0x00FEFEFEFEFEFEFEULL) << 7) | ((wp & 0xFFFF7F7F7F7F7F7FULL) << 9);
    // Attacks are looked up in reverse: the squares a black pawn on the king's square would attack
    // are those from which a white pawn attacks it. For a king on e8 these are d7 and f7.
    s->black_king_checkers |= pawn_attacks_black[bk] & wp;
    // Here the masks follow the shift and remove wrapped results: a5 (32) shifted by 9 lands on h3
    // (23), which the second mask drops.
    s->black_attacks |= ((bp >> 7) & 0x00FEFEFEFEFEFEFEULL) | ((bp >> 9) & 0x007F7F7F7F7F7F7FULL);
    s->white_king_checkers |= pawn_attacks_white[wk] & bp;
}
