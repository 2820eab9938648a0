/*
 * Lists non-capturing moves in two ways, and sorts move lists. gen_quiets gives castling, pawn and
 * piece moves, and the promotions the capture generator leaves out, keyed by history and left
 * unsorted. gen_quiets_by_gain keeps just the moves whose stored gain reaches a threshold, without
 * castling or promotions, and sorts them before returning. Both read tables chosen by the
 * position's thread index and end the list with a zero word. sort_moves_excluding orders a list in
 * place while dropping up to three given moves.
 */
#include "board/gen_common.h"
#include "board/movegen.h"
#include "eval/positional_gain.h"
#include "search/history.h"

namespace {

// The 16-bit score fills the upper half of the word, so ordering follows history first: a score of
// 3 becomes 0x00030000, leaving the lower half for the move and its flag.
inline uint32_t history_key(const uint16_t (*history)[64], int code, int to) {
    return static_cast<uint32_t>(history[code][to]) << 16;
}

// Quiet moves of one piece kind; a move is flagged when its destination lies in checks.
template <typename Attacks>
inline MoveEntry* quiet_piece_moves(Position& pos, MoveEntry* list, const uint16_t (*history)[64], Bitboard pieces,
                                    Attacks attacks, Bitboard empty, Bitboard checks) {
    FOR_EACH_SQUARE(from, pieces) {
        // The code is read from the board because pieces may mix light and dark bishops, which
        // have separate history rows.
        const int code = pos.board[from];
        FOR_EACH_SQUARE(to, attacks(pos, from) & empty) {
            const uint32_t flag = (checks & square_bit[to]) ? MOVE_FLAG : 0;
            list = emit(list, history_key(history, code, to) | flag, from, to);
        }
    }
    return list;
}

// Rook and bishop promotions, preceded by the knight promotion when it does not check.
template <Colour C> MoveEntry* minor_promotions(Position& pos, MoveEntry* list, uint32_t key, int from, int to) {
    // A checking knight promotion is already listed by the capture generator, so emitting it here
    // as well would repeat it.
    if (!(knight_attacks[to] & pos.bitboards[Side<C>::enemy_king]))
        list = emit(list, key | kind_bits(MOVE_PROMOTE_KNIGHT), from, to);
    list = emit(list, key | kind_bits(MOVE_PROMOTE_ROOK), from, to);
    return emit(list, key | kind_bits(MOVE_PROMOTE_BISHOP), from, to);
}

template <typename Attacks>
inline MoveEntry* gain_piece_moves(Position& pos, MoveEntry* list, const int16_t (*gain)[4096], Bitboard pieces,
                                   Attacks attacks, Bitboard allowed, int threshold) {
    FOR_EACH_SQUARE(from, pieces) {
        const int code = pos.board[from];
        FOR_EACH_SQUARE(to, attacks(pos, from) & allowed) {
            // A row is indexed by origin and destination together: 12 to 28 (e2 to e4) reads entry
            // 12 * 64 + 28 = 796.
            const int g = gain[code][from * 64 + to];
            if (g >= threshold) list = emit(list, static_cast<uint32_t>(static_cast<uint16_t>(g)) << 16, from, to);
        }
    }
    return list;
}

}  // namespace

template <Colour C> MoveEntry* gen_quiets(Position& pos, MoveEntry* list) {
    using S = Side<C>;
    PlyState* s = pos.cur_state;
    const uint16_t (*history)[64] = history_table[pos.thread_index];
    const Bitboard empty = ~pos.occupied;
    const Bitboard enemy_attacks = S::enemy_attacks(*s);
    const int enemy_king = S::enemy_king_sq(pos);
    const int king = S::own_king_sq(pos);

    // The king's own square is not tested: quiet moves are only generated out of check.
    const int home = S::king_home;
    // The king crosses one square and lands on the next, so both must be empty and free of enemy
    // attack.
    if ((s->castling & S::castle_short) && !(pos.occupied & (square_bit[home + 1] | square_bit[home + 2])) &&
        !(enemy_attacks & (square_bit[home + 1] | square_bit[home + 2])))
        *list++ = S::castle_short_move | history_key(history, S::king, S::short_king_to);
    // On the long side the third square must be empty for the rook to pass, but it may be
    // attacked, since the king never crosses it. For White these are 3, 2 and 1 (d1, c1, b1).
    if ((s->castling & S::castle_long) &&
        !(pos.occupied & (square_bit[home - 1] | square_bit[home - 2] | square_bit[home - 3])) &&
        !(enemy_attacks & (square_bit[home - 1] | square_bit[home - 2])))
        *list++ = S::castle_long_move | history_key(history, S::king, S::long_king_to);

    const Bitboard pawns = pos.bitboards[S::pawn];
    const Bitboard pawn_checks = pawn_attackers_of<C>(enemy_king);
    // Pawns on the seventh rank are held back because their pushes are promotions, handled further
    // down.
    FOR_EACH_SQUARE(to, shift_squares(pawns & ~S::seventh_rank, S::push) & empty) {
        const int from = to - S::push;
        // The loop has already shown that the first square is empty, so just the second is tested.
        // The double push is listed before the single one.
        if ((S::second_rank & square_bit[from]) && (empty & square_bit[to + S::push])) {
            const int far = to + S::push;
            const uint32_t flag = (pawn_checks & square_bit[far]) ? MOVE_FLAG : 0;
            list = emit(list, history_key(history, S::pawn, far) | flag, from, far);
        }
        const uint32_t flag = (pawn_checks & square_bit[to]) ? MOVE_FLAG : 0;
        list = emit(list, history_key(history, S::pawn, to) | flag, from, to);
    }

    const Bitboard bishops = own_bishops<C>(pos), rooks = pos.bitboards[S::rook], queens = pos.bitboards[S::queen];
    // The lines are looked up from the enemy king's square, and just when a piece that could use
    // them exists; otherwise zero leaves nothing to flag.
    const Bitboard diagonal_checks = (bishops | queens) ? bishop_attacks(pos, enemy_king) : 0;
    const Bitboard straight_checks = (rooks | queens) ? rook_attacks(pos, enemy_king) : 0;
    list = quiet_piece_moves(pos, list, history, queens, queen_attacks, empty, diagonal_checks | straight_checks);
    list = quiet_piece_moves(pos, list, history, rooks, rook_attacks, empty, straight_checks);
    list = quiet_piece_moves(pos, list, history, bishops, bishop_attacks, empty, diagonal_checks);
    // A king never gives check by its own attack, so the check set is zero. A check it might
    // uncover is not flagged.
    list = quiet_piece_moves(pos, list, history, square_bit[king], king_lookup, empty & ~enemy_attacks, 0);
    list = quiet_piece_moves(pos, list, history, pos.bitboards[S::knight], knight_lookup, empty,
                             knight_attacks[enemy_king]);

    const Bitboard enemies = enemy_pieces<C>(pos);
    FOR_EACH_SQUARE(from, pawns & S::seventh_rank) {
        const int ahead = from + S::push;
        if (empty & square_bit[ahead])
            list = minor_promotions<C>(pos, list, history_key(history, S::pawn, ahead), from, ahead);
        // On an edge file one of these squares is meaningless, so the file test must come before
        // its use as an index.
        const int toward_a = from + S::capture_a, toward_h = from + S::capture_h;
        if (file_of(from) > 0 && (enemies & square_bit[toward_a]))
            list = minor_promotions<C>(pos, list, history_key(history, S::pawn, toward_a), from, toward_a);
        if (file_of(from) < 7 && (enemies & square_bit[toward_h]))
            list = minor_promotions<C>(pos, list, history_key(history, S::pawn, toward_h), from, toward_h);
    }

    *list = 0;
    return list;
}

template <Colour C> MoveEntry* gen_quiets_by_gain(Position& pos, MoveEntry* list, int threshold) {
    using S = Side<C>;
    // The list pointer advances with each move, so the beginning is kept for the sort at the end.
    MoveEntry* const start = list;
    const int16_t (*gain)[4096] = positional_gain[pos.thread_index];
    const Bitboard empty = ~pos.occupied;

    const Bitboard pawns = pos.bitboards[S::pawn];
    FOR_EACH_SQUARE(to, shift_squares(pawns & ~S::seventh_rank, S::push) & empty) {
        const int from = to - S::push;
        const int16_t* row = gain[S::pawn];
        if ((S::second_rank & square_bit[from]) && (empty & square_bit[to + S::push])) {
            const int far = to + S::push;
            if (row[from * 64 + far] >= threshold)
                list = emit(list, static_cast<uint32_t>(static_cast<uint16_t>(row[from * 64 + far])) << 16, from, far);
        }
        if (row[from * 64 + to] >= threshold)
            list = emit(list, static_cast<uint32_t>(static_cast<uint16_t>(row[from * 64 + to])) << 16, from, to);
    }
    list = gain_piece_moves(pos, list, gain, pos.bitboards[S::knight], knight_lookup, empty, threshold);
    list = gain_piece_moves(pos, list, gain, pos.bitboards[S::light_bishop], bishop_attacks, empty, threshold);
    list = gain_piece_moves(pos, list, gain, pos.bitboards[S::dark_bishop], bishop_attacks, empty, threshold);
    list = gain_piece_moves(pos, list, gain, pos.bitboards[S::rook], rook_attacks, empty, threshold);
    list = gain_piece_moves(pos, list, gain, pos.bitboards[S::queen], queen_attacks, empty, threshold);
    // As in gen_quiets, the king's destinations exclude squares under enemy attack.
    list = gain_piece_moves(pos, list, gain, pos.bitboards[S::king], king_lookup,
                            empty & ~S::enemy_attacks(*pos.cur_state), threshold);

    *list = 0;
    // Zeros exclude nothing here: a real move has different origin and destination squares, so its
    // move bits are never zero.
    sort_moves_excluding(start, list, 0, 0, 0);
    return list;
}

// The end argument points at the terminator, and that slot is written too, so it must belong to
// the list. The caller's end pointer is not updated; after exclusions the list stops at its first
// zero.
void sort_moves_excluding(MoveEntry* start, MoveEntry* end, uint32_t a, uint32_t b, uint32_t c) {
    // An empty list returns untouched, so its terminator must already be in place.
    if (end <= start) return;
    const auto excluded = [=](MoveEntry e) {
        // Masking off the key lets a move match whatever score it carries.
        const uint32_t m = e & MOVE_MASK;
        return m == a || m == b || m == c;
    };
    MoveEntry* kept = start;
    for (MoveEntry* p = start; p < end; ++p) {
        // The entry is copied first because the insertion may overwrite its slot. The kept run
        // never grows past p, so entries not yet read stay intact.
        const MoveEntry e = *p;
        if (excluded(e)) continue;
        // Insertion into the descending run [start, kept); equal words keep their order.
        MoveEntry* q = kept++;
        // With keys 5, 9, 7 and the middle move excluded, 5 is kept, then 7 shifts it right,
        // giving 7, 5.
        while (q > start && q[-1] < e) {
            *q = q[-1];
            --q;
        }
        *q = e;
    }
    // Clears the slots freed by exclusions as well as the terminator: in that example, indexes 2
    // and 3.
    for (MoveEntry* p = kept; p <= end; ++p) *p = 0;
}

// The template bodies live in this source file, so both colours are instantiated here for callers
// elsewhere to link against.
template MoveEntry* gen_quiets<WHITE>(Position&, MoveEntry*);
template MoveEntry* gen_quiets<BLACK>(Position&, MoveEntry*);
template MoveEntry* gen_quiets_by_gain<WHITE>(Position&, MoveEntry*, int);
template MoveEntry* gen_quiets_by_gain<BLACK>(Position&, MoveEntry*, int);
