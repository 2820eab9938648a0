// The exchange test, the validity test of remembered moves, and the staged move picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "board/attack_info.h"
#include "board/make_move.h"
#include "board/move_picker.h"
#include "board/move_valid.h"
#include "board/movegen.h"
#include "board/see.h"
#include "search/history.h"
#include "tests/engine_fixture.h"

namespace {

int sq(const char* s) { return (s[0] - 'a') + 8 * (s[1] - '1'); }
Move mv(const char* text, int kind = MOVE_NORMAL) { return make_move_word(sq(text), sq(text + 2), kind); }

bool see(Position& pos, uint32_t m) { return pos.white_to_move ? passes_see_white(pos, m) : passes_see_black(pos, m); }
bool valid(Position& pos, uint32_t m) {
    return pos.white_to_move ? is_move_valid_white(pos, m) : is_move_valid_black(pos, m);
}

struct MoveCase {
    const char* fen;
    Move move;
    bool expected;
    const char* why;
};

TEST(ExchangeTest, Cases) {
    const MoveCase cases[] = {
        {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", mv("d1d4"), true, "the pawn on d5 attacks c4 and e4 only"},
        {"4k3/8/2p5/8/8/8/8/3QK3 w - - 0 1", mv("d1d5"), false, "queen onto a pawn-attacked square"},
        {"4k3/8/2p5/8/3PP3/8/8/4K3 w - - 0 1", mv("d4d5"), true, "a pawn there goes through the exchange"},
        {"4k3/8/8/8/2n5/8/8/R3K3 w - - 0 1", mv("a1a3"), false, "rook onto a knight-attacked square"},
        {"4k3/8/8/8/2n5/8/8/4KN2 w - - 0 1", mv("f1e3"), false, "knight for nothing after the exchange"},
        {"4k3/8/8/8/8/3b4/8/R3K3 w - - 0 1", mv("a1a5"), true, "the bishop does not reach a5"},
        {"4k3/8/8/8/8/8/2b5/R3K3 w - - 0 1", mv("a1b1"), false, "rook onto a bishop-attacked square"},
        // king moves pass exactly when no usable attacker reaches the square
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", mv("e1d2"), true, "the rook's rank is not d2"},
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", mv("e1f1"), false, "the rook x-rays through the king"},
        // a pawn pinned on its file does not defend a diagonal square; a diagonal pin keeps the diagonal
        {"4k3/8/4p3/8/8/8/8/4RK1B w - - 0 1", mv("h1d5"), true, "the pawn is pinned on the file"},
        {"4k3/8/4p3/8/8/8/8/5K1B w - - 0 1", mv("h1d5"), false, "the same pawn unpinned"},
        {"4k3/3p4/8/8/B7/8/8/2Q1K3 w - - 0 1", mv("c1c6"), false, "the pinned pawn takes along its pin line"},
        // the pinning slider that moves frees the piece it pins; another pin holds
        {"4k3/8/8/8/4n3/8/4R3/4K3 w - - 0 1", mv("e2d2"), false, "the rook leaves its pin line"},
        {"4k3/8/8/8/4n3/8/8/3QR1K1 w - - 0 1", mv("d1d2"), true, "the knight stays pinned by the rook"},
        // two kings beside the square and nothing else
        {"8/8/8/3k4/8/3K4/8/Q7 w - - 0 1", mv("a1d4"), true, "the enemy king cannot take a defended queen"},
        // even trades: the knight takes the bishop
        {"4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1", mv("e3d5"), true, "no recapture"},
        {"4k3/8/2p5/3b4/8/4N3/8/4K3 w - - 0 1", mv("e3d5"), false, "a recapture and no retake"},
        // a queen behind the rook on its file joins the exchange
        {"3rk3/8/8/8/3p4/8/3R4/3QK3 w - - 0 1", mv("d2d4"), true, "the queen backs up the rook"},
        {"3rk3/8/8/8/3p4/8/3R4/4K3 w - - 0 1", mv("d2d4"), false, "without the queen the rook is lost"},
    };
    for (const MoveCase& c : cases) {
        Position& pos = set_position(c.fen);
        EXPECT_EQ(see(pos, c.move), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(ValidityTest, Cases) {
    const MoveCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, false, "no move"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", mv("e8e7"), false, "an enemy piece"},
        {"4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", mv("d2d8"), true, "queen along the file"},
        {"4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1", mv("d2e1"), false, "onto an own piece"},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", mv("a7a8"), false, "last rank without promotion"},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", mv("a7a8", MOVE_PROMOTE_ROOK), true, "promotion push"},
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", mv("a7b8", MOVE_PROMOTE_KNIGHT), true, "promotion capture"},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", mv("a2a3", MOVE_PROMOTE_QUEEN), false, "promotion kind off the last rank"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5d6", MOVE_EN_PASSANT), true, "en passant"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", mv("e5d6"), false, "diagonal onto the empty square"},
        {"4k3/8/3n4/4P3/8/8/8/4K3 w - - 0 1", mv("e5d6", MOVE_EN_PASSANT), false, "en-passant kind on a capture"},
        {"4k3/8/8/8/8/4p3/4P3/4K3 w - - 0 1", mv("e2e4"), false, "double push blocked"},
        {"4k3/8/8/8/4p3/8/4P3/4K3 w - - 0 1", mv("e2e4"), false, "double push onto a piece"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", mv("e2e4"), true, "double push"},
        {"4k3/8/8/8/8/8/P6r/4K3 w - - 0 1", mv("a2h2"), false, "no capture around the board edge"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", mv("e1g1", MOVE_CASTLE), true, "castling"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", mv("e1g1", MOVE_CASTLE), false, "no right"},
        {"4k3/8/8/8/8/8/8/r3K2R w K - 0 1", mv("e1g1", MOVE_CASTLE), true, "castling out of check"},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", mv("a1d1", MOVE_CASTLE), false, "castling kind on a rook"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", mv("e1e2", MOVE_PROMOTE_QUEEN), false, "promotion kind on a king"},
        {"4k3/4r3/8/8/8/8/8/4K3 w - - 0 1", mv("e1e2"), false, "king onto an attacked square"},
        {"4k3/4r3/8/8/8/8/8/3BK3 w - - 0 1", mv("d1a4"), true, "a bishop may leave its king in check"},
    };
    for (const MoveCase& c : cases) {
        Position& pos = set_position(c.fen);
        EXPECT_EQ(valid(pos, c.move), c.expected) << c.fen << ": " << c.why;
    }
    // Nor does a black pawn on the h-file with a destination seven lower, on the a-file.
    Position& black = set_position("4k3/R6p/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_FALSE(valid(black, mv("h7a7")));
}

MovePicker picker(int stage, uint32_t hash = 0) {
    MovePicker mp;
    mp.stage = stage;
    mp.hash_move = hash;
    mp.index = 0;
    mp.bad_count = 0;
    mp.excluded_move = 0;
    mp.capture_mask = 0;
    mp.min_gain = 0;
    return mp;
}

MoveEntry pick(Position& pos, MovePicker& mp) {
    return pos.white_to_move ? pick_next_move_white(pos, mp) : pick_next_move_black(pos, mp);
}

struct Picked {
    uint32_t move;
    int stage;
};
std::vector<Picked> pick_all(Position& pos, MovePicker& mp) {
    std::vector<Picked> out;
    for (MoveEntry e; (e = pick(pos, mp)) != 0;) out.push_back({e & MOVE_MASK, mp.stage});
    return out;
}

TEST(MovePicker, FullSequence) {
    // The rook on a1 can take a defended pawn (losing) or the undefended knight.
    Position& pos = set_position("4k3/8/8/1p6/p7/8/8/R2nK3 w - - 0 1");
    compute_attack_info(pos);
    pos.cur_state->killer1 = mv("e1e2");
    pos.cur_state->killer2 = mv("a1a2");
    MovePicker mp = picker(PICK_ALL, mv("e1d2"));
    const std::vector<Picked> got = pick_all(pos, mp);
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(got[0].move, mv("e1d2"));  // the hash move first
    EXPECT_EQ(got[0].stage, PICK_GEN_CAPTURES);
    EXPECT_EQ(got[1].move, mv("a1d1"));  // the most valuable victim, then the cheaper attacker
    EXPECT_EQ(got[2].move, mv("e1d1"));
    EXPECT_EQ(got[2].stage, PICK_GOOD_CAPTURES);
    EXPECT_EQ(got[3].move, mv("e1e2"));  // the killers
    EXPECT_EQ(got[3].stage, PICK_KILLER2);
    EXPECT_EQ(got[4].move, mv("a1a2"));
    EXPECT_EQ(got[4].stage, PICK_GEN_QUIETS);
    EXPECT_EQ(got[5].stage, PICK_QUIETS);
    EXPECT_EQ(mp.stage, PICK_BAD_CAPTURES);
    // Every generated move comes exactly once, the hash move and the killers included.
    std::multiset<uint32_t> picked, generated;
    for (const Picked& p : got) picked.insert(p.move);
    MoveEntry list[MOVE_LIST_SIZE];
    gen_quiets_white(pos, gen_captures_white(pos, list, pos.bitboards[ALL_BLACK]));
    for (MoveEntry* e = list; *e; ++e) generated.insert(*e & MOVE_MASK);
    EXPECT_EQ(picked, generated);
    // The losing capture comes last, in the deferred stage.
    EXPECT_EQ(got.back().move, mv("a1a4"));
    EXPECT_EQ(got.back().stage, PICK_BAD_CAPTURES);
    EXPECT_EQ(pick(pos, mp), 0u);
}

TEST(MovePicker, KillersAndHashMoves) {
    Position& pos = set_position("4k3/8/8/8/8/8/3n4/R3K3 w - - 0 1");
    compute_attack_info(pos);
    // A capture as hash move is not repeated among the captures.
    MovePicker mp = picker(PICK_ALL, mv("e1d2"));
    std::vector<Picked> got = pick_all(pos, mp);
    EXPECT_EQ(got[0].move, mv("e1d2"));
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const Picked& p) { return p.move == mv("e1d2"); }), 1);
    // A killer whose destination is occupied is not offered as a killer.
    pos.cur_state->killer1 = mv("e1d2");
    pos.cur_state->killer2 = 0;
    mp = picker(PICK_ALL);
    got = pick_all(pos, mp);
    EXPECT_EQ(got[0].move, mv("e1d2"));
    EXPECT_EQ(got[0].stage, PICK_GOOD_CAPTURES);
    pos.cur_state->killer1 = 0;
    // No moves at all: the sequence ends at the deferred stage, or at the checks stage.
    Position& none = set_position("k7/8/KQ6/8/8/8/8/8 b - - 0 1");
    compute_attack_info(none);
    mp = picker(PICK_ALL);
    EXPECT_EQ(pick(none, mp), 0u);
    EXPECT_EQ(mp.stage, PICK_BAD_CAPTURES);
    mp = picker(PICK_CAPTURES_CHECKS);
    EXPECT_EQ(pick(none, mp), 0u);
    EXPECT_EQ(mp.stage, PICK_CC_CHECKS);
    mp.stage = PICK_DONE;
    EXPECT_EQ(pick(pos, mp), 0u);
}

TEST(MovePicker, QuietChecksCarryTheFlag) {
    Position& pos = set_position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    compute_attack_info(pos);
    MovePicker mp = picker(PICK_ALL);
    for (MoveEntry e; (e = pick(pos, mp)) != 0;) {
        if (mp.stage != PICK_QUIETS || !(e & MOVE_FLAG)) continue;
        make_move_white(pos, e & MOVE_MASK);
        compute_attack_info(pos);
        EXPECT_NE(pos.cur_state->black_king_checkers, 0u) << (e & MOVE_MASK);
        unmake_move_white(pos, e & MOVE_MASK);
        compute_attack_info(pos);
    }
}

TEST(MovePicker, CapturesChecksAndGains) {
    Position& pos = set_position("4k3/8/8/3p4/8/8/8/R3K3 w - - 0 1");
    compute_attack_info(pos);
    MovePicker mp = picker(PICK_CAPTURES_CHECKS);
    mp.capture_mask = pos.bitboards[ALL_BLACK];
    std::vector<Picked> got = pick_all(pos, mp);
    // No capture in the mask: only the rook's check on the eighth rank.
    ASSERT_FALSE(got.empty());
    for (const Picked& p : got) EXPECT_EQ(p.stage, PICK_CC_CHECKS);
    EXPECT_EQ(got[0].move, mv("a1a8"));

    mp = picker(PICK_CAPTURES_CHECKS_GAINS);
    mp.min_gain = 1;
    EXPECT_EQ(pick_all(pos, mp).size(), got.size());  // no move has gained anything yet
}

}  // namespace
