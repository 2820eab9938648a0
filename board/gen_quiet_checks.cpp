/*
 * Lists moves that check the enemy king, for use where only checks are wanted beyond the excluded
 * squares. Discovered checks come first, then pawn captures, direct checks by pieces, and pawn
 * pushes. The first two groups go in without an exchange test, while the last two must pass
 * passes_see. Because the groups are gathered separately, a move that checks both directly and by
 * discovery can be listed twice. Promotions are left out throughout, and a zero word ends the
 * list.
 */
#include "board/gen_common.h"
#include "board/movegen.h"
#include "board/see.h"

namespace {

template <typename Attacks>
inline MoveEntry* plain_moves(Position& pos, MoveEntry* list, int from, Attacks attacks, Bitboard allowed) {
    FOR_EACH_SQUARE(to, attacks(pos, from) & allowed) { list = emit(list, 0, from, to); }
    return list;
}

// Moves of our pieces that stand alone between one of our sliders and the enemy king.
template <Colour C> MoveEntry* discovered_checks(Position& pos, MoveEntry* list, Bitboard allowed) {
    using S = Side<C>;
    PlyState* s = pos.cur_state;
    const int enemy_king = S::enemy_king_sq(pos);
    const Bitboard enemies = enemy_pieces<C>(pos);
    FOR_EACH_SQUARE(from, S::own_xray(*s) & own_pieces<C>(pos)) {
        const int code = pos.board[from];
        if (code == S::pawn) {
            // A pawn about to promote moves only by promotions, which other generators produce.
            if (S::seventh_rank & square_bit[from]) continue;
            // On the enemy king's own file a push would stay on the shielded line and uncover
            // nothing, so just the captures below are tried there.
            if (file_of(from) != file_of(enemy_king)) {
                const int ahead = from + S::push;
                if (pos.board[ahead] == EMPTY) {
                    list = emit(list, 0, from, ahead);
                    if ((S::second_rank & square_bit[from]) && pos.board[ahead + S::push] == EMPTY)
                        list = emit(list, 0, from, ahead + S::push);
                }
            }
            if (file_of(from) < 7 && (enemies & allowed & square_bit[from + S::capture_h]))
                list = emit(list, 0, from, from + S::capture_h);
            if (file_of(from) > 0 && (enemies & allowed & square_bit[from + S::capture_a]))
                list = emit(list, 0, from, from + S::capture_a);
        } else if (code == S::knight) {
            // A knight's jump never stays on the same rank, file or diagonal, so any destination
            // uncovers the slider.
            list = plain_moves(pos, list, from, knight_lookup, allowed);
        } else if (code == S::light_bishop || code == S::dark_bishop) {
            // A bishop alone on a diagonal to the king would already be checking, so this one
            // shields a rank or file, and each of its moves leaves that line. The rook below is
            // the mirror case.
            list = plain_moves(pos, list, from, bishop_attacks, allowed);
        } else if (code == S::rook) {
            list = plain_moves(pos, list, from, rook_attacks, allowed);
        } else if (code == S::king) {
            // The king must leave the line on which it shields the enemy king.
            const Bitboard off_line = (orthogonal_rays[enemy_king] & square_bit[from]) ? not_orthogonal_rays[enemy_king]
                                                                                        : not_diagonal_rays[enemy_king];
            // With our king on e2 and theirs on e8, a step to e3 keeps the file shut, so off_line
            // removes it. Attacked squares go too, as a king may not step into check.
            list = plain_moves(pos, list, from, king_lookup, allowed & ~S::enemy_attacks(*s) & off_line);
        }
        // A queen between a slider and the enemy king would check along that line already.
    }
    return list;
}

template <Colour C, typename Attacks>
inline MoveEntry* direct_piece_checks(Position& pos, MoveEntry* list, Bitboard pieces, Attacks attacks,
                                      Bitboard king_lines, Bitboard allowed, Bitboard unsafe) {
    FOR_EACH_SQUARE(from, pieces) {
        // king_lines are the squares this kind of piece would reach from the enemy king's square;
        // attacks run both ways, so a piece landing there gives check. The cheap unsafe mask is
        // applied before the costlier exchange test. Enemy pieces stay in allowed, so captures are
        // found as well.
        FOR_EACH_SQUARE(to, attacks(pos, from) & king_lines & allowed & ~unsafe) {
            const Move m = make_move_word(from, to);
            if (passes_see<C>(pos, m)) *list++ = m;
        }
    }
    return list;
}

}  // namespace

template <Colour C> MoveEntry* gen_quiet_checks(Position& pos, MoveEntry* list, Bitboard excluded) {
    using S = Side<C>;
    PlyState* s = pos.cur_state;
    const int enemy_king = S::enemy_king_sq(pos);
    const Bitboard allowed = ~own_pieces<C>(pos) & ~excluded;
    const Bitboard enemies = enemy_pieces<C>(pos);
    const Bitboard pawns = pos.bitboards[S::pawn];

    list = discovered_checks<C>(pos, list, allowed);

    // Pawn captures that check, toward the a-file first; no exchange test.
    const Bitboard pawn_targets = enemies & allowed & pawn_attackers_of<C>(enemy_king) & ~S::last_rank;
    // Shifting all the pawns at once and keeping the checking squares gives the destinations;
    // stepping back by the same amount recovers each origin.
    FOR_EACH_SQUARE(to, shift_squares(pawns & CAN_CAPTURE_TOWARD_A, S::capture_a) & pawn_targets) {
        list = emit(list, 0, to - S::capture_a, to);
    }
    FOR_EACH_SQUARE(to, shift_squares(pawns & CAN_CAPTURE_TOWARD_H, S::capture_h) & pawn_targets) {
        list = emit(list, 0, to - S::capture_h, to);
    }

    // Squares covered by an enemy pawn or knight that is not pinned by us.
    const Bitboard free_enemies = ~S::own_xray(*s);
    Bitboard pawn_covered = 0, knight_covered = 0;
    FOR_EACH_SQUARE(sq, pos.bitboards[S::enemy_pawn] & free_enemies) { pawn_covered |= pawn_attacks_from<S::them>(sq); }
    FOR_EACH_SQUARE(sq, pos.bitboards[S::enemy_knight] & free_enemies) { knight_covered |= knight_attacks[sq]; }

    const Bitboard diagonal_lines = bishop_attacks(pos, enemy_king), straight_lines = rook_attacks(pos, enemy_king);
    list = direct_piece_checks<C>(pos, list, pos.bitboards[S::queen], queen_attacks, diagonal_lines | straight_lines,
                                  allowed, pawn_covered | knight_covered);
    list = direct_piece_checks<C>(pos, list, pos.bitboards[S::rook], rook_attacks, straight_lines, allowed,
                                  pawn_covered | knight_covered);
    // Bishops and knights may still go to squares covered by an enemy knight, since that trade is
    // about even; the exchange test decides.
    list = direct_piece_checks<C>(pos, list, own_bishops<C>(pos), bishop_attacks, diagonal_lines, allowed,
                                  pawn_covered);
    list = direct_piece_checks<C>(pos, list, pos.bitboards[S::knight], knight_lookup, knight_attacks[enemy_king],
                                  allowed, pawn_covered);

    // Pawn pushes onto the two squares diagonally in front of the enemy king, h-file side first.
    const int king_rank = rank_of(enemy_king);
    // The pawn starts two ranks short of the king and cannot stand on its own first rank. For
    // White the start rank is king_rank - 2, which must be at least 1; Black mirrors this.
    const bool push_rank_ok = C == WHITE ? king_rank >= 3 : king_rank <= 4;
    // A double push by White ends on rank index 3, so it checks a king on rank 4; for Black the
    // ranks are 4 and 3.
    const bool double_rank = C == WHITE ? king_rank == 4 : king_rank == 3;
    if (push_rank_ok) {
        const Bitboard supporters = pos.bitboards[S::rook] | pos.bitboards[S::queen];
        const int squares[2] = {enemy_king - S::push + 1, enemy_king - S::push - 1};
        // Without this test a king on 63 (h8) would give White the square 56 (a8), on the opposite
        // edge.
        const bool exists[2] = {file_of(enemy_king) < 7, file_of(enemy_king) > 0};
        for (int i = 0; i < 2; ++i) {
            if (!exists[i]) continue;
            const int target = squares[i];
            if (pos.occupied & square_bit[target]) continue;
            int from = target - S::push;
            if (!(pawns & square_bit[from])) {
                // With the king on 35 (d5) and target 28 (e4), White looks on 20 (e3) first. If
                // that square is empty, the pawn may come from 12 (e2).
                if (!double_rank || pos.board[from] != EMPTY) continue;
                from -= S::push;
                if (!(pawns & square_bit[from])) continue;
            }
            // A rook or queen behind the pawn does not attack target yet because the pawn blocks
            // it, so the pawn's file is looked at separately.
            const bool supported = (S::own_attacks(*s) & square_bit[target]) || (file_line(pos, from) & supporters);
            const Move m = make_move_word(from, target);
            if (supported && passes_see<C>(pos, m)) *list++ = m;
        }
    }

    *list = 0;
    return list;
}

template MoveEntry* gen_quiet_checks<WHITE>(Position&, MoveEntry*, Bitboard);
template MoveEntry* gen_quiet_checks<BLACK>(Position&, MoveEntry*, Bitboard);
