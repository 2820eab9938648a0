/*
 * Reduces the generated moves to the legal ones by playing each on the board, recomputing the
 * attack information and keeping the move if its own king is not in check afterwards.
 */
#include "board/legal_moves.h"

#include "board/attack_info.h"
#include "board/colour.h"
#include "board/make_move.h"

namespace {

template <Colour C> int legal_moves_of(Position& pos, uint32_t* out) {
    using S = Side<C>;
    compute_attack_info(pos);
    MoveEntry list[MOVE_LIST_SIZE];
    if (S::own_checkers(*pos.cur_state)) {
        gen_evasions<C>(pos, list, ~0ULL);
    } else {
        // The quiet moves are written from where the captures stop, so the loop below walks one
        // list up to its 0.
        MoveEntry* end = gen_captures<C>(pos, list, pos.bitboards[S::enemy_all]);
        gen_quiets<C>(pos, end);
    }
    int n = 0;
    for (const MoveEntry* e = list; *e; ++e) {
        const uint32_t m = *e & MOVE_MASK;
        make_move_uncounted<C>(pos, m);
        compute_attack_info(pos);
        if (!S::own_checkers(*pos.cur_state)) out[n++] = m;
        unmake_move<C>(pos, m);
    }
    compute_attack_info(pos);
    return n;
}

}  // namespace

int list_legal_moves(Position& pos, uint32_t* out) {
    return pos.white_to_move ? legal_moves_of<WHITE>(pos, out) : legal_moves_of<BLACK>(pos, out);
}
