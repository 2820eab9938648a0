#include "eval/material_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

// One side's material as letters: P pawn, N knight, L bishop on a light square,
// D bishop on a dark square, R rook, Q queen; the king is implied.
SideMaterial side_from(const std::string& pieces) {
    SideMaterial s{};
    for (char c : pieces) {
        switch (c) {
            case 'P': ++s.pawns; break;
            case 'N': ++s.knights; break;
            case 'L': ++s.light_bishops; break;
            case 'D': ++s.dark_bishops; break;
            case 'R': ++s.rooks; break;
            case 'Q': ++s.queens; break;
            default: ADD_FAILURE() << "bad piece letter " << c;
        }
    }
    s.bishops = s.light_bishops + s.dark_bishops;
    return s;
}

MaterialCounts counts_from(const std::string& white, const std::string& black) {
    return MaterialCounts{{side_from(white), side_from(black)}};
}

// The index as the material word holds it: the sum of the pieces' weights.
uint32_t index_of(const MaterialCounts& c) {
    uint32_t word = 0;
    for (int colour = 0; colour < 2; ++colour) {
        const SideMaterial& s = c.side[colour];
        const int offset = colour == WHITE ? 0 : BLACK_OFFSET;
        word += s.pawns * MATERIAL_WEIGHTS[PAWN + offset] + s.knights * MATERIAL_WEIGHTS[KNIGHT + offset] +
                s.light_bishops * MATERIAL_WEIGHTS[LIGHT_BISHOP + offset] +
                s.dark_bishops * MATERIAL_WEIGHTS[DARK_BISHOP + offset] +
                s.rooks * MATERIAL_WEIGHTS[ROOK + offset] + s.queens * MATERIAL_WEIGHTS[QUEEN + offset];
    }
    return material_index(word);
}

int balance_of(const MaterialCounts& c) { return blend_phase_values(compute_phase_values(c), piece_phase(c)); }

// The flags with the roles of the two colours exchanged.
uint8_t swap_colour_flags(uint8_t flags) {
    uint8_t swapped = flags & (MAT_ENDING_MASK | MAT_KBNK);
    if (flags & MAT_WHITE_PIECES) swapped |= MAT_BLACK_PIECES;
    if (flags & MAT_BLACK_PIECES) swapped |= MAT_WHITE_PIECES;
    if (flags & MAT_WHITE_DRAW_TEST) swapped |= MAT_BLACK_DRAW_TEST;
    if (flags & MAT_BLACK_DRAW_TEST) swapped |= MAT_WHITE_DRAW_TEST;
    return swapped;
}

class MaterialTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_material_table(); }
};

TEST_F(MaterialTable, CheckEntries) {
    struct Case {
        const char* white;
        const char* black;
        int64_t index;  // -1 where the index is not a check value of its own
        int value, scale, flags;
    };
    const Case cases[] = {
        {"", "", 0, 0, 192, 0x00},
        {"PPPPPPPPNNLDRRQ", "PPPPPPPPNNLDRRQ", MATERIAL_INDEX_COUNT - 1, 0, 128, 0x03},
        {"Q", "", 1, 1056, 128, 0x02},
        {"P", "", 5184, 125, 184, 0x1C},
        {"NN", "", 1152, 0, 128, 0x02},
        {"NN", "P", -1, 159, 128, 0x02},
        {"LN", "", 612, 680, 128, 0x82},
        {"R", "L", 148, 23, 128, 0x42},
        {"RPPPP", "RPPP", -1, 112, 104, 0x0B},
        {"LPPPP", "DPPP", -1, 121, 64, 0x70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " v " + c.black);
        const uint32_t index = index_of(counts_from(c.white, c.black));
        if (c.index >= 0) {
            EXPECT_EQ(static_cast<int64_t>(index), c.index);
        }
        const MaterialEntry& e = material_table[index];
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.scale, c.scale);
        EXPECT_EQ(e.flags, c.flags);
    }
}

TEST_F(MaterialTable, BlendedBalance) {
    struct Case {
        const char* white;
        const char* black;
        int balance;
    };
    const Case cases[] = {
        {"Q", "", 1056},   // (6 * 1025 + 2 * 1150) / 8
        {"P", "", 125},
        {"NN", "", 651},   // the draw factor then keeps none of it
        {"NN", "P", 530},  // 3/10 of it survive: 159
        {"LN", "", 680},
        {"R", "L", 235},   // 1/10 survives: 23
        {"", "Q", -1056},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " v " + c.black);
        EXPECT_EQ(balance_of(counts_from(c.white, c.black)), c.balance);
    }
    const PhaseValues queen = compute_phase_values(counts_from("Q", ""));
    EXPECT_EQ(queen.l[0], 800);
    EXPECT_EQ(queen.l[1], 875);
    EXPECT_EQ(queen.l[2], 1025);
    EXPECT_EQ(queen.l[3], 1150);
}

TEST_F(MaterialTable, EdgeCases) {
    struct Case {
        const char* white;
        const char* black;
        int value;
    };
    const Case cases[] = {
        // A lone minor piece without pawns keeps nothing of its lead, for either colour.
        {"N", "P", 0},
        {"P", "N", 0},
        {"PP", "D", 0},
        // Two knights: nothing against the bare king, 3/10 against a king with pawns.
        {"NN", "", 0},
        {"", "NN", 0},
        {"NN", "P", 159},
        {"P", "NN", -159},
        {"NN", "PP", 408 * 3 / 10},
        {"PP", "NN", -(408 * 3 / 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " v " + c.black);
        EXPECT_EQ(material_table[index_of(counts_from(c.white, c.black))].value, c.value);
    }
    EXPECT_EQ(balance_of(counts_from("NN", "PP")), 408);
}

TEST_F(MaterialTable, Flags) {
    struct Case {
        const char* white;
        const char* black;
        int flags;
    };
    const Case cases[] = {
        {"P", "R", 0x01},        // the pawn ending kind needs a board without pieces
        {"", "P", 0x1C},
        {"Q", "QPP", 0x07},
        {"RP", "R", 0x0B},
        {"L", "L", 0x6C},        // lone minors with few pawns carry no has-pieces bit
        {"N", "N", 0x74},
        {"N", "D", 0x78},
        {"PPPP", "N", 0x40},
        {"PPPPP", "N", 0x41},    // more than four pawns on the board: the knight counts again
        {"NPPPPP", "", 0x22},
        {"", "ND", 0x81},
        {"P", "LN", 0x01},       // the mate drive needs a board without pawns
        {"NN", "", 0x02},
        {"RN", "RL", 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " v " + c.black);
        EXPECT_EQ(material_table[index_of(counts_from(c.white, c.black))].flags, c.flags);
    }
}

TEST_F(MaterialTable, Scale) {
    struct Case {
        const char* white;
        const char* black;
        int scale;
    };
    const Case cases[] = {
        {"NPPP", "NP", 131},   {"QP", "Q", 113},         {"RPP", "RPPP", 102},  {"L", "DP", 52},
        {"LPP", "L", 124},     {"PPPPPPPP", "", 128},    {"PP", "PPP", 168},    {"RLP", "RD", 113},
        {"RLP", "RL", 128},    {"NPPP", "LP", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " v " + c.black);
        EXPECT_EQ(material_table[index_of(counts_from(c.white, c.black))].scale, c.scale);
    }
}

// Rows of the draw factor, from the side ahead (first) against the defender (second).
TEST(DrawFactor, Rows) {
    struct Case {
        const char* ahead;
        const char* defender;
        int factor;
    };
    const Case cases[] = {
        {"PP", "Q", 10},
        // one pawn
        {"RP", "", 10},       {"NP", "L", 3},       {"RP", "N", 7},       {"NNP", "L", 3},
        {"NNP", "LP", 5},     {"LDP", "N", 10},     {"RP", "R", 8},       {"NNP", "R", 10},
        {"RP", "NL", 4},      {"QP", "NL", 10},     {"RRP", "Q", 7},      {"RLP", "RN", 3},
        {"RRP", "RR", 5},     {"NNLDP", "RL", 10},  {"QP", "RNL", 3},    {"QP", "RN", 10},
        // no pawn
        {"", "R", 10},        {"N", "", 0},         {"D", "R", 0},        {"NN", "", 0},
        {"NN", "PP", 3},      {"R", "", 10},        {"LD", "", 10},       {"R", "N", 2},
        {"LD", "N", 8},       {"R", "L", 1},        {"NN", "N", 1},       {"NL", "R", 1},
        {"R", "RL", 10},      {"NLD", "RN", 2},     {"NLD", "R", 7},      {"NNL", "R", 2},
        {"NLD", "NN", 4},     {"NNL", "NN", 2},     {"NLD", "NL", 2},     {"NLD", "Q", 10},
        {"RL", "NNL", 2},     {"RN", "R", 1},       {"RL", "NN", 6},      {"RN", "NN", 2},
        {"RL", "LD", 2},      {"RL", "ND", 7},      {"RL", "NL", 2},      {"RN", "ND", 2},
        {"RL", "Q", 10},      {"Q", "RN", 1},       {"Q", "RR", 1},       {"Q", "NN", 2},
        {"Q", "NL", 8},       {"Q", "R", 7},        {"Q", "LD", 7},       {"Q", "N", 10},
        {"RR", "RN", 2},      {"RR", "Q", 1},       {"RR", "R", 10},      {"RR", "NL", 7},
        {"RR", "N", 10},      {"NNLD", "RL", 4},    {"NNLD", "NLD", 2},   {"NNLD", "Q", 8},
        {"NNLD", "RR", 1},    {"NNLD", "R", 10},    {"RNL", "RN", 3},     {"RNL", "NNL", 2},
        {"RNL", "Q", 2},      {"RNL", "R", 10},     {"QN", "QL", 1},      {"QL", "RR", 7},
        {"QN", "RR", 3},      {"QN", "RNL", 2},     {"QL", "RN", 10},     {"RNLD", "RRN", 2},
        {"RNLD", "RR", 7},    {"RNLD", "RNL", 3},   {"RNLD", "Q", 9},     {"RNLD", "NNLD", 1},
        {"RNLD", "R", 10},    {"RRN", "QN", 1},     {"RRN", "RR", 3},     {"RRN", "RNL", 2},
        {"RRN", "Q", 7},      {"RRL", "Q", 8},      {"RRN", "NNLD", 1},   {"RRL", "R", 10},
        {"RNNLD", "RRNL", 1}, {"RNNLD", "QR", 4},   {"RNNLD", "QNL", 2},  {"RNNLD", "RRN", 3},
        {"RNNLD", "RNLD", 2}, {"RNNLD", "QN", 9},   {"RNNLD", "Q", 10},   {"RRNL", "RNLD", 1},
        {"RRNL", "RRL", 2},   {"RRNL", "QL", 7},    {"RRNL", "QR", 1},    {"RRNL", "RR", 10},
        {"QR", "NNLD", 2},    {"QR", "RNL", 6},     {"QR", "RR", 3},      {"QR", "Q", 10},
        {"QR", "QN", 1},      {"QR", "QR", 1},      {"QR", "RN", 10},     {"QNL", "RRN", 2},
        {"QNL", "RNLD", 1},   {"QNL", "QD", 2},     {"QNL", "NNLD", 5},   {"QNL", "RR", 10},
        {"QNL", "QR", 1},     {"QNL", "R", 10},
        // seven units and more, by points: 3 per minor piece, 5 per rook, 9 per queen
        {"QRR", "Q", 9},      {"QRL", "QR", 4},     {"QRL", "QN", 9},     {"RRNLD", "QRR", 1},
        {"QRN", "QNL", 2},    {"QRN", "RRN", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ahead) + " v " + c.defender);
        EXPECT_EQ(compute_draw_factor_white(counts_from(c.ahead, c.defender)), c.factor);
        EXPECT_EQ(compute_draw_factor_black(counts_from(c.defender, c.ahead)), c.factor);
    }
}

// Exchanging the colours negates the value exactly and keeps scale and flags up to the
// colour of the flag bits. Nothing in the rules is asymmetric here: every balance term is
// a white-minus-black difference, every division truncates toward zero (an odd function),
// and a balance of exactly zero, which always takes the black routine's draw factor, gives
// a value of zero whatever that factor is. Exchanging the square colours of every bishop
// (what a board mirrored top to bottom does) changes nothing either.
TEST_F(MaterialTable, ColourSymmetry) {
    int failures = 0;
    for (uint32_t index = 0; index < MATERIAL_INDEX_COUNT && failures < 10; ++index) {
        const MaterialCounts counts = material_counts(index);
        ASSERT_EQ(index_of(counts), index);
        const MaterialCounts swapped{{counts.side[BLACK], counts.side[WHITE]}};
        MaterialCounts mirrored = swapped;
        for (SideMaterial& s : mirrored.side) std::swap(s.light_bishops, s.dark_bishops);

        const MaterialEntry& e = material_table[index];
        const MaterialEntry& s = material_table[index_of(swapped)];
        const MaterialEntry& m = material_table[index_of(mirrored)];
        const bool ok = s.value == -e.value && s.scale == e.scale && s.flags == swap_colour_flags(e.flags) &&
                        m.value == s.value && m.scale == s.scale && m.flags == s.flags;
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "index " << index << ": " << e.value << "/" << int(e.scale) << "/" << int(e.flags)
                          << " swapped " << s.value << "/" << int(s.scale) << "/" << int(s.flags)
                          << " mirrored " << m.value << "/" << int(m.scale) << "/" << int(m.flags);
        }
    }
}

}  // namespace
