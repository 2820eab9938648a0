// A small root for exercising the node searches before the root searches exist: it prepares the
// record stack the way the search driver does, and searches every legal root move with the PV
// node of the child, iteration by iteration. Shared by the node tests and the node benchmark.
#pragma once

#include <cstring>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "search/nodes.h"
#include "search/trans_table.h"

// As the driver before a search: the key history rebuilt from the records, the current record
// copied to record 1 over an all-zero record 0, the records above cleared, ply 0, the next age;
// and the root evaluated with the full window.
inline void prepare_search_root(Position& pos) {
    const int current = static_cast<int>(pos.cur_state - pos.state_stack);
    for (int i = 0; i <= current; ++i) pos.key_stack[i] = pos.state_stack[i].key;
    pos.key_count = current;
    std::memmove(static_cast<void*>(pos.state_stack + 1), pos.cur_state, sizeof(PlyState));
    std::memset(static_cast<void*>(pos.state_stack), 0, sizeof(PlyState));
    std::memset(static_cast<void*>(pos.state_stack + 2), 0, 254 * sizeof(PlyState));
    pos.cur_state = pos.state_stack + 1;
    pos.ply = 0;
    pos.nodes = 0;
    trans_age = (trans_age + 1) & 255;
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
}

struct RootResult {
    uint32_t move;  // 0 when the root has no legal move
    int score;
};

// Iterations at depths 2, 4, ... up to depth (half plies), each over the legal root moves in the
// order the previous iteration left: the first move with the full window, the others by a
// null-window scout first. Moves that beat alpha move to the front.
template <Colour C> RootResult search_root_moves(Position& pos, int depth) {
    using S = Side<C>;
    constexpr Colour them = S::them;
    MoveEntry generated[MOVE_LIST_SIZE];
    if (S::own_checkers(*pos.cur_state)) {
        gen_evasions<C>(pos, generated, ~0ULL);
    } else {
        MoveEntry* end = gen_captures<C>(pos, generated, pos.bitboards[S::enemy_all]);
        gen_quiets<C>(pos, end);
    }
    uint32_t moves[MOVE_LIST_SIZE];
    int count = 0;
    for (const MoveEntry* e = generated; *e; ++e) {
        const uint32_t m = *e & MOVE_MASK;
        make_move<C>(pos, m);
        evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, m);
        if (!S::own_checkers(*pos.cur_state)) moves[count++] = m;
        unmake_move<C>(pos, m);
    }
    if (count == 0) return {0, S::own_checkers(*pos.cur_state) ? -MATE_SCORE : 0};

    RootResult result{moves[0], 0};
    for (int d = 2; d <= depth; d += 2) {
        int alpha = -MATE_SCORE;
        const int beta = MATE_SCORE;
        int best_index = 0;
        for (int i = 0; i < count; ++i) {
            const uint32_t m = moves[i];
            make_move<C>(pos, m);
            evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, m);
            const int check = S::enemy_checkers(*pos.cur_state) != 0;
            const bool passed = pos.board[move_to(m)] == S::pawn &&
                                ((C == WHITE ? move_to(m) >= 24 : move_to(m) <= 39)) &&
                                !((C == WHITE ? passed_span_white : passed_span_black)[move_to(m)] &
                                  pos.bitboards[S::enemy_pawn]);
            const int child_depth = d - 2 + (pos.cur_state->captured || check || passed ? 1 : 0);
            int value;
            if (i == 0) {
                value = -search_pv<them>(pos, -beta, -alpha, child_depth, check);
            } else {
                if (child_depth > 7)
                    value = check ? -search_cut_check<them>(pos, -alpha, child_depth)
                                  : -search_cut<them>(pos, -alpha, child_depth);
                else
                    value = check ? -search_low_check<them>(pos, -alpha, child_depth)
                                  : -search_low<them>(pos, -alpha, child_depth);
                if (value > alpha) value = -search_pv<them>(pos, -beta, -alpha, child_depth, check);
            }
            unmake_move<C>(pos, m);
            if (i == 0 || value > alpha) {
                alpha = value;
                best_index = i;
            }
        }
        result = {moves[best_index], alpha};
        // The best move leads the next iteration; the others keep their order.
        const uint32_t best = moves[best_index];
        for (int i = best_index; i > 0; --i) moves[i] = moves[i - 1];
        moves[0] = best;
    }
    return result;
}

inline RootResult search_root(Position& pos, int depth) {
    return pos.white_to_move ? search_root_moves<WHITE>(pos, depth) : search_root_moves<BLACK>(pos, depth);
}
