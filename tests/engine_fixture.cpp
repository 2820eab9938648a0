/*
 * Puts the program's single game position into a state given as a FEN, reads the legal moves from
 * it, and runs the whole binary on prepared input when a test needs its output. Positions pass
 * through the same handler as the text command, with the start-up tables built first. set_position
 * returns a reference to the shared object, so a later call changes what an earlier reference
 * shows.
 */
#include "tests/engine_fixture.h"

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "board/fen.h"
#include "board/legal_moves.h"
#include "board/perft.h"
#include "uci/startup.h"

void ensure_engine_ready() {
    static bool ready = false;
    if (!ready) {
        initialise_engine();
        ready = true;
    }
}

Position& set_position(const std::string& fen, const std::string& moves) {
    ensure_engine_ready();
    std::string args = fen == "startpos" ? "startpos" : "fen " + fen;
    if (!moves.empty()) args += " moves " + moves;
    handle_position(game_position, args.c_str());
    return game_position;
}

std::vector<uint32_t> legal_moves(Position& pos) {
    uint32_t moves[MOVE_LIST_SIZE];
    const int n = list_legal_moves(pos, moves);
    return {moves, moves + n};
}

std::set<std::string> legal_texts(const std::string& fen) {
    std::set<std::string> out;
    for (uint32_t m : legal_moves(set_position(fen))) out.insert(format_move(m, move_text_buffer));
    return out;
}

std::string test_data_path(const std::string& name) { return std::string(DUNMERE_TEST_DATA) + "/" + name; }

EngineRun run_engine(const std::string& input) {
    char path[] = "/tmp/dunmere-input-XXXXXX";
    // mkstemp fills in the X characters, so simultaneous runs get different files.
    const int fd = mkstemp(path);
    if (fd < 0) return {"", -1};
    if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        close(fd);
        return {"", -1};
    }
    close(fd);
    const std::string command = std::string(DUNMERE_BINARY) + " < " + path;
    FILE* out = popen(command.c_str(), "r");
    std::string output;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, out)) > 0) output.append(buf, n);
    // Waiting comes after the output is drained, since a child blocked on a full pipe would not
    // exit.
    const int status = pclose(out);
    unlink(path);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}
