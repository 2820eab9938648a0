/*
 * Checks the table for king and pawn against king by exhaustive counts, by symmetry and by
 * positions with known results. The strong side owns the pawn, which moves up the board; kpk_wins
 * takes 0 when that side is to move and 1 when the lone king is. Each test calls init_kpk_bitbase
 * itself, so the tests can run alone or in any order.
 */
#include "eval/kpk_bitbase.h"

#include <gtest/gtest.h>

namespace {

// Squares number from a1 = 0 to h8 = 63, so e6 is 5 * 8 + 4 = 44.
int square(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

bool touching_or_equal(int a, int b) {
    const int files = file_of(a) - file_of(b), ranks = rank_of(a) - rank_of(b);
    return files >= -1 && files <= 1 && ranks >= -1 && ranks <= 1;
}

// Testing file and rank separately stops attacks from wrapping round the board edge, as adding 7
// or 9 to a square number could.
bool pawn_attacks(int pawn, int sq) {
    return rank_of(sq) == rank_of(pawn) + 1 && (file_of(sq) - file_of(pawn) == 1 || file_of(pawn) - file_of(sq) == 1);
}

}  // namespace

TEST(KpkBitbase, CountsLegalPositionsAndWins) {
    init_kpk_bitbase();
    int legal = 0, wins_strong_to_move = 0, wins_weak_to_move = 0;
    for (int strong = 0; strong < 64; ++strong)
        for (int weak = 0; weak < 64; ++weak)
            for (int pawn = A2; pawn <= H7; ++pawn) {
                if (touching_or_equal(strong, weak) || pawn == strong || pawn == weak) continue;
                ++legal;
                // With the lone king to move, a pawn giving check is legal. With the strong side
                // to move it is not, since the lone king would have been left in check, so the
                // second count skips those placements.
                wins_weak_to_move += kpk_wins(strong, weak, pawn, 1);
                if (pawn_attacks(pawn, weak)) continue;
                ++legal;
                wins_strong_to_move += kpk_wins(strong, weak, pawn, 0);
            }
    EXPECT_EQ(legal, 331352);
    EXPECT_EQ(wins_strong_to_move, 124960);
    EXPECT_EQ(wins_weak_to_move, 97604);
}

TEST(KpkBitbase, KingsTouchingOrEqualHoldZero) {
    init_kpk_bitbase();
    for (int strong = 0; strong < 64; ++strong)
        for (int weak = 0; weak < 64; ++weak) {
            if (!touching_or_equal(strong, weak)) continue;
            // Six entries per king pair, one for each pawn rank from 2 to 7. A strong king on a1
            // and a weak king on b1 use (0 * 64 + 1) * 6 = 6 up to 11 within each half.
            for (int half = 0; half < 2; ++half)
                for (int rank = 0; rank < 6; ++rank)
                    ASSERT_EQ(KPK_BITBASE[half * KPK_HALF_SIZE + (strong * 64 + weak) * 6 + rank], 0)
                        << strong << " " << weak << " half " << half;
        }
}

// Chess has no left or right: mirroring every square across the d/e line keeps each result.
TEST(KpkBitbase, MirrorImagesAgree) {
    init_kpk_bitbase();
    // XOR with 7 reverses the file and keeps the rank: e6, 44, becomes 43, d6.
    const auto mirror = [](int sq) { return sq ^ 7; };
    for (int strong = 0; strong < 64; ++strong)
        for (int weak = 0; weak < 64; ++weak)
            for (int pawn = A2; pawn <= H7; ++pawn)
                for (int half = 0; half < 2; ++half)
                    ASSERT_EQ(kpk_wins(strong, weak, pawn, half),
                              kpk_wins(mirror(strong), mirror(weak), mirror(pawn), half))
                        << strong << " " << weak << " " << pawn << " half " << half;
}

TEST(KpkBitbase, KnownPositions) {
    init_kpk_bitbase();
    struct Case {
        const char *strong, *weak, *pawn;
        // Whether the strong side wins when the named side is to move. The entry d6, d8, e6 holds
        // false and true: the win is there only if the lone king must move.
        bool strong_to_move, weak_to_move;
        const char* why;
    };
    const Case cases[] = {
        // 4k3/8/4K3/4P3/8/8/8/8: the king on the sixth ahead of its pawn wins whoever moves
        {"e6", "e8", "e5", true, true, "king on the sixth ahead of the pawn"},
        // 3k4/8/3KP3/8/8/8/8/8: after e7+ Ke8 only Ke6, stalemate, keeps the pawn
        {"d6", "d8", "e6", false, true, "wrong side to move"},
        // 8/8/4k3/8/4K3/4P3/8/8: the lone king holds the opposition only when it need not move
        {"e4", "e6", "e3", false, true, "opposition"},
        {"d5", "d7", "d4", false, true, "opposition in front of the pawn"},
        // 7k/8/6K1/7P/8/8/8/8 and other rook pawns with the lone king in the corner
        {"g6", "h8", "h5", false, false, "rook pawn, defender in the corner"},
        {"b5", "a8", "a5", false, false, "rook pawn, defender in the corner"},
        {"f6", "h8", "h7", false, false, "rook pawn on the seventh, defender in the corner"},
        {"d6", "f8", "d4", true, true, "king on a key square two ranks ahead"},
        // 4k3/4P3/4K3/8/8/8/8/8
        {"e6", "e8", "e7", true, false, "the lone king to move is stalemated"},
        {"h1", "e5", "a5", true, false, "rule of the square"},
        {"h1", "g5", "a2", true, false, "the double step wins the race"},
        {"a1", "d5", "d4", false, false, "the unguarded pawn falls"},
    };
    for (const Case& c : cases) {
        const int strong = square(c.strong), weak = square(c.weak), pawn = square(c.pawn);
        EXPECT_EQ(kpk_wins(strong, weak, pawn, 0), c.strong_to_move) << c.why;
        EXPECT_EQ(kpk_wins(strong, weak, pawn, 1), c.weak_to_move) << c.why;
    }
}
