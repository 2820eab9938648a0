// The transposition table and the PV hash: results that every search thread
// shares between nodes, iterations and searches.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "board/position.h"

// One position's two bounds, each with its own depth, and the move of the lower
// bound. Four entries make a bucket of one 64-byte line.
struct TransEntry {
    uint32_t key_high;    // bits 32-63 of the position's key
    uint8_t flags;
    uint8_t age;          // trans_age when last written or last used for a cutoff
    uint8_t upper_depth;  // half plies; 0 = no upper bound
    uint8_t lower_depth;  // half plies; 0 = no lower bound
    int16_t lower_value;
    int16_t upper_value;
    Move move;            // best move of the lower bound or exact score; 0 = none
    uint16_t unused;
};
static_assert(sizeof(TransEntry) == 16, "four entries fill one cache line");

// Bound kinds of TransEntry.flags. A bound's presence is read from its depth.
constexpr uint8_t TRANS_LOWER = 1;
constexpr uint8_t TRANS_UPPER = 2;
constexpr uint8_t TRANS_CUT_UPPER = 4;  // a cut node failed low: all nodes take no cutoff on it
constexpr uint8_t TRANS_ALL_LOWER = 8;  // an all node failed high: cut nodes take no cutoff on it
constexpr uint8_t TRANS_EXACT = 16;     // both bounds equal at one depth

// An exact result kept under the whole key, so the PV survives replacement traffic.
struct PvHashEntry {
    uint64_t key;
    int32_t value;
    Move move;
    uint8_t depth;
    uint8_t age;
};
static_assert(sizeof(PvHashEntry) == 16, "four entries fill one cache line");

// Where an entry lives: two words that threads read and write without locks,
// each whole, so no reader sees half a word even in a 32-bit build.
struct alignas(16) TransSlot {
    std::atomic<uint64_t> word[2];
};
struct alignas(16) PvHashSlot {
    std::atomic<uint64_t> word[2];
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "entry words must be read without a lock");
static_assert(sizeof(TransSlot) == sizeof(TransEntry) && sizeof(PvHashSlot) == sizeof(PvHashEntry));

constexpr int TRANS_BUCKET_SIZE = 4;
constexpr int PV_HASH_ENTRIES = 65536;
constexpr uint64_t TRANS_ENTRIES_PER_MB = 65536;
constexpr uint64_t TRANS_MAX_ENTRIES = 1ULL << 32;  // the most a 32-bit bucket index reaches

extern TransSlot* trans_table;       // 64-byte aligned, never fewer than one bucket
extern uint64_t trans_entry_count;   // a power of two
extern uint64_t trans_mask;          // trans_entry_count - 4
extern uint8_t trans_allocated;      // trans_table came from the heap and must be released
extern uint64_t trans_age;           // generation of the current search; only its low 8 bits count
extern PvHashSlot pv_hash[PV_HASH_ENTRIES];

// ---- reading and writing one entry whole ----

// An entry is copied through its slot's atomic words, each read or written relaxed.
template <typename Entry, typename Slot> inline Entry load_slot(const Slot& slot) {
    constexpr int count = sizeof(Entry) / sizeof(uint64_t);
    uint64_t words[count];
    for (int i = 0; i < count; ++i) words[i] = slot.word[i].load(std::memory_order_relaxed);
    Entry entry;
    std::memcpy(&entry, words, sizeof entry);
    return entry;
}

template <typename Entry, typename Slot> inline void store_slot(Slot& slot, const Entry& entry) {
    constexpr int count = sizeof(Entry) / sizeof(uint64_t);
    uint64_t words[count];
    std::memcpy(words, &entry, sizeof words);
    for (int i = 0; i < count; ++i) slot.word[i].store(words[i], std::memory_order_relaxed);
}

inline TransEntry load_trans_entry(const TransSlot& slot) { return load_slot<TransEntry>(slot); }
inline void store_trans_entry(TransSlot& slot, const TransEntry& entry) { store_slot(slot, entry); }
inline PvHashEntry load_pv_entry(const PvHashSlot& slot) { return load_slot<PvHashEntry>(slot); }
inline void store_pv_entry(PvHashSlot& slot, const PvHashEntry& entry) { store_slot(slot, entry); }

// ---- probing ----

inline uint32_t trans_key_high(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
inline bool trans_matches(const TransEntry& entry, uint64_t key) { return entry.key_high == trans_key_high(key); }

// First of the key's four entries; the low key bits pick it, the high ones are checked.
inline TransSlot* trans_bucket(uint64_t key) {
    return trans_table + (static_cast<uint32_t>(key) & static_cast<uint32_t>(trans_mask));
}

inline PvHashSlot* pv_hash_bucket(uint64_t key) { return pv_hash + (key & 0xFFFC); }

// A node that takes a cutoff from an entry marks it current, so replacement spares it.
inline void refresh_trans_age(TransSlot& slot, TransEntry& entry) {
    entry.age = static_cast<uint8_t>(trans_age);
    store_trans_entry(slot, entry);
}

// How readily a store gives up an entry: older generations first, then the shallower.
inline int trans_replace_score(const TransEntry& entry) {
    const int depth = entry.upper_depth > entry.lower_depth ? entry.upper_depth : entry.lower_depth;
    return 256 * static_cast<int>((entry.age - trans_age) & 255) + 256 - depth;
}

inline int pv_replace_score(const PvHashEntry& entry) {
    return 256 * static_cast<int>((entry.age - trans_age) & 255) + 256 - entry.depth;
}

// ---- sizing ----

struct TransSize {
    uint64_t entries;
    int32_t mb;  // the size in force that the option echo reports
};

// The table a Hash value asks for: at least 1 MB, a power of two, at most 2^32 entries.
TransSize trans_size_for(int32_t mb);

// Replaces the table by a zeroed one of the asked size and clears the PV hash and
// the age. When the new table cannot be had, the old one stays as it was.
// Returns the MB in force.
int resize_trans_table(int mb);

// A new game: both tables zeroed, age 0.
void clear_trans_tables();

// ---- stores (depth in half plies, value from the side to move's view) ----

void store_lower_bound_all(Position& pos, uint32_t move, int depth, int value);
void store_upper_bound_cut(Position& pos, int depth, int value);
void store_lower_bound(uint64_t key, uint32_t move, int depth, int value);
void store_upper_bound(uint64_t key, int depth, int value);
void store_pv_move(Position& pos, uint32_t move, int depth, int value);
void store_exact_score(Position& pos, uint32_t move, int depth, int value);
