// The fixed bitboard tables: square masks in the four occupancy layouts, leaper and
// rotated slider attacks, check geometry, rays, file and rank masks, pawn masks.
#include <algorithm>
#include <cstdlib>

#include "board/colour.h"
#include "board/hash_keys.h"
#include "board/tables.h"

// Rows are ranks 1..8, a-file first.
const uint8_t FILE_MAJOR_INDEX[64] = {
     7, 15, 23, 31, 39, 47, 55, 63,
     6, 14, 22, 30, 38, 46, 54, 62,
     5, 13, 21, 29, 37, 45, 53, 61,
     4, 12, 20, 28, 36, 44, 52, 60,
     3, 11, 19, 27, 35, 43, 51, 59,
     2, 10, 18, 26, 34, 42, 50, 58,
     1,  9, 17, 25, 33, 41, 49, 57,
     0,  8, 16, 24, 32, 40, 48, 56,
};
// Squares with the same file plus rank get consecutive bits, from the upper left end to the lower
// right: a3, b2 and c1 hold 3, 4 and 5.
const uint8_t DIAG_A_INDEX[64] = {
     0,  2,  5,  9, 14, 20, 27, 35,
     1,  4,  8, 13, 19, 26, 34, 42,
     3,  7, 12, 18, 25, 33, 41, 48,
     6, 11, 17, 24, 32, 40, 47, 53,
    10, 16, 23, 31, 39, 46, 52, 57,
    15, 22, 30, 38, 45, 51, 56, 60,
    21, 29, 37, 44, 50, 55, 59, 62,
    28, 36, 43, 49, 54, 58, 61, 63,
};
// Squares with the same file minus rank get consecutive bits, from the lower left end to the upper
// right: f1, g2 and h3 hold 3, 4 and 5.
const uint8_t DIAG_B_INDEX[64] = {
    28, 21, 15, 10,  6,  3,  1,  0,
    36, 29, 22, 16, 11,  7,  4,  2,
    43, 37, 30, 23, 17, 12,  8,  5,
    49, 44, 38, 31, 24, 18, 13,  9,
    54, 50, 45, 39, 32, 25, 19, 14,
    58, 55, 51, 46, 40, 33, 26, 20,
    61, 59, 56, 52, 47, 41, 34, 27,
    63, 62, 60, 57, 53, 48, 42, 35,
};

const Bitboard FILE_MASK[8] = {
    0x0101010101010101ULL, 0x0202020202020202ULL, 0x0404040404040404ULL, 0x0808080808080808ULL,
    0x1010101010101010ULL, 0x2020202020202020ULL, 0x4040404040404040ULL, 0x8080808080808080ULL,
};
const Bitboard RANK_MASK[8] = {
    0x00000000000000FFULL, 0x000000000000FF00ULL, 0x0000000000FF0000ULL, 0x00000000FF000000ULL,
    0x000000FF00000000ULL, 0x0000FF0000000000ULL, 0x00FF000000000000ULL, 0xFF00000000000000ULL,
};

// One bit per square in each layout, with its complement for clearing. In its own layout every
// line of a kind is a run of neighbouring bits, so a shift and a six-bit mask can pick out its
// occupancy.
Bitboard square_bit[64], not_square_bit[64];
Bitboard file_major_bit[64], not_file_major_bit[64];
Bitboard diag_a_bit[64], not_diag_a_bit[64];
Bitboard diag_b_bit[64], not_diag_b_bit[64];

Bitboard knight_attacks[64];
Bitboard king_attacks[64];
Bitboard pawn_attacks_white[64];
Bitboard pawn_attacks_black[64];

// Indexed by line kind, slider square and the occupancy of the inner squares; line_shift holds the
// layout bit where those inner squares begin.
Bitboard line_attacks[4][64][64];
int32_t line_shift[4][64];
// The line kind that joins two squares, or NO_LINE when none does or both are the same square.
int8_t line_direction[64][64];

// The squares on which a single check can be met by capturing the checker or, for a slider, by
// stepping in between.
Bitboard checker_and_between[64][64];
// King steps that stay off the checker's line, plus the checker's own square when it is adjacent.
// Attacks by other pieces are not considered here.
Bitboard king_evasion_mask[64][64];

Bitboard diagonal_rays[64], not_diagonal_rays[64];
Bitboard orthogonal_rays[64], not_orthogonal_rays[64];
Bitboard long_diagonal_rays[64];

Bitboard adjacent_files[8], files_left[8], files_right[8];
Bitboard ranks_above[8], ranks_at_or_below[8], ranks_below[8], ranks_at_or_above[8];

Bitboard file_ahead_white[64], file_ahead_black[64];
Bitboard passed_span_white[64], passed_span_black[64];
Bitboard adjacent_near_ranks[64];
Bitboard adjacent_behind_white[64], adjacent_behind_black[64];
Bitboard neighbour_minus_two[64], neighbour_minus_one[64], neighbour_plus_one[64];
Bitboard file_except_square[64];

Bitboard escort_zone_white[64], escort_zone_black[64];
Bitboard beyond_square_white[64], beyond_square_white_margin[64];
Bitboard beyond_square_black[64], beyond_square_black_margin[64];

namespace {

constexpr Bitboard bit(int sq) { return 1ULL << sq; }

constexpr bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// The square file/rank steps away from sq, or no square when that leaves the board.
Bitboard step_bit(int sq, int file_step, int rank_step) {
    // File and rank are tested apart, so a step cannot wrap: one file right of h4 is file 8 and
    // gives 0, not a5.
    const int file = file_of(sq) + file_step, rank = rank_of(sq) + rank_step;
    return on_board(file, rank) ? bit(rank * 8 + file) : 0;
}

// King moves needed on an empty board, since a diagonal step covers a file and a rank at once: a1
// to c4 is max(2, 3) = 3.
int king_distance(int a, int b) {
    return std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b)));
}

// Bit of a square in the occupancy layout that a line kind is looked up in.
int layout_bit(int kind, int sq) {
    // Ranks are already consecutive in the plain square numbering. The default case serves files,
    // whose bits run from rank 8 down to rank 1: a8 is 0 and a1 is 7.
    switch (kind) {
        case LINE_DIAG_A: return DIAG_A_INDEX[sq];
        case LINE_DIAG_B: return DIAG_B_INDEX[sq];
        case LINE_RANK: return sq;
        default: return FILE_MAJOR_INDEX[sq];
    }
}

// A square is on the same line as itself. init_sliders needs that to find the slider's own place;
// init_check_geometry excludes it by testing a != b.
bool same_line(int kind, int a, int b) {
    switch (kind) {
        case LINE_DIAG_A: return file_of(a) + rank_of(a) == file_of(b) + rank_of(b);
        case LINE_DIAG_B: return file_of(a) - rank_of(a) == file_of(b) - rank_of(b);
        case LINE_RANK: return rank_of(a) == rank_of(b);
        default: return file_of(a) == file_of(b);
    }
}

void init_square_bits() {
    for (int sq = 0; sq < 64; ++sq) {
        square_bit[sq] = bit(sq);
        file_major_bit[sq] = bit(FILE_MAJOR_INDEX[sq]);
        diag_a_bit[sq] = bit(DIAG_A_INDEX[sq]);
        diag_b_bit[sq] = bit(DIAG_B_INDEX[sq]);
        not_square_bit[sq] = ~square_bit[sq];
        not_file_major_bit[sq] = ~file_major_bit[sq];
        not_diag_a_bit[sq] = ~diag_a_bit[sq];
        not_diag_b_bit[sq] = ~diag_b_bit[sq];
    }
}

void init_leapers() {
    constexpr int KNIGHT_STEPS[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int sq = 0; sq < 64; ++sq) {
        knight_attacks[sq] = king_attacks[sq] = 0;
        for (const auto& s : KNIGHT_STEPS) knight_attacks[sq] |= step_bit(sq, s[0], s[1]);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if (df != 0 || dr != 0) king_attacks[sq] |= step_bit(sq, df, dr);
    }
}

// Every line of every kind as its squares in layout order; the six bits of a table
// index stand for the inner squares, the line's two ends never block anything.
void init_sliders() {
    for (int kind = 0; kind < 4; ++kind) {
        int square_at_bit[64];
        // Inverts the layout, so that the scan by layout bit below yields each line's squares in
        // order from one end to the other.
        for (int sq = 0; sq < 64; ++sq) square_at_bit[layout_bit(kind, sq)] = sq;
        for (int sq = 0; sq < 64; ++sq) {
            int line[8], length = 0;
            for (int layout = 0; layout < 64; ++layout)
                if (same_line(kind, sq, square_at_bit[layout])) line[length++] = square_at_bit[layout];
            const int place = static_cast<int>(std::find(line, line + length, sq) - line);
            // The line's first square is an end and is skipped. For a rank slider on e4 the line
            // starts at a4 (24), so the shift is 25 and the six bits are b4 to g4.
            line_shift[kind][sq] = layout_bit(kind, line[0]) + 1;

            for (int index = 0; index < 64; ++index) {
                // Index bit p - 1 stands for place p. On a line shorter than eight squares the
                // upper bits belong to other lines and are ignored: with four squares only places
                // 1 and 2 can block, so all indexes that agree in those two bits get the same
                // attacks.
                auto blocks = [&](int p) { return p >= 1 && p <= length - 2 && (index >> (p - 1)) & 1; };
                Bitboard attacks = 0;
                for (int p = place + 1; p < length; ++p) {
                    // The square is added before the test, so the first occupied one counts as
                    // attacked whatever its colour. A rook on e4 with g4 occupied reaches f4 and
                    // g4 on that side, not h4.
                    attacks |= bit(line[p]);
                    if (blocks(p)) break;
                }
                for (int p = place - 1; p >= 0; --p) {
                    attacks |= bit(line[p]);
                    if (blocks(p)) break;
                }
                line_attacks[kind][sq][index] = attacks;
            }
        }
    }
}

void init_check_geometry() {
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            // Two different squares share at most one kind of line, so the order in which the
            // kinds are tried does not matter.
            line_direction[a][b] = NO_LINE;
            for (int kind = 0; kind < 4; ++kind)
                if (a != b && same_line(kind, a, b)) line_direction[a][b] = static_cast<int8_t>(kind);
        }
    }
    for (int king = 0; king < 64; ++king) {
        for (int checker = 0; checker < 64; ++checker) {
            // The starting values serve checkers on no shared line, such as knights: they can only
            // be captured, and they take no step away from the king beyond the squares they
            // attack.
            checker_and_between[king][checker] = bit(checker);
            king_evasion_mask[king][checker] = king == checker ? 0 : king_attacks[king];
            // Needed for more than speed: the walk below ends only by landing on the checker,
            // which is certain only on a shared line.
            if (line_direction[king][checker] == NO_LINE) continue;
            const int file_step = (file_of(checker) > file_of(king)) - (file_of(checker) < file_of(king));
            const int rank_step = (rank_of(checker) > rank_of(king)) - (rank_of(checker) < rank_of(king));
            // For a king on e1 (4) and a checker on e4 (28) the step is 8 and the walk adds e2
            // (12) and e3 (20).
            for (int sq = king + 8 * rank_step + file_step; sq != checker; sq += 8 * rank_step + file_step)
                checker_and_between[king][checker] |= bit(sq);
            // the slider's line stays attacked on the far side of the king too
            king_evasion_mask[king][checker] &=
                ~(step_bit(king, file_step, rank_step) | step_bit(king, -file_step, -rank_step));
            // An adjacent checker stands on the step just removed, so its square is put back to
            // let the king capture it.
            king_evasion_mask[king][checker] |= king_attacks[king] & bit(checker);
        }
    }
}

// Reads line_direction, so init_check_geometry must have run. The rays ignore occupancy and leave
// out the square itself.
void init_rays() {
    for (int sq = 0; sq < 64; ++sq) {
        diagonal_rays[sq] = orthogonal_rays[sq] = long_diagonal_rays[sq] = 0;
        for (int other = 0; other < 64; ++other) {
            const int kind = line_direction[sq][other];
            if (kind == LINE_DIAG_A || kind == LINE_DIAG_B) diagonal_rays[sq] |= bit(other);
            if (kind == LINE_RANK || kind == LINE_FILE) orthogonal_rays[sq] |= bit(other);
        }
        not_diagonal_rays[sq] = ~diagonal_rays[sq];
        not_orthogonal_rays[sq] = ~orthogonal_rays[sq];

        // toward the farther side of the board
        const int file_step = file_of(sq) < 4 ? 1 : -1;
        // From files a to d the two rays run right, from e to h left: e4 gets d5 to a8 and d3 to
        // b1. step_bit gives 0 for steps past the edge, so d can run to 7 everywhere.
        for (int rank_step = -1; rank_step <= 1; rank_step += 2)
            for (int d = 1; d < 8; ++d) long_diagonal_rays[sq] |= step_bit(sq, d * file_step, d * rank_step);
    }
}

void init_files_and_ranks() {
    for (int i = 0; i < 8; ++i) {
        // An edge file has one neighbour only: index 0 gives just the b-file. The guards also keep
        // the index inside FILE_MASK.
        adjacent_files[i] = (i > 0 ? FILE_MASK[i - 1] : 0) | (i < 7 ? FILE_MASK[i + 1] : 0);
        files_left[i] = files_right[i] = ranks_above[i] = ranks_below[i] = 0;
        for (int j = 0; j < i; ++j) {
            files_left[i] |= FILE_MASK[j];
            ranks_below[i] |= RANK_MASK[j];
        }
        for (int j = i + 1; j < 8; ++j) {
            files_right[i] |= FILE_MASK[j];
            ranks_above[i] |= RANK_MASK[j];
        }
        // The inclusive masks are complements of the strict ones on the other side, so the two
        // always split the board without overlap.
        ranks_at_or_below[i] = ~ranks_above[i];
        ranks_at_or_above[i] = ~ranks_below[i];
    }
}

void init_pawn_masks() {
    for (int sq = 0; sq < 64; ++sq) {
        const int file = file_of(sq), rank = rank_of(sq);
        Bitboard near_ranks = 0;
        // Two ranks to either side, clipped at the board edge: a pawn on rank 2 (index 1) gets
        // ranks 1 to 4.
        for (int r = std::max(0, rank - 2); r <= std::min(7, rank + 2); ++r) near_ranks |= RANK_MASK[r];
        adjacent_near_ranks[sq] = adjacent_files[file] & near_ranks;
        // The neighbour tables hold 0 where the step leaves the board, so users need no edge test.
        neighbour_minus_two[sq] = step_bit(sq, -2, 0);
        neighbour_minus_one[sq] = step_bit(sq, -1, 0);
        neighbour_plus_one[sq] = step_bit(sq, 1, 0);
        file_except_square[sq] = FILE_MASK[file] & ~bit(sq);
    }
}

// The tables of one colour's pawns, in ranks counted from that colour's side.
struct PawnSideTables {
    Bitboard* pawn_attacks;
    Bitboard* file_ahead;
    Bitboard* passed_span;
    Bitboard* adjacent_behind;
    Bitboard* escort_zone;
    Bitboard* beyond_square;
    Bitboard* beyond_square_margin;
};

template <Colour C>
Bitboard relative_rank_mask(int relative_rank) {
    // Relative rank 0 is the colour's own back rank: rank 1 for White, rank 8 for Black.
    return RANK_MASK[Side<C>::is_white ? relative_rank : 7 - relative_rank];
}

template <Colour C>
void fill_pawn_side(const PawnSideTables& out) {
    using S = Side<C>;
    for (int sq = 0; sq < 64; ++sq) {
        const int file = file_of(sq);
        const int relative_rank = S::is_white ? rank_of(sq) : 7 - rank_of(sq);
        // The rank step of a push: 8 / 8 = 1 for White and -8 / 8 = -1 for Black.
        const int forward = S::push / 8;

        out.pawn_attacks[sq] = step_bit(sq, -1, forward) | step_bit(sq, 1, forward);

        Bitboard ahead = 0, at_or_behind = 0;
        // The pawn's own rank counts as behind, so adjacent_behind includes neighbours standing
        // beside it, while file_ahead and passed_span start one rank further on.
        for (int r = 0; r < 8; ++r) (r > relative_rank ? ahead : at_or_behind) |= relative_rank_mask<C>(r);
        out.file_ahead[sq] = FILE_MASK[file] & ahead;
        // For a white pawn on e4 this is files d to f on ranks 5 to 8; an enemy pawn there could
        // block it or capture it on its way.
        out.passed_span[sq] = (FILE_MASK[file] | adjacent_files[file]) & ahead;
        out.adjacent_behind[sq] = adjacent_files[file] & at_or_behind;

        // an edge pawn's escort stands on the neighbouring file only
        const Bitboard zone = file == 0 || file == 7 ? adjacent_files[file] : FILE_MASK[file] | adjacent_files[file];
        // Empty below relative rank 4. A white pawn on e5 gets d7, e7 and f7; from e6 on d8, e8
        // and f8 are added.
        out.escort_zone[sq] = (relative_rank >= 4 ? zone & relative_rank_mask<C>(6) : 0) |
                              (relative_rank >= 5 ? zone & relative_rank_mask<C>(7) : 0);

        // a pawn on its second rank races as if it had made its double step
        const int distance = 7 - (relative_rank == 1 ? 2 : relative_rank);
        const int queening = S::is_white ? 56 + file : file;
        out.beyond_square[sq] = out.beyond_square_margin[sq] = 0;
        for (int king = 0; king < 64; ++king) {
            // A king outside the square cannot reach the queening square in as many moves as the
            // pawn needs. For a white pawn on a5 the distance is 3, so a king on e8, 4 steps from
            // a8, is outside; the margin table asks for one step more and starts at f8.
            if (king_distance(king, queening) > distance) out.beyond_square[sq] |= bit(king);
            if (king_distance(king, queening) > distance + 1) out.beyond_square_margin[sq] |= bit(king);
        }
    }
}

}  // namespace

// The order matters: init_check_geometry reads king_attacks, init_rays reads line_direction, and
// the pawn tables read adjacent_files. Run this before any use of the tables, which are all zero
// until then.
void init_bitboard_tables() {
    init_square_bits();
    init_leapers();
    init_sliders();
    init_check_geometry();
    init_rays();
    init_files_and_ranks();
    init_pawn_masks();
    fill_pawn_side<WHITE>({pawn_attacks_white, file_ahead_white, passed_span_white, adjacent_behind_white,
                           escort_zone_white, beyond_square_white, beyond_square_white_margin});
    fill_pawn_side<BLACK>({pawn_attacks_black, file_ahead_black, passed_span_black, adjacent_behind_black,
                           escort_zone_black, beyond_square_black, beyond_square_black_margin});
    init_hash_keys();
}
