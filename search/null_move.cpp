#include <cstring>

#include "board/hash_keys.h"
#include "search/nodes.h"

// The pushed record keeps the placement's keys, material and attack maps; only the side to move,
// the en-passant right and the evaluation's sign change. It never polls, so the main thread
// cannot be left inside it.
void make_null_move(Position& pos) {
    count_node(pos);
    PlyState* s = pos.cur_state;
    s->saved_material_flags = s->material_flags;
    PlyState* n = s + 1;
    std::memcpy(static_cast<void*>(n), s, PLY_NULL_COPY_BYTES);
    pos.cur_state = n;

    n->key ^= zobrist_side;
    pos.white_to_move ^= 1;
    pos.ply += 1;
    n->rev_plies += 1;
    if (n->ep_square) {
        n->key ^= zobrist_ep[n->ep_square & 7];
        n->ep_square = 0;
    }
    n->eval = -5 - s->eval;
    n->positional = s->positional;
    n->lazy = s->lazy;
    // Neither side may pass again at once: both has-pieces bits go.
    n->material_flags &= 0xFC;
    n->move = 0;

    pos.key_count += 1;
    pos.key_stack[pos.key_count] = n->key;
}
