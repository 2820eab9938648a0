// Move generation, make and unmake counted against known perft totals.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/attack_info.h"
#include "board/perft.h"
#include "tests/engine_fixture.h"

namespace {

// Clears every slot of the shared perft_counts first, so no count of an earlier position is left
// over, then counts from ply 1 and reads the slot of the last ply. The root's attack info is
// computed before count_perft starts from it.
uint64_t perft(Position& pos, int depth) {
    compute_attack_info(pos);
    for (uint64_t& c : perft_counts) c = 0;
    count_perft(pos, depth, 1);
    return perft_counts[depth];
}

struct PerftCase {
    const char* fen;
    int depth;
    uint64_t total;
};

TEST(Perft, KnownTotals) {
    const PerftCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
    };
    for (const PerftCase& c : cases) {
        Position& pos = set_position(c.fen);
        EXPECT_EQ(perft(pos, c.depth), c.total) << c.fen;
    }
}

// Every position of the suite, at the deepest depth whose total stays small.
TEST(Perft, Suite) {
    std::ifstream in(test_data_path("perftsuite.epd"));
    ASSERT_TRUE(in) << "perftsuite.epd missing";
    std::string line;
    int positions = 0;
    while (std::getline(in, line)) {
        // A line has the form "fen ;D1 20 ;D2 400". Everything from the first semicolon on goes to
        // the stream; without one, even on a blank line, the second substr throws.
        const size_t semi = line.find(';');
        const std::string fen = line.substr(0, semi);
        std::istringstream fields(line.substr(semi));
        std::string tag;
        int depth = 0;
        uint64_t total = 0, expected = 0;
        // Later fields overwrite earlier ones, so with depths in rising order the deepest total
        // within the limit wins: D4 197281 is kept, D5 4865609 passed over. substr(2) below drops
        // the semicolon and the letter.
        while (fields >> tag >> total)
            if (total <= 400000) {
                depth = std::stoi(tag.substr(2));
                expected = total;
            }
        // Zero means that no field fitted the limit.
        ASSERT_GT(depth, 0) << line;
        Position& pos = set_position(fen);
        EXPECT_EQ(perft(pos, depth), expected) << fen << " depth " << depth;
        ++positions;
    }
    EXPECT_EQ(positions, 128);
}

}  // namespace
