/*
 * Sets the history counters of all threads to one common starting value.
 */
#include "search/history.h"

alignas(64) uint16_t history_table[8][16][64];

void reset_history() {
    for (auto& thread : history_table)
        for (auto& piece : thread)
            for (auto& entry : piece) entry = HISTORY_START;
}
