// The static evaluation: score, attack maps, checkers and x-ray sets of the current record.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"

// A window that no score leaves: no lazy exit.
constexpr int32_t EVAL_FULL_WINDOW = 2147418112;

// Bits 16..63 of the key, and the evaluation as a signed 16-bit value in bits 0..15.
using EvalCacheSlot = std::atomic<uint64_t>;
constexpr int EVAL_CACHE_SIZE = 32768;
extern EvalCacheSlot eval_cache[EVAL_CACHE_SIZE];

// Evaluates the current record for the side to move. alpha and beta are the window of the
// side that made move (0 when there is none), in that side's view.
void evaluate(Position& pos, int32_t alpha, int32_t beta, uint32_t move);
// Material without the table, for counts the material index cannot hold; white's view.
int compute_fallback_material(const Position& pos);
void clear_eval_cache();
