/*
 * Lists replies to check, limited to the target squares. King steps come first; with two checkers
 * they are the whole list, since one capture or block cannot answer both. With a single checker,
 * the other pieces may land on its square or on a square between it and the king. Pawns are
 * handled before the knights and sliders, and a zero word ends the list on each way out. Pins are
 * not tested here.
 */
#include "board/gen_common.h"
#include "board/movegen.h"

namespace {

constexpr uint32_t QUEEN_CAPTURE_BONUS = 0x20000000;
constexpr uint32_t PUSH_WORD = 0x06008000;  // a pawn move to an empty square, flagged as interposition

// A pawn move onto the last rank: the queen with its key, then knight, rook and bishop unkeyed.
inline MoveEntry* promotions(MoveEntry* list, uint32_t queen_word, int from, int to) {
    // The kind is OR-ed into the word, so a PUSH_WORD passed in keeps its key and flag on the
    // queen move, while the other three promotions start from zero.
    list = emit(list, queen_word | kind_bits(MOVE_PROMOTE_QUEEN), from, to);
    list = emit(list, kind_bits(MOVE_PROMOTE_KNIGHT), from, to);
    list = emit(list, kind_bits(MOVE_PROMOTE_ROOK), from, to);
    return emit(list, kind_bits(MOVE_PROMOTE_BISHOP), from, to);
}

template <Colour C> MoveEntry* pawn_capture(Position& pos, MoveEntry* list, int from, int to) {
    using S = Side<C>;
    const uint32_t key = capture_key_of(S::pawn, pos.board[to]);
    if (S::last_rank & square_bit[to]) return promotions(list, key + QUEEN_CAPTURE_BONUS, from, to);
    return emit(list, key, from, to);
}

}  // namespace

template <Colour C> MoveEntry* gen_evasions(Position& pos, MoveEntry* list, Bitboard target) {
    using S = Side<C>;
    PlyState* s = pos.cur_state;
    const int king = S::own_king_sq(pos);
    const Bitboard checkers = S::own_checkers(*s);
    // The side to move must be in check: with no checker there is no lowest square to index the
    // tables with.
    const int first = lowest_square(checkers);

    // A pawn checks from a diagonal neighbour, so the king may also step away along that diagonal.
    Bitboard steps = king_evasion_mask[king][first];
    if (pos.board[first] == S::enemy_pawn) steps |= king_attacks[king];
    steps &= ~S::enemy_attacks(*s) & ~own_pieces<C>(pos) & target;

    // The king has to escape both lines at once, so the second mask narrows the first. A pawn has
    // no line behind it and narrows nothing.
    if (const Bitboard others = clear_lowest(checkers)) {
        const int second = lowest_square(others);
        if (pos.board[second] != S::enemy_pawn) steps &= king_evasion_mask[king][second];
        FOR_EACH_SQUARE(to, steps) { list = emit(list, capture_key_of(S::king, pos.board[to]), king, to); }
        *list = 0;
        return list;
    }
    FOR_EACH_SQUARE(to, steps) { list = emit(list, capture_key_of(S::king, pos.board[to]), king, to); }

    // Every move below must land in this set. It becomes empty when target holds neither the
    // checker's square nor a blocking square.
    const Bitboard blocks = target & checker_and_between[king][first];
    if (!blocks) {
        *list = 0;
        return list;
    }
    const Bitboard pawns = pos.bitboards[S::pawn];

    // Pawn captures of the checker: the pawn on the lower file first.
    if (blocks & square_bit[first]) {
        FOR_EACH_SQUARE(from, pawn_attackers_of<C>(first) & pawns) { list = pawn_capture<C>(pos, list, from, first); }
    }

    // En passant only when the double-pushed pawn is the checker: it cannot block a line.
    if (const int ep = s->ep_square; ep && (blocks & square_bit[ep - S::push])) {
        const int beside = ep - S::push;
        const uint32_t key = capture_key_of(S::pawn, S::enemy_pawn) | kind_bits(MOVE_EN_PASSANT);
        if (file_of(ep) > 0 && pos.board[beside - 1] == S::pawn) list = emit(list, key, beside - 1, ep);
        if (file_of(ep) < 7 && pos.board[beside + 1] == S::pawn) list = emit(list, key, beside + 1, ep);
    }

    // Removing the enemy pieces drops the checker's own square, which a pawn push cannot capture.
    const Bitboard empty_blocks = blocks & ~enemy_pieces<C>(pos);
    FOR_EACH_SQUARE(to, shift_squares(pawns, S::push) & empty_blocks) {
        const int from = to - S::push;
        if (S::last_rank & square_bit[to])
            list = promotions(list, PUSH_WORD, from, to);
        else
            list = emit(list, PUSH_WORD, from, to);
    }
    // Shifting the empty squares back one push keeps the pawns whose first step is free. For
    // White, the pawn on 12 (e2) needs 20 (e3) empty, and then 28 (e4) must be a blocking square.
    const Bitboard double_sources = pawns & S::second_rank & shift_squares(~pos.occupied, -S::push);
    FOR_EACH_SQUARE(to, shift_squares(double_sources, 2 * S::push) & empty_blocks) {
        list = emit(list, PUSH_WORD, to - 2 * S::push, to);
    }

    // The set still holds the checker's square, so these calls yield both captures and blocks. The
    // king is left out because its steps are already listed.
    list = piece_captures(pos, list, S::knight, pos.bitboards[S::knight], knight_lookup, blocks);
    list = piece_captures(pos, list, S::light_bishop, own_bishops<C>(pos), bishop_attacks, blocks);
    list = piece_captures(pos, list, S::rook, pos.bitboards[S::rook], rook_attacks, blocks);
    list = piece_captures(pos, list, S::queen, pos.bitboards[S::queen], queen_attacks, blocks);

    *list = 0;
    return list;
}

template MoveEntry* gen_evasions<WHITE>(Position&, MoveEntry*, Bitboard);
template MoveEntry* gen_evasions<BLACK>(Position&, MoveEntry*, Bitboard);
