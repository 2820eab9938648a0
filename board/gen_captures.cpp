/*
 * Lists one side's captures onto a target set, together with queen promotions and the knight
 * promotions that would give check. En passant comes first, then ordinary pawn and piece captures,
 * and last the pawns on the seventh rank. The high bits of a word rank the move, and the low bits
 * hold its kind, origin and destination. A zero word ends the list, and the returned pointer
 * stands on that zero, not past it. Pins are not tested here.
 */
#include "board/gen_common.h"
#include "board/movegen.h"

namespace {

// Promotion words of the capture generator (kind bits included).
constexpr uint32_t QUEEN_PUSH_WORD = 0xD8007000;
constexpr uint32_t KNIGHT_PUSH_WORD = 0xC2004000;
constexpr uint32_t QUEEN_CAPTURE_BONUS = 0x28000000;
constexpr uint32_t KNIGHT_CAPTURE_BONUS = 0x1A000000;

// Queen promotion, then the knight promotion when the knight would check from to.
template <Colour C> MoveEntry* capture_promotions(Position& pos, MoveEntry* list, int from, int to) {
    using S = Side<C>;
    const uint32_t key = capture_key_of(S::pawn, pos.board[to]);
    list = emit(list, (key + QUEEN_CAPTURE_BONUS) | kind_bits(MOVE_PROMOTE_QUEEN), from, to);
    if (knight_attacks[to] & pos.bitboards[S::enemy_king])
        list = emit(list, (key + KNIGHT_CAPTURE_BONUS) | kind_bits(MOVE_PROMOTE_KNIGHT), from, to);
    return list;
}

}  // namespace

template <Colour C> MoveEntry* gen_captures(Position& pos, MoveEntry* list, Bitboard target) {
    using S = Side<C>;
    PlyState* s = pos.cur_state;
    const Bitboard pawns = pos.bitboards[S::pawn];

    // Zero means no en passant, as square 0 can never be such a target. For White with ep 44 (e6),
    // beside is 36 (e5) and the capturing pawn stands on 37 or 35.
    if (const int ep = s->ep_square) {
        // The pawn on the higher file first, then the one on the lower file.
        const int beside = ep - S::push;
        // The destination of en passant is empty, so the key names the enemy pawn outright instead
        // of reading the board.
        const uint32_t key = capture_key_of(S::pawn, S::enemy_pawn) | kind_bits(MOVE_EN_PASSANT);
        if (file_of(ep) < 7 && pos.board[beside + 1] == S::pawn) list = emit(list, key, beside + 1, ep);
        if (file_of(ep) > 0 && pos.board[beside - 1] == S::pawn) list = emit(list, key, beside - 1, ep);
    }

    if (S::own_attacks(*s) & target) {
        const Bitboard capturers = pawns & ~S::seventh_rank;
        // Pawns on the a-file are masked off before the shift, or White's step of 7 would carry 24
        // (a4) round to 31 (h4).
        FOR_EACH_SQUARE(to, shift_squares(capturers & CAN_CAPTURE_TOWARD_A, S::capture_a) & target) {
            list = emit(list, capture_key_of(S::pawn, pos.board[to]), to - S::capture_a, to);
        }
        FOR_EACH_SQUARE(to, shift_squares(capturers & CAN_CAPTURE_TOWARD_H, S::capture_h) & target) {
            list = emit(list, capture_key_of(S::pawn, pos.board[to]), to - S::capture_h, to);
        }
        list = piece_captures(pos, list, S::knight, pos.bitboards[S::knight], knight_lookup, target);
        list = piece_captures(pos, list, S::light_bishop, own_bishops<C>(pos), bishop_attacks, target);
        list = piece_captures(pos, list, S::rook, pos.bitboards[S::rook], rook_attacks, target);
        list = piece_captures(pos, list, S::queen, pos.bitboards[S::queen], queen_attacks, target);
        // Enemy attacks are not masked out for the king here, so a capture of a defended piece is
        // listed too.
        list = piece_captures(pos, list, S::king, pos.bitboards[S::king], king_lookup, target);
    }

    // Queen promotions and checking knight promotions come here whatever the target holds.
    FOR_EACH_SQUARE(from, pawns & S::seventh_rank) {
        const int to = from + S::push;
        if (pos.board[to] == EMPTY) {
            list = emit(list, QUEEN_PUSH_WORD, from, to);
            if (knight_attacks[to] & pos.bitboards[S::enemy_king]) list = emit(list, KNIGHT_PUSH_WORD, from, to);
        }
        // Unlike the push above, a capturing promotion does need its destination in target.
        if (file_of(from) > 0 && (target & square_bit[from + S::capture_a]))
            list = capture_promotions<C>(pos, list, from, from + S::capture_a);
        if (file_of(from) < 7 && (target & square_bit[from + S::capture_h]))
            list = capture_promotions<C>(pos, list, from, from + S::capture_h);
    }

    *list = 0;
    return list;
}

template MoveEntry* gen_captures<WHITE>(Position&, MoveEntry*, Bitboard);
template MoveEntry* gen_captures<BLACK>(Position&, MoveEntry*, Bitboard);
