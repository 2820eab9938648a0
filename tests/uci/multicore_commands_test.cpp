// Searches with Multicore on, driven through the program's pipes: fixed-depth results with
// several threads, one thread searching exactly as without Multicore, the commands that act
// during a search, thread counts changed between searches, and the benchmark's node sums.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/perft.h"
#include "platform/clock.h"
#include "tests/engine_fixture.h"
#include "tests/engine_session.h"

namespace {


const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const MIDDLE_GAME = "r4rk1/ppqbbppp/2nppn2/8/4PP2/1NN1B3/PPP1B1PP/R2Q1RK1 w - - 1 11";
// Legal's mate: 1.Nf6+ gxf6 2.Bxf7 mate.
const char* const MATE_IN_TWO = "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10";
const char* const MATED_IN_ONE = "r2qkb1r/pp2nppp/3p1N2/2p1N1B1/2BnP3/3P4/PPP2PPP/R2bK2R b KQkq - 2 10";

// The score text ("cp 12", "mate 2") of the last principal-variation line.
std::string last_score_of(const std::string& text) {
    std::string score;
    for (const std::string& line : lines_of(text)) {
        const size_t at = line.find(" score ");
        if (line.rfind("info multipv 1 ", 0) != 0 || at == std::string::npos) continue;
        const size_t second = line.find(' ', line.find(' ', at + 7) + 1);
        score = line.substr(at + 7, second - at - 7);
    }
    return score;
}

// The last principal-variation line without its time and speed.
std::string last_pv_line_of(const std::string& text) {
    std::string last;
    for (const std::string& line : lines_of(text))
        if (line.rfind("info multipv 1 ", 0) == 0) last = line;
    const size_t time = last.find(" time "), nodes = last.find(" nodes "), nps = last.find(" nps "),
                 score = last.find(" score ");
    if (time == std::string::npos || nps == std::string::npos || score == std::string::npos) return last;
    return last.substr(0, time) + last.substr(nodes, nps - nodes) + last.substr(score);
}

TEST(MulticoreCommands, FixedDepthSearchesWithSeveralThreads) {
    struct Case {
        const char* fen;
        const char* go;
        const char* best;   // the one right move, or nullptr for any legal move
        const char* score;  // the exact score text, or nullptr for a centipawn score within 300
    };
    const Case cases[] = {
        {START, "go depth 12", nullptr, nullptr},
        {MIDDLE_GAME, "go depth 12", nullptr, nullptr},
        {MATE_IN_TWO, "go depth 10", "d5f6", "mate 2"},
        {MATED_IN_ONE, "go depth 10", nullptr, "mate -1"},
    };
    for (int threads : {2, 4, 8}) {
        Session s(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.fen) + ", threads " + std::to_string(threads));
            s.send(std::string("position fen ") + c.fen);
            s.send(c.go);
            const std::string out = s.until("bestmove ");
            ASSERT_FALSE(out.empty());
            const std::string best = bestmove_of(out);
            EXPECT_EQ(legal_texts(c.fen).count(best), 1u) << out;
            if (c.best) {
                EXPECT_EQ(best, c.best) << out;
            }
            const std::string score = last_score_of(out);
            if (c.score) {
                EXPECT_EQ(score, c.score) << out;
            } else {
                ASSERT_EQ(score.rfind("cp ", 0), 0u) << out;
                EXPECT_LT(std::abs(std::stoi(score.substr(3))), 300) << out;
            }
        }
    }
}

// With one thread no thread is ever idle, so no split is offered and the search is that of the
// engine without Multicore, node for node.
TEST(MulticoreCommands, OneThreadSearchesAsWithoutMulticore) {
    const auto run = [](int threads) {
        Session s(threads);
        s.send(std::string("position fen ") + MIDDLE_GAME);
        s.send("go depth 11");
        const std::string out = s.until("bestmove ");
        s.send("ucinewgame");
        s.send("benchmark go depth 7");
        std::string report;
        for (const std::string& line : lines_of(s.until("Total NPS: ")))
            if (line.rfind("Position ", 0) == 0) report += line.substr(0, line.find(" Time:")) + "\n";
        return last_pv_line_of(out) + "\n" + out.substr(out.rfind("bestmove ")) + report;
    };
    const std::string alone = run(0);
    EXPECT_NE(alone.find(" nodes "), std::string::npos) << alone;
    EXPECT_EQ(run(1), alone);
}

TEST(MulticoreCommands, StopIsreadyAndQuitDuringASearch) {
    Session s(8);
    s.send("position startpos");
    s.send("go infinite");
    EXPECT_TRUE(s.until("bestmove ", 500).empty());  // still searching
    s.send("isready");
    const std::string ready = s.until("readyok", 2000);
    EXPECT_FALSE(ready.empty());
    EXPECT_EQ(ready.find("bestmove"), std::string::npos);
    s.send("stop");
    EXPECT_EQ(legal_texts(START).count(bestmove_of(s.until("bestmove ", 2000))), 1u);

    s.send(std::string("position fen ") + MIDDLE_GAME);
    s.send("go infinite");
    EXPECT_TRUE(s.until("bestmove ", 500).empty());
    s.send("isready");
    s.send("quit");
    const int64_t start = now_milliseconds();
    EXPECT_FALSE(s.until("readyok", 2000).empty());  // output flushed before the end
    EXPECT_EQ(finish_engine(s.engine, false), 0);
    EXPECT_LT(now_milliseconds() - start, 2000);
    s.engine.pid = -1;
}

TEST(MulticoreCommands, ThreadsChangedBetweenSearches) {
    Session s(8);
    for (int threads : {8, 2, 5, 1, 8, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        s.send("setoption name Threads value " + std::to_string(threads));
        s.send(std::string("position fen ") + MIDDLE_GAME);
        s.send("go depth 10");
        EXPECT_EQ(legal_texts(MIDDLE_GAME).count(bestmove_of(s.until("bestmove "))), 1u);
        // A search stopped in the middle leaves nothing behind for the next one.
        s.send("go infinite");
        EXPECT_TRUE(s.until("bestmove ", 200).empty());
        s.send("stop");
        EXPECT_EQ(legal_texts(MIDDLE_GAME).count(bestmove_of(s.until("bestmove ", 2000))), 1u);
    }
}

// Each benchmark line reports the nodes of every thread of its search, as its final line does.
TEST(MulticoreCommands, BenchmarkReportsTheNodesOfEveryThread) {
    Session s(4);
    s.send("ucinewgame");
    s.send("benchmark go depth 8");
    const std::string out = s.until("Total NPS: ");
    ASSERT_FALSE(out.empty());
    int positions = 0;
    uint64_t total = 0;
    std::string final_nodes;
    for (const std::string& line : lines_of(out)) {
        if (line.rfind("info multipv 1 ", 0) == 0) {
            const size_t at = line.find(" nodes ") + 7;
            final_nodes = line.substr(at, line.find(' ', at) - at);
        }
        if (line.rfind("Position ", 0) != 0) continue;
        ++positions;
        const size_t at = line.find("Nodes: ") + 7;
        const std::string nodes = line.substr(at, line.find(' ', at) - at);
        EXPECT_EQ(nodes, final_nodes) << line;
        total += std::stoull(nodes);
    }
    EXPECT_EQ(positions, 16);
    EXPECT_NE(out.find("Total Nodes: " + std::to_string(total) + " "), std::string::npos) << out;
}

}  // namespace
