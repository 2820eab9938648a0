// Complete games of the program against itself, two processes over UCI with the clock kept
// here: no crash, no hang, no illegal move, no loss on time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "board/attack_info.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "platform/clock.h"
#include "tests/engine_fixture.h"
#include "tests/engine_process.h"

namespace {

// Both kings are on the board in any legal game, so two occupied squares mean that nothing else is
// left.
bool bare_kings(const Position& pos) { return count_bits(pos.occupied) == 2; }

// A finished game fills end and leaves failure empty, a failed one the reverse, so the report can
// simply join the two.
struct GameResult {
    bool ok;
    std::string failure;
    int plies;
    std::string end = "";
};

// One game from an opening; the engine of index `first` plays white. Both engines get the
// option lines first.
GameResult play_game(const std::string& opening, int first, const std::vector<std::string>& options) {
    // A game still running after 220 plies ends as "move limit" and counts as a success.
    constexpr int64_t BASE_MS = 1000, INCREMENT_MS = 100, MAX_PLIES = 220;
    EngineProcess engines[2];
    for (EngineProcess& e : engines)
        if (!start_engine(e)) return {false, "cannot start the engine", 0};
    std::string line;
    for (EngineProcess& e : engines) {
        send_line(e, "uci");
        if (!wait_for(e, "uciok", line, 5000)) return {false, "no uciok", 0};
        for (const std::string& option : options) send_line(e, option);
        send_line(e, "ucinewgame");
        // Sent after the options and ucinewgame, so readyok confirms that the engine has worked
        // through them before the clock matters.
        send_line(e, "isready");
        if (!wait_for(e, "readyok", line, 5000)) return {false, "no readyok", 0};
    }
    std::string moves = opening;
    Position& pos = set_position("startpos", moves);
    // The record starts after the opening; positions inside it do not count towards a repetition,
    // nor its moves towards plies.
    std::vector<uint64_t> keys{pos.cur_state->key};
    int64_t clock[2] = {BASE_MS, BASE_MS};  // by colour
    int plies = 0;
    GameResult result{true, "", 0};
    for (;; ++plies) {
        const std::vector<uint32_t> legal = legal_moves(pos);
        const bool in_check = pos.white_to_move ? pos.cur_state->white_king_checkers : pos.cur_state->black_king_checkers;
        int seen = 0;
        // The current key is already in the list, so a count of 3 is the third occurrence.
        for (uint64_t k : keys) seen += k == pos.cur_state->key;
        // The order decides: a mate on the hundredth reversible ply is still a mate, not a draw.
        const char* end = legal.empty() ? (in_check ? (pos.white_to_move ? "black mates" : "white mates") : "stalemate")
                          : pos.cur_state->rev_plies >= 100 ? "fifty moves"
                          : bare_kings(pos)                 ? "bare kings"
                          : seen >= 3                       ? "repetition"
                          : plies >= MAX_PLIES              ? "move limit"
                                                            : nullptr;
        if (end) {
            result.end = end;
            break;
        }

        const int colour = pos.white_to_move ? 0 : 1;
        // With first = 1, white is engines[1] and black engines[0].
        EngineProcess& e = engines[colour == 0 ? first : 1 - first];
        send_line(e, "position startpos" + (moves.empty() ? std::string() : " moves " + moves));
        const int64_t start = now_milliseconds();
        send_line(e, "go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) + " winc " +
                    std::to_string(INCREMENT_MS) + " binc " + std::to_string(INCREMENT_MS));
        // The five extra seconds let a late answer arrive and be reported as a loss on time, not
        // as a hang.
        if (!wait_for(e, "bestmove ", line, clock[colour] + 5000)) {
            result = {false, "no bestmove (hang or crash) after " + moves, plies};
            break;
        }
        clock[colour] -= now_milliseconds() - start;
        // Tested before the increment is added: with 80 ms left and 120 used the game is lost,
        // although 100 more would bring the clock back above zero.
        if (clock[colour] < 0) {
            result = {false, "lost on time after " + moves, plies};
            break;
        }
        clock[colour] += INCREMENT_MS;
        // "bestmove " is nine characters. With no further space the length is huge and substr
        // stops at the end of the line.
        const std::string text = line.substr(9, line.find(' ', 9) - 9);
        // Zero stands for "not found", which relies on no legal move being encoded as 0.
        uint32_t played = 0;
        for (uint32_t m : legal)
            if (format_move(m, move_text_buffer) == text) played = m;
        if (!played) {
            result = {false, "illegal move " + text + " after " + moves, plies};
            break;
        }
        // The move text and the board must advance together, since the engines are sent the one
        // and judged by the other.
        moves += (moves.empty() ? "" : " ") + text;
        pos.white_to_move ? make_move_white(pos, played) : make_move_black(pos, played);
        keys.push_back(pos.cur_state->key);
    }
    for (EngineProcess& e : engines) {
        const int status = finish_engine(e);
        // An earlier failure is kept; a bad exit status replaces only a good result.
        if (result.ok && status != 0) result = {false, "exit status " + std::to_string(status), plies};
    }
    result.plies = plies;
    return result;
}

// Plays the games in several processes at once, each game from an opening in turn with the
// colours swapped every game, and checks every report.
void play_games(int games, int processes, const std::vector<std::string>& options) {
    const std::vector<std::string> openings = {
        "e2e4 e7e5", "d2d4 d7d5", "c2c4 e7e5", "g1f3 d7d5", "e2e4 c7c5", "d2d4 g8f6", "e2e4 e7e6", "e2e4 c7c6",
        "b2b3 e7e5", "f2f4 d7d5",
    };
    std::vector<std::array<int, 2>> pipes(static_cast<size_t>(processes));
    std::vector<pid_t> children(static_cast<size_t>(processes));
    for (int p = 0; p < processes; ++p) {
        ASSERT_EQ(pipe(pipes[p].data()), 0);
        children[p] = fork();
        if (children[p] == 0) {
            close(pipes[p][0]);
            std::string report;
            // Child 1 of 4 plays games 1, 5, 9 and so on, so each game belongs to one child.
            for (int g = p; g < games; g += processes) {
                // Games 0 and 1 share the first opening with colours swapped, games 2 and 3 the
                // second.
                const GameResult r = play_game(openings[(g / 2) % openings.size()], g % 2, options);
                report += (r.ok ? "ok " : "FAIL ") + std::to_string(g) + " plies " + std::to_string(r.plies) + " " +
                          r.end + r.failure + "\n";
            }
            if (write(pipes[p][1], report.data(), report.size()) < 0) _exit(2);
            // _exit keeps the child from running the test framework's remaining code and flushing
            // inherited buffers.
            _exit(0);
        }
        // While the parent held this end, its read would never reach end of file. Closing it
        // before the next fork also keeps later children from inheriting it.
        close(pipes[p][1]);
    }
    int played = 0;
    for (int p = 0; p < processes; ++p) {
        std::string report;
        char buf[4096];
        ssize_t n;
        while ((n = read(pipes[p][0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
        close(pipes[p][0]);
        int status = 0;
        // Waiting comes after the reading: a child blocked on a full pipe could not exit.
        waitpid(children[p], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        size_t start = 0;
        for (size_t nl; (nl = report.find('\n', start)) != std::string::npos; start = nl + 1) {
            const std::string entry = report.substr(start, nl - start);
            EXPECT_EQ(entry.rfind("ok ", 0), 0u) << entry;
            ++played;
        }
        std::printf("%s", report.c_str());
    }
    // Catches games whose lines are missing because a child died before writing its report.
    EXPECT_EQ(played, games);
}

TEST(Games, SelfPlayAtAFastTimeControl) { play_games(20, 4, {}); }

// The parallel search under the clock: four threads on each side.
TEST(Games, SelfPlayWithFourThreads) {
    // Two games, so just the first opening is played, once with each colour.
    play_games(2, 2, {"setoption name Multicore value true", "setoption name Threads value 4"});
}

}  // namespace
