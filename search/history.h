// Move-ordering memory of the search: history by [thread][piece code][to-square].
#pragma once

#include <cstdint>

constexpr uint16_t HISTORY_START = 2048;
extern uint16_t history_table[8][16][64];

void reset_history();
