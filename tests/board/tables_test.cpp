// The start-up tables: layouts, attacks, check geometry, pawn masks, keys, piece-square
// values and king-shelter records, against their worked examples and defining rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "board/hash_keys.h"
#include "board/king_shelter.h"
#include "board/piece_square.h"
#include "board/tables.h"

namespace {

// Fills the global tables once, before the first test of the program runs, so the tests below only
// read them. The hash keys are not drawn here: the test of their values calls init_hash_keys
// itself.
class StartupTables : public ::testing::Environment {
public:
    void SetUp() override {
        init_capture_keys();
        init_bitboard_tables();
        init_king_shelter_tables();
        init_piece_square_tables();
    }
};
// Registration happens during static initialisation, ahead of RUN_ALL_TESTS. GoogleTest takes
// ownership of the environment and deletes it, so this pointer must not be deleted; it exists only
// to give the call a place at namespace scope.
[[maybe_unused]] ::testing::Environment* const startup_tables =
    ::testing::AddGlobalTestEnvironment(new StartupTables);

// An empty list gives 0 and a repeated square changes nothing. The ULL matters: a plain int could
// not be shifted as far as h8, bit 63.
Bitboard bits(std::initializer_list<int> squares) {
    Bitboard b = 0;
    for (int sq : squares) b |= 1ULL << sq;
    return b;
}

// File and rank both count from 0, so e4 is sq_at(4, 3) = 28. There is no range check; walk_rays
// tests its bounds before calling.
int sq_at(int file, int rank) { return rank * 8 + file; }

// Occupancy of a set of squares in a layout, through its index table.
Bitboard in_layout(Bitboard squares, const uint8_t (&index)[64]) {
    // Moves each occupied square's bit from sq to index[sq]. With FILE_MAJOR_INDEX, for instance,
    // a piece on a1 leaves bit 0 and lands on bit 7.
    Bitboard layout = 0;
    FOR_EACH_SQUARE(sq, squares) layout |= 1ULL << index[sq];
    return layout;
}

// Slider attacks by walking the board square by square, the first blocker included.
Bitboard walk_rays(int from, Bitboard occupied, std::initializer_list<std::pair<int, int>> steps) {
    Bitboard attacks = 0;
    for (auto [df, dr] : steps) {
        // The walk begins one step away, so the starting square is never part of the result and it
        // makes no difference whether it is occupied. The square is added before the blocker test,
        // which is what keeps the first blocker in the set.
        for (int f = file_of(from) + df, r = rank_of(from) + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
            attacks |= 1ULL << sq_at(f, r);
            if (occupied >> sq_at(f, r) & 1) break;
        }
    }
    return attacks;
}

// ---- occupancy layouts ----

// First bit of diagonal line t (0..14) in its packed layout.
int diagonal_line_start(int t) { return t <= 7 ? t * (t + 1) / 2 : 64 - (15 - t) * (16 - t) / 2; }

TEST(OccupancyLayouts, IndexTablesFollowTheLineOrder) {
    for (int sq = 0; sq < 64; ++sq) {
        const int f = file_of(sq), r = rank_of(sq);
        // Each file takes eight bits and runs from the eighth rank down: a8 is bit 0, a1 bit 7 and
        // b1 bit 15.
        EXPECT_EQ(FILE_MAJOR_INDEX[sq], f * 8 + 7 - r) << sq;
        // place in the line counted by ascending file from the line's lowest file
        const int ta = f + r, tb = 7 - (f - r);
        // Lines with ta above 7 no longer begin on the a-file but on file ta - 7, hence the
        // subtraction. For b8, ta is 8: the line starts at 64 - 7 * 8 / 2 = 36 and 1 - 1 = 0 is
        // added, giving 36.
        EXPECT_EQ(DIAG_A_INDEX[sq], diagonal_line_start(ta) + f - std::max(0, ta - 7)) << sq;
        // Here the lines with tb below 7 are the ones that begin right of the a-file, on file 7 -
        // tb. For g1, tb is 1: the line starts at bit 1 and 6 - 6 = 0 is added, giving bit 1.
        EXPECT_EQ(DIAG_B_INDEX[sq], diagonal_line_start(tb) + f - std::max(0, 7 - tb)) << sq;
    }
    // Fixed numbers beside the formula, so that an error in diagonal_line_start cannot go
    // unnoticed by matching the same error in the tables. They take in both ends of the layouts
    // and the change from the growing lines to the shrinking ones.
    struct Case { const uint8_t* table; int sq; int bit; };
    const Case cases[] = {
        {DIAG_A_INDEX, A1, 0},  {DIAG_A_INDEX, A2, 1},  {DIAG_A_INDEX, B1, 2},  {DIAG_A_INDEX, A3, 3},
        {DIAG_A_INDEX, H1, 35}, {DIAG_A_INDEX, A8, 28}, {DIAG_A_INDEX, B8, 36}, {DIAG_A_INDEX, H8, 63},
        {DIAG_B_INDEX, H1, 0},  {DIAG_B_INDEX, G1, 1},  {DIAG_B_INDEX, H2, 2},  {DIAG_B_INDEX, F1, 3},
        {DIAG_B_INDEX, A1, 28}, {DIAG_B_INDEX, A2, 36}, {DIAG_B_INDEX, B3, 37}, {DIAG_B_INDEX, A8, 63},
        {FILE_MAJOR_INDEX, A1, 7}, {FILE_MAJOR_INDEX, B1, 15}, {FILE_MAJOR_INDEX, A2, 6},
        {FILE_MAJOR_INDEX, A8, 0}, {FILE_MAJOR_INDEX, H8, 56},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[c.sq], c.bit) << c.sq;
}

TEST(OccupancyLayouts, SquareBitsInEveryLayout) {
    struct Case { const Bitboard* bit; const Bitboard* not_bit; const uint8_t* index; };
    const Case cases[] = {
        {file_major_bit, not_file_major_bit, FILE_MAJOR_INDEX},
        {diag_a_bit, not_diag_a_bit, DIAG_A_INDEX},
        {diag_b_bit, not_diag_b_bit, DIAG_B_INDEX},
    };
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(square_bit[sq], 1ULL << sq);
        EXPECT_EQ(not_square_bit[sq], ~(1ULL << sq));
        // The bit tables must agree with the index tables: a move that updates an occupancy
        // through the one and a lookup that reads it through the other have to mean the same bit.
        // The complement clears that bit with a single AND.
        for (const Case& c : cases) {
            EXPECT_EQ(c.bit[sq], 1ULL << c.index[sq]) << sq;
            EXPECT_EQ(c.not_bit[sq], ~c.bit[sq]) << sq;
        }
    }
    // These four masks fix the orientation that the rest relies on: a1 is bit 0, a rank is one
    // byte and a file is the same bit in all eight bytes.
    EXPECT_EQ(FILE_MASK[0], 0x0101010101010101ULL);
    EXPECT_EQ(FILE_MASK[7], 0x8080808080808080ULL);
    EXPECT_EQ(RANK_MASK[0], 0x00000000000000FFULL);
    EXPECT_EQ(RANK_MASK[7], 0xFF00000000000000ULL);
}

// ---- leapers ----

TEST(LeaperAttacks, Examples) {
    // Corner and edge squares show that no step wraps round to the other side of the board. The
    // pawn tables also hold attacks for squares where such a pawn cannot stand, such as white on
    // e1, and are empty on the last rank.
    struct Case { const Bitboard* table; int sq; Bitboard expected; };
    const Case cases[] = {
        {knight_attacks, A1, bits({B3, C2})},
        {knight_attacks, G1, bits({E2, F3, H3})},
        {knight_attacks, E4, bits({D2, F2, C3, G3, C5, G5, D6, F6})},
        {king_attacks, A1, bits({B1, A2, B2})},
        {king_attacks, E4, bits({D3, E3, F3, D4, F4, D5, E5, F5})},
        {pawn_attacks_white, E4, bits({D5, F5})},
        {pawn_attacks_white, A2, bits({B3})},
        {pawn_attacks_white, E1, bits({D2, F2})},
        {pawn_attacks_white, E8, 0},
        {pawn_attacks_black, E4, bits({D3, F3})},
        {pawn_attacks_black, H7, bits({G6})},
        {pawn_attacks_black, E1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[c.sq], c.expected) << c.sq;
}

// ---- rotated slider tables ----

TEST(SliderTables, LineShift) {
    constexpr int DIAGONAL_SHIFTS[15] = {1, 2, 4, 7, 11, 16, 22, 29, 37, 44, 50, 55, 59, 62, 64};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = file_of(sq), r = rank_of(sq);
        EXPECT_EQ(line_shift[LINE_DIAG_A][sq], DIAGONAL_SHIFTS[f + r]) << sq;
        EXPECT_EQ(line_shift[LINE_DIAG_B][sq], DIAGONAL_SHIFTS[7 - (f - r)]) << sq;
        EXPECT_EQ(line_shift[LINE_RANK][sq], 8 * r + 1) << sq;
        EXPECT_EQ(line_shift[LINE_FILE][sq], 8 * f + 1) << sq;
    }
}

TEST(SliderTables, Examples) {
    // The index holds the six inner squares of a line, lowest layout bit first. On a rank, bit 0
    // is the b-file and bit 5 the g-file, so 33 = 1 + 32 blocks b1 and g1. On a file the order is
    // reversed: 1 is the seventh rank and 32 the second.
    struct Case { int kind; int sq; int index; Bitboard expected; };
    const Case cases[] = {
        {LINE_RANK, D1, 33, bits({B1, C1, E1, F1, G1})},
        {LINE_RANK, A1, 0, bits({B1, C1, D1, E1, F1, G1, H1})},
        {LINE_RANK, A1, 1, bits({B1})},
        // bits beyond the inner squares of a short line change nothing
        {LINE_DIAG_A, A2, 0, bits({B1})},
        {LINE_DIAG_A, A2, 63, bits({B1})},
        {LINE_DIAG_A, A1, 63, 0},
        {LINE_DIAG_B, H1, 63, 0},
        // file layout runs from the eighth rank down
        {LINE_FILE, E1, 1, bits({E2, E3, E4, E5, E6, E7})},
        {LINE_FILE, E1, 32, bits({E2})},
    };
    for (const Case& c : cases) EXPECT_EQ(line_attacks[c.kind][c.sq][c.index], c.expected) << c.sq;
    // Equal addresses prove that the four named tables are views of line_attacks and not copies,
    // so a value written through either name is seen through both.
    EXPECT_EQ(&diag_a_attacks[0][0], &line_attacks[LINE_DIAG_A][0][0]);
    EXPECT_EQ(&diag_b_attacks[0][0], &line_attacks[LINE_DIAG_B][0][0]);
    EXPECT_EQ(&rank_attacks[0][0], &line_attacks[LINE_RANK][0][0]);
    EXPECT_EQ(&file_attacks[0][0], &line_attacks[LINE_FILE][0][0]);
}

// h8 and a8 sit on bit 63 of their layouts, so the shift is 64, the full width of the word, and
// C++ defines no result for such a shift of a 64-bit value. Since all 64 entries are empty, any
// six-bit index leads to the same empty attack set.
TEST(SliderTables, CornerLinesOfOneSquareAreEmpty) {
    EXPECT_EQ(line_shift[LINE_DIAG_A][H8], 64);
    EXPECT_EQ(line_shift[LINE_DIAG_B][A8], 64);
    for (int index = 0; index < 64; ++index) {
        EXPECT_EQ(diag_a_attacks[H8][index], 0u);
        EXPECT_EQ(diag_b_attacks[A8][index], 0u);
    }
    EXPECT_EQ(line_lookup(LINE_DIAG_A, H8, ~0ULL), 0u);
    EXPECT_EQ(line_lookup(LINE_DIAG_B, A8, ~0ULL), 0u);
}

TEST(SliderTables, LookupsMatchRayWalks) {
    // The sets range from an empty to a full board. The fourth blocks the long diagonal from b2 to
    // f6 and adds four edge squares, and the fifth is a chequered pattern, where every diagonal is
    // either full or empty.
    const Bitboard occupancies[] = {
        0,
        0xFFFF00000000FFFFULL,                        // start position
        bits({B1, G1, D4, E5, C6, F3, H8, A8, B7}),
        0x0000201008040200ULL | bits({D1, D8, A4, H5}),
        0xAA55AA55AA55AA55ULL,
        ~0ULL,
    };
    for (Bitboard occupied : occupancies) {
        // One rotated copy serves all 64 squares. Ranks need none, because the eight squares of a
        // rank already lie side by side in the normal layout.
        const Bitboard by_file = in_layout(occupied, FILE_MAJOR_INDEX);
        const Bitboard diag_a = in_layout(occupied, DIAG_A_INDEX);
        const Bitboard diag_b = in_layout(occupied, DIAG_B_INDEX);
        // Every square is tried as the slider's place, whether or not its own bit is set in the
        // occupancy, so the lookup must not let that bit affect the result.
        for (int sq = 0; sq < 64; ++sq) {
            // The steps define the line kinds: file plus rank is constant along diagonal A, file
            // minus rank along diagonal B. Swapping the two layouts would break both lookups.
            EXPECT_EQ(line_lookup(LINE_DIAG_A, sq, diag_a), walk_rays(sq, occupied, {{1, -1}, {-1, 1}})) << sq;
            EXPECT_EQ(line_lookup(LINE_DIAG_B, sq, diag_b), walk_rays(sq, occupied, {{1, 1}, {-1, -1}})) << sq;
            EXPECT_EQ(line_lookup(LINE_RANK, sq, occupied), walk_rays(sq, occupied, {{1, 0}, {-1, 0}})) << sq;
            EXPECT_EQ(line_lookup(LINE_FILE, sq, by_file), walk_rays(sq, occupied, {{0, 1}, {0, -1}})) << sq;
        }
    }
}

TEST(SliderTables, LineDirection) {
    // A square has no line to itself, and neither has a pair a knight's move apart. For e1 and c3,
    // file plus rank is 4 on both squares, hence diagonal A; for e1 and h4, file minus rank is 4
    // on both, hence diagonal B.
    struct Case { int a; int b; int kind; };
    const Case cases[] = {
        {E1, E1, NO_LINE}, {E1, C3, LINE_DIAG_A}, {E1, H4, LINE_DIAG_B}, {E1, E8, LINE_FILE},
        {E1, A1, LINE_RANK}, {E1, F3, NO_LINE}, {A8, H1, LINE_DIAG_A}, {A1, H8, LINE_DIAG_B},
    };
    for (const Case& c : cases) EXPECT_EQ(line_direction[c.a][c.b], c.kind) << c.a << " " << c.b;
    // Symmetry lets a caller pass the two squares in either order.
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) EXPECT_EQ(line_direction[a][b], line_direction[b][a]);
}

// ---- check geometry ----

TEST(CheckGeometry, CheckerAndBetween) {
    // The mask holds the squares where a piece other than the king can meet a single check, by
    // capturing the checker or stepping in between. A knight or an adjacent checker leaves nothing
    // to step into, so only its own square remains.
    struct Case { int king; int checker; Bitboard expected; };
    const Case cases[] = {
        {E1, H4, bits({F2, G3, H4})},
        {E1, D3, bits({D3})},  // a knight's check
        {E1, E8, bits({E2, E3, E4, E5, E6, E7, E8})},
        {E1, A1, bits({B1, C1, D1, A1})},
        {E1, E2, bits({E2})},
        {G8, A2, bits({F7, E6, D5, C4, B3, A2})},
    };
    for (const Case& c : cases) EXPECT_EQ(checker_and_between[c.king][c.checker], c.expected) << c.checker;
}

TEST(CheckGeometry, KingEvasionMask) {
    // The king's neighbours are kept unless they lie on the checker's line, since a slider reaches
    // through the square the king leaves. With e1 and f1, d1 behind the king drops out, but f1
    // stays as a possible capture.
    struct Case { int king; int checker; Bitboard expected; };
    const Case cases[] = {
        {E1, E8, bits({D1, F1, D2, F2})},
        {E1, F1, bits({F1, D2, E2, F2})},
        {G1, H2, bits({F1, H1, F2, G2, H2})},
        {E4, B7, bits({D3, E3, D4, F4, E5, F5})},
        {E1, D3, bits({D1, F1, D2, E2, F2})},  // a knight's check blocks no step
        {E1, E1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(king_evasion_mask[c.king][c.checker], c.expected) << c.checker;
}

// ---- rays, files and ranks ----

TEST(Rays, Examples) {
    // In these cases long_diagonal_rays holds just the two rays that lead towards the farther side
    // of the board: to the right from a1 and d4, to the left from e4 and g1, where h2 is left out.
    // diagonal_rays has all directions.
    struct Case { const Bitboard* table; int sq; Bitboard expected; };
    const Case cases[] = {
        {long_diagonal_rays, A1, bits({B2, C3, D4, E5, F6, G7, H8})},
        {long_diagonal_rays, D4, bits({E3, F2, G1, E5, F6, G7, H8})},
        {long_diagonal_rays, G1, bits({F2, E3, D4, C5, B6, A7})},
        {long_diagonal_rays, E4, bits({D3, C2, B1, D5, C6, B7, A8})},
        {diagonal_rays, B2, bits({A1, C3, D4, E5, F6, G7, H8, A3, C1})},
        {orthogonal_rays, A1, (FILE_MASK[0] | RANK_MASK[0]) & ~bits({A1})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[c.sq], c.expected) << c.sq;
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(not_diagonal_rays[sq], ~diagonal_rays[sq]);
        EXPECT_EQ(not_orthogonal_rays[sq], ~orthogonal_rays[sq]);
    }
}

TEST(FilesAndRanks, Examples) {
    // The first three tables are indexed by file, the others by rank, both from 0, so
    // ranks_above[5] means the seventh and eighth ranks. The plain names exclude the given line,
    // the "at_or" ones include it, and at the board's edge the strict ones are empty.
    struct Case { const Bitboard* table; int i; Bitboard expected; };
    const Case cases[] = {
        {adjacent_files, 0, FILE_MASK[1]},
        {adjacent_files, 4, FILE_MASK[3] | FILE_MASK[5]},
        {adjacent_files, 7, FILE_MASK[6]},
        {files_left, 0, 0},
        {files_left, 2, FILE_MASK[0] | FILE_MASK[1]},
        {files_right, 5, FILE_MASK[6] | FILE_MASK[7]},
        {files_right, 7, 0},
        {ranks_above, 5, RANK_MASK[6] | RANK_MASK[7]},
        {ranks_above, 7, 0},
        {ranks_at_or_below, 1, RANK_MASK[0] | RANK_MASK[1]},
        {ranks_below, 2, RANK_MASK[0] | RANK_MASK[1]},
        {ranks_below, 0, 0},
        {ranks_at_or_above, 6, RANK_MASK[6] | RANK_MASK[7]},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[c.i], c.expected) << c.i;
}

// ---- pawn masks ----

TEST(PawnMasks, Examples) {
    // The "ahead" and "passed" masks start one rank in front of the pawn, while the "behind" masks
    // include its own rank. adjacent_near_ranks reaches two ranks up and down: from e4 that is the
    // second to the sixth. Neighbours that would fall off the board give 0 instead of wrapping.
    struct Case { const Bitboard* table; int sq; Bitboard expected; };
    const Case cases[] = {
        {file_ahead_white, E4, bits({E5, E6, E7, E8})},
        {file_ahead_black, E4, bits({E3, E2, E1})},
        {file_ahead_white, E8, 0},
        {passed_span_white, A6, bits({A7, B7, A8, B8})},
        {passed_span_black, E3, bits({D2, E2, F2, D1, E1, F1})},
        {adjacent_near_ranks, A1, bits({B1, B2, B3})},
        {adjacent_near_ranks, E4, (FILE_MASK[3] | FILE_MASK[5]) & ~(RANK_MASK[0] | RANK_MASK[6] | RANK_MASK[7])},
        {adjacent_behind_white, E2, bits({D1, F1, D2, F2})},
        {adjacent_behind_black, H7, bits({G7, G8})},
        {neighbour_minus_two, C3, bits({A3})},
        {neighbour_minus_two, B3, 0},
        {neighbour_minus_one, A3, 0},
        {neighbour_minus_one, E5, bits({D5})},
        {neighbour_plus_one, H3, 0},
        {neighbour_plus_one, E5, bits({F5})},
        {file_except_square, C4, FILE_MASK[2] & ~bits({C4})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[c.sq], c.expected) << c.sq;
}

TEST(PawnRaceTables, Examples) {
    const Bitboard first_three_ranks = RANK_MASK[0] | RANK_MASK[1] | RANK_MASK[2];
    // The "beyond_square" masks hold the squares farther, in king steps, from the promotion square
    // than the pawn is. From a4 that is four steps, so the first three ranks and the files f to h
    // qualify. The margin tables ask for one step more: from e4 only two ranks are left.
    struct Case { const Bitboard* table; int sq; Bitboard expected; };
    const Case cases[] = {
        {escort_zone_white, E4, 0},
        {escort_zone_white, E5, bits({D7, E7, F7})},
        {escort_zone_white, E6, bits({D7, E7, F7, D8, E8, F8})},
        {escort_zone_white, A6, bits({B7, B8})},
        {escort_zone_white, H5, bits({G7})},
        {escort_zone_black, E5, 0},
        {escort_zone_black, E4, bits({D2, E2, F2})},
        {escort_zone_black, H3, bits({G2, G1})},
        {beyond_square_white, E4, first_three_ranks},
        {beyond_square_white_margin, E4, RANK_MASK[0] | RANK_MASK[1]},
        {beyond_square_white, E2, RANK_MASK[0] | RANK_MASK[1]},  // counts as on e3
        {beyond_square_white, A4, first_three_ranks | FILE_MASK[5] | FILE_MASK[6] | FILE_MASK[7]},
        {beyond_square_black, E5, RANK_MASK[5] | RANK_MASK[6] | RANK_MASK[7]},
        {beyond_square_black_margin, E5, RANK_MASK[6] | RANK_MASK[7]},
        {beyond_square_black, E7, RANK_MASK[6] | RANK_MASK[7]},  // counts as on e6
    };
    for (const Case& c : cases) EXPECT_EQ(c.table[c.sq], c.expected) << c.sq;
}

// ---- hash keys ----

TEST(HashKeys, CheckValues) {
    init_hash_keys();  // every full evaluation steps the noise generators; draw them afresh
    EXPECT_EQ(hash_seed, 1u);
    // Sampled literals pin the result of init_hash_keys. The XOR rules in the next test would hold
    // for any set of keys built the same way, so they alone would not reveal that the keys had
    // changed.
    EXPECT_EQ(zobrist_side, 0x1220AB8C8D92BD3DULL);
    EXPECT_EQ(zobrist_castling[1], 0x11C6F2A70F50E768ULL);
    EXPECT_EQ(zobrist_piece[PAWN][A1], 0x3A8F90851FD260B7ULL);
    EXPECT_EQ(zobrist_ep[0], 0xF7AF5050F048AA92ULL);
    EXPECT_EQ(eval_random_state[0].state, 0xC0754707BA6E2FD8ULL);
    // Each generator starts one multiply-and-subtract step after the previous one. The arithmetic
    // is unsigned and wraps modulo 2^64, so the comparison is exact.
    for (int j = 1; j < 8; ++j)
        EXPECT_EQ(eval_random_state[j].state, eval_random_state[j - 1].state * 0xB18EC564FF729005ULL - 0x7911DA8FE4A1DBB1ULL);
}

TEST(HashKeys, CastlingKeysAreXorsOfTheirRights) {
    EXPECT_EQ(zobrist_castling[0], 0u);
    EXPECT_EQ(zobrist_castling[15], zobrist_castling[1] ^ zobrist_castling[2] ^ zobrist_castling[4] ^ zobrist_castling[8]);
    // The index is a four-bit set of rights. Because the keys combine by XOR, a change of rights
    // can be hashed with one key: going from 15 to 12 needs zobrist_castling[3]. No rights must
    // therefore have the key 0.
    for (int old_rights = 0; old_rights < 16; ++old_rights)
        for (int new_rights = 0; new_rights < 16; ++new_rights)
            EXPECT_EQ(zobrist_castling[old_rights] ^ zobrist_castling[new_rights],
                      zobrist_castling[old_rights ^ new_rights]);
}

// ---- capture keys ----

TEST(CaptureKeys, Table) {
    // In captures the top byte orders the moves by victim first and mover second. Victims are 8
    // apart and movers 1 apart, at most 5 in all, so the mover never outweighs the victim: king
    // takes queen, 0xCB, still ranks above pawn takes rook, 0xC8.
    struct Case { int mover; int victim; uint32_t word; };
    const Case cases[] = {
        {PAWN, QUEEN, 0xD0200000},   {PAWN, ROOK, 0xC8200000},   {PAWN, LIGHT_BISHOP, 0xC0200000},
        {PAWN, KNIGHT, 0xB8200000},  {PAWN, PAWN, 0xB0100000},   {PAWN, EMPTY, 0x06008000},
        {KNIGHT, QUEEN, 0xCF200000}, {KNIGHT, ROOK, 0xC7200000}, {KNIGHT, DARK_BISHOP, 0xBF100000},
        {KNIGHT, KNIGHT, 0xB7100000}, {KNIGHT, PAWN, 0xAF000000}, {KNIGHT, EMPTY, 0x05008000},
        {LIGHT_BISHOP, QUEEN, 0xCE200000}, {DARK_BISHOP, ROOK, 0xC6200000},
        {LIGHT_BISHOP, DARK_BISHOP, 0xBE100000}, {DARK_BISHOP, KNIGHT, 0xB6100000},
        {LIGHT_BISHOP, PAWN, 0xAE000000}, {DARK_BISHOP, EMPTY, 0x04008000},
        {ROOK, QUEEN, 0xCD200000},   {ROOK, ROOK, 0xC5100000},   {ROOK, LIGHT_BISHOP, 0xBD000000},
        {ROOK, KNIGHT, 0xB5000000},  {ROOK, PAWN, 0xAD000000},   {ROOK, EMPTY, 0x03008000},
        {QUEEN, QUEEN, 0xCC100000},  {QUEEN, ROOK, 0xC4000000},  {QUEEN, DARK_BISHOP, 0xBC000000},
        {QUEEN, KNIGHT, 0xB4000000}, {QUEEN, PAWN, 0xAC000000},  {QUEEN, EMPTY, 0x02008000},
        {KING, QUEEN, 0xCB000000},   {KING, ROOK, 0xC3000000},   {KING, LIGHT_BISHOP, 0xBB000000},
        {KING, KNIGHT, 0xB3000000},  {KING, PAWN, 0xAB000000},   {KING, EMPTY, 0x07000000},
        {PAWN, KING, 0},             {QUEEN, KING, 0},
    };
    for (const Case& c : cases) {
        // the same word for either colour, and for either bishop code
        const int enemy = c.victim == EMPTY ? EMPTY : c.victim + BLACK_OFFSET;
        EXPECT_EQ(capture_key_of(c.mover, enemy), c.word) << c.mover << " " << c.victim;
        EXPECT_EQ(capture_key_of(c.mover + BLACK_OFFSET, c.victim), c.word) << c.mover << " " << c.victim;
        // The two bishop codes differ only in their lowest bit, so XOR with 1 turns one into the
        // other.
        if (c.victim == LIGHT_BISHOP || c.victim == DARK_BISHOP) {
            EXPECT_EQ(capture_key_of(c.mover, enemy ^ 1), c.word);
        }
    }
    // a mover never takes its own colour
    EXPECT_EQ(capture_key_of(PAWN, KNIGHT), 0u);
    EXPECT_EQ(capture_key_of(BLACK_ROOK, BLACK_QUEEN), 0u);
}

TEST(CaptureKeys, Flags) {
    struct Case { int mover; int victim; bool winning; bool equal; bool quiet; };
    // Knight and bishop count as equal in value. A king's move sets none of the three flags,
    // neither for a capture nor for a move to an empty square, so code that tests MOVE_FLAG will
    // not find quiet king moves.
    const Case cases[] = {
        {PAWN, BLACK_PAWN, false, true, false},
        {KNIGHT, BLACK_LIGHT_BISHOP, false, true, false},
        {LIGHT_BISHOP, BLACK_PAWN, false, false, false},
        {PAWN, BLACK_KNIGHT, true, false, false},
        {KING, BLACK_QUEEN, false, false, false},
        {KING, BLACK_PAWN, false, false, false},
        {KING, EMPTY, false, false, false},
        {QUEEN, EMPTY, false, false, true},
        {PAWN, EMPTY, false, false, true},
    };
    for (const Case& c : cases) {
        const uint32_t word = capture_key_of(c.mover, c.victim);
        EXPECT_EQ((word & CAPTURE_WINNING) != 0, c.winning) << c.mover << " " << c.victim;
        EXPECT_EQ((word & CAPTURE_EQUAL) != 0, c.equal) << c.mover << " " << c.victim;
        EXPECT_EQ((word & MOVE_FLAG) != 0, c.quiet) << c.mover << " " << c.victim;
    }
}

// ---- piece-square values ----

TEST(PieceSquare, CheckValues) {
    struct Half { int opening, endgame; };
    struct Case { int sq; Half pawn, knight, king, bishop, rook, queen; };
    const Case cases[] = {
        {A1, {0, 0}, {-58, -22}, {44, -73}, {-7, 0}, {-4, 0}, {-16, -15}},
        {E1, {0, 0}, {-27, -9}, {-1, -28}, {-13, -2}, {8, 0}, {-7, -7}},
        {G1, {0, 0}, {-42, -17}, {49, -50}, {-8, -1}, {0, 0}, {-12, -10}},
        {D2, {2, -13}, {-5, -2}, {-4, 3}, {-2, 0}, {8, 0}, {3, -2}},
        {E4, {4, -12}, {20, 8}, {-10, 22}, {15, 5}, {8, 0}, {9, 5}},
        {D5, {6, -11}, {26, 10}, {-15, 27}, {15, 5}, {8, 1}, {9, 5}},
        {B6, {-6, -6}, {9, 3}, {30, -3}, {0, 0}, {0, 1}, {1, -3}},
        {G7, {-5, -4}, {0, -1}, {20, -10}, {3, 1}, {0, 1}, {-1, -5}},
        {A8, {0, 0}, {-120, -15}, {5, -53}, {-2, 0}, {-4, -2}, {-11, -15}},
    };
    for (const Case& c : cases) {
        // One expected bishop value is checked under both bishop codes.
        const std::pair<int, Half> rows[] = {{PAWN, c.pawn},          {KNIGHT, c.knight},     {KING, c.king},
                                             {LIGHT_BISHOP, c.bishop}, {DARK_BISHOP, c.bishop}, {ROOK, c.rook},
                                             {QUEEN, c.queen}};
        for (auto [code, half] : rows) {
            EXPECT_EQ(score_opening(piece_square[code][c.sq]), half.opening) << code << " " << c.sq;
            EXPECT_EQ(score_endgame(piece_square[code][c.sq]), half.endgame) << code << " " << c.sq;
        }
    }
    // A packed score is opening * 65536 + endgame, so a negative endgame half borrows from the
    // upper one. For -42 and -17 a plain shift right by 16 would give -43; score_opening has to
    // make up for the borrow to return -42.
    EXPECT_EQ(piece_square[KNIGHT][G1], -42 * 65536 - 17);
    EXPECT_EQ(piece_square[BLACK_KNIGHT][G8], 42 * 65536 + 17);
}

TEST(PieceSquare, BlackIsWhiteMirroredAndNegated) {
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(piece_square[EMPTY][sq], 0);
        EXPECT_EQ(piece_square[ALL_BLACK][sq], 0);
        EXPECT_EQ(piece_square[LIGHT_BISHOP][sq], piece_square[DARK_BISHOP][sq]);
        for (int code = PAWN; code <= QUEEN; ++code) {
            // XOR with 56 flips the rank and XOR with 7 the file: g1, square 6, becomes g8 = 62 or
            // b1 = 1. Negating the packed word negates both halves at once, so one sum checks
            // opening and endgame together.
            EXPECT_EQ(piece_square[code][sq] + piece_square[code + BLACK_OFFSET][sq ^ 56], 0) << code << " " << sq;
            EXPECT_EQ(piece_square[code][sq], piece_square[code][sq ^ 7]) << code << " " << sq;
        }
    }
    for (int file = 0; file < 8; ++file) {
        EXPECT_EQ(piece_square[PAWN][sq_at(file, 0)], 0);
        EXPECT_EQ(piece_square[PAWN][sq_at(file, 7)], 0);
    }
}

TEST(PieceSquare, StartPositionSumsToZero) {
    constexpr PieceCode BACK_RANK[8] = {ROOK, KNIGHT, DARK_BISHOP, QUEEN, KING, LIGHT_BISHOP, KNIGHT, ROOK};
    // Packed scores can be added as plain integers, both halves in one addition.
    PackedScore sum = 0;
    for (int file = 0; file < 8; ++file) {
        sum += piece_square[BACK_RANK[file]][sq_at(file, 0)] + piece_square[PAWN][sq_at(file, 1)];
        // the bishops change square colour with the side: c8 is light, f8 dark
        const int black_code = BACK_RANK[file] == DARK_BISHOP    ? BLACK_LIGHT_BISHOP
                               : BACK_RANK[file] == LIGHT_BISHOP ? BLACK_DARK_BISHOP
                                                                 : BACK_RANK[file] + BLACK_OFFSET;
        sum += piece_square[black_code][sq_at(file, 7)] + piece_square[BLACK_PAWN][sq_at(file, 6)];
    }
    EXPECT_EQ(sum, 0);
}

// ---- king-shelter records ----

TEST(KingShelter, FilesByKingFile) {
    // The three files are moved inwards at the side of the board, so a king on the a-file shares
    // those of the b-file. From file 4 on the order turns round, which keeps edge_file the one
    // nearest the side: king file 3 gives 2, 3, 4 and king file 4 gives 5, 4, 3.
    struct Case { int king_file; int edge, middle, centre; };
    const Case cases[] = {
        {0, 0, 1, 2}, {1, 0, 1, 2}, {2, 1, 2, 3}, {3, 2, 3, 4},
        {4, 5, 4, 3}, {5, 6, 5, 4}, {6, 7, 6, 5}, {7, 7, 6, 5},
    };
    for (const Case& c : cases) {
        const KingShelterRecord& record = king_shelter_table[c.king_file];
        EXPECT_EQ(record.edge_file, FILE_MASK[c.edge]) << c.king_file;
        EXPECT_EQ(record.middle_file, FILE_MASK[c.middle]) << c.king_file;
        EXPECT_EQ(record.centre_file, FILE_MASK[c.centre]) << c.king_file;
    }
}

TEST(KingShelter, Rows) {
    constexpr uint8_t SHELTER[3][8] = {
        {30, 0, 5, 15, 20, 25, 25, 25}, {55, 0, 15, 40, 50, 55, 55, 55}, {30, 0, 10, 20, 25, 30, 30, 30}};
    constexpr uint8_t STORM[3][8] = {
        {5, 0, 35, 15, 5, 0, 0, 0}, {10, 0, 50, 20, 10, 0, 0, 0}, {10, 0, 50, 20, 10, 0, 0, 0}};
    constexpr uint8_t DIAGONAL[4][8] = {
        {10, 0, 2, 4, 6, 8, 10, 10}, {8, 0, 2, 4, 6, 7, 8, 8}, {6, 0, 2, 3, 4, 5, 6, 6}, {4, 0, 1, 2, 3, 4, 4, 4}};
    // The shelter and storm rows are the same for every king file. Only the diagonal row varies,
    // by distance to the nearer side: king file 6 uses row min(6, 1) = 1, as king file 1 does.
    for (int king_file = 0; king_file < 8; ++king_file) {
        const KingShelterRecord& record = king_shelter_table[king_file];
        const KingShelterRecord& mirrored = king_shelter_table[7 - king_file];
        for (int rank = 0; rank < 8; ++rank) {
            for (int row = 0; row < 3; ++row) {
                EXPECT_EQ(record.shelter[row][rank], SHELTER[row][rank]) << king_file;
                EXPECT_EQ(record.storm[row][rank], STORM[row][rank]) << king_file;
            }
            EXPECT_EQ(record.diagonal[rank], DIAGONAL[std::min(king_file, 7 - king_file)][rank]) << king_file;
        }
        EXPECT_EQ(record.unmoved_sum, 0) << king_file;
        EXPECT_EQ(record.unmoved_value, 10) << king_file;
        // the mirrored king file has its files mirrored: file f lies at bit f, file 7 - f at 7 - f
        EXPECT_EQ(mirrored.edge_file, FILE_MASK[7 - lowest_square(record.edge_file)]) << king_file;
        // A file mask's lowest square lies on the first rank, so its number is the file number.
        // King file 4 has middle file 4, and its mirror, king file 3, must have 7 - 4 = 3.
        EXPECT_EQ(mirrored.middle_file, FILE_MASK[7 - lowest_square(record.middle_file)]) << king_file;
        EXPECT_EQ(mirrored.centre_file, FILE_MASK[7 - lowest_square(record.centre_file)]) << king_file;
    }
}

}  // namespace
