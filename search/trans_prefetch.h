// Early load of the hash-table line of a position about to be searched.
#pragma once

#include <cstdint>

#include "search/trans_table.h"

inline void prefetch_trans_bucket([[maybe_unused]] uint64_t key) {
#ifdef DUNMERE_PREFETCH
    __builtin_prefetch(trans_bucket(key));
#endif
}
