// Early load of the hash-table line of a position about to be searched.
#pragma once

#include <cstdint>

inline void prefetch_trans_bucket(uint64_t) {}
