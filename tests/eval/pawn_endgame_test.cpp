// Kings and pawns only: the king-and-pawn table's verdicts, the rook-pawn corners, the race
// of unstoppable passers, the attack maps and checkers, and colour symmetry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/tables.h"
#include "eval/material_table.h"
#include "eval/pawn_endgame.h"
#include "tests/engine_fixture.h"
#include "tests/eval/colour_mirror.h"

namespace {

// What the evaluation does before it hands a pawn ending over: the material entry, its
// flags in the record, and the copy of the pawn-hash slot.
int evaluate_ending(Position& pos) {
    PlyState* st = pos.cur_state;
    const MaterialEntry& material = material_table[material_index(st->material)];
    st->material_flags = material.flags;
    PawnEntry entry;
    load_pawn_entry(pos, entry);
    if (pos.white_to_move)
        evaluate_pawn_endgame_white(pos, material.value, material.scale, entry);
    else
        evaluate_pawn_endgame_black(pos, material.value, material.scale, entry);
    return st->eval;
}

// The scaled pawn score and material, from the side to move's view.
int base_score(Position& pos) {
    const PlyState* st = pos.cur_state;
    const MaterialEntry& material = material_table[material_index(st->material)];
    PawnEntry entry;
    evaluate_pawns(pos, entry);
    const int white_view = (score_endgame(entry.score + st->psq) + material.value) * material.scale / 128;
    return pos.white_to_move ? white_view : -white_view;
}

// Boards that are legal with either side to move.
const char* PAWN_ENDING_BOARDS[] = {
    "4k3/8/4K3/4P3/8/8/8/8",
    "3k4/8/3KP3/8/8/8/8/8",
    "8/8/4k3/8/4K3/4P3/8/8",
    "7k/8/6K1/7P/8/8/8/8",
    "8/P7/8/8/8/8/8/k1K5",
    "8/8/8/8/8/8/k7/7K",
    "7k/8/8/7P/7P/8/8/4K3",
    "6k1/8/8/7P/7P/8/8/4K3",
    "8/6k1/8/7P/7P/8/8/4K3",
    "k7/8/8/P7/P7/8/8/4K3",
    "5k2/8/8/7P/7P/8/8/4K3",
    "8/4P3/4P3/k7/8/8/8/7K",
    "8/8/4P3/k3P3/8/8/8/7K",
    "8/3K2k1/4P3/4P3/8/8/8/8",
    "8/6k1/4P3/4P3/8/8/8/K7",
    "8/4P3/4P3/k7/8/8/1p6/1K6",
    "8/4P3/4P3/k7/8/1p6/8/1K6",
    "7k/8/8/8/8/4p3/4p3/K7",
    "7k/8/1P6/1P6/8/6p1/6p1/K7",
    "8/2k5/1p1p4/pP1P4/P7/8/5K2/8",
    "8/5k2/8/2pPp3/2P1P3/8/3K4/8",
    "8/pp4pp/8/3k4/3P4/8/PP4PP/4K3",
    "8/6pk/7p/8/8/7P/6PK/8",
    "8/8/4k3/4p3/4P3/4K3/8/8",
    "8/1k6/8/P1P1P3/1p1p1p2/8/6K1/8",
    "8/8/4P3/1k2P3/8/8/8/7K",
    "7k/8/8/8/1K2p3/4p3/8/8",
    "4K3/p6p/8/8/8/8/8/4k3",
};

std::vector<std::string> pawn_endings() {
    std::vector<std::string> fens;
    for (const char* board : PAWN_ENDING_BOARDS)
        for (const char* side : {" w", " b"}) fens.push_back(std::string(board) + side + " - - 0 1");
    fens.push_back("8/8/8/3k4/4P3/4K3/8/8 b - - 0 1");  // black in check from a pawn
    return fens;
}

}  // namespace

TEST(PawnEnding, ScoresAgainstTheirRules) {
    enum Expect { ZERO, KPK_WIN, BASE_PLUS };
    struct Case {
        const char* fen;
        Expect expect;
        int value;  // the pawn's rank for KPK_WIN, the race bonus for BASE_PLUS
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", KPK_WIN, 4, "king on the sixth ahead of its pawn"},
        {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", KPK_WIN, 4, "the same with the lone king to move"},
        {"3k4/8/3KP3/8/8/8/8/8 w - - 0 1", ZERO, 0, "e7+ Ke8 leaves only stalemate"},
        {"8/8/4k3/8/4K3/4P3/8/8 w - - 0 1", ZERO, 0, "the lone king keeps the opposition"},
        {"8/8/4k3/8/4K3/4P3/8/8 b - - 0 1", KPK_WIN, 2, "the lone king must give way"},
        {"7k/8/6K1/7P/8/8/8/8 w - - 0 1", ZERO, 0, "rook pawn, defender in the corner"},
        {"7k/8/8/7P/7P/8/8/4K3 w - - 0 1", ZERO, 0, "h-pawns only, defender on h8"},
        {"6k1/8/8/7P/7P/8/8/4K3 w - - 0 1", ZERO, 0, "h-pawns only, defender on g8"},
        {"8/6k1/8/7P/7P/8/8/4K3 w - - 0 1", ZERO, 0, "h-pawns only, defender on g7"},
        {"8/7k/8/7P/7P/8/8/4K3 w - - 0 1", ZERO, 0, "h-pawns only, defender on h7"},
        {"k7/8/8/P7/P7/8/8/4K3 w - - 0 1", ZERO, 0, "a-pawns only, defender on a8"},
        {"5k2/8/8/7P/7P/8/8/4K3 w - - 0 1", BASE_PLUS, 0, "h-pawns, defender off the corner"},
        // races: the side to move wins a race by one rank, the opponent needs two
        {"8/4P3/4P3/k7/8/8/8/7K w - - 0 1", BASE_PLUS, 450, "e7 outside the king's square"},
        {"8/8/4P3/1k2P3/8/8/8/7K w - - 0 1", BASE_PLUS, 400, "e6 just outside the king's square"},
        {"8/3K2k1/4P3/4P3/8/8/8/8 w - - 0 1", BASE_PLUS, 400, "e6 escorted by its king"},
        {"8/6k1/4P3/4P3/8/8/8/K7 w - - 0 1", BASE_PLUS, 0, "e6 inside the king's square"},
        {"8/4P3/4P3/k7/8/1p6/8/1K6 w - - 0 1", BASE_PLUS, 450, "the enemy pawn on its sixth rank"},
        {"8/4P3/4P3/k7/8/8/1p6/1K6 w - - 0 1", BASE_PLUS, 0, "an enemy pawn on its seventh rank"},
        {"7k/8/8/8/8/4p3/4p3/K7 w - - 0 1", BASE_PLUS, -450, "the opponent's e2 outruns the king"},
        {"7k/8/1P6/1P6/8/6p1/6p1/K7 w - - 0 1", BASE_PLUS, 0, "b6 against g2: one rank is not enough"},
        {"7k/8/1P6/1P6/8/6p1/6p1/K7 b - - 0 1", BASE_PLUS, 450, "g2 against b6 with the move"},
        // the opponent's passers are measured one square further out: e3 against b4
        {"7k/8/8/8/1K2p3/4p3/8/8 w - - 0 1", BASE_PLUS, 0, "e3 within reach of the king that moves"},
        {"7k/8/8/8/1K2p3/4p3/8/8 b - - 0 1", BASE_PLUS, 400, "e3 out of reach with the move"},
        // a side without pawns loses a race of pawns still on their second rank only a tempo down
        {"4K3/p6p/8/8/8/8/8/4k3 w - - 0 1", BASE_PLUS, 0, "a7 and h7 against the king to move"},
        {"4K3/p6p/8/8/8/8/8/4k3 b - - 0 1", BASE_PLUS, 200, "a7 and h7 with the move"},
    };
    for (const Case& c : cases) {
        Position& pos = set_position(c.fen);
        const int eval = evaluate_ending(pos);
        if (c.expect == ZERO) {
            EXPECT_EQ(eval, 0) << c.why;
        } else if (c.expect == KPK_WIN) {
            const int white_view = 250 + 75 * c.value + score_endgame(pos.cur_state->psq);
            EXPECT_EQ(eval, pos.white_to_move ? white_view : -white_view) << c.why;
        } else {
            const int base = base_score(pos);
            EXPECT_NE(base, 0) << c.why;
            EXPECT_EQ(eval - base, c.value) << c.why;
        }
    }
}

// Kings and pawns attack alike whichever routine fills the maps.
TEST(PawnEnding, AttackMapsAndCheckersMatchTheBoard) {
    for (const std::string& fen : pawn_endings()) {
        Position& pos = set_position(fen);
        const PlyState expected = *pos.cur_state;
        pos.cur_state->white_xray = pos.cur_state->black_xray = ~0ULL;
        evaluate_ending(pos);
        const PlyState& st = *pos.cur_state;
        SCOPED_TRACE(fen);
        EXPECT_EQ(st.white_attacks, expected.white_attacks);
        EXPECT_EQ(st.black_attacks, expected.black_attacks);
        EXPECT_EQ(st.white_king_checkers, expected.white_king_checkers);
        EXPECT_EQ(st.black_king_checkers, expected.black_king_checkers);
        EXPECT_EQ(st.white_xray, 0u);
        EXPECT_EQ(st.black_xray, 0u);
    }
}

TEST(PawnEnding, KingMovedNextToTheOtherIsCheckedByIt) {
    struct Case {
        const char* fen;
        const char *from, *to;
    };
    const Case cases[] = {
        {"8/8/8/3k4/8/4K3/4P3/8 w - - 0 1", "e3", "e4"},
        {"8/8/4k3/8/3K4/8/3P4/8 b - - 0 1", "e6", "e5"},
    };
    for (const Case& c : cases) {
        Position& pos = set_position(c.fen);
        const Move move = make_move_word(square_of(c.from), square_of(c.to));
        if (pos.white_to_move)
            make_move_white(pos, move);
        else
            make_move_black(pos, move);
        evaluate_ending(pos);
        const PlyState& st = *pos.cur_state;
        EXPECT_EQ(st.white_king_checkers, square_bit[pos.black_king_sq]) << c.fen;
        EXPECT_EQ(st.black_king_checkers, square_bit[pos.white_king_sq]) << c.fen;
    }
}

// The turned position with the other side to move scores the same for the side to move.
TEST(PawnEnding, ColourSymmetry) {
    for (const std::string& fen : pawn_endings()) {
        const std::string mirrored = mirror_fen(fen);
        SCOPED_TRACE(fen + " | " + mirrored);
        Position& pos = set_position(fen);
        const int eval = evaluate_ending(pos);
        const PlyState a = *pos.cur_state;
        const int mirrored_eval = evaluate_ending(set_position(mirrored));
        const PlyState& b = *pos.cur_state;
        EXPECT_EQ(eval, mirrored_eval);
        EXPECT_EQ(a.white_attacks, mirror_bits(b.black_attacks));
        EXPECT_EQ(a.black_attacks, mirror_bits(b.white_attacks));
        EXPECT_EQ(a.white_king_checkers, mirror_bits(b.black_king_checkers));
        EXPECT_EQ(a.black_king_checkers, mirror_bits(b.white_king_checkers));
    }
}
