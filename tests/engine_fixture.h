// Shared set-up for tests that work on positions.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board/position.h"

// Builds every start-up table once per test process.
void ensure_engine_ready();
// Sets the game position from a FEN (and an optional move list) as "position" does.
Position& set_position(const std::string& fen, const std::string& moves = "");
// The legal moves of the position in generation order.
std::vector<uint32_t> legal_moves(Position& pos);
// The legal moves of a FEN position, as move texts.
std::set<std::string> legal_texts(const std::string& fen);
// Path of a file in the test data folder.
std::string test_data_path(const std::string& name);

// Output and exit status of one run of the program with the given input.
struct EngineRun {
    std::string output;
    int status;
};
EngineRun run_engine(const std::string& input);
