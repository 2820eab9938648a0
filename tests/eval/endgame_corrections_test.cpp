// Special endings: the bishop-and-knight corner drive, the stalemate pattern and the corner draws.
#include <gtest/gtest.h>

#include "eval/endgame_corrections.h"
#include "eval/evaluate.h"
#include "eval/material_table.h"
#include "tests/engine_fixture.h"

namespace {

int evaluation_of(const char* fen) {
    Position& pos = set_position(fen);
    clear_eval_cache();
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    return pos.cur_state->eval;
}

TEST(EndgameCorrections, CornerDriveOfBishopAndKnight) {
    struct Case {
        const char* fen;
        int correction;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/4KBN1 w - - 0 1", 0},    // the light bishop's corner
        {"7k/8/8/8/8/8/8/4KBN1 w - - 0 1", 140},  // the wrong corner: distance 7, 0
        {"8/8/8/8/4k3/8/8/4KBN1 w - - 0 1", 90},  // the centre: distance 3, 3
        {"1b2k1n1/8/8/8/8/8/8/7K b - - 0 1", 140},   // black's dark bishop drives toward a1 or h8
    };
    for (const Case& c : cases) {
        Position& pos = set_position(c.fen);
        ASSERT_TRUE(pos.cur_state->material_flags & MAT_KBNK) << c.fen;
        const int v = pos.bitboards[LIGHT_BISHOP] | pos.bitboards[DARK_BISHOP] ? 1000 : -1000;
        const int corrected = apply_endgame_corrections(pos, v);
        EXPECT_EQ(v > 0 ? v - corrected : corrected - v, c.correction) << c.fen;
    }
}

TEST(EndgameCorrections, DrawishEndings) {
    struct Case {
        const char* fen;
        bool draw;
    };
    const Case cases[] = {
        // the side behind has only its king (and blocked pawns) and its king cannot move
        {"k7/P7/K7/8/8/8/7B/8 b - - 0 1", true},
        {"8/7b/8/8/8/k7/p7/K7 w - - 0 1", true},
        // knight and a rook pawn on the seventh, the defending king in the corner
        {"k7/P7/8/8/8/8/8/4K1N1 b - - 0 1", true},
        {"4k3/8/8/8/8/8/p7/K5n1 w - - 0 1", true},
        // the bishop that does not control the promotion corner, pawns on the rook file only
        {"7k/8/8/8/7P/8/8/1B2K3 w - - 0 1", true},
        {"7k/6p1/7p/7P/8/8/8/1B2K3 w - - 0 1", false},  // the one winning fortress pattern
        {"k7/8/8/8/P7/8/8/2B1K3 w - - 0 1", true},
        {"4k2b/8/8/7p/8/8/8/7K b - - 0 1", true},
        // a lone minor piece without pawns never wins
        {"7k/8/8/8/8/8/8/1B2K3 w - - 0 1", true},
        {"7k/8/8/8/8/8/8/1N2K3 w - - 0 1", true},
    };
    for (const Case& c : cases) {
        const int v = evaluation_of(c.fen);
        if (c.draw)
            EXPECT_EQ(v, 0) << c.fen;
        else
            EXPECT_NE(v, 0) << c.fen;
    }
}

}  // namespace
