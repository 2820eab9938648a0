// Kings and pawns only: the scaled pawn score, the race of unstoppable passers, the rook-pawn
// corner draws and the exact king-and-pawn-against-king result.
#include "eval/pawn_endgame.h"

#include <algorithm>

#include "eval/kpk_bitbase.h"
#include "eval/material_table.h"
#include "eval/pawn_masks.h"

namespace {

// A won race is worth RACE_STEP × (relative rank of the leading passer + 3).
constexpr int RACE_STEP = 50;
constexpr int RACE_RANK_OFFSET = 3;
// A won king-and-pawn ending, plus the pawn's progress.
constexpr int KPK_WIN = 250;
constexpr int KPK_WIN_PER_RANK = 75;

// Highest relative rank among the passers of colour P that no king can catch: escorted by
// their own king, or clear ahead with the enemy king outside the pawn's square (one square
// further out when the enemy king has the move).
template <Colour P, bool enemy_has_tempo> int unstoppable_rank(const Position& pos, uint8_t passed_files) {
    using S = Side<P>;
    const Bitboard pawns = pos.bitboards[S::pawn];
    const Bitboard own_king = pos.bitboards[S::king], enemy_king = pos.bitboards[S::enemy_king];
    int best = 0;
    for (unsigned files = passed_files; files; files &= files - 1) {
        const Bitboard on_file = pawns & FILE_MASK[__builtin_ctz(files)];
        const int x = S::is_white ? highest_square(on_file) : lowest_square(on_file);
        const Bitboard out_of_reach = enemy_has_tempo ? beyond_square_margin<P>(x) : beyond_square<P>(x);
        const bool clear_ahead = !(file_ahead<P>(x) & pos.bitboards[S::own_all]);
        if ((escort_zone<P>(x) & own_king) || (clear_ahead && (out_of_reach & enemy_king)))
            best = std::max(best, relative_rank<P>(x));
    }
    return best;
}

// All of P's pawns on one rook file, and the defending king on that file's promotion corner
// or next to it: the lone rook pawn cannot be forced through.
template <Colour P> bool rook_pawn_corner_draw(const Position& pos) {
    using S = Side<P>;
    const Bitboard pawns = pos.bitboards[S::pawn], defender = pos.bitboards[S::enemy_king];
    const int a_corner = lowest_square(S::last_rank), h_corner = a_corner + 7;
    if (!(pawns & ~FILE_MASK[7]) && ((king_attacks[h_corner] | square_bit[h_corner]) & defender)) return true;
    if (!(pawns & ~FILE_MASK[0]) && ((king_attacks[a_corner] | square_bit[a_corner]) & defender)) return true;
    return false;
}

// The value, from the side to move's view, of a position in which colour P is ahead: the
// corner draws, then with one pawn alone the table's verdict.
template <Colour P> int settle_ending_ahead(const Position& pos, int value, bool p_to_move) {
    using S = Side<P>;
    const PlyState* st = pos.cur_state;
    if (rook_pawn_corner_draw<P>(pos)) return 0;
    if ((st->material_flags & MAT_ENDING_MASK) != MAT_KPK) return value;
    // The table holds a white pawn; a black one is looked up with the board turned.
    const int turn = S::is_white ? 0 : 63;
    const int pawn = lowest_square(pos.bitboards[S::pawn]);
    if (!kpk_wins(S::own_king_sq(pos) ^ turn, S::enemy_king_sq(pos) ^ turn, pawn ^ turn, p_to_move ? 0 : 1))
        return 0;
    const int psq_endgame = S::is_white ? score_endgame(st->psq) : -score_endgame(st->psq);
    const int win = KPK_WIN + KPK_WIN_PER_RANK * relative_rank<P>(pawn) + psq_endgame;
    return p_to_move ? win : -win;
}

}  // namespace

template <Colour C>
void evaluate_pawn_endgame(Position& pos, int material, int scale, PawnEntry& entry) {
    using S = Side<C>;
    using T = Side<S::them>;
    PlyState* st = pos.cur_state;
    if (entry.check_word != st->pawn_key) evaluate_pawns(pos, entry);
    st->white_xray = st->black_xray = 0;

    const uint8_t our_passed = S::is_white ? entry.white_passed_files : entry.black_passed_files;
    const uint8_t their_passed = S::is_white ? entry.black_passed_files : entry.white_passed_files;
    // Our king moves first: the opponent's passers are measured with the tempo margin, ours without.
    const int ours = unstoppable_rank<C, false>(pos, our_passed);
    const int theirs = unstoppable_rank<S::them, true>(pos, their_passed);

    const int white_view = (score_endgame(entry.score + st->psq) + material) * scale / 128;
    int value = S::is_white ? white_view : -white_view;
    st->white_king_checkers = st->black_king_checkers = 0;

    // For the same tempo, the opponent's race must be won by two ranks, ours by one.
    const Bitboard our_pawns = pos.bitboards[S::pawn], their_pawns = pos.bitboards[T::pawn];
    if (ours > theirs && !(their_pawns & ranks_from<S::them>(ours))) value += RACE_STEP * (ours + RACE_RANK_OFFSET);
    if (theirs > ours + 1 && !(our_pawns & ranks_from<C>(theirs - 1))) value -= RACE_STEP * (theirs + RACE_RANK_OFFSET);

    const Bitboard white_pawns = pos.bitboards[PAWN], black_pawns = pos.bitboards[BLACK_PAWN];
    const int white_king = pos.white_king_sq, black_king = pos.black_king_sq;
    st->white_attacks = pawn_attack_set<WHITE>(white_pawns) | king_attacks[white_king];
    st->black_attacks = pawn_attack_set<BLACK>(black_pawns) | king_attacks[black_king];
    st->black_king_checkers = white_pawns & pawn_attacks_black[black_king];
    st->white_king_checkers = black_pawns & pawn_attacks_white[white_king];
    // A king moved next to the other one shows as a check on both, so the move is refused.
    if (king_attacks[white_king] & square_bit[black_king]) {
        st->white_king_checkers |= square_bit[black_king];
        st->black_king_checkers |= square_bit[white_king];
    }

    // Without pawns the side ahead cannot win.
    if ((value > 0 && !our_pawns) || (value < 0 && !their_pawns)) value = 0;

    // The white-ahead tests come first in both twins, then the black-ahead ones.
    if (S::is_white ? value > 0 : value < 0) value = settle_ending_ahead<WHITE>(pos, value, S::is_white);
    if (S::is_white ? value < 0 : value > 0) value = settle_ending_ahead<BLACK>(pos, value, !S::is_white);
    st->eval = value;
}

template void evaluate_pawn_endgame<WHITE>(Position&, int, int, PawnEntry&);
template void evaluate_pawn_endgame<BLACK>(Position&, int, int, PawnEntry&);
