// Positional bonus of each piece on each square, opening and endgame halves.
#include "board/piece_square.h"

#include <cstdlib>

// Indexed by piece code and square, with a1 as 0. Black rows hold negated values, so adding the
// entries of the pieces on a board gives white's balance.
PackedScore piece_square[16][64];

namespace {

// Vectors by file, by rank, or by distance from one of the two long diagonals.
constexpr int PAWN_FILE[8] = {-20, -8, -2, 5, 5, -2, -8, -20};
constexpr int PAWN_RANK[8] = {0, -3, -2, -1, 1, 2, 3, 0};
constexpr int PAWN_FILE_ENDGAME[8] = {-4, -6, -8, -10, -10, -8, -6, -4};
constexpr int PAWN_RANK_ENDGAME[8] = {0, -3, -3, -2, -1, 0, 2, 0};

constexpr int KNIGHT_FILE[8] = {-26, -10, 1, 5, 5, 1, -10, -26};
constexpr int KNIGHT_RANK[8] = {-32, -10, 6, 15, 21, 19, 10, -11};
constexpr int KNIGHT_FILE_ENDGAME[8] = {-4, -1, 2, 4, 4, 2, -1, -4};
// Index 0 is a square on the long diagonal. The vector is read once for each diagonal, so d4 gets
// 1 + 2 = 3 and a1 gets -10 + 2 = -8.
constexpr int KNIGHT_DIAGONAL_ENDGAME[8] = {2, 1, 0, -1, -2, -4, -7, -10};
constexpr int KNIGHT_RANK_ENDGAME[8] = {-10, -5, -2, 1, 3, 5, 2, -3};
// Replaces the knight's opening sum on a8 and h8, where the vectors alone would give -26 - 11 =
// -37.
constexpr int KNIGHT_CORNER = -120;

constexpr int KING_FILE[8] = {40, 45, 15, -5, -5, 15, 45, 40};
// Added to the file value, this favours g1 with 45 + 4 = 49 over e4 with -5 - 5 = -10.
constexpr int KING_RANK[8] = {4, 1, -2, -5, -10, -15, -25, -35};
constexpr int KING_FILE_ENDGAME[8] = {-15, 0, 10, 15, 15, 10, 0, -15};
constexpr int KING_DIAGONAL_ENDGAME[8] = {2, 0, -2, -5, -8, -12, -20, -30};
constexpr int KING_RANK_ENDGAME[8] = {-30, -5, 0, 5, 10, 5, 0, -10};

constexpr int BISHOP_DIAGONAL[8] = {10, 5, 1, -3, -5, -7, -8, -12};
constexpr int BISHOP_DIAGONAL_ENDGAME[8] = {3, 2, 0, 0, -2, -2, -3, -3};

constexpr int ROOK_FILE[8] = {-4, 0, 4, 8, 8, 4, 0, -4};
constexpr int ROOK_RANK_ENDGAME[8] = {0, 0, 0, 0, 1, 1, 1, -2};

constexpr int QUEEN_DIAGONAL[8] = {3, 2, 1, 0, -2, -4, -7, -10};
constexpr int QUEEN_DIAGONAL_ENDGAME[8] = {1, 0, -1, -3, -4, -6, -8, -12};
constexpr int QUEEN_CENTRE[8] = {-2, 0, 1, 2, 2, 1, 0, -2};

// A bishop or queen still on the first rank is undeveloped.
constexpr int BACK_RANK_PENALTY = 5;

// distances from the a8-h1 and the a1-h8 diagonal
int dist_a(int sq) { return std::abs(file_of(sq) + rank_of(sq) - 7); }
// Like dist_a, this runs from 0 to 7, which keeps it inside the eight-entry vectors.
int dist_b(int sq) { return std::abs(file_of(sq) - rank_of(sq)); }
bool first_or_last_rank(int sq) { return rank_of(sq) == 0 || rank_of(sq) == 7; }

}  // namespace

int compute_psq_pawn_opening(int sq) {
    return first_or_last_rank(sq) ? 0 : PAWN_FILE[file_of(sq)] + PAWN_RANK[rank_of(sq)];
}

int compute_psq_pawn_endgame(int sq) {
    return first_or_last_rank(sq) ? 0 : PAWN_FILE_ENDGAME[file_of(sq)] + PAWN_RANK_ENDGAME[rank_of(sq)];
}

int compute_psq_knight_opening(int sq) {
    if (sq == A8 || sq == H8) return KNIGHT_CORNER;
    return KNIGHT_FILE[file_of(sq)] + KNIGHT_RANK[rank_of(sq)];
}

int compute_psq_knight_endgame(int sq) {
    return KNIGHT_FILE_ENDGAME[file_of(sq)] + KNIGHT_DIAGONAL_ENDGAME[dist_a(sq)] +
           KNIGHT_DIAGONAL_ENDGAME[dist_b(sq)] + KNIGHT_RANK_ENDGAME[rank_of(sq)];
}

int compute_psq_bishop_opening(int sq) {
    // For c1 the distances are 5 and 2, giving -7 + 1 - 5 = -11.
    return BISHOP_DIAGONAL[dist_a(sq)] + BISHOP_DIAGONAL[dist_b(sq)] - (rank_of(sq) == 0 ? BACK_RANK_PENALTY : 0);
}

int compute_psq_queen_opening(int sq) {
    return QUEEN_DIAGONAL[dist_a(sq)] + QUEEN_DIAGONAL[dist_b(sq)] + QUEEN_CENTRE[file_of(sq)] +
           QUEEN_CENTRE[rank_of(sq)] - (rank_of(sq) == 0 ? BACK_RANK_PENALTY : 0);
}

int compute_psq_queen_endgame(int sq) {
    return QUEEN_DIAGONAL_ENDGAME[dist_a(sq)] + QUEEN_DIAGONAL_ENDGAME[dist_b(sq)] + QUEEN_CENTRE[file_of(sq)] +
           QUEEN_CENTRE[rank_of(sq)];
}

int compute_psq_king_endgame(int sq) {
    // The centre pays here, unlike in the opening: e4 gets 15 + 2 + 0 + 5 = 22 and e1 gets 15 - 5
    // - 8 - 30 = -28.
    return KING_FILE_ENDGAME[file_of(sq)] + KING_DIAGONAL_ENDGAME[dist_a(sq)] + KING_DIAGONAL_ENDGAME[dist_b(sq)] +
           KING_RANK_ENDGAME[rank_of(sq)];
}

// White rows must be filled first, because the black rows are taken from them with the sign
// changed. Square 63 - sq turns the board half round, which flips the file as well as the rank.
// That equals a plain rank flip only because the file vectors are symmetric and the diagonal
// vectors are read for both diagonals; a lopsided vector would reach black on the wrong wing.
void init_piece_square_tables() {
    for (int sq = 0; sq < 64; ++sq) {
        piece_square[EMPTY][sq] = 0;
        piece_square[PAWN][sq] = pack_score(compute_psq_pawn_opening(sq), compute_psq_pawn_endgame(sq));
        piece_square[KNIGHT][sq] = pack_score(compute_psq_knight_opening(sq), compute_psq_knight_endgame(sq));
        const int bishop_endgame = BISHOP_DIAGONAL_ENDGAME[dist_a(sq)] + BISHOP_DIAGONAL_ENDGAME[dist_b(sq)];
        piece_square[LIGHT_BISHOP][sq] = pack_score(compute_psq_bishop_opening(sq), bishop_endgame);
        piece_square[DARK_BISHOP][sq] = piece_square[LIGHT_BISHOP][sq];
        piece_square[ROOK][sq] = pack_score(ROOK_FILE[file_of(sq)], ROOK_RANK_ENDGAME[rank_of(sq)]);
        piece_square[QUEEN][sq] = pack_score(compute_psq_queen_opening(sq), compute_psq_queen_endgame(sq));
        piece_square[KING][sq] = pack_score(KING_FILE[file_of(sq)] + KING_RANK[rank_of(sq)], compute_psq_king_endgame(sq));
    }
    // a black piece is worth minus the white one on the square seen from the other side
    for (int code = PAWN; code <= QUEEN; ++code)
        for (int sq = 0; sq < 64; ++sq)
            piece_square[code + BLACK_OFFSET][sq] = -piece_square[code][63 - sq];
    // This index stands for the set of all black pieces, not for a piece code, so the mirror loop
    // leaves it out.
    for (int sq = 0; sq < 64; ++sq) piece_square[ALL_BLACK][sq] = 0;
}
