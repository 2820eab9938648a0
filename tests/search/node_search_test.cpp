// The node searches on small positions: mates, stalemate, the draw rules, captures, the
// quiescence search, the exclusion search, abort, the window bounds and the record-block guard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/setup.h"
#include "eval/evaluate.h"
#include "search/node_frame.h"
#include "uci/go_parser.h"
#include "tests/engine_fixture.h"
#include "tests/search/search_root.h"

namespace {

constexpr int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
constexpr uint32_t mv(const char* text) { return make_move_word(sq(text), sq(text + 2)); }

// A position searched as the driver would start a search, after a new game's table resets.
Position& search_position(const std::string& fen, const std::string& moves = "") {
    Position& pos = set_position(fen, moves);
    clear_game_tables();
    clear_eval_cache();
    pos.abort = 0;
    no_time_control = 0;  // a timed search: PV nodes may end on exact table entries
    prepare_search_root(pos);
    return pos;
}

bool in_check(Position& pos) {
    return (pos.white_to_move ? pos.cur_state->white_king_checkers : pos.cur_state->black_king_checkers) != 0;
}

enum Node {
    PV,
    CUT,
    CUT_CHECK,
    ALL,
    ALL_CHECK,
    EXCLUDE,
    EXCLUDE_CHECK,
    LOW,
    LOW_CHECK,
    QS,
    QS_CHECK,
    QS_PV,
    QS_PV_CHECK,
};
const char* const NODE_NAMES[] = {"pv",  "cut",     "cut in check", "all",       "all in check", "exclusion",
                                  "exclusion in check", "low", "low in check", "quiescence", "quiescence in check",
                                  "pv quiescence", "pv quiescence in check"};

// Calls a node routine for the side to move; null-window routines get beta, PV ones the window.
template <Colour C> int call(Position& pos, Node node, int alpha, int beta, int depth, uint32_t excluded) {
    switch (node) {
        case PV: return search_pv<C>(pos, alpha, beta, depth, in_check(pos));
        case CUT: return search_cut<C>(pos, beta, depth);
        case CUT_CHECK: return search_cut_check<C>(pos, beta, depth);
        case ALL: return search_all<C>(pos, beta, depth);
        case ALL_CHECK: return search_all_check<C>(pos, beta, depth);
        case EXCLUDE: return search_exclude<C>(pos, beta, depth, excluded);
        case EXCLUDE_CHECK: return search_exclude_check<C>(pos, beta, depth, excluded);
        case LOW: return search_low<C>(pos, beta, depth);
        case LOW_CHECK: return search_low_check<C>(pos, beta, depth);
        case QS: return qsearch<C>(pos, beta, depth);
        case QS_CHECK: return qsearch_check<C>(pos, beta, depth);
        case QS_PV: return qsearch_pv<C>(pos, alpha, beta, depth);
        case QS_PV_CHECK: return qsearch_pv_check<C>(pos, alpha, beta, depth);
    }
    return 0;
}
int call(Position& pos, Node node, int alpha, int beta, int depth, uint32_t excluded = 0) {
    return pos.white_to_move ? call<WHITE>(pos, node, alpha, beta, depth, excluded)
                             : call<BLACK>(pos, node, alpha, beta, depth, excluded);
}

// The bucket of a key, word for word.
struct BucketImage {
    TransEntry entries[TRANS_BUCKET_SIZE];
};
BucketImage bucket_image(uint64_t key) {
    BucketImage image;
    for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) image.entries[i] = load_trans_entry(trans_bucket(key)[i]);
    return image;
}
bool same_bucket(const BucketImage& a, const BucketImage& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The matching entry of a key with the given bound depths, if any.
bool find_entry(uint64_t key, TransEntry& found) {
    for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) {
        const TransEntry e = load_trans_entry(trans_bucket(key)[i]);
        if (trans_matches(e, key) && (e.lower_depth || e.upper_depth)) {
            found = e;
            return true;
        }
    }
    return false;
}

TEST(NodeSearch, Mates) {
    // A side mated at ply p scores p - 30000, so a mate in n moves from the root scores 30001 - 2n.
    struct Case {
        const char* fen;
        int depth;
        int score;
        const char* first_move;  // nullptr when several mate alike
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4, 29999, "a1a8"},
        {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 4, 29999, "a8a1"},
        {"7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", 6, 29997, nullptr},
        {"1r4k1/r7/8/8/8/8/8/7K b - - 0 1", 6, 29997, nullptr},
        {"4k3/8/8/8/8/8/8/RR4K1 w - - 0 1", 6, 29997, nullptr},
        {"8/7k/8/8/8/8/8/RR4K1 w - - 0 1", 10, 29995, nullptr},
        {"rr4k1/8/8/8/8/8/7K/8 b - - 0 1", 10, 29995, nullptr},
    };
    for (const Case& c : cases) {
        Position& pos = search_position(c.fen);
        const RootResult r = search_root(pos, c.depth);
        EXPECT_EQ(r.score, c.score) << c.fen;
        if (c.first_move) {
            EXPECT_EQ(r.move, mv(c.first_move)) << c.fen;
        }
        EXPECT_EQ(pos.cur_state, pos.state_stack + 1) << c.fen;
    }
}

TEST(NodeSearch, StalemateAndMatedNodes) {
    struct Case {
        const char* fen;
        Node node;
        int alpha, beta, depth;
        bool around_eval;  // alpha and beta are offsets from the static evaluation
        int score;
    };
    constexpr const char* STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
    constexpr const char* MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
    const Case cases[] = {
        {STALEMATE, PV, -100, 100, 6, false, 0},
        {STALEMATE, PV, -1000, 1000, 1, true, 5},  // the quiescence search knows no stalemate: it stands pat
        {STALEMATE, LOW, 0, 50, 4, true, 0},
        {STALEMATE, CUT, 0, -200, 8, true, 0},
        {STALEMATE, CUT, 0, 200, 8, true, 199},  // futility mode: an exhausted picker proves nothing
        {STALEMATE, ALL, 0, 200, 8, true, 199},
        {MATED, PV, -100, 100, 6, false, -30000},
        {MATED, CUT_CHECK, 0, 0, 8, false, -30000},
        {MATED, ALL_CHECK, 0, 0, 8, false, -30000},
        {MATED, LOW_CHECK, 0, 0, 4, false, -30000},
        {MATED, QS_CHECK, 0, -100, 0, true, -30000},
        {MATED, QS_PV_CHECK, -100, 100, 1, true, -30000},
        // Far below the bound the in-check quiescence search claims its stand pat plus 10 (or 210)
        // without a capturing evasion.
        {MATED, QS_CHECK, 0, 100, 0, true, 10},
        {MATED, QS_CHECK, 0, 300, 0, true, 210},
    };
    for (const Case& c : cases) {
        Position& pos = search_position(c.fen);
        const int offset = c.around_eval ? pos.cur_state->eval : 0;
        const int expected = c.around_eval && c.score != -MATE_SCORE && c.score != 0 ? offset + c.score : c.score;
        EXPECT_EQ(call(pos, c.node, c.alpha + offset, c.beta + offset, c.depth), expected)
            << c.fen << " " << NODE_NAMES[c.node];
    }
}

TEST(NodeSearch, MatedNodesStoreTheirScore) {
    Position& pos = search_position("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    const uint64_t key = pos.cur_state->key;
    EXPECT_EQ(search_cut_check_black(pos, 0, 8), -30000);
    TransEntry e{};
    ASSERT_TRUE(find_entry(key, e));
    EXPECT_EQ(e.upper_depth, 8);
    EXPECT_EQ(e.upper_value, -30000);
    EXPECT_EQ(e.flags, TRANS_UPPER | TRANS_CUT_UPPER);
    // The stalemated PV node stores nothing.
    Position& stale = search_position("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    const BucketImage before = bucket_image(stale.cur_state->key);
    EXPECT_EQ(search_pv_black(stale, -100, 100, 6, 0), 0);
    EXPECT_TRUE(same_bucket(before, bucket_image(stale.cur_state->key)));
}

TEST(NodeSearch, DrawRules) {
    struct Case {
        const char* fen;
        const char* moves;
        Node node;
        int alpha, beta, depth;
    };
    const Case cases[] = {
        // The 100-ply rule scores 0, even with a mate on the board or in a mated position.
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", "", PV, -100, 100, 6},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", "", CUT, 0, 100, 8},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", "", QS, 0, 100, 0},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", "", PV, -100, 100, 6},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", "", LOW_CHECK, 0, 100, 4},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", "", QS_PV_CHECK, -100, 100, 1},
        // A repetition within the reversible plies scores 0 at once.
        {"startpos", "g1f3 g8f6 f3g1 f6g8", PV, -100, 100, 6},
        {"startpos", "g1f3 g8f6 f3g1 f6g8", ALL, 0, -50, 8},
        {"startpos", "g1f3 g8f6 f3g1 f6g8", EXCLUDE, 0, 50, 8},
        {"startpos", "g1f3 g8f6 f3g1 f6g8", QS_PV, -100, 100, 1},
    };
    for (const Case& c : cases) {
        Position& pos = search_position(c.fen, c.moves);
        const uint64_t nodes = pos.nodes;
        EXPECT_EQ(call(pos, c.node, c.alpha, c.beta, c.depth, mv("e2e4")), 0) << c.fen << " " << NODE_NAMES[c.node];
        EXPECT_EQ(pos.nodes, nodes) << c.fen << " " << NODE_NAMES[c.node];
    }
    // Razoring comes before the draw tests of the low-depth node.
    Position& pos = search_position("6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80");
    const int beta = pos.cur_state->eval + 1126;
    EXPECT_EQ(search_low_white(pos, beta, 4), beta - 1);
}

TEST(NodeSearch, CapturesHangingNotPoisoned) {
    struct Case {
        const char* fen;
        const char* move;
        bool chosen;
    };
    const Case cases[] = {
        {"4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", "d2d5", true},
        {"4k3/3r4/8/8/3Q4/8/8/4K3 b - - 0 1", "d7d4", true},
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", false},
        {"3qk3/8/8/8/3P4/2P5/8/4K3 b - - 0 1", "d8d4", false},
        {"4k3/8/4p3/3n4/8/8/8/3QK3 w - - 0 1", "d1d5", false},
    };
    for (const Case& c : cases) {
        Position& pos = search_position(c.fen);
        const RootResult r = search_root(pos, 6);
        EXPECT_EQ(r.move == mv(c.move), c.chosen) << c.fen;
    }
}

TEST(NodeSearch, QuiescenceStandsPat) {
    // No capture, no check: the stand pat is the result.
    Position& pos = search_position("4k3/8/8/3p4/3P4/8/8/4K3 w - - 0 1");
    const uint64_t key = pos.cur_state->key;
    const int eval = pos.cur_state->eval;
    BucketImage before = bucket_image(key);
    EXPECT_EQ(qsearch_white(pos, eval + 5, 0), eval + 5);  // at or above beta: nothing stored
    EXPECT_TRUE(same_bucket(before, bucket_image(key)));
    EXPECT_EQ(qsearch_white(pos, eval + 100, 0), eval + 5);
    TransEntry e{};
    ASSERT_TRUE(find_entry(key, e));
    EXPECT_EQ(e.upper_depth, 1);
    EXPECT_EQ(e.upper_value, eval + 5);
    EXPECT_EQ(qsearch_pv_white(pos, eval - 50, eval + 50, 1), eval + 5);
    EXPECT_EQ(pos.nodes, 0u);

    // Far below beta pawn captures are not generated; the attacked pawn still counts.
    Position& pawn = search_position("4k3/8/8/3p4/8/8/3R4/4K3 w - - 0 1");
    const int pawn_eval = pawn.cur_state->eval;
    EXPECT_EQ(qsearch_white(pawn, pawn_eval + 175, -2), pawn_eval + 165);
    EXPECT_EQ(pawn.nodes, 0u);

    // A hanging queen is taken and the line ends quiet.
    Position& queen = search_position("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1");
    const int queen_eval = queen.cur_state->eval;
    EXPECT_GT(qsearch_white(queen, queen_eval + 2000, 0), queen_eval + 700);
    EXPECT_GT(qsearch_pv_white(queen, queen_eval - 100, queen_eval + 2000, 1), queen_eval + 700);
    EXPECT_EQ(queen.cur_state, queen.state_stack + 1);
}

TEST(NodeSearch, ExclusionSearch) {
    // White recaptures the queen with exd4; every other move leaves a queen down.
    constexpr const char* RECAPTURE = "4k3/8/8/8/3q4/4P3/8/4K3 w - - 0 1";
    struct Case {
        const char* fen;
        Node node;
        int beta;
        const char* excluded;
        int score;  // 1 for any fail high
    };
    const Case cases[] = {
        // The cut node's singular test at depth 16 and beta -300 asks at -316 and at -332: both
        // fail low without the recapture, which is extended by 2 + 2 half plies at the root.
        {RECAPTURE, EXCLUDE, -316, "e3d4", -317},
        {RECAPTURE, EXCLUDE, -332, "e3d4", -333},
        {RECAPTURE, EXCLUDE, -316, "e1f1", 1},  // with the recapture available: no extension
        // The excluded move is the only legal one.
        {"k7/8/8/8/7p/1q6/7P/K7 w - - 0 1", EXCLUDE, 0, "h2h3", -1},
        {"k7/8/8/8/8/8/1q6/K7 w - - 0 1", EXCLUDE_CHECK, 0, "a1b2", -30000},
    };
    for (const Case& c : cases) {
        Position& pos = search_position(c.fen);
        const int score = call(pos, c.node, 0, c.beta, 8, mv(c.excluded));
        if (c.score == 1)
            EXPECT_GE(score, c.beta) << c.fen << " without " << c.excluded;
        else
            EXPECT_EQ(score, c.score) << c.fen << " without " << c.excluded;
    }

    // The cut node on the same position finds the recapture worth far more than beta.
    Position& pos = search_position(RECAPTURE);
    EXPECT_GE(search_cut_white(pos, -300, 16), -300);

    // Entries of the position and of its exclusion search never meet.
    Position& kept = search_position(RECAPTURE);
    const uint64_t key = kept.cur_state->key;
    store_lower_bound(key, mv("e1f1"), 60, 29000);
    EXPECT_EQ(search_cut_white(kept, 100, 16), 29000);
    EXPECT_EQ(search_exclude_white(kept, -200, 8, mv("e3d4")), -201);
    TransEntry e{};
    ASSERT_TRUE(find_entry(exclusion_key<WHITE>(kept, mv("e3d4")), e));
    EXPECT_EQ(e.upper_value, -201);
}

TEST(NodeSearch, AbortReturnsZeroAndStoresNothing) {
    struct Case {
        const char* fen;
        Node node;
        int alpha, beta, depth;
    };
    constexpr const char* QUIET = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    constexpr const char* CHECK = "rnbqkbnr/ppp2ppp/3p4/1B2p3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3";
    const Case cases[] = {
        {QUIET, PV, -50, 50, 10},   {QUIET, PV, -50, 50, 1},      {QUIET, CUT, 0, 0, 10},
        {QUIET, ALL, 0, 0, 10},     {QUIET, EXCLUDE, 0, 0, 10},   {QUIET, LOW, 0, 0, 5},
        {QUIET, QS, 0, 0, 0},       {QUIET, QS_PV, -50, 50, 1},   {CHECK, PV, -50, 50, 10},
        {CHECK, CUT_CHECK, 0, 0, 10}, {CHECK, ALL_CHECK, 0, 0, 10}, {CHECK, EXCLUDE_CHECK, 0, 0, 10},
        {CHECK, LOW_CHECK, 0, 0, 5},  {CHECK, QS_CHECK, 0, 0, 0},   {CHECK, QS_PV_CHECK, -50, 50, 1},
        // The PV quiescence search tests the abort flag even before its window.
        {QUIET, QS_PV, 30001, 30002, 1},
    };
    for (const Case& c : cases) {
        Position& pos = search_position(c.fen);
        const uint32_t excluded = c.fen == QUIET ? mv("f1c4") : mv("c7c6");
        const BucketImage own = bucket_image(pos.cur_state->key);
        const uint64_t excluded_key =
            pos.white_to_move ? exclusion_key<WHITE>(pos, excluded) : exclusion_key<BLACK>(pos, excluded);
        const BucketImage excluded_bucket = bucket_image(excluded_key);
        pos.abort = 1;
        EXPECT_EQ(call(pos, c.node, c.alpha, c.beta, c.depth, excluded), 0) << c.fen << " " << NODE_NAMES[c.node];
        pos.abort = 0;
        EXPECT_EQ(pos.nodes, 0u) << NODE_NAMES[c.node];
        EXPECT_TRUE(same_bucket(own, bucket_image(pos.cur_state->key))) << NODE_NAMES[c.node];
        EXPECT_TRUE(same_bucket(excluded_bucket, bucket_image(excluded_key)))
            << NODE_NAMES[c.node];
    }
}

TEST(NodeSearch, WindowBounds) {
    struct Case {
        Node node;
        int alpha, beta;
        int score;
    };
    const Case cases[] = {
        {CUT, 0, 30000, 29999},       {CUT, 0, -30000, -29999},      {CUT_CHECK, 0, 30000, 29999},
        {ALL, 0, 30000, 29999},       {ALL_CHECK, 0, -30000, -29999}, {EXCLUDE, 0, 30000, 29999},
        {EXCLUDE_CHECK, 0, -30000, -29999}, {LOW, 0, 30000, 29999},  {LOW, 0, -30000, -29999},
        {LOW_CHECK, 0, 30000, 29999}, {QS, 0, -30000, -29999},      {QS_CHECK, 0, 30000, 29999},
        {PV, -30005, -30001, -30000}, {PV, 30001, 30005, 30000},     {QS_PV, -30005, -30001, -30000},
        {QS_PV, 30001, 30005, 30000}, {QS_PV_CHECK, 30001, 30005, 30000},
        // A bound on the limit is searched as it is.
        {CUT, 0, 29999, 29998},
    };
    for (const Case& c : cases) {
        Position& pos = search_position("startpos");
        EXPECT_EQ(call(pos, c.node, c.alpha, c.beta, 8, mv("e2e4")), c.score)
            << NODE_NAMES[c.node] << " " << c.alpha << " " << c.beta;
        if (c.score != 29998) {
            EXPECT_EQ(pos.nodes, 0u) << NODE_NAMES[c.node];
        }
    }
}

TEST(NodeSearch, NoPathPassesTheEndOfTheRecords) {
    // The root placed near the end of a block that has guard records above it: no search pushes a
    // record past the margin, and a node at the margin scores its position statically.
    static PlyState block[STATE_BLOCK_SIZE + 32];
    struct Case {
        int root;        // record index of the root
        int key_count;   // index of its key
        int depth;
    };
    const Case cases[] = {
        {STATE_BLOCK_SIZE - 24, 5, 12},
        {STATE_BLOCK_SIZE - STATE_BLOCK_MARGIN, 5, 12},
        {5, KEY_STACK_SIZE - 24, 12},
        {5, KEY_STACK_SIZE - STATE_BLOCK_MARGIN, 12},
    };
    for (const Case& c : cases) {
        Position& pos = search_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        PlyState* const own_block = pos.state_stack;
        std::memset(static_cast<void*>(block), 0, sizeof block);
        block[c.root] = *pos.cur_state;
        for (int i = 0; i <= c.key_count; ++i) pos.key_stack[i] = pos.cur_state->key + 1 + i;
        pos.key_stack[c.key_count] = pos.cur_state->key;
        pos.key_count = c.key_count;
        pos.state_stack = block;
        pos.cur_state = block + c.root;

        const int score = search_pv_white(pos, -100, 100, c.depth, 0);
        EXPECT_EQ(pos.cur_state, block + c.root);
        EXPECT_EQ(pos.key_count, c.key_count);
        // The last record a move can push is the first one of the margin; a node there still clears
        // the move slot of the record above it.
        for (int i = STATE_BLOCK_SIZE - STATE_BLOCK_MARGIN + 2; i < STATE_BLOCK_SIZE + 32; ++i) {
            const PlyState zero{};
            EXPECT_EQ(std::memcmp(&block[i], &zero, sizeof zero), 0) << "record " << i << " written";
        }
        if (c.root == STATE_BLOCK_SIZE - STATE_BLOCK_MARGIN || c.key_count == KEY_STACK_SIZE - STATE_BLOCK_MARGIN) {
            EXPECT_EQ(score, block[c.root].eval);
            EXPECT_EQ(pos.nodes, 0u);
        } else {
            EXPECT_GT(pos.nodes, 0u);
        }
        pos.state_stack = own_block;
        set_position("startpos");
    }
}

TEST(NodeSearch, PvNodeReportsAndStoresItsBestMove) {
    Position& pos = search_position("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1");
    const uint64_t key = pos.cur_state->key;
    const int eval = pos.cur_state->eval;
    const int score = search_pv_white(pos, eval - 100, eval + 2000, 6, 0);
    EXPECT_GT(score, eval + 700);
    EXPECT_EQ(report_slot(pos), mv("d2d5"));
    TransEntry e{};
    ASSERT_TRUE(find_entry(key, e));
    EXPECT_EQ(e.flags, TRANS_EXACT);
    EXPECT_EQ(e.move, mv("d2d5"));
    EXPECT_EQ(e.lower_value, score);
    // The exact entry answers the next search, except in analysis.
    const uint64_t nodes = pos.nodes;
    EXPECT_EQ(search_pv_white(pos, eval - 100, eval + 2000, 6, 0), score);
    EXPECT_EQ(pos.nodes, nodes);
    no_time_control = 1;
    search_pv_white(pos, eval - 100, eval + 2000, 6, 0);
    no_time_control = 0;
    EXPECT_GT(pos.nodes, nodes);
}

TEST(NodeSearch, RepeatableNodeCounts) {
    uint64_t counts[2];
    for (uint64_t& count : counts) {
        Position& pos = search_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        search_root(pos, 10);
        count = pos.nodes;
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_GT(counts[0], 1000u);
}

}  // namespace
