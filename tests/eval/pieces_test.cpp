// The piece stage of the evaluation: its terms on small positions worked out by hand, the
// sets it leaves for move generation, and colour symmetry.
#include "eval/pieces.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/attack_info.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "eval/material_table.h"
#include "tests/engine_fixture.h"

namespace {

using Halves = std::pair<int, int>;  // (opening, endgame)

// Splits a packed score into a plain pair so that a failed comparison prints the opening and
// endgame values separately instead of one packed number.
Halves halves(PackedScore s) { return {score_opening(s), score_endgame(s)}; }

// Maps a square name to its index with a1 = 0 and h8 = 63, rank by rank: "e4" gives 4 + 8 * 3 =
// 28. The text is not checked, so a wrong name silently yields a wrong or out-of-range index.
int sq(const char* s) { return (s[0] - 'a') + 8 * (s[1] - '1'); }
Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    // The one must be 64 bits wide because the indices run up to 63. A square named twice still
    // sets a single bit, and an empty list leaves the board empty.
    for (const char* n : names) b |= 1ULL << sq(n);
    return b;
}
// File a is bit 0 and file h is bit 7, so 'e' gives 16. This is the layout of the passed-file
// masks in the pawn entry.
constexpr uint8_t file_bit(char file) { return static_cast<uint8_t>(1u << (file - 'a')); }

// The position with the material flags the driver would have copied from the material table.
Position& prepare(const std::string& fen) {
    // What comes back is a reference to the position that set_position hands out, not a copy.
    // Anything wanted from it after another position has been set up has to be copied out first,
    // as the tests below do with FEN text and scores.
    Position& pos = set_position(fen);
    const uint32_t material = pos.cur_state->material;
    // The table is indexed only when the invalid bit is clear. Material with that bit set gets no
    // flags at all, so no ending-specific flag is present for it.
    pos.cur_state->material_flags =
        (material & MATERIAL_INVALID) ? 0 : material_table[material_index(material)].flags;
    return pos;
}

// Builds an entry in which nothing but the passed files is set; value initialisation leaves the
// remaining fields at zero. A test can therefore attribute whatever the entry adds to the passed
// pawns alone.
PawnEntry passed(uint8_t white_files, uint8_t black_files = 0) {
    PawnEntry e{};
    e.white_passed_files = white_files;
    e.black_passed_files = black_files;
    return e;
}
// A shelter has an opening half only; the endgame half is packed as zero. The value belongs to the
// king's own side but counts for the opponent: with shelters(0, 40) and a lone white queen,
// White's opening score rises by 40.
PawnEntry shelters(int white, int black) {
    PawnEntry e{};
    e.white_shelter = pack_score(white, 0);
    e.black_shelter = pack_score(black, 0);
    return e;
}

// The same entry seen from the colour-flipped board: turning the board over puts every
// pawn on a square of the other colour.
PawnEntry mirrored(const PawnEntry& e) {
    // Starting from a copy carries over fields that have no colour. A field that does belong to a
    // colour has to be exchanged explicitly below, otherwise the symmetry tests would feed the
    // flipped board an entry that describes the wrong side.
    PawnEntry m = e;
    m.white_files = e.black_files;
    m.black_files = e.white_files;
    m.white_shelter = e.black_shelter;
    m.black_shelter = e.white_shelter;
    // The colour of the square changes along with the owner: a black pawn on a7, a dark square,
    // becomes a white pawn on a2, a light one. Hence White's light count comes from Black's dark
    // count, and so on crosswise.
    m.white_light_pawns = e.black_dark_pawns;
    m.white_dark_pawns = e.black_light_pawns;
    m.black_light_pawns = e.white_dark_pawns;
    m.black_dark_pawns = e.white_light_pawns;
    // Turning the board top to bottom leaves a pawn on its file, so the masks change owner without
    // having their bits reversed.
    m.white_passed_files = e.black_passed_files;
    m.black_passed_files = e.white_passed_files;
    m.white_damping = e.black_damping;
    m.black_damping = e.white_damping;
    m.score = -e.score;
    return m;
}

// FEN of the board, or of the board turned top to bottom with the colours and the side to
// move exchanged. Castling and en passant do not reach this stage.
std::string fen_of(const Position& pos, bool mirror) {
    // Indexed by piece code, with 8 as the colour bit: 2 is a white knight and 10 a black one.
    // Codes 4 and 5 are both bishops and print the same letter, so it does no harm that a mirrored
    // bishop keeps its code although its square changes colour.
    static const char LETTER[] = ".PNKBBRQ.pnkbbrq";
    std::string fen;
    for (int row = 7; row >= 0; --row) {
        // Here row is the rank being written, from the eighth down as FEN wants it, while rank is
        // the one being read. When mirroring, row 7 reads rank 0, which puts White's back rank at
        // the top of the text.
        const int rank = mirror ? 7 - row : row;
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            int code = pos.board[rank * 8 + file];
            if (!code) {
                ++empty;
                continue;
            }
            // Flips the colour bit. This has to come after the test for an empty square, since 0
            // would turn into 8 and be written out as a piece.
            if (mirror) code ^= 8;
            // Writes the pending run of empty squares before the piece that ends it. The run is at
            // most eight long, so one digit is enough.
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += LETTER[code];
        }
        // A run that reaches the h-file has no piece after it to flush it, so it is written here.
        // An entirely empty rank comes out as "8" this way.
        if (empty) fen += static_cast<char>('0' + empty);
        if (row) fen += '/';
    }
    // The inequality acts as an exclusive or: White to move gives "w" when copying and "b" when
    // mirroring. The move counters are fixed, so a FEN from here does not preserve the number of
    // reversible plies.
    fen += (pos.white_to_move != 0) != mirror ? " w - - 0 1" : " b - - 0 1";
    return fen;
}

// One position with its pawn entry and the result wanted, always seen from White: a black bishop
// walled in on a7 is worth +37 in the opening. PassedPawnTerms uses the same type, but there the
// expected pair is a difference between two evaluations rather than a total.
struct ScoreCase {
    const char* fen;
    PawnEntry pawns;
    Halves expected;
    const char* why;
};

// Each total is the sum of every term of the stage; the breakdown is in the comment.
TEST(EvaluatePieces, HandWorkedTotals) {
    // Black's terms are subtracted from White's. In the third row the bishop collects (2,5) +
    // (2,1) + (15,15) + (5,5) = (24,26) and the knight (24,32) + (4,2) = (28,34), which leaves
    // (-4,-8). When a weight changes, rework the sums in the text together with the expected pair.
    const ScoreCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {}, {48, 50},
         "open file (3,6)+(20,10), 11 rook squares with the own king's (22,33), beside its king (3,1)"},
        {"4k3/8/8/3N4/4P3/8/8/4K3 w - - 0 1", passed(file_bit('e')), {39, 50},
         "4 forward knight squares (24,32), outpost (2,3)+(2,3)+(5,5)+(2,2)+(3,3), free passer (1,2); "
         "the knight's danger 15/8 = 1 scales to 1*1/8 = 0 without a queen"},
        {"4k3/3n4/8/8/B7/8/8/4K3 w - - 0 1", {}, {-4, -8},
         "bishop: pinned knight x-ray (2,5), near own king (2,1), 3 forward squares (15,15), hits the loose "
         "knight (5,5); knight: 4 forward squares (24,32), near own king (4,2)"},
        {"4k3/3N4/8/8/B7/8/8/4K3 w - - 0 1", {}, {30, 32},
         "bishop: own knight x-ray (3,5), near own king (2,1), 2 forward squares (10,10); knight: 2 forward "
         "squares (12,16); two attackers of weight 30 give 4*30/8 = 15, scaled by two minors to 3"},
        {"4k3/3n4/2n5/8/B7/8/8/4K3 w - - 0 1", {}, {-39, -52},
         "two men between bishop and king: no x-ray; bishop (2,1)+(10,10)+(5,5); each knight (24,32)+(4,2)"},
        {"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", {}, {65, 53},
         "checking rook: file (3,6)+(20,10)+(15,0) with the king ahead, 12 squares (24,36), beside its king "
         "(3,1); the empty squares between score nothing"},
        {"4k3/8/8/8/8/8/4P3/4RK2 w - - 0 1", passed(file_bit('e')), {13, 16},
         "own pawn ahead: no file term although the enemy king is on the file; 5 squares (10,15), beside "
         "its king (3,1); a passer on the 2nd rank gets nothing"},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", {}, {37, 36},
         "bishop on the back rank: all 7 squares forward (35,35), beside its king (2,1)"},
        {"4k3/8/8/8/3B4/8/8/4K3 w - - 0 1", {}, {37, 36},
         "bishop in the centre: 7 of its 13 squares forward (35,35), beside its king (2,1)"},
        {"4k3/8/8/8/3N4/8/8/4K3 w - - 0 1", {}, {30, 37},
         "knight: 4 of 8 squares forward (24,32), beside its king (4,2), unsupported outpost (2,3)"},
        {"4k3/8/8/4p3/3N1N2/8/8/4K3 w - - 0 1", {}, {31, 29},
         "two knights attacked by a pawn: each (24,32)+(4,2)-(5,7), and -(15,25) for two threats"},
        {"4k3/8/8/8/8/1p6/B7/4K3 w - - 0 1", {}, {-37, -38},
         "bishop a2 walled in by b3: 1 forward square (5,5), hits the loose pawn (3,4), attacked -(5,7), "
         "trapped -(40,40)"},
        {"4k3/8/8/8/8/1p6/B1p5/4K3 w - - 0 1", {}, {-77, -78}, "with c2 as well: trapped -(80,80)"},
        {"4k3/b7/1P6/8/8/8/8/4K3 b - - 0 1", {}, {37, 38}, "black bishop a7 walled in by b6"},
        {"4k3/b1P5/1P6/8/8/8/8/4K3 b - - 0 1", {}, {77, 78}, "black bishop a7 walled in by b6 and c7"},
        {"7k/8/8/8/4Q3/1B6/8/K5R1 w - - 0 1", shelters(0, 7), {247, 166},
         "queen, rook and bishop at the king: 9*(40+25+15)/8 = 90 plus shelter 7; rook (28,42)+(3,6)+(20,10)"
         "+(3,1); queen 27 squares (54,54)+(5,2); bishop 6 forward (30,30)+(2,1); rook beside the edge "
         "king (0,5)+(5,15)"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", shelters(24, 40), {0, 0},
         "a side with no queen, rook, bishop or knight brings no danger, shelter included"},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", shelters(0, 40), {79, 36},
         "no attacker: the danger is the shelter alone (40,0); queen 17 squares (34,34), beside its king (5,2)"},
        {"4k3/8/8/4p3/4K3/8/8/8 w - - 0 1", {}, {3, 15},
         "white king beside a pawn nothing guards (0,5); the black pawn is blocked by it (3,10)"},
        {"4k3/8/8/8/8/8/6P1/5KR1 w - - 0 1", {}, {-43, 7},
         "rook shut in by its king with its pawn on the 2nd rank (10-60,0); 2 squares (4,6), beside (3,1)"},
        {"5kr1/6p1/8/8/8/8/8/4K3 w - - 0 1", {}, {43, -7}, "the black mirror"},
        {"4k3/p7/1p6/8/p7/8/8/R3K3 w - - 0 1", {}, {22, 31},
         "the first enemy pawn on the file, a4, has a neighbour ahead: (3,6) only; 7 squares (14,21), "
         "beside its king (3,1), hits a loose pawn (2,3)"},
        {"4k3/2p5/3n4/8/8/8/8/3RK3 w - - 0 1", {}, {4, -3},
         "rook: file with a pawn-guarded knight ahead (3,6)+(10,0), 8 squares (16,24), beside (3,1); "
         "knight: 4 forward squares (24,32), beside its king (4,2)"},
        {"8/4k3/3R4/4P3/8/8/8/4K3 w - - 0 1", {}, {64, 80},
         "rook on the 6th: 14 squares (28,42), open file (23,16), beside (3,1), outpost (1,2)+(3,4), far "
         "rank (5,15); pawn and rook at the king 4*25/8 = 12, one piece: 12*1/8 = 1"},
        {"4k3/8/2r5/3B4/4P3/1p6/8/4K3 w - - 0 1",
         [] {
             // Neither helper fills the pawn counts by square colour, so this entry is built in
             // place. The counts are chosen for the bishop term and not taken from the board,
             // which has just one pawn of each side, both on light squares.
             PawnEntry e{};
             e.white_light_pawns = 6;
             e.black_light_pawns = 3;
             return e;
         }(),
         {-24, -23},
         "bishop: 4 forward squares (20,20), hits a loose pawn (3,4) and a rook (7,10), pawns of its colour "
         "(-7,2-7), outpost (1,2)+(3,4); black rook: 14 squares (28,42), open file (23,16)"},
        {"4k3/3q4/8/1B6/8/8/8/4K3 w - - 0 1", {}, {-22, -2},
         "bishop pins the queen (10,20), beside (2,1), 3 forward squares (15,15), hits the queen (7,10); "
         "queen: 21 squares (42,42), beside (5,2), hits the loose bishop (4,4); its danger 40/8 = 5"},
        {"4k3/R6R/8/8/8/8/8/4K3 w - - 0 1", {}, {148, 216},
         "each rook: 14 squares (28,42), open file (23,16), 7th rank (10,30)+(10,20) with the other rook; "
         "danger 4*50/8 = 25, two pieces: 6"},
        {"R6k/8/8/8/8/8/8/4K3 b - - 0 1", {}, {56, 68},
         "checking rook on the 8th with the king there (5,10); 14 squares (28,42), open file (23,16)"},
        {"4k3/3n4/8/3R4/2P5/8/8/4K3 w - - 0 1", {}, {29, 29},
         "rook outpost (1,2) without (3,4): the loose knight it hits is off its rank; 13 squares (26,39), "
         "open file (23,16), beside (3,1), hits the knight (4,5); knight (24,32)+(4,2)"},
        {"4k3/8/2p5/3n4/4P3/8/8/3RK3 w - - 0 1", {}, {12, 6},
         "rook file with a guarded knight ahead that a pawn can attack: (3,6)+(15,5); 7 squares (14,21), "
         "beside (3,1); knight (24,32)+(4,2)-(5,7) on the pawn's square"},
        {"4k3/8/8/8/8/2N5/1P6/4K3 w - - 0 1", {}, {28, 34},
         "a guarded knight on the 3rd rank is no outpost: 4 forward squares (24,32), beside (4,2)"},
        {"4k3/Q6R/8/8/8/8/8/4K3 w - - 0 1", {}, {163, 190},
         "queen: 20 squares (40,40), beside (5,2), 7th rank (5,25)+(10,15) with the rook; rook (71,108); "
         "danger 4*65/8 = 32"},
    };
    for (const ScoreCase& c : cases) {
        Position& pos = prepare(c.fen);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one changed
        // weight shows all the totals it touches in a single run.
        EXPECT_EQ(halves(evaluate_pieces(pos, c.pawns)), c.expected) << c.fen << ": " << c.why;
        // The flipped text is taken before the next set-up, while pos still holds this row's
        // position. The board and the pawn entry have to be flipped together, and then both halves
        // must change sign: (48,50) becomes (-48,-50).
        const std::string flipped = fen_of(pos, true);
        EXPECT_EQ(halves(evaluate_pieces(prepare(flipped), mirrored(c.pawns))),
                  Halves(-c.expected.first, -c.expected.second))
            << flipped << ": the mirror of " << c.why;
    }
}

// A king counts as a checker of the king next to it, although no legal game reaches this. The two
// sides' terms must still cancel to zero.
TEST(EvaluatePieces, KingsSideBySide) {
    // Setup refuses touching kings, so one walks next to the other.
    Position& pos = prepare("8/8/8/3k4/8/3K4/8/8 w - - 0 1");
    // The test relies on the move being carried out without a legality check, because d4 is
    // attacked by the king on d5.
    make_move_white(pos, make_move_word(sq("d3"), sq("d4")));
    EXPECT_EQ(halves(evaluate_pieces(pos, PawnEntry{})), Halves(0, 0));
    // The sets are named after the king under attack, so the set of the white king holds the black
    // king's square, and the other way round.
    EXPECT_EQ(pos.cur_state->white_king_checkers, squares({"d5"}));
    EXPECT_EQ(pos.cur_state->black_king_checkers, squares({"d4"}));
    // Takes the illegal move back with the same move word, leaving the position as it was set up.
    unmake_move_white(pos, make_move_word(sq("d3"), sq("d4")));
}

// The x-ray sets are named after the side of the slider, the checker sets after the side of the
// king. A white rook checking the black king therefore shows up in white_xray and in
// black_checkers.
struct SetCase {
    const char* fen;
    Bitboard white_xray, black_xray;
    const char* source_square;  // where the source of the first x-ray square is read, or nullptr
    const char* source;
    Bitboard white_checkers, black_checkers;
};

// Checks what the evaluation leaves behind for move generation. A single man between a slider and
// the enemy king is recorded whichever side owns it, since it is either pinned or able to discover
// a check; two men on the line record nothing.
TEST(EvaluatePieces, XraysAndCheckers) {
    // For a rook on e1 checking a king on e8 the set holds the six squares e2 to e7, and the
    // source is stored at e2. With the colours exchanged and the rook on e8 it is again e2, the
    // lowest square and not the one nearest the rook.
    const SetCase cases[] = {
        {"4k3/3n4/8/8/B7/8/8/4K3 w - - 0 1", squares({"d7"}), 0, "d7", "a4", 0, 0},  // pin
        {"4k3/3N4/8/8/B7/8/8/4K3 w - - 0 1", squares({"d7"}), 0, "d7", "a4", 0, 0},  // discovered check
        {"4k3/3n4/2n5/8/B7/8/8/4K3 w - - 0 1", 0, 0, nullptr, nullptr, 0, 0},        // two men between
        {"4k3/8/8/b7/8/8/3N4/4K3 b - - 0 1", 0, squares({"d2"}), "d2", "a5", 0, 0},  // black pin
        {"4k3/3q4/8/1B6/8/8/8/4K3 w - - 0 1", squares({"d7"}), 0, "d7", "b5", 0, 0},  // pinned queen
        // a checker at a distance adds the empty squares between; the source is at the lowest
        {"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", squares({"e2", "e3", "e4", "e5", "e6", "e7"}), 0, "e2", "e1", 0,
         squares({"e1"})},
        {"4r2k/8/8/8/8/8/8/4K3 w - - 0 1", 0, squares({"e2", "e3", "e4", "e5", "e6", "e7"}), "e2", "e8",
         squares({"e8"}), 0},
        {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", 0, 0, nullptr, nullptr, 0, squares({"d7"})},  // pawn check
        {"4k3/8/8/8/8/8/5n2/4K3 w - - 0 1", 0, 0, nullptr, nullptr, 0, 0},                // no check
        {"4k3/8/8/8/8/8/8/4K1n1 w - - 0 1", 0, 0, nullptr, nullptr, 0, 0},
        {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", 0, 0, nullptr, nullptr, squares({"f3"}), 0},  // knight check
    };
    for (const SetCase& c : cases) {
        Position& pos = prepare(c.fen);
        // The score is dropped on purpose; the call is made for the sets it writes into the
        // current state and for the source tables in the position.
        evaluate_pieces(pos, PawnEntry{});
        const PlyState& s = *pos.cur_state;
        EXPECT_EQ(s.white_xray, c.white_xray) << c.fen;
        EXPECT_EQ(s.black_xray, c.black_xray) << c.fen;
        EXPECT_EQ(s.white_king_checkers, c.white_checkers) << c.fen;
        EXPECT_EQ(s.black_king_checkers, c.black_checkers) << c.fen;
        if (c.source_square) {
            // No row expects x-rays for both sides, so a non-empty white set is enough to pick the
            // table. A row with both would have its black source left unread.
            const uint8_t* sources = c.white_xray ? pos.white_xray_source : pos.black_xray_source;
            EXPECT_EQ(sources[sq(c.source_square)], sq(c.source)) << c.fen;
        }
    }
}

// Only the passed-pawn terms read the passed files, so the difference between an entry with
// the files and one without is exactly those terms.
TEST(EvaluatePieces, PassedPawnTerms) {
    // The terms add up rank by rank. On the 6th, free (3,5), enemy-clear (15,30) and safe (10,20)
    // leave (3,5) for the fourth term, (31,60) in all. With the black king on b8 the safe part is
    // lost and (21,40) remains. The rook ending with the rook in front gives (-100+25+20,
    // -100+50+40) = (-55,-10).
    const ScoreCase cases[] = {
        {"4k3/8/8/8/8/P7/8/4K3 w - - 0 1", passed(file_bit('a')), {0, 0}, "3rd rank: nothing"},
        {"4k3/8/8/8/P7/8/8/4K3 w - - 0 1", passed(file_bit('a')), {1, 2}, "4th rank: free square only"},
        {"4k3/8/8/P7/8/8/8/4K3 w - - 0 1", passed(file_bit('a')), {12, 23}, "5th: free, enemy-clear, safe"},
        {"4k3/8/P7/8/8/8/8/4K3 w - - 0 1", passed(file_bit('a')), {31, 60}, "6th: all four"},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", passed(file_bit('a')), {55, 110}, "7th: all four"},
        {"1k6/8/P7/8/8/8/8/4K3 w - - 0 1", passed(file_bit('a')), {21, 40}, "the black king holds the path"},
        {"4k3/8/8/7p/8/8/8/4K3 w - - 0 1", passed(0, file_bit('h')), {-1, -2}, "black, 4th rank"},
        {"4k3/8/8/8/8/8/7p/4K3 w - - 0 1", passed(0, file_bit('h')), {-55, -110}, "black, 7th rank"},
        {"4k3/8/P7/P7/8/8/8/4K3 w - - 0 1", passed(file_bit('a')), {31, 60}, "doubled: only the front one"},
        {"2k5/7r/PK6/8/8/8/8/8 w - - 0 1", passed(file_bit('a')), {31, 60},
         "the rook's square in the path is held by the king too: still safe"},
        {"R7/P5k1/8/8/8/6K1/8/1r6 w - - 0 1", passed(file_bit('a')), {-55, -10},
         "rook ending, own rook in front on the 7th: -(100,100), enemy-clear (25,50), safe (20,40)"},
        {"8/P5k1/8/8/8/6K1/7r/R7 w - - 0 1", passed(file_bit('a')), {55, 110},
         "rook ending, own rook behind: no penalty"},
        {"K7/8/P7/8/4k3/8/1r6/7R w - - 0 1", passed(file_bit('a')), {28, 39},
         "rook ending, king in front on the edge cut off by the rook on b: -(0,16); free (3,5), "
         "enemy-clear (15,30), safe (10,20)"},
        {"1R6/8/6k1/8/8/8/p5K1/r7 b - - 0 1", passed(0, file_bit('a')), {55, 10}, "the black rook in front"},
        {"Q7/P7/7k/8/8/2K5/7q/8 w - - 0 1", passed(file_bit('a')), {75, 120},
         "queen ending: own queen in front on the 7th -(10,10), queen-ending (40,40), enemy-clear "
         "(25,50), safe (20,40)"},
    };
    for (const ScoreCase& c : cases) {
        Position& pos = prepare(c.fen);
        // Both calls see the same board and differ in nothing but the passed files, because
        // passed() leaves the other fields at zero, as the empty entry has them.
        const PackedScore with = evaluate_pieces(pos, c.pawns);
        const PackedScore without = evaluate_pieces(pos, PawnEntry{});
        // The subtraction is done on the packed values and the result is split afterwards, which
        // also exercises the packed arithmetic where the halves are negative.
        EXPECT_EQ(halves(with - without), c.expected) << c.fen << ": " << c.why;
    }
}

// The rook and queen ending rows above depend on flags from the material table. Checking the flags
// separately tells a wrong classification of the material apart from a wrong term in the
// evaluation.
TEST(EvaluatePieces, EndingKindsOfTheFixtures) {
    EXPECT_EQ(prepare("R7/P5k1/8/8/8/6K1/8/1r6 w - - 0 1").cur_state->material_flags & MAT_ENDING_MASK,
              MAT_ROOK_ENDING);
    EXPECT_EQ(prepare("Q7/P7/7k/8/8/2K5/7q/8 w - - 0 1").cur_state->material_flags & MAT_ENDING_MASK,
              MAT_QUEEN_ENDING);
}

// ---- many positions: the sets against the attack-information routine, and symmetry ----

// An entry made up from the pawns so that every field the stage reads is exercised.
PawnEntry entry_for(const Position& pos) {
    const Bitboard wp = pos.bitboards[PAWN], bp = pos.bitboards[BLACK_PAWN];
    PawnEntry e{};
    // A pawn is passed when no enemy pawn stands in its span. Several passed pawns on one file set
    // the same bit, so the entry tells the file but not which pawn or how many; a pawn on the
    // e-file contributes 16.
    FOR_EACH_SQUARE(s, wp) if (!(passed_span_white[s] & bp)) e.white_passed_files |= 1u << file_of(s);
    FOR_EACH_SQUARE(s, bp) if (!(passed_span_black[s] & wp)) e.black_passed_files |= 1u << file_of(s);
    // The added 1 and 2 make White's dark count and Black's light count differ from the other two
    // even when the pawns are evenly spread: one pawn of every kind gives 3, 4, 5 and 3. Eight
    // pawns give at most 26, well within a byte.
    e.white_light_pawns = static_cast<uint8_t>(3 * count_bits(wp & LIGHT_SQUARES));
    e.white_dark_pawns = static_cast<uint8_t>(3 * count_bits(wp & DARK_SQUARES) + 1);
    e.black_light_pawns = static_cast<uint8_t>(3 * count_bits(bp & LIGHT_SQUARES) + 2);
    e.black_dark_pawns = static_cast<uint8_t>(3 * count_bits(bp & DARK_SQUARES));
    // Charges a fixed amount for each square next to the king without a pawn of its own, up to 56
    // for White and 43 for Black. The two formulas differ, so an entry whose shelters were mixed
    // up would not pass unnoticed as equal.
    e.white_shelter = pack_score(7 * count_bits(king_attacks[pos.white_king_sq] & ~wp), 0);
    e.black_shelter = pack_score(5 * count_bits(king_attacks[pos.black_king_sq] & ~bp) + 3, 0);
    return e;
}

// Holds what the symmetry check needs as text and values, not as a reference to a position,
// because the boards are set up again only after the games have finished.
struct Sample {
    std::string mirror_fen;
    PawnEntry mirror_pawns;
    PackedScore score;
};

// Plays random games and compares, position by position, the sets from the evaluation with those
// of compute_attack_info. The flipped boards are collected on the way and scored at the end.
TEST(EvaluatePieces, SetsMatchAttackInfoAndColoursMirror) {
    const char* starts[] = {
        "startpos",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "1r6/5pk1/6p1/PP6/8/6P1/5PK1/1R6 w - - 0 1",
        "8/5pk1/1q4p1/P7/8/6P1/5PK1/3Q4 w - - 0 1",
    };
    // The seed is fixed and the generator's sequence is laid down by the standard, so a failure
    // comes back on the next run as long as the moves are generated in the same order.
    std::mt19937 rng(2024);
    std::vector<Sample> samples;
    // Counts the positions that have a distant check, so that the comparison of gap squares cannot
    // pass merely because none ever occurred.
    int checks_with_gaps = 0;
    for (const char* start : starts) {
        // The generator is not seeded again between the games, so the second one from the same
        // start continues the sequence instead of replaying the first.
        for (int game = 0; game < 2; ++game) {
            Position& pos = prepare(start);
            for (int ply = 0; ply < 40; ++ply) {
                const uint32_t material = pos.cur_state->material;
                // Calling prepare sets the flags for the starting position alone. Captures and
                // promotions change the material, so they are looked up afresh at every ply before
                // the evaluation reads them.
                pos.cur_state->material_flags =
                    (material & MATERIAL_INVALID) ? 0 : material_table[material_index(material)].flags;
                const PawnEntry pawns = entry_for(pos);
                const PackedScore score = evaluate_pieces(pos, pawns);
                // A copy is essential, since compute_attack_info writes its results into this same
                // state. With a reference the comparison would be of the reference values with
                // themselves.
                const PlyState ours = *pos.cur_state;
                uint8_t white_sources[64], black_sources[64];
                // The source tables belong to the position and not to the ply state, so the copy
                // above does not include them and they are saved separately.
                std::copy(pos.white_xray_source, pos.white_xray_source + 64, white_sources);
                std::copy(pos.black_xray_source, pos.black_xray_source + 64, black_sources);

                // From here on the state and the tables hold the reference values; the
                // evaluation's own results survive only in the copies.
                compute_attack_info(pos);
                const PlyState& ref = *pos.cur_state;
                const Bitboard occ = pos.occupied;
                const std::string fen = fen_of(pos, false);
                ASSERT_EQ(ours.white_attacks, ref.white_attacks) << fen;
                ASSERT_EQ(ours.black_attacks, ref.black_attacks) << fen;
                ASSERT_EQ(ours.white_king_checkers, ref.white_king_checkers) << fen;
                ASSERT_EQ(ours.black_king_checkers, ref.black_king_checkers) << fen;
                // Masked with the occupied squares because the evaluation also puts the empty
                // squares in front of a distant checker into its set. Those are judged separately
                // below.
                ASSERT_EQ(ours.white_xray & occ, ref.white_xray & occ) << fen;
                ASSERT_EQ(ours.black_xray & occ, ref.black_xray & occ) << fen;
                FOR_EACH_SQUARE(s, ref.white_xray & occ) {
                    // Sources are compared just where the reference set has a man; entries for
                    // other squares are not part of the comparison.
                    ASSERT_EQ(white_sources[s], pos.white_xray_source[s]) << fen;
                }
                FOR_EACH_SQUARE(s, ref.black_xray & occ) {
                    ASSERT_EQ(black_sources[s], pos.black_xray_source[s]) << fen;
                }
                // Beyond them only the empty squares between a distant checker and its king.
                Bitboard white_gaps = 0, black_gaps = 0;
                // White's extra squares come from the checkers of the black king, since White's
                // x-rays point at that king. The mask leaves the empty squares of the line and
                // drops the occupied ones.
                FOR_EACH_SQUARE(c, ref.black_king_checkers)
                    white_gaps |= checker_and_between[pos.black_king_sq][c] & ~occ;
                FOR_EACH_SQUARE(c, ref.white_king_checkers)
                    black_gaps |= checker_and_between[pos.white_king_sq][c] & ~occ;
                // Tests that nothing lies outside the permitted gaps, not that the gaps are
                // complete. The complete sets are spelled out in XraysAndCheckers.
                ASSERT_EQ(ours.white_xray & ~occ & ~white_gaps, 0u) << fen;
                ASSERT_EQ(ours.black_xray & ~occ & ~black_gaps, 0u) << fen;
                // The conditional applies to the whole masked expression, so a position adds one
                // however many gap squares it has.
                checks_with_gaps += (ours.white_xray | ours.black_xray) & ~occ ? 1 : 0;

                // Has to come before the move is made, while the board still matches the pawn
                // entry and the score.
                samples.push_back({fen_of(pos, true), mirrored(pawns), score});
                const std::vector<uint32_t> moves = legal_moves(pos);
                // Mate or stalemate ends the game early. The test also keeps the remainder below
                // from dividing by zero.
                if (moves.empty()) break;
                const uint32_t m = moves[rng() % moves.size()];
                // The moves are never taken back; the next game starts from a newly prepared
                // position.
                pos.white_to_move ? make_move_white(pos, m) : make_move_black(pos, m);
            }
        }
    }
    // Seven starts with two games of up to 40 positions give at most 560 samples. The lower limit
    // fails the test if the games break off so early that little was compared.
    EXPECT_GT(samples.size(), 300u);
    EXPECT_GT(checks_with_gaps, 0);

    // Every term mirrors exactly: the flipped board with the flipped entry scores the negation.
    // The one rule that is not a mirror, the source of a distant checker's gap squares kept at
    // their lowest square for both colours, scores nothing.
    for (const Sample& s : samples) {
        // Setting up another position is harmless at this point because no game is in progress any
        // more.
        Position& pos = prepare(s.mirror_fen);
        ASSERT_EQ(halves(evaluate_pieces(pos, s.mirror_pawns)), halves(-s.score)) << s.mirror_fen;
    }
}

}  // namespace
