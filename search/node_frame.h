// The frame that every node search follows: the prologue, the transposition-table probe,
// trying a move, the return-move rule, the null move's undo, the history and killer
// memories and the in-check move order. Each node file builds on these pieces.
//
// Node frames hold plain values and plain records only: the main thread leaves a search by a
// long jump, which runs no destructors, and the nodes allocate nothing.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/colour.h"
#include "board/make_move.h"
#include "board/move_picker.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/material_table.h"
#include "search/history.h"
#include "search/nodes.h"
#include "search/split_point.h"
#include "search/thread_pool.h"
#include "search/trans_prefetch.h"
#include "search/trans_table.h"
#include "uci/options.h"

// ---- scores and windows ----

constexpr int NULL_WINDOW_BOUND = MATE_SCORE - 1;  // null-window results stay within +-29999
constexpr int SCORE_NONE = -32750;                 // best score before any move is searched
constexpr int MATE_BOUND = 25000;                  // beyond this a score is a mate score
constexpr int DEEP_EVAL_MARGIN = 300;              // evaluation window of cut, all and exclusion nodes
constexpr int SHALLOW_EVAL_MARGIN = 150;           // of low-depth nodes and quiescence searches

// The score of a side that is mated here.
inline int mated_score(const Position& pos) { return pos.ply - MATE_SCORE; }

// A null-window bound beyond the mate scores answers at once.
inline bool beyond_null_window(int beta, int& result) {
    if (beta < -NULL_WINDOW_BOUND) {
        result = -NULL_WINDOW_BOUND;
        return true;
    }
    if (beta > NULL_WINDOW_BOUND) {
        result = NULL_WINDOW_BOUND;
        return true;
    }
    return false;
}

// A full window lying wholly beyond the mate scores answers at once.
inline bool beyond_pv_window(int alpha, int beta, int& result) {
    if (beta < -MATE_SCORE) {
        result = -MATE_SCORE;
        return true;
    }
    if (alpha > MATE_SCORE) {
        result = MATE_SCORE;
        return true;
    }
    return false;
}

// ---- prologue ----

// The same position with the same side to move 4, 6, ... plies back, within the reversible
// plies; one earlier occurrence is enough.
inline bool is_repetition(const Position& pos) {
    const PlyState* s = pos.cur_state;
    if (s->rev_plies < 4) return false;
    for (int64_t i = 4; i <= pos.key_count && i <= s->rev_plies; i += 2)
        if (pos.key_stack[pos.key_count - i] == s->key) return true;
    return false;
}

// Abort, the 100-ply rule (even in a mated position) and repetition all score 0.
inline bool ends_with_zero(const Position& pos) {
    return aborted(pos) || pos.cur_state->rev_plies >= 100 || is_repetition(pos);
}

// Records kept free at the top of the record block and of the key stack, so that no line of
// the search, quiescence plies included, pushes past them.
constexpr int STATE_BLOCK_MARGIN = 16;

// A node this close to the end of its records goes no deeper and scores its position statically.
inline bool near_block_end(const Position& pos) {
    return pos.cur_state - pos.state_stack >= STATE_BLOCK_SIZE - STATE_BLOCK_MARGIN ||
           pos.key_count >= KEY_STACK_SIZE - STATE_BLOCK_MARGIN;
}

// The move slot of the record above the node's own: the node reports its hash or best move
// there (every move made writes itself into it).
inline Move& report_slot(Position& pos) { return next_state(pos)->move; }

// ---- colour helpers ----

template <Colour C> constexpr uint8_t OWN_PIECES_BIT = C == WHITE ? MAT_WHITE_PIECES : MAT_BLACK_PIECES;

// The side to move has a knight, bishop, rook or queen in the material table's sense
// (cleared in the record a null move creates).
template <Colour C> inline bool has_own_pieces(const Position& pos) {
    return (pos.cur_state->material_flags & OWN_PIECES_BIT<C>) != 0;
}

template <Colour C> inline Bitboard enemy_minor_pieces(const Position& pos) {
    using S = Side<C>;
    return pos.bitboards[S::enemy_knight] | pos.bitboards[S::enemy_light_bishop] | pos.bitboards[S::enemy_dark_bishop];
}

// An own pawn now on sq with no enemy pawn ahead of it on its own or a neighbouring file.
template <Colour C> inline bool is_passed_pawn_on(const Position& pos, int sq) {
    using S = Side<C>;
    const Bitboard span = C == WHITE ? passed_span_white[sq] : passed_span_black[sq];
    return pos.board[sq] == S::pawn && (span & pos.bitboards[S::enemy_pawn]) == 0;
}

// A square as white sees it: black's squares mirrored by rank, so one threshold serves both colours
// (to >= 40: the sixth rank on; to >= 24: the fourth rank on).
template <Colour C> constexpr int advanced_square(int sq) { return C == WHITE ? sq : sq ^ 56; }

// ---- transposition-table probe ----

// Which cutoffs a kind of node takes from the table.
enum ProbeKind {
    PROBE_CUT,
    PROBE_CUT_CHECK,
    PROBE_ALL,
    PROBE_ALL_CHECK,
    PROBE_EXCLUDE,
    PROBE_EXCLUDE_CHECK,
    PROBE_LOW,
    PROBE_LOW_CHECK,
    PROBE_QUIESCENCE,
};

// Walks the key's bucket: the hash move is the move of the matching entry with the deepest lower
// bound (the first on equal depths); the first entry that gives a cutoff ends the probe with its
// value. Deep nodes write the hash move into the report slot at once and mark the entry they cut
// off on as current; the low-depth and quiescence probes take the hash move after the cutoff tests.
template <ProbeKind K>
inline bool probe_trans_table(Position& pos, uint64_t key, int depth, int beta, bool own_pieces, uint32_t& hash_move,
                              int& value) {
    constexpr bool deep = K <= PROBE_EXCLUDE_CHECK;
    TransSlot* bucket = trans_bucket(key);
    int hash_depth = 0;
    hash_move = 0;
    for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) {
        TransEntry e = load_trans_entry(bucket[i]);
        if (!trans_matches(e, key)) continue;
        if constexpr (deep) {
            if (e.move && e.lower_depth > hash_depth) {
                hash_depth = e.lower_depth;
                hash_move = e.move;
                report_slot(pos) = e.move;
            }
        }

        bool lower = e.lower_value >= beta;
        bool upper = e.upper_value < beta;
        if constexpr (K == PROBE_QUIESCENCE) {
            lower = lower && e.lower_depth != 0;
            upper = upper && e.upper_depth != 0;
        } else {
            lower = lower && e.lower_depth >= depth;
            upper = upper && e.upper_depth >= depth;
        }
        // Directly after a null move the has-pieces bits are clear, so only entries that carry a
        // move give such a node a lower-bound cutoff.
        if constexpr (K == PROBE_CUT) lower = lower && !(e.flags & TRANS_ALL_LOWER) && (own_pieces || e.move);
        if constexpr (K == PROBE_CUT_CHECK) lower = lower && !(e.flags & TRANS_ALL_LOWER);
        if constexpr (K == PROBE_ALL || K == PROBE_EXCLUDE) lower = lower && (own_pieces || e.move);
        if constexpr (K == PROBE_ALL || K == PROBE_ALL_CHECK) upper = upper && !(e.flags & TRANS_CUT_UPPER);
        if constexpr (K == PROBE_LOW_CHECK) {
            lower = lower && e.lower_depth != 0;
            upper = upper && e.upper_depth != 0;
        }

        if (lower) {
            value = e.lower_value;
            if constexpr (deep) refresh_trans_age(bucket[i], e);
            if constexpr (K == PROBE_LOW) report_slot(pos) = e.move;
            return true;
        }
        if (upper) {
            value = e.upper_value;
            if constexpr (deep) refresh_trans_age(bucket[i], e);
            return true;
        }
        if constexpr (!deep) {
            if (e.move && e.lower_depth > hash_depth) {
                hash_depth = e.lower_depth;
                hash_move = e.move;
            }
        }
    }
    return false;
}

// ---- trying a move ----

// Makes a move (its low 15 bits) and evaluates the new position with the mover's window. A move
// that leaves the mover's king attacked is taken back at once and reported as false.
template <Colour C> inline bool make_legal_move(Position& pos, uint32_t m, int alpha, int beta) {
    make_move<C>(pos, m);
    prefetch_trans_bucket(pos.cur_state->key);
    evaluate(pos, alpha, beta, m);
    if (Side<C>::own_checkers(*pos.cur_state)) {
        unmake_move<C>(pos, m);
        return false;
    }
    return true;
}

// After a move of colour C: the opponent is in check.
template <Colour C> inline bool gives_check(Position& pos) { return Side<C>::enemy_checkers(*pos.cur_state) != 0; }

// The move takes the piece that the side to move moved last straight back to the empty square it
// came from. Only worth skipping while the side to move is above the draw score.
inline bool is_return_move(const Position& pos, uint32_t m, int bound) {
    const PlyState* s = pos.cur_state;
    if (bound <= 0 || s->rev_plies < 2) return false;
    const uint32_t reversed = static_cast<uint32_t>(move_to(m) << 6 | move_from(m));
    return reversed == (s - 1)->move && pos.board[move_to(m)] == EMPTY;
}

// A move searched from this position (and taken back) that captured nothing and is no promotion
// or en-passant capture: the moves the history and the killers remember.
inline bool is_quiet_move(const Position& pos, uint32_t m) {
    return pos.board[move_to(m)] == EMPTY && (m & 0x6000) == 0;
}

// ---- history and killers ----

constexpr uint32_t HISTORY_MAX = 0xFF00;

// Both formulas keep an entry within 0..65280 for depths up to 256.
constexpr uint16_t history_after_bonus(uint32_t h, uint32_t depth) {
    return static_cast<uint16_t>(h + (((HISTORY_MAX - h) * depth) >> 8));
}
constexpr uint16_t history_after_malus(uint32_t h, uint32_t depth) {
    return static_cast<uint16_t>(h - ((h * depth) >> 8));
}

// The entry of the moving piece (the king for castling) and the destination, in this thread's slice.
inline uint16_t& history_entry(const Position& pos, uint32_t m) {
    return history_table[pos.thread_index][pos.board[move_from(m)]][move_to(m)];
}

// A quiet move that failed high: its history grows and it becomes the newest killer.
inline void reward_quiet_move(Position& pos, uint32_t m, int depth) {
    uint16_t& h = history_entry(pos, m);
    h = history_after_bonus(h, static_cast<uint32_t>(depth));
    PlyState* s = pos.cur_state;
    if ((m & MOVE_MASK) != s->killer1) {
        s->killer2 = s->killer1;
        s->killer1 = static_cast<Move>(m & MOVE_MASK);
    }
}

// A quiet move that was searched and failed low.
inline void punish_quiet_move(Position& pos, uint32_t m, int depth) {
    uint16_t& h = history_entry(pos, m);
    h = history_after_malus(h, static_cast<uint32_t>(depth));
}

// ---- in-check move order ----

// The three ways the nodes in check key their evasions: the null-window nodes drop the hash move
// (they search it first) and OR history << 15 into a key; the low-depth node also drops it but ORs
// the halved history into bits 16-31, leaving MOVE_FLAG alone for its exchange filter; the PV
// node keeps the hash move in the list and gives it the highest key.
enum CheckOrder { CHECK_ORDER_NULL_WINDOW, CHECK_ORDER_LOW, CHECK_ORDER_PV };

constexpr uint32_t CAPTURE_KEY_FLOOR = 0x80000000u;  // keys above it belong to captures and stay
constexpr uint32_t KILLER1_KEY = 0x7FFF8000u;
constexpr uint32_t KILLER2_KEY = 0x7FFF0000u;
constexpr uint32_t HASH_MOVE_KEY = 0xFFFF0000u;

// Re-keys the evasions [list, end) from the last to the first, sinking each one at once past the
// later entries that are larger; the list ends in descending order, equal entries in their
// generated order, dropped entries (0) at the end.
template <CheckOrder O> inline void order_check_moves(const Position& pos, MoveEntry* list, MoveEntry* end, uint32_t hash_move) {
    const PlyState* s = pos.cur_state;
    const int count = static_cast<int>(end - list);
    for (int i = count - 1; i >= 0; --i) {
        MoveEntry e = list[i];
        const uint32_t m = e & MOVE_MASK;
        if (m == hash_move) {
            e = O == CHECK_ORDER_PV ? e | HASH_MOVE_KEY : 0;
        } else if (e > CAPTURE_KEY_FLOOR) {
        } else if (m == s->killer1) {
            e |= KILLER1_KEY;
        } else if (m == s->killer2) {
            e |= KILLER2_KEY;
        } else {
            const uint32_t h = history_table[pos.thread_index][pos.board[move_from(m)]][move_to(m)];
            e |= O == CHECK_ORDER_LOW ? (h >> 1) << 16 : h << 15;
        }
        int j = i;
        while (j + 1 < count && list[j + 1] > e) {
            list[j] = list[j + 1];
            ++j;
        }
        list[j] = e;
    }
}

// The moves of a null-window node in check: the hash move first (if valid), then, only when the
// node goes on past it, the ordered evasions behind it.
struct CheckMoves {
    MoveEntry moves[MOVE_LIST_SIZE + 1];
    int index;
    uint32_t hash_move;
    bool generated;
};

inline void start_check_moves(CheckMoves& list, uint32_t hash_move) {
    list.index = 0;
    list.hash_move = hash_move;
    list.generated = false;
    list.moves[0] = hash_move;
    list.moves[1] = 0;
}

template <Colour C, CheckOrder O> inline MoveEntry next_check_move(Position& pos, CheckMoves& list) {
    if (list.moves[list.index] == 0) {
        if (list.generated) return 0;
        list.generated = true;
        MoveEntry* start = list.moves + list.index;
        MoveEntry* end = gen_evasions<C>(pos, start, ~0ULL);
        order_check_moves<O>(pos, start, end, list.hash_move);
        if (*start == 0) return 0;
    }
    return list.moves[list.index++];
}

// Gives the hash move's entry of a generated list the given key bits, so it is selected first.
inline void raise_hash_entry(MoveEntry* list, uint32_t hash_move, uint32_t key_bits) {
    if (!hash_move) return;
    for (MoveEntry* p = list; *p; ++p) {
        if ((*p & MOVE_MASK) == hash_move) {
            *p |= key_bits;
            return;
        }
    }
}

// Readies a node's picker before its first call.
inline void start_picker(MovePicker& mp, int32_t stage, uint32_t hash_move, Bitboard capture_mask,
                         uint32_t excluded_move = 0) {
    mp.stage = stage;
    mp.min_gain = 0;
    mp.bad_count = 0;
    mp.hash_move = hash_move;
    mp.index = 0;
    mp.excluded_move = static_cast<int32_t>(excluded_move);
    mp.capture_mask = capture_mask;
}

// The picker ran the full sequence (it ends in the deferred captures): a node that found no move
// in it has none, while a restricted sequence proves nothing.
inline bool ran_full_sequence(const MovePicker& mp) { return mp.stage <= PICK_BAD_CAPTURES; }

// ---- null move ----

// Takes back make_null_move in place; a null move still counts as a node.
inline void undo_null_move(Position& pos) {
    pos.cur_state -= 1;
    pos.key_count -= 1;
    pos.ply -= 1;
    pos.white_to_move ^= 1;
    pos.cur_state->material_flags = pos.cur_state->saved_material_flags;
}

// The depth after a deep node's null move: 8 half plies less, and up to 3 more the further the
// evaluation stands above beta.
inline int null_move_depth(int depth, int eval, int beta) {
    const int above = eval - beta < 96 ? eval - beta : 96;
    return depth - 8 - (above >> 5);
}

// ---- children ----

// What a null-window child at a depth of 8 or more is.
enum DeepChild { CHILD_CUT, CHILD_ALL };

// A null-window child not in check, of colour C: quiescence at depth 1 or less, the low-depth
// node up to 7, the deep node above.
template <Colour C, DeepChild K> inline int search_child(Position& pos, int beta, int depth) {
    if (depth <= 1) return qsearch<C>(pos, beta, 0);
    if (depth <= 7) return search_low<C>(pos, beta, depth);
    return K == CHILD_CUT ? search_cut<C>(pos, beta, depth) : search_all<C>(pos, beta, depth);
}

// A null-window child in check, of colour C: the low-depth node in check up to depth 7.
template <Colour C, DeepChild K> inline int search_check_child(Position& pos, int beta, int depth) {
    if (depth <= 7) return search_low_check<C>(pos, beta, depth);
    return K == CHILD_CUT ? search_cut_check<C>(pos, beta, depth) : search_all_check<C>(pos, beta, depth);
}

// The null move of a cut, all or exclusion node: the opponent moves twice and is searched not in
// check. The caller tests the abort flag before it reads the value.
template <Colour C, DeepChild K> inline int search_null_move(Position& pos, int beta, int depth) {
    const int child_depth = null_move_depth(depth, pos.cur_state->eval, beta);
    make_null_move(pos);
    prefetch_trans_bucket(pos.cur_state->key);
    const int value = -search_child<Side<C>::them, K>(pos, 1 - beta, child_depth);
    undo_null_move(pos);
    return value;
}

// ---- split points ----

// The cut and all nodes offer their remaining moves to idle threads once per call, in the full
// sequence past the hash move and before the deferred captures, after at least one move.
inline bool split_offer_allowed(int depth, int min_depth, const MovePicker& mp, int count, bool offered) {
    return !offered && depth >= min_depth && mp.stage >= PICK_GEN_CAPTURES && mp.stage <= PICK_QUIETS && count >= 1 &&
           multicore && idle_count.value.load(std::memory_order_relaxed) != 0;
}

// The PV node offers its remaining moves once, when not in check and after its first move.
inline bool pv_split_offer_allowed(int depth, int in_check, int best, bool offered) {
    return !offered && !in_check && depth >= 14 && best != SCORE_NONE && multicore &&
           idle_count.value.load(std::memory_order_relaxed) != 0;
}

// ---- what a frame may hold ----

static_assert(std::is_trivially_destructible_v<MovePicker> && std::is_trivially_copyable_v<MovePicker>,
              "the move picker lives in node frames that a long jump abandons");
static_assert(std::is_trivially_destructible_v<CheckMoves> && std::is_trivially_copyable_v<CheckMoves>,
              "the evasion list lives in node frames that a long jump abandons");
