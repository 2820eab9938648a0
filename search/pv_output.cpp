/*
 * Turns the search's result into UCI text. The principal variation is not kept as a list: it is
 * rebuilt by playing the root move and then looking up each position reached, first in the PV hash
 * and then in the transposition table. All of this plays on the caller's own position, so each
 * move played must be taken back, last one first, before control returns. The same helpers find
 * the ponder move for the final answer.
 */
#include "search/pv_output.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/make_move.h"
#include "board/move_valid.h"
#include "board/perft.h"
#include "eval/evaluate.h"
#include "search/node_frame.h"
#include "search/poll.h"
#include "search/root_search.h"
#include "search/search_state.h"
#include "search/trans_table.h"
#include "uci/options.h"
#include "uci/output.h"

namespace {

constexpr int MAX_PV_MOVES = 250;
constexpr int MATE_PRINT_THRESHOLD = 28976;

// Makes a move outside the tree: it neither counts as a node nor polls.
void play(Position& pos, uint32_t m) {
    if (pos.white_to_move)
        make_move_uncounted<WHITE>(pos, m);
    else
        make_move_uncounted<BLACK>(pos, m);
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
}

// The side to move is read after the move was made, so white to move means that Black's move is
// undone.
void take_back(Position& pos, uint32_t m) {
    if (pos.white_to_move)
        unmake_move_black(pos, m);
    else
        unmake_move_white(pos, m);
}

bool valid_here(Position& pos, uint32_t m) {
    return pos.white_to_move ? is_move_valid_white(pos, m) : is_move_valid_black(pos, m);
}

uint32_t pv_hash_move(uint64_t key) {
    const PvHashSlot* bucket = pv_hash_bucket(key);
    for (int i = 0; i < 4; ++i) {
        const PvHashEntry e = load_pv_entry(bucket[i]);
        if (e.key == key) return e.move;
    }
    return 0;
}

// The first matching entry decides, even if its move is 0; unlike the probe in search_pv, depths
// are not compared.
uint32_t trans_table_move(uint64_t key) {
    const TransSlot* bucket = trans_bucket(key);
    for (int i = 0; i < 4; ++i) {
        const TransEntry e = load_trans_entry(bucket[i]);
        if (trans_matches(e, key)) return e.move;
    }
    return 0;
}

// Walks the principal variation from the root move m, writing its text; P comes back to the root.
void variation_text(Position& pos, uint32_t m, char* text) {
    PlyState* const root = pos.cur_state;
    uint64_t keys[MAX_PV_MOVES + 1];
    keys[0] = root->key;
    int n = 1;
    size_t length = 0;
    char move[8];
    for (;;) {
        length += std::snprintf(text + length, 8, "%s ", format_move(m, move));
        play(pos, m);
        const uint64_t key = pos.cur_state->key;
        bool repeated = false;
        for (int i = 0; i < n && !repeated; ++i) repeated = keys[i] == key;
        // The move that reaches a known position is already written, but nothing after it, so a
        // cycle in the tables cannot loop. The root's key is among those compared.
        if (repeated) break;
        keys[n++] = key;
        uint32_t next = pv_hash_move(key);
        if (!next) next = trans_table_move(key);
        // A table move may belong to another position, so it is checked before it is played. Here
        // n is one more than the moves played, which ends the walk after 250 moves with keys just
        // full.
        if (!next || !valid_here(pos, next) || n > MAX_PV_MOVES) break;
        m = next;
    }
    if (length) text[length - 1] = '\0';
    // Each record holds the move that led to it, so the way back needs no separate list.
    while (pos.cur_state != root) {
        if (pos.cur_state->move == 0)
            undo_null_move(pos);
        else
            take_back(pos, pos.cur_state->move);
    }
}

}  // namespace

void send_pv_lines(Position& pos, int64_t elapsed, int alpha, int score, int beta) {
    const uint64_t nodes = search_nodes();
    const uint64_t ms = static_cast<uint64_t>(elapsed / 1000);
    const uint64_t nps = ms ? nodes / ms : 0;
    // Several lines only come from the MultiPV root; any other search reports its best move.
    int lines = multipv;
    if (!multipv_active) {
        multipv_lines[0] = {best_move, score};
        multipv_lines[1] = {0, 0};
        lines = 1;
    }
    // A move such as e7e8q takes six characters with its space, so 250 moves fill 1500 bytes. The
    // buffer is reused, so each line is printed before the next is built.
    static char text[MAX_PV_MOVES * 6 + 8];
    for (int i = 0; i < lines && i < MULTIPV_LINES; ++i) {
        const MultiPvLine& line = multipv_lines[i];
        if (line.move == 0) break;
        variation_text(pos, static_cast<uint32_t>(line.move), text);
        const int s = line.score;
        const char* bound = s <= alpha ? " upperbound" : s >= beta ? " lowerbound" : "";
        char score_text[32];
        // Mate scores become full moves, negative for the side being mated: 29997 gives (30001 -
        // 29997) / 2 = 2, and -29996 gives -2.
        if (s > MATE_PRINT_THRESHOLD)
            std::snprintf(score_text, sizeof score_text, "mate %d", (30001 - s) / 2);
        else if (s < -MATE_PRINT_THRESHOLD)
            std::snprintf(score_text, sizeof score_text, "mate %d", (-30000 - s) / 2);
        else
            std::snprintf(score_text, sizeof score_text, "cp %d", s);
        print_and_flush("info multipv %d time %" PRIu64 " nodes %" PRIu64 " nps %" PRIu64 " score %s%s depth %d pv %s\n",
                        i + 1, ms, nodes, nps * 1000, score_text, bound, best_depth / 2, text);
    }
}

void send_bestmove(Position& pos) {
    if (best_move == 0) {
        print_and_flush("bestmove NULL\n");
        return;
    }
    const uint32_t best = static_cast<uint32_t>(best_move);
    play(pos, best);
    uint32_t ponder = pv_hash_move(pos.cur_state->key);
    if (ponder && valid_here(pos, ponder)) {
        const bool white = pos.white_to_move != 0;
        play(pos, ponder);
        const PlyState& s = *pos.cur_state;
        // The validity check does not settle whether the king is left attacked, so the ponder move
        // is played and its own side's king tested. This must be read before the move is taken
        // back, while s is still the current record.
        const bool illegal = white ? (pos.bitboards[KING] & s.black_attacks) : (pos.bitboards[BLACK_KING] & s.white_attacks);
        take_back(pos, ponder);
        if (illegal) ponder = 0;
    } else {
        ponder = 0;
    }
    take_back(pos, best);
    char ponder_text[8];
    print_and_flush("bestmove %s ponder %s\n", format_move(best, move_text_buffer), format_move(ponder, ponder_text));
}
