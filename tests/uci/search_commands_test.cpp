// "go" and the commands that act during a search, driven through the program's pipes.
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


// The start position as a FEN, for legal_texts, which lists the moves a bestmove is checked
// against.
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(SearchCommands, GoDepthReportsEveryIterationAndDoesNotWait) {
    Session s;
    s.send("position startpos");
    s.send("go depth 6");
    // An empty result means that the awaited text did not come in time, which is why it is checked
    // before anything is read from it.
    const std::string out = s.until("bestmove ");
    ASSERT_FALSE(out.empty());
    // The line break in the searched text makes it match the whole depth line and not just the
    // beginning of a longer number.
    for (int d = 1; d <= 6; ++d) EXPECT_NE(out.find("info depth " + std::to_string(d) + "\n"), std::string::npos) << d;
    EXPECT_EQ(out.find("info depth 7"), std::string::npos);
    int pv_lines = 0;
    for (const std::string& line : lines_of(out)) {
        // rfind with position 0 tests only the start of the line, so this is a "starts with"
        // check.
        if (line.rfind("info multipv 1 time ", 0) != 0) continue;
        ++pv_lines;
        EXPECT_NE(line.find(" nodes "), std::string::npos) << line;
        EXPECT_NE(line.find(" nps "), std::string::npos) << line;
        EXPECT_NE(line.find(" score cp "), std::string::npos) << line;
        EXPECT_NE(line.find(" pv "), std::string::npos) << line;
    }
    // Without this the loop above would pass on output that has no principal variation at all.
    EXPECT_GT(pv_lines, 0);
    EXPECT_EQ(legal_texts(START).count(bestmove_of(out)), 1u) << out;
    s.send("isready");
    EXPECT_EQ(s.until("readyok"), "readyok\n");  // one bestmove, nothing after it
}

TEST(SearchCommands, MovetimeAndClocks) {
    struct Case {
        const char* go;
        // Bounds on the real time between sending the command and reading the answer. The lower
        // one is 0 where a clock is given, since the search may stop early; movetime must be
        // nearly used up, with 50 ms of tolerance.
        long at_least_ms, at_most_ms;
    };
    // White is to move after the two opening moves, so wtime is the own clock. For 4000 ms the
    // hard limit is 4000 / 4 - 10 = 990 ms; the upper bounds leave room for a slow machine.
    const Case cases[] = {
        {"go movetime 400", 350, 1200},
        {"go wtime 4000 btime 4000", 0, 1500},        // hard limit 990 ms
        {"go wtime 3000 btime 1 movestogo 1", 0, 3500},  // one move left in the period: most of the clock
        {"go btime 1 wtime 300", 0, 600},             // a nearly flagged clock still answers
    };
    for (const Case& c : cases) {
        Session s;
        s.send("position startpos moves e2e4 e7e5");
        // Taken before the command is sent, so the measured time includes the pipes and can only
        // be longer than the search itself.
        const int64_t start = now_milliseconds();
        s.send(c.go);
        const std::string out = s.until("bestmove ");
        const int64_t spent = now_milliseconds() - start;
        ASSERT_FALSE(out.empty()) << c.go;
        EXPECT_GE(spent, c.at_least_ms) << c.go;
        EXPECT_LE(spent, c.at_most_ms) << c.go;
        EXPECT_EQ(legal_texts("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2").count(bestmove_of(out)), 1u)
            << out;
    }
}

TEST(SearchCommands, InfiniteAndPonderWait) {
    {
        Session s;
        s.send("position startpos");
        s.send("go infinite");
        EXPECT_TRUE(s.until("bestmove ", 1000).empty());  // still searching
        s.send("isready");
        EXPECT_FALSE(s.until("readyok", 2000).empty());  // answered during the search
        s.send("stop");
        EXPECT_EQ(legal_texts(START).count(bestmove_of(s.until("bestmove ", 2000))), 1u);
    }
    {
        Session s;
        s.send("position startpos");
        // By the standard allocation a 3000 ms clock gives a hard limit of 3000 / 4 - 10 = 740 ms.
        // The silence of 1200 ms checked below is longer, so it shows that the limit is not
        // applied while pondering.
        s.send("go ponder wtime 3000 btime 3000");
        EXPECT_TRUE(s.until("bestmove ", 1200).empty());  // no time limit while pondering
        // From here the clock counts, so the answer must come without a stop.
        s.send("ponderhit");
        EXPECT_FALSE(s.until("bestmove ", 3000).empty());
    }
    {
        // A ponder or infinite search that ends on its depth limit does not wait.
        Session s;
        s.send("position startpos");
        s.send("go ponder depth 3");
        EXPECT_FALSE(s.until("bestmove ", 5000).empty());
        // Sent in the same session, so it also shows that the ponder search before it has ended
        // completely.
        s.send("go infinite depth 3");
        EXPECT_FALSE(s.until("bestmove ", 5000).empty());
    }
}

TEST(SearchCommands, CommandsDuringASearch) {
    {
        Session s;
        s.send("position startpos");
        s.send("go infinite");
        s.send("ucinewgame");  // stops the search, starts no game
        EXPECT_FALSE(s.until("bestmove ", 3000).empty());
    }
    {
        Session s;
        s.send("position startpos");
        s.send("go infinite");
        s.send("position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1");  // ignored during the search
        s.send("setoption name MultiPV value 3");             // ignored too
        s.send("stop");
        // The bare kings' position has no move that is legal from the start position, so a legal
        // move here proves that the position command had no effect.
        EXPECT_EQ(legal_texts(START).count(bestmove_of(s.until("bestmove ", 3000))), 1u);
    }
    {
        Session s;
        s.send("position startpos");
        s.send("go infinite");
        const int64_t start = now_milliseconds();
        s.send("quit");
        // Reads the exit status directly, with no stop and no wait for a bestmove: quit alone has
        // to end a running search.
        EXPECT_EQ(finish_engine(s.engine, false), 0);
        EXPECT_LT(now_milliseconds() - start, 2000);
        // The engine has already ended, so its process number must not be used again when the
        // session closes.
        s.engine.pid = -1;
    }
}

TEST(SearchCommands, TheWaitEndsBeforeACommandThatNeedsThePosition) {
    Session s;
    // White is mated: the root has no move, so the infinite search ends at once and waits.
    s.send("position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    s.send("go infinite");
    // The search is over, but an infinite search holds its bestmove back until a command ends the
    // wait.
    EXPECT_TRUE(s.until("bestmove ", 500).empty());
    s.send("position startpos");
    EXPECT_EQ(bestmove_of(s.until("bestmove ", 2000)), "NULL");  // for the position searched
    s.send("go depth 3");
    // Shows that the position command which ended the wait was also carried out: the mated
    // position has no legal move, so only the new one can give this answer.
    EXPECT_EQ(legal_texts(START).count(bestmove_of(s.until("bestmove ", 5000))), 1u);
}

TEST(SearchCommands, EndOfInputStopsTheSearch) {
    // The input ends while the search is running. The engine has to stop it, print the bestmove
    // and leave with status 0, or this call would not return with an answer.
    const EngineRun run = run_engine("position startpos\ngo infinite\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(legal_texts(START).count(bestmove_of(run.output)), 1u) << run.output;
}

TEST(SearchCommands, GoLineErrorsAndSearchMoves) {
    // Before searchmoves an unknown word ends the program with status 1, so this part needs a run
    // of its own.
    const EngineRun nodes = run_engine("position startpos\ngo nodes 1000\n");
    EXPECT_EQ(nodes.status, 1);
    EXPECT_NE(nodes.output.find("*** ERRORE ***\ngo string: nodes"), std::string::npos);

    Session s;
    s.send("position startpos");
    // The restriction holds at the root only, so the loop below looks at the first move of each
    // variation and not at the replies.
    s.send("go depth 5 searchmoves a2a3 h2h3");
    const std::string out = s.until("bestmove ");
    const std::string best = bestmove_of(out);
    EXPECT_TRUE(best == "a2a3" || best == "h2h3") << out;
    for (const std::string& line : lines_of(out)) {
        const size_t pv = line.find(" pv ");
        if (pv == std::string::npos) continue;
        // Skips the four characters of " pv " and takes the four of the move.
        const std::string first = line.substr(pv + 4, 4);
        EXPECT_TRUE(first == "a2a3" || first == "h2h3") << line;
    }
}

// A game of any length is searched: the driver keeps only the keys repetition can reach.
TEST(SearchCommands, LongGames) {
    std::string moves = "position startpos moves e2e4 e7e5";
    // Each round brings both knights back, so after 1202 half-moves the board is the one after
    // 1.e4 e5. That is why a FEN with move number 2 can serve for the legal moves below.
    for (int i = 0; i < 300; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
    Session s;
    s.send(moves);
    s.send("go depth 6");
    EXPECT_EQ(legal_texts("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2").count(bestmove_of(s.until("bestmove "))),
              1u);
    // Searches the same long game again without a new position command, this time on a clock.
    s.send("go wtime 1000 btime 1000");
    EXPECT_FALSE(s.until("bestmove ", 3000).empty());
}

// A root without moves answers "bestmove NULL" with no line, also after other searches.
TEST(SearchCommands, RootsWithoutMoves) {
    // setup is the position command and go the search, sent after an unrelated search in the same
    // session.
    struct Case {
        const char* setup;
        const char* go;
    };
    // The root can lack moves in three ways: stalemate, mate, or a searchmoves list in which no
    // move is legal, as a2a3 with only kings on the board.
    const Case cases[] = {
        {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go wtime 1000 btime 1000"},  // stalemate
        {"position fen 7k/5QQ1/8/8/8/8/8/K7 b - - 0 1", "go depth 2"},              // mate
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "go depth 2 searchmoves a2a3"},
    };
    // Both settings are tried because several lines are reported differently from a single one.
    for (const bool multipv : {false, true}) {
        for (const Case& c : cases) {
            Session s;
            if (multipv) s.send("setoption name MultiPV value 2");
            s.send("position startpos");
            // Fills the line tables with a normal search first; if they were not cleared, its
            // lines could appear for the root without moves.
            s.send("go depth 4");
            s.until("bestmove ");
            s.send(c.setup);
            s.send(c.go);
            const std::string out = s.until("bestmove ");
            EXPECT_EQ(bestmove_of(out), "NULL") << c.setup << "\n" << out;
            EXPECT_EQ(out.find("info multipv"), std::string::npos) << c.setup << "\n" << out;
        }
    }
}

TEST(SearchCommands, MultiPv) {
    Session s;
    s.send("setoption name MultiPV value 3");
    // Waits for the echo, so that it does not end up in the search output read below.
    s.until("Optional MultiPV 3");
    s.send("position startpos");
    s.send("go depth 5");
    const std::string out = s.until("bestmove ");
    std::set<std::string> firsts;
    for (const std::string& line : lines_of(out)) {
        // Only lines of the last depth count, as the best moves may still change between depths.
        if (line.find(" depth 5 pv ") == std::string::npos) continue;
        // An entry joins the line number with its first move, so a line printed twice with the
        // same move counts once, while a second move under the same number would raise the count
        // above 3.
        for (const char* n : {"info multipv 1 ", "info multipv 2 ", "info multipv 3 "})
            if (line.rfind(n, 0) == 0) firsts.insert(n + line.substr(line.find(" pv ") + 4, 4));
        EXPECT_EQ(line.rfind("info multipv 4 ", 0), std::string::npos);
    }
    EXPECT_EQ(firsts.size(), 3u) << out;

    // With a clock only the best line is reported, never stale lines of an earlier search.
    s.send("go wtime 2000 btime 2000");
    for (const std::string& line : lines_of(s.until("bestmove "))) EXPECT_EQ(line.rfind("info multipv 2", 0), std::string::npos) << line;
}

TEST(SearchCommands, Benchmark) {
    Session s;
    s.send("ucinewgame");
    s.send("benchmark go depth 3");
    const std::string out = s.until("Total NPS: ");
    ASSERT_FALSE(out.empty());
    int positions = 0, bestmoves = 0;
    for (const std::string& line : lines_of(out)) {
        if (line.rfind("Position ", 0) == 0) {
            ++positions;
            // Positions are numbered from 1 without gaps, and the text must stand at the very
            // start of the line.
            EXPECT_EQ(line.find("Position " + std::to_string(positions) + ": Nodes: "), 0u) << line;
            EXPECT_NE(line.find(" Time: "), std::string::npos) << line;
            // Works because bestmoves is raised at the end of the loop: when report n is read,
            // exactly n bestmove lines must have gone by.
            EXPECT_EQ(bestmoves, positions) << "each report line follows its search's bestmove";
        }
        bestmoves += line.rfind("bestmove ", 0) == 0;
    }
    // The built-in set has 16 positions, so adding or removing one means changing this number.
    EXPECT_EQ(positions, 16);
    EXPECT_NE(out.find("\nTotal Nodes: "), std::string::npos);

    // The first word after "benchmark" is taken in the place of "go" and skipped unread. Here that
    // is "depth", which leaves 10 as an unknown word and so appears in the error.
    const EngineRun bad = run_engine("benchmark depth 10\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("*** ERRORE ***\ngo string: 10"), std::string::npos);
}

// With one thread and a fixed depth, the benchmark's node counts are a fingerprint of the search.
TEST(SearchCommands, BenchmarkNodeCountsRepeat) {
    // Opens a new session for each call, so that no hash entries of the first run can change the
    // node counts of the second.
    const auto counts = []() {
        Session s;
        s.send("ucinewgame");
        s.send("benchmark go depth 5");
        std::string nodes;
        // Cuts the report before its time, which differs from run to run; position number and node
        // count remain.
        for (const std::string& line : lines_of(s.until("Total NPS: ")))
            if (line.rfind("Position ", 0) == 0) nodes += line.substr(0, line.find(" Time:")) + "\n";
        return nodes;
    };
    const std::string first = counts();
    // Two empty texts would be equal as well, so the comparison below means something only after
    // this check.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(counts(), first);
}

}  // namespace
