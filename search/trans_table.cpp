/*
 * Keeps the search's results in a shared hash table of bounds and exact scores, with a second
 * table for PV moves. The bound stores run their own in-place test through choose_entry, then
 * either update the entry it copied out or build a fresh one, and write it back with
 * store_trans_entry. An exact score goes into both tables. Resizing and clearing empty both tables
 * and restart trans_age, whose low byte is stamped on entries as they are written.
 */
#include "search/trans_table.h"

#include <cstddef>
#include <new>

namespace {

// The table in force until the first allocation succeeds, so the search never
// meets a table without a bucket.
alignas(64) TransSlot start_table[TRANS_ENTRIES_PER_MB];

// Memory from the aligned operator new must go back through the delete that takes the same
// alignment, as in resize_trans_table.
constexpr std::align_val_t TRANS_ALIGNMENT{64};

// A zeroed table, or nullptr when the memory cannot be had (the byte count
// may not even fit a size_t in a 32-bit build).
TransSlot* allocate_trans_table(uint64_t entries) {
    if (entries > SIZE_MAX / sizeof(TransSlot)) return nullptr;
    void* memory = ::operator new(static_cast<size_t>(entries) * sizeof(TransSlot), TRANS_ALIGNMENT, std::nothrow);
    if (!memory) return nullptr;
    TransSlot* table = static_cast<TransSlot*>(memory);
    for (uint64_t i = 0; i < entries; ++i) new (&table[i]) TransSlot{};
    return table;
}

void clear_pv_hash() {
    for (PvHashSlot& slot : pv_hash) {
        slot.word[0].store(0, std::memory_order_relaxed);
        slot.word[1].store(0, std::memory_order_relaxed);
    }
}

// The entry a bound store writes: the first one its in-place test accepts,
// else the highest-scoring entry (the earlier on ties).
template <class FitsInPlace>
TransSlot& choose_entry(uint64_t key, FitsInPlace fits, TransEntry& entry, bool& in_place) {
    TransSlot* bucket = trans_bucket(key);
    // An entry of the same position that fails the test still competes on score, so one position
    // can hold several entries in a bucket.
    TransSlot* victim = bucket;
    int victim_score = -1;
    for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) {
        const TransEntry seen = load_trans_entry(bucket[i]);
        if (trans_matches(seen, key) && fits(seen)) {
            // The caller gets this copy only when in_place is true; otherwise entry stays unset
            // and must be built afresh.
            entry = seen;
            in_place = true;
            return bucket[i];
        }
        const int score = trans_replace_score(seen);
        if (score > victim_score) {
            victim_score = score;
            victim = &bucket[i];
        }
    }
    in_place = false;
    return *victim;
}

TransEntry fresh_entry(uint64_t key, uint8_t flags) {
    TransEntry entry{};
    entry.key_high = trans_key_high(key);
    entry.flags = flags;
    // Only the low byte is kept, so ages wrap: a trans_age of 300 is stored as 44.
    entry.age = static_cast<uint8_t>(trans_age);
    return entry;
}

}  // namespace

TransSlot* trans_table = start_table;
uint64_t trans_entry_count = TRANS_ENTRIES_PER_MB;
uint64_t trans_mask = TRANS_ENTRIES_PER_MB - TRANS_BUCKET_SIZE;
uint8_t trans_allocated = 0;
uint64_t trans_age = 0;
alignas(64) PvHashSlot pv_hash[PV_HASH_ENTRIES];

TransSize trans_size_for(int32_t mb) {
    // No Hash value gives a table below one megabyte.
    const uint32_t asked = mb < 1 ? 1u : static_cast<uint32_t>(mb);
    // Rounds down to a power of two: 100 has its highest set bit at 6, giving 64 megabytes.
    const uint64_t power = 1ULL << bsr32(asked);
    uint64_t entries = power * TRANS_ENTRIES_PER_MB;
    if (entries > TRANS_MAX_ENTRIES) entries = TRANS_MAX_ENTRIES;
    return {entries, static_cast<int32_t>(entries / TRANS_ENTRIES_PER_MB)};
}

// Returns the megabytes in force afterwards, which may differ from mb. It can free the current
// table, so no thread may be using it during the call.
int resize_trans_table(int mb) {
    const TransSize size = trans_size_for(mb);
    // The new table comes first, so a failed request leaves the old one whole.
    TransSlot* table = allocate_trans_table(size.entries);
    if (!table) return static_cast<int>(trans_entry_count / TRANS_ENTRIES_PER_MB);
    // The start table is static storage and must never reach operator delete; trans_allocated
    // tells the two cases apart.
    if (trans_allocated) ::operator delete(trans_table, TRANS_ALIGNMENT);
    trans_table = table;
    trans_allocated = 1;
    trans_entry_count = size.entries;
    // The pointer, the count and the mask describe one table and must change together.
    trans_mask = size.entries - TRANS_BUCKET_SIZE;
    clear_pv_hash();
    trans_age = 0;
    return size.mb;
}

void clear_trans_tables() {
    for (uint64_t i = 0; i < trans_entry_count; ++i) {
        trans_table[i].word[0].store(0, std::memory_order_relaxed);
        trans_table[i].word[1].store(0, std::memory_order_relaxed);
    }
    clear_pv_hash();
    trans_age = 0;
}

void store_lower_bound_all(Position& pos, uint32_t move, int depth, int value) {
    const uint64_t key = pos.cur_state->key;
    TransEntry entry;
    bool in_place;
    TransSlot& slot = choose_entry(
        key,
        [depth](const TransEntry& e) {
            // A lower bound stored without TRANS_ALL_LOWER is not updated here unless its depth is
            // 0. At depth 8, a flagged bound of depth 6 is updated, while an unflagged one of
            // depth 6 is passed over.
            return (e.lower_depth == 0 || (e.flags & TRANS_ALL_LOWER)) && e.lower_depth <= depth;
        },
        entry, in_place);
    if (in_place) {
        entry.flags |= TRANS_LOWER | TRANS_ALL_LOWER;
        entry.age = static_cast<uint8_t>(trans_age);
    } else {
        entry = fresh_entry(key, TRANS_LOWER | TRANS_ALL_LOWER);
    }
    // The casts keep depth only within 0 to 255 and value only within 16 signed bits. The upper
    // bound of an entry updated in place stays as it was.
    entry.lower_depth = static_cast<uint8_t>(depth);
    entry.lower_value = static_cast<int16_t>(value);
    entry.move = static_cast<Move>(move & MOVE_MASK);
    store_trans_entry(slot, entry);
}

void store_upper_bound_cut(Position& pos, int depth, int value) {
    const uint64_t key = pos.cur_state->key;
    TransEntry entry;
    bool in_place;
    TransSlot& slot = choose_entry(
        key,
        [depth](const TransEntry& e) {
            // The mirror of the test in store_lower_bound_all, on the upper depth and
            // TRANS_CUT_UPPER.
            return (e.upper_depth == 0 || (e.flags & TRANS_CUT_UPPER)) && e.upper_depth <= depth;
        },
        entry, in_place);
    if (in_place) {
        entry.flags |= TRANS_UPPER | TRANS_CUT_UPPER;
        entry.age = static_cast<uint8_t>(trans_age);
    } else {
        entry = fresh_entry(key, TRANS_UPPER | TRANS_CUT_UPPER);
    }
    // No move is written: an updated entry keeps the one it had, a fresh one has 0.
    entry.upper_depth = static_cast<uint8_t>(depth);
    entry.upper_value = static_cast<int16_t>(value);
    store_trans_entry(slot, entry);
}

void store_lower_bound(uint64_t key, uint32_t move, int depth, int value) {
    TransEntry entry;
    bool in_place;
    TransSlot& slot = choose_entry(
        key, [depth](const TransEntry& e) { return !(e.flags & TRANS_EXACT) && e.lower_depth <= depth; }, entry,
        in_place);
    if (in_place) {
        // Dropping TRANS_ALL_LOWER marks the bound as an ordinary one, which store_lower_bound_all
        // will then not update in place unless its depth is 0.
        entry.flags = static_cast<uint8_t>((entry.flags & ~TRANS_ALL_LOWER) | TRANS_LOWER);
        entry.age = static_cast<uint8_t>(trans_age);
    } else {
        entry = fresh_entry(key, TRANS_LOWER);
    }
    entry.lower_depth = static_cast<uint8_t>(depth);
    entry.lower_value = static_cast<int16_t>(value);
    entry.move = static_cast<Move>(move & MOVE_MASK);
    store_trans_entry(slot, entry);
}

void store_upper_bound(uint64_t key, int depth, int value) {
    TransEntry entry;
    bool in_place;
    TransSlot& slot = choose_entry(
        key, [depth](const TransEntry& e) { return !(e.flags & TRANS_EXACT) && e.upper_depth <= depth; }, entry,
        in_place);
    if (in_place) {
        // The lower bound and the move survive this update; only the upper side changes hands.
        entry.flags = static_cast<uint8_t>((entry.flags & ~TRANS_CUT_UPPER) | TRANS_UPPER);
        entry.age = static_cast<uint8_t>(trans_age);
    } else {
        entry = fresh_entry(key, TRANS_UPPER);
    }
    entry.upper_depth = static_cast<uint8_t>(depth);
    entry.upper_value = static_cast<int16_t>(value);
    store_trans_entry(slot, entry);
}

void store_pv_move(Position& pos, uint32_t move, int depth, int value) {
    const uint64_t key = pos.cur_state->key;
    PvHashSlot* bucket = pv_hash_bucket(key);
    PvHashSlot* victim = bucket;
    int victim_score = -1;
    for (int i = 0; i < TRANS_BUCKET_SIZE; ++i) {
        const PvHashEntry seen = load_pv_entry(bucket[i]);
        // A result for the same position replaces the old one whatever its depth.
        if (seen.key == key) {
            // Stopping here lets the matching entry win over an earlier one with a higher score.
            victim = &bucket[i];
            break;
        }
        const int score = pv_replace_score(seen);
        if (score > victim_score) {
            victim_score = score;
            victim = &bucket[i];
        }
    }
    const PvHashEntry entry{key, value, static_cast<Move>(move & MOVE_MASK), static_cast<uint8_t>(depth),
                            static_cast<uint8_t>(trans_age)};
    store_pv_entry(*victim, entry);
}

void store_exact_score(Position& pos, uint32_t move, int depth, int value) {
    const uint64_t key = pos.cur_state->key;
    store_pv_move(pos, move & MOVE_MASK, depth, value);

    const auto reaches = [depth](const TransEntry& e) {
        // The deeper of the two bounds decides: an entry with upper depth 5 and lower depth 9
        // survives an exact score of depth 8, but not one of depth 9.
        return (e.upper_depth > e.lower_depth ? e.upper_depth : e.lower_depth) <= depth;
    };
    TransEntry entry;
    bool in_place;
    TransSlot& slot = choose_entry(key, reaches, entry, in_place);
    if (!in_place) entry = fresh_entry(key, TRANS_EXACT);
    // Assigned rather than added, so the flags of the former bounds go along with their values.
    entry.flags = TRANS_EXACT;
    entry.age = static_cast<uint8_t>(trans_age);
    entry.upper_depth = entry.lower_depth = static_cast<uint8_t>(depth);
    entry.upper_value = entry.lower_value = static_cast<int16_t>(value);
    entry.move = static_cast<Move>(move & MOVE_MASK);
    store_trans_entry(slot, entry);
    // When nothing was updated in place, no entry of the bucket both matched and passed the depth
    // test, so there is nothing to wipe.
    if (!in_place) return;

    // Later entries of the position that reach no deeper are superseded by the exact
    // score; a wiped entry looks 128 searches old, so it is among the first replaced.
    TransSlot* bucket = trans_bucket(key);
    // Starting after the slot is enough, because choose_entry took the first entry that passed and
    // the earlier ones had failed the same test.
    for (TransSlot* later = &slot + 1; later < bucket + TRANS_BUCKET_SIZE; ++later) {
        const TransEntry seen = load_trans_entry(*later);
        if (!trans_matches(seen, key) || !reaches(seen)) continue;
        TransEntry wiped{};
        // Flipping the top bit puts the age half a cycle away: 5 becomes 133, and 5 - 133 is 128
        // modulo 256.
        wiped.age = static_cast<uint8_t>(trans_age ^ 0x80);
        store_trans_entry(*later, wiped);
    }
}
