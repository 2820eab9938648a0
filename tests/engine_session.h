// A running program with a conversation helper: send lines, read up to an expected answer.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/engine_process.h"

// How long a session waits for an answer unless told otherwise (milliseconds).
constexpr long SESSION_WAIT = 60000;

struct Session {
    EngineProcess engine;
    // With threads above 0 the session searches with Multicore on and that many threads.
    explicit Session(int threads = 0) {
        start_engine(engine);
        if (threads > 0) {
            send("setoption name Multicore value true");
            send("setoption name Threads value " + std::to_string(threads));
        }
        send("isready");
        until("readyok");
    }
    ~Session() {
        if (engine.pid > 0) finish_engine(engine);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    void send(const std::string& line) { send_line(engine, line); }
    // Lines up to and including the first that starts with prefix; empty when it never comes.
    std::string until(const std::string& prefix, long timeout_ms = SESSION_WAIT) {
        std::string seen, line;
        return wait_for(engine, prefix, line, timeout_ms, &seen) ? seen : std::string();
    }
};

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The move of the last "bestmove" line in text; empty when there is none.
inline std::string bestmove_of(const std::string& text) {
    const size_t at = text.rfind("bestmove ");
    if (at == std::string::npos) return "";
    const size_t end = text.find_first_of(" \n", at + 9);
    return text.substr(at + 9, end - at - 9);
}
