// The pieces of the node frame: history and killer formulas, the in-check move order, the
// return-move rule, repetition, the probe rules, the null move and the exclusion key.
#include "search/node_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/setup.h"
#include "tests/engine_fixture.h"
#include "tests/search/search_root.h"

namespace {

// The same numbering as on the board, a1 = 0 to h8 = 63. It is constexpr so that mv can be as
// well.
constexpr int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
// A move from its text, e.g. "e2e4"; a fifth letter q or n makes a promotion.
constexpr uint32_t mv(const char* text, int kind = MOVE_NORMAL) {
    // For a four-letter move text[4] is the terminating zero, so the read stays within the string
    // and the kind passed in is kept. A promotion letter overrides that kind.
    if (text[4] == 'q') kind = MOVE_PROMOTE_QUEEN;
    if (text[4] == 'n') kind = MOVE_PROMOTE_KNIGHT;
    return make_move_word(sq(text), sq(text + 2), kind);
}

TEST(NodeFrame, HistoryFormulas) {
    struct Case {
        uint32_t h, depth;
        uint16_t bonus, malus;
    };
    // A bonus moves the entry towards 65280 by depth/256 of the remaining distance, and a malus
    // takes off depth/256 of the entry, both rounded down by the shift. For 0 at depth 100 the
    // bonus is 65280 * 100 / 256 = 25500, while the malus leaves 0.
    const Case cases[] = {
        {2048, 8, 2048 + ((63232 * 8) >> 8), 2048 - 64},  // 4024 and 1984
        {65280, 1, 65280, 65280 - 255},
        {65280, 8, 65280, 65280 - 2040},
        {65280, 256, 65280, 0},  // the bonus keeps the ceiling; a malus at 256 empties any entry
        {1, 256, 65280, 0},
        {0, 256, 65280, 0},
        {0, 100, (65280 * 100) >> 8, 0},
        {30000, 3, 30000 + ((35280 * 3) >> 8), 30000 - ((30000 * 3) >> 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(history_after_bonus(c.h, c.depth), c.bonus) << c.h << " at " << c.depth;
        EXPECT_EQ(history_after_malus(c.h, c.depth), c.malus) << c.h << " at " << c.depth;
    }
    // At the ceiling the remaining distance is zero, so no depth from 0 to 256 may push the entry
    // past it. A larger result would not fit the sorting keys built from it, and a small excess
    // could wrap in 16 bits.
    for (uint32_t d = 0; d <= 256; ++d) EXPECT_EQ(history_after_bonus(65280, d), 65280) << d;
}

TEST(NodeFrame, RewardAndPunish) {
    Position& pos = set_position("4k3/8/8/8/8/8/8/4K1N1 w - - 0 1");
    reset_history();
    PlyState* s = pos.cur_state;
    // An older killer is put in place by hand so that its move down to the second slot can be
    // seen.
    s->killer1 = mv("e1d1");
    s->killer2 = 0;
    const uint32_t m = mv("g1f3");
    reward_quiet_move(pos, m, 8);
    // The entry is found by the moving piece and its target square. The value shows that a reset
    // entry starts at 2048: 2048 + 63232 * 8 / 256 = 4024.
    EXPECT_EQ(history_table[0][KNIGHT][sq("f3")], 4024);
    EXPECT_EQ(s->killer1, m);
    EXPECT_EQ(s->killer2, mv("e1d1"));
    // Rewarding the first killer a second time must not copy it into the second slot, which would
    // lose e1d1 and leave the same move twice.
    reward_quiet_move(pos, m, 8);  // the newest killer again: the pair stays
    EXPECT_EQ(s->killer1, m);
    EXPECT_EQ(s->killer2, mv("e1d1"));
    // Depth 256 removes the whole entry whatever it holds, so the result does not depend on the
    // two bonuses before it.
    punish_quiet_move(pos, m, 256);
    EXPECT_EQ(history_table[0][KNIGHT][sq("f3")], 0);
    // The history table is shared by the tests, so it is put back to its starting values before
    // leaving.
    reset_history();
}

TEST(NodeFrame, CheckMoveOrder) {
    // Pieces on the origin squares name the history entries: knight b1, rook h1, king e1, bishop c1.
    Position& pos = set_position("4k3/8/8/8/8/8/8/1NB1K2R w - - 0 1");
    reset_history();
    // With 4001 the full order gives 4001 << 15 = 0x7D08000, the low-depth one 2000 << 16 =
    // 0x7D00000. Halving loses the odd unit, so the two expected keys differ; an even value would
    // give the same key in both.
    history_table[0][KNIGHT][sq("c3")] = 4001;  // odd: the low-depth order halves it
    history_table[0][ROOK][sq("h5")] = 100;
    history_table[0][DARK_BISHOP][sq("e3")] = 0;
    // Both killers are in the generated list. Their history is left at the starting value, so they
    // can only reach their places ahead of the knight through the killer keys.
    pos.cur_state->killer1 = mv("e1f2");
    pos.cur_state->killer2 = mv("c1d2");

    // Captures arrive with a key already in the high bits and must keep it. The one used here is
    // large enough to stay ahead of the killers.
    const uint32_t capture = 0x8A000000u | mv("h1h8");
    const uint32_t knight = mv("b1c3"), rook = mv("h1h5"), king = mv("e1f2"), bishop = mv("c1d2");
    // This too keeps the key it arrives with instead of getting one from the history table.
    // 0x06008000 lies between the knight's 0x7D08000 and the rook's 100 << 15 = 0x320000, so the
    // block has to land between those two.
    const uint32_t block = 0x06008000u | mv("c1e3");  // an interposition with MOVE_FLAG
    const uint32_t hash = mv("e1d1");
    // The hash move stands in the middle, so removing it must close the gap. The zero at the end
    // terminates the list, and the calls below pass its address as the end.
    const MoveEntry generated[] = {knight, capture, bishop, block, king, hash, rook, 0};

    struct Case {
        const char* name;
        CheckOrder order;
        MoveEntry expected[8];
    };
    // The null-window and low-depth orders drop the hash move, leaving six moves followed by
    // zeros. The PV order keeps it and gives it the highest key, so seven moves remain.
    const Case cases[] = {
        {"null window",
         CHECK_ORDER_NULL_WINDOW,
         {capture, KILLER1_KEY | king, KILLER2_KEY | bishop, (4001u << 15) | knight, block, (100u << 15) | rook, 0, 0}},
        {"low depth",
         CHECK_ORDER_LOW,
         {capture, KILLER1_KEY | king, KILLER2_KEY | bishop, (2000u << 16) | knight, block, (50u << 16) | rook, 0, 0}},
        {"pv",
         CHECK_ORDER_PV,
         {HASH_MOVE_KEY | hash, capture, KILLER1_KEY | king, KILLER2_KEY | bishop, (4001u << 15) | knight, block,
          (100u << 15) | rook, 0}},
    };
    for (const Case& c : cases) {
        MoveEntry list[8];
        // Sorting happens in place, so every order starts from a fresh copy of the generated list.
        std::memcpy(list, generated, sizeof list);
        // The order is a template argument and cannot be passed at run time, hence one call for
        // each value.
        switch (c.order) {
            case CHECK_ORDER_NULL_WINDOW: order_check_moves<CHECK_ORDER_NULL_WINDOW>(pos, list, list + 7, hash); break;
            case CHECK_ORDER_LOW: order_check_moves<CHECK_ORDER_LOW>(pos, list, list + 7, hash); break;
            case CHECK_ORDER_PV: order_check_moves<CHECK_ORDER_PV>(pos, list, list + 7, hash); break;
        }
        // Compares key and move together over the full array, so a wrong key fails even if the
        // sequence is right, and so does a missing terminator.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(list[i], c.expected[i]) << c.name << " entry " << i;
    }
    reset_history();
}

TEST(NodeFrame, CheckMovesTryTheHashMoveBeforeGenerating) {
    // White in check from the rook on e8: the hash move first, then the evasions without it.
    Position& pos = set_position("4r1k1/8/8/8/8/8/3P4/R3K3 w - - 0 1");
    reset_history();
    CheckMoves list;
    start_check_moves(list, mv("e1f2"));
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments. The list must still be ungenerated after this call: a cutoff by the hash move
    // then saves the generation.
    EXPECT_EQ((next_check_move<WHITE, CHECK_ORDER_NULL_WINDOW>(pos, list)), mv("e1f2"));
    EXPECT_FALSE(list.generated);
    int seen = 0;
    // A returned entry may carry a sorting key above the move, so the move is masked out before it
    // is compared. Zero marks the end. Besides e1f2 the king can go to d1 or f1, which is why
    // something must be left.
    while (const MoveEntry e = next_check_move<WHITE, CHECK_ORDER_NULL_WINDOW>(pos, list)) {
        EXPECT_NE(e & MOVE_MASK, mv("e1f2"));
        ++seen;
    }
    EXPECT_TRUE(list.generated);
    EXPECT_GT(seen, 0);
    // Asking again after the end has to keep returning zero and must not generate the moves anew.
    EXPECT_EQ((next_check_move<WHITE, CHECK_ORDER_NULL_WINDOW>(pos, list)), 0u);
}

// A candidate is skipped when it takes back the side's own previous move and the bound is above
// zero. The side to move follows from the move list: after five plies it is Black, whose last move
// b8c6 is undone by c6b8.
TEST(NodeFrame, ReturnMoveRule) {
    struct Case {
        const char* moves;
        const char* candidate;
        int bound;
        bool skipped;
    };
    const Case cases[] = {
        {"g1f3 g8f6", "f3g1", 1, true},
        {"g1f3 g8f6", "f3g1", 0, false},  // only above the draw score
        {"g1f3 g8f6", "f3e5", 1, false},
        {"g1f3 g8f6 b1c3 b8c6", "f3g1", 1, false},  // the last own move was another
        {"g1f3 g8f6 b1c3 b8c6", "c3b1", 1, true},
        {"e2e4 e7e5 g1f3 b8c6", "f3g1", 1, true},
        {"e2e4 e7e5 g1f3 b8c6 f3g1", "c6b8", 5, true},
    };
    for (const Case& c : cases) {
        Position& pos = set_position("startpos", c.moves);
        // The candidate is only tested and not played, so the position remains the one reached by
        // the listed moves.
        EXPECT_EQ(is_return_move(pos, mv(c.candidate), c.bound), c.skipped) << c.moves << " then " << c.candidate;
    }
    // Two reversible plies are needed: after a pawn move the counter restarts.
    Position& pos = set_position("startpos", "g1f3 e7e5");
    // The move to be undone lies two plies back. With a count of one it is out of reach, although
    // f3g1 would reverse g1f3. The counter is written directly, so the check does not hinge on how
    // the set-up counts.
    pos.cur_state->rev_plies = 1;
    EXPECT_FALSE(is_return_move(pos, mv("f3g1"), 1));
}

TEST(NodeFrame, Repetition) {
    // Key histories written out: the last key is the current position's.
    constexpr uint64_t A = 0xA, B = 0xB, C = 0xC, D = 0xD, E = 0xE, F = 0xF;
    struct Case {
        uint64_t keys[8];
        int count;
        int rev_plies;
        bool repeated;
    };
    // The comparison starts four plies back and goes on in steps of two. In the fifth row the
    // current key is at index 5 and its match at index 1, exactly four back; in the sixth the
    // match at index 0 is five back and is passed over.
    const Case cases[] = {
        {{A, B, C, D, A}, 5, 4, true},         // 4 plies back
        {{A, B, C, D, A}, 5, 3, false},        // further back than the reversible plies
        {{A, B, C, D, E, F, A}, 7, 6, true},   // 6 plies back
        {{A, B, C, D, E, F, A}, 7, 5, false},
        {{B, A, C, D, E, A}, 6, 9, true},      // 4 plies back; the key 5 plies back is not compared
        {{A, B, C, D, E, A}, 6, 9, false},     // only 5 plies back: the other side to move
        {{A, B, A}, 3, 9, false},              // 2 plies back is never compared
        {{C, D, A}, 3, 200, false},            // the scan stops at the start of the history
        {{A, D, A, B, C, D, A}, 7, 6, true},   // one earlier occurrence is enough
    };
    Position& pos = set_position("startpos");
    for (const Case& c : cases) {
        // Just the slots in use are overwritten. What an earlier row left above them lies beyond
        // key_count.
        for (int i = 0; i < c.count; ++i) pos.key_stack[i] = c.keys[i];
        // Despite its name the field is the index of the current key, not the number of keys,
        // hence the subtraction.
        pos.key_count = c.count - 1;
        // The current key is held both in the state and at the top of the stack, and the two must
        // agree.
        pos.cur_state->key = c.keys[c.count - 1];
        pos.cur_state->rev_plies = static_cast<uint8_t>(c.rev_plies);
        EXPECT_EQ(is_repetition(pos), c.repeated) << c.count << " keys, " << c.rev_plies << " reversible plies";
    }
    // The same through the moves of a game, after the driver's preparation of the root.
    struct Line {
        const char* moves;
        bool repeated;
    };
    // Four knight moves bring the starting position back. In the third line the position after
    // e2e4 returns four plies later with Black to move; in the fourth a knight is still on f3, so
    // nothing has recurred.
    const Line lines[] = {
        {"g1f3 g8f6 f3g1 f6g8", true},
        {"g1f3 g8f6 f3g1 f6g8 b1c3", false},
        {"e2e4 g8f6 g1f3 f6g8 f3g1", true},
        {"e2e4 g8f6 g1f3 f6g8", false},
    };
    for (const Line& l : lines) {
        Position& p = set_position("startpos", l.moves);
        prepare_search_root(p);
        EXPECT_EQ(is_repetition(p), l.repeated) << l.moves;
    }
}

// Fills all four slots, so no entry left by a previous case can take part in the next probe. The
// array reference makes the compiler insist on exactly four entries.
void fill_bucket(uint64_t key, const TransEntry (&entries)[4]) {
    for (int i = 0; i < 4; ++i) store_trans_entry(trans_bucket(key)[i], entries[i]);
}

TransEntry entry(uint64_t key, int flags, int upper_depth, int lower_depth, int lower_value, int upper_value,
                 int move) {
    // The initialiser is positional, and the order is easy to mix up: the upper depth comes before
    // the lower depth, but the lower value before the upper value. Just the high part of the key
    // is stored, which is what tells apart positions sharing a bucket.
    return TransEntry{trans_key_high(key),
                      static_cast<uint8_t>(flags),
                      0,
                      static_cast<uint8_t>(upper_depth),
                      static_cast<uint8_t>(lower_depth),
                      static_cast<int16_t>(lower_value),
                      static_cast<int16_t>(upper_value),
                      static_cast<Move>(move),
                      0};
}

TEST(NodeFrame, ProbeRules) {
    Position& pos = set_position("startpos");
    const uint64_t key = pos.cur_state->key;
    const uint64_t other = key ^ 0xFFFF000000000000ULL;  // same bucket, another position
    const uint32_t a = mv("e2e4"), b = mv("d2d4");
    // The value is compared only when a cutoff is expected. A zero hash move means that the probe
    // must report none, and own_pieces set to false stands for the node after a null move.
    struct Case {
        const char* name;
        ProbeKind kind;
        TransEntry entries[4];
        int depth, beta;
        bool own_pieces;
        bool cutoff;
        int value;
        uint32_t hash_move;
    };
    // In the first row the foreign entry is ignored despite its depth of 20, and of the two at
    // depth 6 the earlier one wins, so a tie does not replace the move. The lower bound 10 is
    // below beta 50: no cutoff. In the second row the upper bound 20 at depth 9 cuts at once, so
    // the move in the next slot is never picked up.
    const Case cases[] = {
        {"deeper lower bound gives the hash move",
         PROBE_CUT,
         {entry(key, TRANS_LOWER, 0, 4, 10, 0, a), entry(other, TRANS_LOWER, 0, 20, 90, 0, b),
          entry(key, TRANS_LOWER, 0, 6, 10, 0, b), entry(key, TRANS_LOWER, 0, 6, 10, 0, a)},
         8, 50, true, false, 0, b},
        {"first cutoff ends the probe",
         PROBE_CUT,
         {entry(key, TRANS_UPPER, 9, 0, 0, 20, 0), entry(key, TRANS_LOWER, 0, 12, 60, 0, a),
          entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0)},
         8, 50, true, true, 20, 0},
        {"the deep probe takes the move before the cutoff",
         PROBE_CUT,
         {entry(key, TRANS_LOWER, 9, 12, 60, 0, a), entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0)},
         8, 50, true, true, 60, a},
        {"after a null move a lower bound without move gives no cut-node cutoff",
         PROBE_CUT,
         {entry(key, TRANS_LOWER, 0, 12, 60, 0, 0), entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0)},
         8, 50, false, false, 0, 0},
        {"nor an all-node cutoff",
         PROBE_ALL,
         {entry(key, TRANS_LOWER, 0, 12, 60, 0, 0), entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0)},
         8, 50, false, false, 0, 0},
        {"the cut node ignores an all node's lower bound",
         PROBE_CUT,
         {entry(key, TRANS_LOWER | TRANS_ALL_LOWER, 0, 12, 60, 0, a), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0)},
         8, 50, true, false, 0, a},
        {"the all node ignores a cut node's upper bound",
         PROBE_ALL,
         {entry(key, TRANS_UPPER | TRANS_CUT_UPPER, 12, 0, 0, 10, 0), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0)},
         8, 50, true, false, 0, 0},
        {"the exclusion search takes any upper bound",
         PROBE_EXCLUDE,
         {entry(key, TRANS_UPPER | TRANS_CUT_UPPER, 12, 0, 0, 10, 0), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0)},
         8, 50, true, true, 10, 0},
        {"a shallow bound gives no cutoff",
         PROBE_LOW,
         {entry(key, TRANS_LOWER, 0, 3, 60, 0, a), entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0)},
         4, 50, true, false, 0, a},
        {"quiescence takes a bound of any depth",
         PROBE_QUIESCENCE,
         {entry(key, TRANS_LOWER, 0, 1, 60, 0, a), entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0)},
         0, 50, true, true, 60, 0},
        {"the low-depth node in check needs a bound at all",
         PROBE_LOW_CHECK,
         {entry(key, 0, 0, 0, 60, -90, a), entry(key, 0, 0, 0, 0, 0, 0), entry(key, 0, 0, 0, 0, 0, 0),
          entry(key, 0, 0, 0, 0, 0, 0)},
         0, 50, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        fill_bucket(key, c.entries);
        // A marker that no case expects as a hash move, so an untouched slot can be told from one
        // that was written.
        report_slot(pos) = 0x7777;
        // Starts with a value that must not survive: the probe has to set the hash move in every
        // case, to zero when it finds none. The quiescence row expects zero even though the entry
        // that cuts carries a move.
        uint32_t hash_move = 0x1234;
        int value = 0;
        bool cutoff = false;
        // The probe kind is a template argument, so the table's value is dispatched by hand. A new
        // kind in the table without a branch here ends in the failure below instead of being
        // skipped.
        switch (c.kind) {
            case PROBE_CUT: cutoff = probe_trans_table<PROBE_CUT>(pos, key, c.depth, c.beta, c.own_pieces, hash_move, value); break;
            case PROBE_ALL: cutoff = probe_trans_table<PROBE_ALL>(pos, key, c.depth, c.beta, c.own_pieces, hash_move, value); break;
            case PROBE_EXCLUDE: cutoff = probe_trans_table<PROBE_EXCLUDE>(pos, key, c.depth, c.beta, c.own_pieces, hash_move, value); break;
            case PROBE_LOW: cutoff = probe_trans_table<PROBE_LOW>(pos, key, c.depth, c.beta, c.own_pieces, hash_move, value); break;
            case PROBE_LOW_CHECK: cutoff = probe_trans_table<PROBE_LOW_CHECK>(pos, key, c.depth, c.beta, c.own_pieces, hash_move, value); break;
            case PROBE_QUIESCENCE: cutoff = probe_trans_table<PROBE_QUIESCENCE>(pos, key, c.depth, c.beta, c.own_pieces, hash_move, value); break;
            default: FAIL() << c.name;
        }
        EXPECT_EQ(cutoff, c.cutoff) << c.name;
        if (c.cutoff) {
            EXPECT_EQ(value, c.value) << c.name;
        }
        EXPECT_EQ(hash_move, c.hash_move) << c.name;
        // Deep nodes report the hash move at once.
        if (c.kind <= PROBE_EXCLUDE_CHECK) {
            EXPECT_EQ(report_slot(pos), c.hash_move ? c.hash_move : 0x7777u) << c.name;
        }
    }
    // The entries were written by hand for the starting position, which other tests use too, so
    // they are removed from the shared tables.
    clear_trans_tables();
}

TEST(NodeFrame, NullMove) {
    struct Case {
        const char* fen;
        const char* passed;  // the same placement, the other side to move, no en-passant right
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K2N w - d6 0 1", "4k3/8/8/3pP3/8/8/8/4K2N b - - 0 1"},
        {"r3k3/8/8/8/4pP2/8/8/4K3 b q f3 3 20", "r3k3/8/8/8/4pP2/8/8/4K3 w q - 4 20"},
        {"startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"},
    };
    for (const Case& c : cases) {
        Position& passed = set_position(c.passed);
        // The key is copied before the second set-up, which may reuse the position behind the
        // reference.
        const uint64_t passed_key = passed.cur_state->key;
        Position& pos = set_position(c.fen);
        PlyState* s = pos.cur_state;
        // Makes sure the comparison below means something: the key has to change through the null
        // move, by the side to move and in the first two rows by the en passant right as well.
        ASSERT_NE(s->key, passed_key) << c.fen;
        // These values are invented so that it can be seen how the null move carries each one
        // over: the evaluation changes sides and loses 5 more, -37 - 5 = -42, while positional and
        // lazy are copied as they are.
        s->eval = 37;
        s->positional = -12;
        s->lazy = 2;
        s->material_flags = MAT_WHITE_PIECES | MAT_BLACK_PIECES | MAT_ROOK_ENDING;
        // Saved by value, since the null move and its undo change these fields of the same
        // position.
        const uint8_t rev = s->rev_plies, to_move = pos.white_to_move;
        const int64_t key_count = pos.key_count;
        const int ply = pos.ply;
        const uint64_t nodes = pos.nodes;

        make_null_move(pos);
        PlyState* n = pos.cur_state;
        // The null move takes the next slot in the array of states, which leaves the parent's
        // state in place for the undo.
        EXPECT_EQ(n, s + 1);
        EXPECT_EQ(n->key, passed_key) << c.fen;
        // The new key goes onto the stack as well, so repetition detection below the null move
        // sees an unbroken history.
        EXPECT_EQ(pos.key_stack[pos.key_count], passed_key);
        EXPECT_EQ(n->ep_square, 0);
        EXPECT_EQ(n->rev_plies, rev + 1);
        EXPECT_EQ(n->eval, -42);
        EXPECT_EQ(n->positional, -12);
        EXPECT_EQ(n->lazy, 2);
        EXPECT_EQ(n->move, 0);
        EXPECT_EQ(n->material_flags & (MAT_WHITE_PIECES | MAT_BLACK_PIECES), 0);  // no second pass
        // The pieces have not moved, so the attack sets can be carried over to the new state.
        EXPECT_EQ(n->white_attacks, s->white_attacks);
        EXPECT_NE(pos.white_to_move, to_move);

        s->material_flags = 0;  // whatever the searches below changed, the undo restores it
        undo_null_move(pos);
        EXPECT_EQ(pos.cur_state, s);
        EXPECT_EQ(pos.key_count, key_count);
        EXPECT_EQ(pos.ply, ply);
        EXPECT_EQ(pos.white_to_move, to_move);
        EXPECT_EQ(s->material_flags, MAT_WHITE_PIECES | MAT_BLACK_PIECES | MAT_ROOK_ENDING);
        // The undo restores the ply and the key count but leaves the node counter alone.
        EXPECT_EQ(pos.nodes, nodes + 1);  // a null move counts as a node
    }
}

TEST(NodeFrame, NullMoveDepth) {
    struct Case {
        int above, depth;  // eval - beta, then the child depth at node depth 20
    };
    // With eval at beta the child depth is 20 - 8 = 12. Each full 32 points above beta takes off
    // one more ply, up to three: 95 / 32 = 2 gives 10, while 96 and 500 both give 9.
    const Case cases[] = {{0, 12}, {31, 12}, {32, 11}, {63, 11}, {64, 10}, {95, 10}, {96, 9}, {500, 9}};
    for (const Case& c : cases) EXPECT_EQ(null_move_depth(20, 100 + c.above, 100), c.depth) << c.above;
}

TEST(NodeFrame, ExclusionKey) {
    Position& pos = set_position("4k3/4P3/8/8/8/8/8/4K2R w K - 0 1");
    const uint64_t key = pos.cur_state->key;
    const uint64_t queen = exclusion_key<WHITE>(pos, mv("e7e8q"));
    // The search without the excluded move must not share its table entry with the normal search
    // of the same position.
    EXPECT_NE(queen, key);
    // Only the squares count: two promotions on the same squares share the key.
    EXPECT_EQ(exclusion_key<WHITE>(pos, mv("e7e8n")), queen);
    EXPECT_NE(exclusion_key<WHITE>(pos, mv("e7d8q")), queen);
    // The target square has to matter even when the origin is the same, otherwise two different
    // excluded moves would read each other's results.
    EXPECT_NE(exclusion_key<WHITE>(pos, mv("e1f1")), exclusion_key<WHITE>(pos, mv("e1f2")));
    EXPECT_EQ(exclusion_key<WHITE>(pos, mv("e1g1", MOVE_CASTLE)), exclusion_key<WHITE>(pos, mv("e1g1")));
    // The key is made from the king keys whatever piece moves, here a pawn: the own king's key on
    // the origin square and the enemy king's on the target.
    EXPECT_EQ(queen, key ^ zobrist_piece[KING][sq("e7")] ^ zobrist_piece[BLACK_KING][sq("e8")]);
    Position& black = set_position("4k3/8/8/8/8/8/4p3/4K3 b - - 0 1");
    // For Black the two kings exchange roles, so the black king's key goes with the origin and the
    // white king's with the target.
    EXPECT_EQ(exclusion_key<BLACK>(black, mv("e2e1q")),
              black.cur_state->key ^ zobrist_piece[BLACK_KING][sq("e2")] ^ zobrist_piece[KING][sq("e1")]);
}

}  // namespace
