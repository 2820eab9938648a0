#include "eval/pawn_hash.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t PAWN_SLOTS_PER_MB = (1u << 20) / sizeof(PawnSlot);
constexpr int PAWN_HASH_MAX_MB = 1024;
constexpr std::align_val_t PAWN_HASH_ALIGNMENT{64};

// The table in force until the first allocation succeeds, so an evaluation never meets
// a table without a slot.
alignas(64) PawnSlot start_table[PAWN_SLOTS_PER_MB];
bool pawn_hash_allocated = false;

static_assert(sizeof(PawnSlot) == sizeof(PawnEntry), "a slot holds one entry");
static_assert(std::atomic<uint64_t>::is_always_lock_free, "slot words must be read without a lock");

// A zeroed table, or nullptr when the memory cannot be had.
PawnSlot* allocate_pawn_hash(uint64_t slots) {
    if (slots > SIZE_MAX / sizeof(PawnSlot)) return nullptr;
    void* memory = ::operator new(static_cast<size_t>(slots) * sizeof(PawnSlot), PAWN_HASH_ALIGNMENT, std::nothrow);
    if (!memory) return nullptr;
    PawnSlot* table = static_cast<PawnSlot*>(memory);
    for (uint64_t i = 0; i < slots; ++i) new (&table[i]) PawnSlot{};
    return table;
}

}  // namespace

PawnSlot* pawn_hash = start_table;
uint64_t pawn_hash_count = PAWN_SLOTS_PER_MB;

void load_pawn_entry(const Position& pos, PawnEntry& entry) {
    const uint64_t key = pos.cur_state->pawn_key;
    const PawnSlot& slot = pawn_hash[key & (pawn_hash_count - 1)];
    uint64_t words[4];
    for (int i = 0; i < 4; ++i) words[i] = slot.word[i].load(std::memory_order_relaxed);
    // A slot that another thread was writing mixes two entries and fails the check.
    words[0] ^= words[1] ^ words[2] ^ words[3];
    std::memcpy(&entry, words, sizeof entry);
}

int resize_pawn_hash(int megabytes) {
    // Values below the option's range get the smallest table.
    const uint32_t asked = megabytes < 1 ? 1u : megabytes > PAWN_HASH_MAX_MB ? PAWN_HASH_MAX_MB : megabytes;
    const uint64_t slots = (1ULL << bsr32(asked)) * PAWN_SLOTS_PER_MB;
    // The new table comes first, so a failed request leaves the old one whole.
    PawnSlot* table = allocate_pawn_hash(slots);
    if (!table) return static_cast<int>(pawn_hash_count / PAWN_SLOTS_PER_MB);
    if (pawn_hash_allocated) ::operator delete(pawn_hash, PAWN_HASH_ALIGNMENT);
    pawn_hash = table;
    pawn_hash_allocated = true;
    pawn_hash_count = slots;
    return static_cast<int>(slots / PAWN_SLOTS_PER_MB);
}

void clear_pawn_hash() {
    for (uint64_t i = 0; i < pawn_hash_count; ++i)
        for (std::atomic<uint64_t>& word : pawn_hash[i].word) word.store(0, std::memory_order_relaxed);
}
