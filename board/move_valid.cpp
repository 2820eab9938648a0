/*
 * Decides whether a move word from elsewhere, such as a hash move or killer, fits the current
 * position, since make_move does not check. It tests the two squares first, then the move kind and
 * the piece's way of moving. King moves and castling read the enemy attacks of the current record,
 * so those must be filled beforehand. A true result does not promise legality: a move by another
 * piece that exposes its own king is not detected.
 */
#include "board/move_valid.h"

#include "board/gen_common.h"

template <Colour C> bool is_move_valid(Position& pos, uint32_t m) {
    using S = Side<C>;
    PlyState* s = pos.cur_state;
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    const int piece = pos.board[from];
    const int victim = pos.board[to];

    if (piece == EMPTY || (own_pieces<C>(pos) & square_bit[from]) == 0) return false;
    if ((own_pieces<C>(pos) & square_bit[to]) || victim == S::enemy_king) return false;

    if (piece == S::pawn) {
        if ((S::last_rank & square_bit[to]) != 0) {
            if (kind < MOVE_PROMOTE_KNIGHT) return false;
        } else if (kind != MOVE_NORMAL && kind != MOVE_EN_PASSANT) {
            return false;  // a promotion kind off the last rank would corrupt the board when made
        }
        // A capture must follow the pawn's own diagonals; square differences alone would wrap around the edge.
        const bool diagonal = (pawn_attacks_from<C>(from) & square_bit[to]) != 0;
        if (kind == MOVE_EN_PASSANT) {
            // Only a real en-passant capture may carry the kind.
            return diagonal && s->ep_square != 0 && to == s->ep_square;
        }
        // A plain diagonal move needs an enemy piece to take; onto the en-passant square it is
        // refused unless it carries that kind.
        if (diagonal) return (enemy_pieces<C>(pos) & square_bit[to]) != 0;
        if (from == to - S::push) return victim == EMPTY;
        // Both the destination and the square passed over must be empty.
        if (from == to - 2 * S::push && (S::second_rank & square_bit[from]))
            return victim == EMPTY && pos.board[from + S::push] == EMPTY;
        return false;
    }

    // Every other piece moves with a plain kind, or castles with the king.
    if (kind == MOVE_EN_PASSANT || kind >= MOVE_PROMOTE_KNIGHT) return false;
    if (kind == MOVE_CASTLE) {
        if (piece != S::king || from != S::king_home) return false;
        const Bitboard attacked = S::enemy_attacks(*s);
        const int home = S::king_home;
        if (to == S::short_king_to)
            return (s->castling & S::castle_short) && pos.board[home + 1] == EMPTY && pos.board[home + 2] == EMPTY &&
                   !(attacked & (square_bit[home + 1] | square_bit[home + 2]));
        // The third square from home must be empty for the rook to pass, but it may be attacked,
        // as the king never crosses it.
        if (to == S::long_king_to)
            return (s->castling & S::castle_long) && pos.board[home - 1] == EMPTY && pos.board[home - 2] == EMPTY &&
                   pos.board[home - 3] == EMPTY && !(attacked & (square_bit[home - 1] | square_bit[home - 2]));
        return false;
    }

    // Own pieces on the target were refused above, so membership in the attack set is enough for
    // both captures and quiet moves.
    const Bitboard target = square_bit[to];
    if (piece == S::knight) return (knight_attacks[from] & target) != 0;
    if (piece == S::light_bishop || piece == S::dark_bishop) return (bishop_attacks(pos, from) & target) != 0;
    if (piece == S::rook) return (rook_attacks(pos, from) & target) != 0;
    if (piece == S::queen) return (queen_attacks(pos, from) & target) != 0;
    if (piece == S::king) return (king_attacks[from] & target & ~S::enemy_attacks(*s)) != 0;
    return false;
}

template bool is_move_valid<WHITE>(Position&, uint32_t);
template bool is_move_valid<BLACK>(Position&, uint32_t);
