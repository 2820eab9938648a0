/*
 * Pins the replacement rules of the main transposition table and of the PV hash, and how the main
 * table is sized, cleared and resized. Keys from key_of() share their low half, so the positions
 * of a test compete for one bucket of four. A replacement test lays out that bucket by hand, sets
 * the global trans_age, makes one store and compares all four places. Tables and age outlive a
 * test, so the tests that fill a bucket call resize_trans_table() first, which zeroes both tables
 * and the age. Refused allocations are tried in a child process only.
 */
#include "search/trans_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces these sanitizers through macros, Clang through __has_feature. The Clang test is
// nested because a compiler without __has_feature could not parse the call in the same condition.
#define DUNMERE_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define DUNMERE_UNDER_SANITIZER 1
#endif
#endif

// Compares every byte, so the last member, which tt() sets to 0 and PrintTo() does not show,
// counts as well. If two entries print alike and still differ, look there.
bool operator==(const TransEntry& a, const TransEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool operator==(const PvHashEntry& a, const PvHashEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// GoogleTest finds PrintTo() and the comparisons by argument-dependent lookup, so they have to
// stand at global scope beside the entry types and not in the unnamed namespace below. The int()
// casts keep the byte-sized fields from being printed as characters.
void PrintTo(const TransEntry& e, std::ostream* os) {
    *os << "{high " << std::hex << e.key_high << std::dec << " flags " << int(e.flags) << " age " << int(e.age)
        << " upper " << int(e.upper_depth) << "/" << e.upper_value << " lower " << int(e.lower_depth) << "/"
        << e.lower_value << " move " << std::hex << e.move << std::dec << "}";
}
void PrintTo(const PvHashEntry& e, std::ostream* os) {
    *os << "{key " << std::hex << e.key << std::dec << " value " << e.value << " move " << std::hex << e.move
        << std::dec << " depth " << int(e.depth) << " age " << int(e.age) << "}";
}

namespace {

// Every key of these tests lands in this bucket of a 1 MB table and of the PV hash.
constexpr uint32_t BUCKET = 0x1234;  // a multiple of four, below 65536
constexpr uint32_t K = 0xABCD0001;  // the position stored
// Where a test needs a fourth stranger it uses O1 + 4, which is again a different high half in the
// same bucket.
constexpr uint32_t O1 = 0x11110001, O2 = 0x22220002, O3 = 0x33330003;  // other positions of the bucket

// The low half picks the bucket and the high half is what a table entry keeps as key_high: K gives
// 0xABCD000100001234. The cast comes before the shift because shifting a 32-bit value by 32 is
// undefined.
constexpr uint64_t key_of(uint32_t high) { return (static_cast<uint64_t>(high) << 32) | BUCKET; }

// A table entry written out: {key_high, flags, age, upper_depth, lower_depth,
// lower_value, upper_value, move}.
constexpr TransEntry tt(uint32_t key_high, int flags, int age, int upper_depth, int lower_depth, int lower_value = 0,
                        int upper_value = 0, int move = 0) {
    // Mind the order of the arguments: the depths run upper then lower, the values lower then
    // upper. So tt(K, 15, A, 8, 10, 55, -20, 0x0321) has an upper bound of -20 at depth 8 and a
    // lower bound of 55 at depth 10. The casts are needed because brace initialisation refuses to
    // narrow an int.
    return TransEntry{key_high,
                      static_cast<uint8_t>(flags),
                      static_cast<uint8_t>(age),
                      static_cast<uint8_t>(upper_depth),
                      static_cast<uint8_t>(lower_depth),
                      static_cast<int16_t>(lower_value),
                      static_cast<int16_t>(upper_value),
                      static_cast<Move>(move),
                      0};
}

PlyState test_state;
Position test_position;

// Gives the stores that take a position one whose current state holds just this key. There is a
// single shared object, so a later call changes the key seen through a reference returned earlier.
Position& position_with_key(uint64_t key) {
    test_state.key = key;
    test_position.cur_state = &test_state;
    return test_position;
}

// Writes the places directly, past the replacement rules, so a test decides which entry sits
// where. The table must have been allocated before.
void fill_bucket(const TransEntry (&entries)[4]) {
    for (int i = 0; i < 4; ++i) store_trans_entry(trans_bucket(key_of(K))[i], entries[i]);
}

void fill_pv_bucket(const PvHashEntry (&entries)[4]) {
    for (int i = 0; i < 4; ++i) store_pv_entry(pv_hash_bucket(key_of(K))[i], entries[i]);
}

// Leaves non-zero data behind for the clearing tests to find. The strides 97 and 89 both leave 1
// when divided by 4, so the marks move through all four places of a bucket while only a fraction
// of the entries is written.
void scribble_on_tables() {
    for (uint64_t i = 0; i < trans_entry_count; i += 97)
        store_trans_entry(trans_table[i], TransEntry{0xFFFFFFFF, 31, 200, 9, 9, 1, 1, 0x123, 0});
    for (int i = 0; i < PV_HASH_ENTRIES; i += 89) store_pv_entry(pv_hash[i], PvHashEntry{~0ULL, 5, 0x123, 9, 200});
    trans_age = 9;
}

// Reads every entry of both tables, since a clear that stops short or misses one place must not
// pass.
bool tables_are_zero() {
    for (uint64_t i = 0; i < trans_entry_count; ++i)
        if (!(load_trans_entry(trans_table[i]) == TransEntry{})) return false;
    for (const PvHashSlot& slot : pv_hash)
        if (!(load_pv_entry(slot) == PvHashEntry{})) return false;
    return true;
}

}  // namespace

// 65,536 entries to the megabyte make an entry 16 bytes. The size is rounded down to a power of
// two, so 3 MB becomes 2 and 65,535 MB becomes 32,768, because a bucket is found by masking the
// key. It is held between 1 MB and 65,536 MB; the upper end has 2^32 entries, as many as the low
// half of a key can tell apart.
TEST(TransTable, SizeOfAHashValue) {
    struct Case {
        int32_t mb;
        uint64_t entries;
        int32_t in_force;
    } cases[] = {
        {1, 65536, 1},
        {2, 131072, 2},
        {3, 131072, 2},
        {32, 2097152, 32},
        {65535, 1ULL << 31, 32768},
        {65536, 1ULL << 32, 65536},
        {65537, 1ULL << 32, 65536},
        {INT_MAX, 1ULL << 32, 65536},
        // below one megabyte the table would have no bucket
        {0, 65536, 1},
        {-7, 65536, 1},
        {INT_MIN, 65536, 1},
    };
    for (const Case& c : cases) {
        const TransSize size = trans_size_for(c.mb);
        EXPECT_EQ(size.entries, c.entries) << c.mb;
        EXPECT_EQ(size.mb, c.in_force) << c.mb;
    }
}

// The rows for 0, -1 and INT_MIN follow each other at the same size of 1 MB, so a resize that
// changes nothing about the size still has to clear the tables.
TEST(TransTable, ResizeGivesAZeroedAlignedTable) {
    struct Case {
        int mb;
        int in_force;
        uint64_t entries;
        // Always the entry count less 4: 65,536 gives 65,532. The two low bits are clear, so a
        // masked key is the index of the first place of a bucket.
        uint64_t mask;
    } cases[] = {
        {1, 1, 65536, 65532}, {3, 2, 131072, 131068}, {0, 1, 65536, 65532},
        {-1, 1, 65536, 65532}, {INT_MIN, 1, 65536, 65532}, {4, 4, 262144, 262140},
    };
    for (const Case& c : cases) {
        // Dirties the table of the previous row, the PV hash and the age, as fresh memory might
        // happen to be zero and prove nothing.
        scribble_on_tables();
        EXPECT_EQ(resize_trans_table(c.mb), c.in_force) << c.mb;
        EXPECT_EQ(trans_entry_count, c.entries) << c.mb;
        EXPECT_EQ(trans_mask, c.mask) << c.mb;
        EXPECT_EQ(trans_allocated, 1) << c.mb;
        // Four entries of 16 bytes fill 64 bytes, so with this alignment no bucket straddles a
        // 64-byte boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(trans_table) % 64, 0u) << c.mb;
        EXPECT_EQ(trans_age, 0u) << c.mb;
        EXPECT_TRUE(tables_are_zero()) << c.mb;
    }
    // Checked once, outside the loop: pv_hash is a fixed array and doesn't move when the main
    // table is resized.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pv_hash) % 64, 0u);
}

TEST(TransTable, NewGameClearsBothTables) {
    resize_trans_table(1);
    scribble_on_tables();
    clear_trans_tables();
    EXPECT_EQ(trans_age, 0u);
    EXPECT_TRUE(tables_are_zero());
}

#ifndef DUNMERE_UNDER_SANITIZER
namespace {

// Runs in a child process: with the address space capped just above what the
// process holds, every large table is refused and the old one must survive.
[[noreturn]] void resize_beyond_memory() {
    // Gives both tables something to lose, and the age a value of 7 that a resize carried out
    // would reset to 0. The copies taken here are what the old contents are compared with after
    // each refusal.
    resize_trans_table(2);
    store_lower_bound(key_of(K), 0x0123, 8, 33);
    store_pv_move(position_with_key(key_of(K)), 0x0456, 8, 33);
    trans_age = 7;
    TransSlot* const old_table = trans_table;
    const TransEntry old_entry = load_trans_entry(trans_bucket(key_of(K))[0]);
    const PvHashEntry old_pv = load_pv_entry(pv_hash_bucket(key_of(K))[0]);

    long pages = 0;
    // The first number in statm is the total virtual size of the process in pages, which is the
    // quantity RLIMIT_AS limits.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    // Leaves 64 MB above the present size for ordinary small allocations, far less than the 1,024
    // MB of the smallest table requested below.
    const rlim_t cap = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (64u << 20);
    const rlimit limit{cap, cap};
    // Exit code 2 keeps a machine that can't set the cap apart from a failed check, which ends
    // with 1. The parent accepts only 0, so both fail the test.
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
        std::fprintf(stderr, "cannot cap the address space\n");
        std::_Exit(2);
    }

    int failures = 0;
    // After each refusal the size in force must still be 2 MB, with the same pointer, count, mask,
    // age and entries. The loop goes on after a failure so that stderr lists every size that went
    // wrong.
    for (int mb : {1024, 4096, 65536, INT_MAX}) {
        const int in_force = resize_trans_table(mb);
        const bool kept = in_force == 2 && trans_table == old_table && trans_entry_count == 131072 &&
                          trans_mask == 131068 && trans_age == 7 &&
                          load_trans_entry(trans_bucket(key_of(K))[0]) == old_entry &&
                          load_pv_entry(pv_hash_bucket(key_of(K))[0]) == old_pv;
        if (!kept) {
            std::fprintf(stderr, "Hash %d: in force %d, %llu entries\n", mb, in_force,
                         static_cast<unsigned long long>(trans_entry_count));
            ++failures;
        }
    }
    // Ends the child at once, without exit handlers or static destructors, which have no business
    // running under the memory cap.
    std::_Exit(failures == 0 ? 0 : 1);
}

}  // namespace
#endif

TEST(TransTableDeathTest, RefusedResizeKeepsTheOldTable) {
#ifdef DUNMERE_UNDER_SANITIZER
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space cap";
#else
    // This style starts the test program anew for the child instead of only forking, so the child
    // doesn't inherit the tables of earlier tests. The cap is set in the child and so never
    // touches the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(resize_beyond_memory(), ::testing::ExitedWithCode(0), "");
#endif
}

// Only the low half of the key counts, less its two lowest bits: 0x00010007 masked with 0xFFFC is
// 4, and 0x9ABCDEF7 gives 0xDEF4. The high half of the first two keys differs completely and both
// land at 0.
TEST(TransTable, BucketOfAKey) {
    resize_trans_table(1);
    struct Case {
        uint64_t key;
        uint64_t trans_index;
        uint64_t pv_index;
    } cases[] = {
        {0x0000000000000000ULL, 0, 0},
        {0xFFFFFFFF00000003ULL, 0, 0},
        {0x0000000700010007ULL, 4, 4},
        {0x123456789ABCDEF7ULL, 0xDEF4, 0xDEF4},
        {0xFFFFFFFFFFFFFFFFULL, 65532, 65532},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint64_t>(trans_bucket(c.key) - trans_table), c.trans_index) << std::hex << c.key;
        EXPECT_EQ(static_cast<uint64_t>(pv_hash_bucket(c.key) - pv_hash), c.pv_index) << std::hex << c.key;
    }
    // Twice the size brings one more key bit into the index, so the all-ones key moves from 65,532
    // to 131,068.
    resize_trans_table(2);
    EXPECT_EQ(static_cast<uint64_t>(trans_bucket(0xFFFFFFFFFFFFFFFFULL) - trans_table), 131068u);
}

// The entry with the highest score is replaced. The score is 256 times the entry's age less the
// current age, taken modulo 256, plus 256 less the greater depth. One search back gives 255 x 256
// + 246 = 65,526 at depth 10, two back 256 less, and an entry of this search at most 256. A wiped
// entry has the top age bit flipped and scores 128 x 256 + 256 = 33,024, above any current entry.
TEST(TransTable, ReplaceScoreCheckValues) {
    struct Case {
        const char* name;
        uint64_t age;
        TransEntry entry;
        int score;
    } cases[] = {
        {"all-zero entry, first search after a new game", 1, {}, 255 * 256 + 256},
        {"wiped entry in its own search", 1, tt(0, 0, 0x81, 0, 0), 128 * 256 + 256},
        {"current entry, the larger depth counts", 5, tt(K, 3, 5, 3, 10), 246},
        {"previous search", 5, tt(K, 1, 4, 0, 10), 255 * 256 + 246},
        {"two searches back", 5, tt(K, 1, 3, 0, 10), 254 * 256 + 246},
        {"previous search across the wrap", 0, tt(K, 1, 255, 0, 10), 255 * 256 + 246},
        {"256 searches later the entry is current again", 7 + 256, tt(K, 1, 7, 0, 10), 246},
    };
    for (const Case& c : cases) {
        trans_age = c.age;
        EXPECT_EQ(trans_replace_score(c.entry), c.score) << c.name;
    }
    // The PV hash scores by the same rule with its single depth: 65,536 for an all-zero entry one
    // search on, 246 for a current entry of depth 10.
    trans_age = 1;
    EXPECT_EQ(pv_replace_score(PvHashEntry{}), 255 * 256 + 256);
    trans_age = 5;
    EXPECT_EQ(pv_replace_score(PvHashEntry{key_of(K), 0, 0, 10, 5}), 246);
}

// Which entry a store for a position not yet in the bucket overwrites.
TEST(TransTable, VictimChoice) {
    // Traced for the first row: depths 9, 4, 4 and 12 score 247, 252, 252 and 244, and the first
    // of the two highest is place 1. In the row across the wrap, age 255 at depth 60 scores 65,476
    // against 65,279 for age 254 at depth 1, so the more recent of the two goes. In the last row
    // the entry of K itself is the shallowest and is rewritten even though it is deeper than the
    // new bound.
    struct Case {
        const char* name;
        uint64_t age;
        TransEntry bucket[4];  // key_high, flags, age, upper_depth, lower_depth, ...
        int victim;
    } cases[] = {
        {"depths 9, 4, 4, 12 of this search: the first of the two shallowest",
         5,
         {tt(O1, 1, 5, 0, 9), tt(O2, 1, 5, 0, 4), tt(O3, 2, 5, 4, 0), tt(O1 + 4, 1, 5, 0, 12)},
         1},
        {"first search after a new game: an all-zero entry before any of this search",
         1,
         {tt(O1, 1, 1, 0, 1), tt(O2, 1, 1, 0, 1), tt(O3, 1, 1, 1, 0), {}},
         3},
        {"equal scores: the earliest", 1, {{}, {}, {}, {}}, 0},
        {"the previous search before a shallower entry of this one",
         5,
         {tt(O1, 1, 5, 0, 1), tt(O2, 1, 4, 0, 60), tt(O3, 1, 5, 0, 2), tt(O1 + 4, 1, 5, 0, 3)},
         1},
        {"the previous search before two searches back",
         5,
         {tt(O1, 1, 3, 0, 1), tt(O2, 1, 4, 0, 60), tt(O3, 1, 5, 0, 2), tt(O1 + 4, 1, 5, 0, 3)},
         1},
        {"across the wrap of the age counter",
         0,
         {tt(O1, 1, 0, 0, 1), tt(O2, 1, 254, 0, 1), tt(O3, 1, 255, 0, 60), tt(O1 + 4, 1, 1, 0, 1)},
         2},
        {"a wiped entry before an entry of this search",
         5,
         {tt(O1, 1, 5, 0, 1), tt(0, 0, 5 ^ 0x80, 0, 0), tt(O3, 1, 5, 0, 2), tt(O1 + 4, 1, 5, 0, 3)},
         1},
        {"a matching entry is scored too",
         5,
         {tt(O1, 1, 5, 0, 20), tt(K, 1, 5, 0, 12), tt(O3, 1, 5, 0, 20), tt(O1 + 4, 1, 5, 0, 30)},
         1},
    };
    resize_trans_table(1);
    for (const Case& c : cases) {
        trans_age = c.age;
        fill_bucket(c.bucket);
        store_lower_bound(key_of(K), 0x0321, 8, 17);
        for (int i = 0; i < 4; ++i) {
            // The victim must hold nothing of its former entry, and the other three places must be
            // unchanged to the byte, so a store that also touches a neighbour fails.
            const TransEntry expected =
                i == c.victim ? tt(K, TRANS_LOWER, static_cast<int>(c.age), 0, 8, 17, 0, 0x0321)
                              : c.bucket[i];
            EXPECT_EQ(load_trans_entry(trans_bucket(key_of(K))[i]), expected) << c.name << ", place " << i;
        }
    }
}

namespace {

enum StoreKind { LOWER_ALL, UPPER_CUT, LOWER, UPPER, EXACT };

// Lets a table row name its store. The upper-bound stores take no move, so the row's move is
// ignored there; all five kinds work on the position K, some through its key and some through a
// position.
void run_store(StoreKind kind, uint32_t move, int depth, int value) {
    Position& pos = position_with_key(key_of(K));
    switch (kind) {
        case LOWER_ALL: store_lower_bound_all(pos, move, depth, value); break;
        case UPPER_CUT: store_upper_bound_cut(pos, depth, value); break;
        case LOWER: store_lower_bound(key_of(K), move, depth, value); break;
        case UPPER: store_upper_bound(key_of(K), depth, value); break;
        case EXACT: store_exact_score(pos, move, depth, value); break;
    }
}

}  // namespace

// Every store at the current age 5, on the bucket of the position K; entries are
// {key_high, flags, age, upper_depth, lower_depth, lower_value, upper_value, move}.
TEST(TransTable, StoresInPlaceOrToTheVictim) {
    constexpr uint8_t A = 5;  // the current age
    // The flags in the rows are sums of bits. A lower bound writes 1 and an upper bound 2; the
    // store for an all node adds 8 to its lower bound, making 9, and the one for a cut node adds 4
    // to its upper bound, making 6. Both together make 15. An ordinary store drops the mark of its
    // own side only: a lower bound on 11 leaves 3. An exact score is 16 alone.
    struct Case {
        const char* name;
        TransEntry before[4];
        StoreKind kind;
        uint32_t move;
        // Decides whether an entry of the same position is updated in place: equal depth is
        // enough, a deeper one stays. It can still be lost as the victim: at depth 14 it scores
        // 242 and beats three strangers of depth 20 with 236. Only 8 bits are kept, so 260 is
        // stored as 4.
        int depth;
        // Kept as 16 bits in the main table, so -40,000 comes back as 25,536 and 40,000 as
        // -25,536.
        int value;
        // For an exact score, the first entry of K that reaches no deeper is overwritten and later
        // ones that reach no deeper are wiped. Depth 10 thus passes over 12 at place 0, takes
        // place 2 and wipes place 3, whose age becomes 5 ^ 0x80 = 0x85 so that it is reused before
        // entries of this search.
        TransEntry after[4];
    } cases[] = {
        // ---- lower bound of an all node ----
        {"all-node lower bound joins an upper bound in place",
         {tt(K, 6, 3, 8, 0, 0, -20, 0), tt(O1, 1, A, 0, 20), {}, {}},
         LOWER_ALL, 0x0321, 10, 55,
         {tt(K, 15, A, 8, 10, 55, -20, 0x0321), tt(O1, 1, A, 0, 20), {}, {}}},
        {"all-node lower bound of equal depth replaces an all-node one in place",
         {tt(K, 9, A, 0, 6, 30, 0, 0x0111), {}, {}, {}},
         LOWER_ALL, 0x0222, 6, 40,
         {tt(K, 9, A, 0, 6, 40, 0, 0x0222), {}, {}, {}}},
        {"an ordinary lower bound is not replaced in place by an all-node one",
         {tt(K, 1, A, 0, 4, 30, 0, 0x0111), tt(O1, 1, A, 0, 12), tt(O2, 1, A - 1, 0, 30), tt(O3, 1, A, 0, 2)},
         LOWER_ALL, 0x0222, 10, 40,
         {tt(K, 1, A, 0, 4, 30, 0, 0x0111), tt(O1, 1, A, 0, 12),
          tt(K, 9, A, 0, 10, 40, 0, 0x0222), tt(O3, 1, A, 0, 2)}},
        {"a deeper all-node lower bound stays",
         {tt(K, 9, A, 0, 12, 30, 0, 0x0111), {}, tt(O2, 1, A, 0, 1), {}},
         LOWER_ALL, 0x0222, 10, 40,
         {tt(K, 9, A, 0, 12, 30, 0, 0x0111), tt(K, 9, A, 0, 10, 40, 0, 0x0222), tt(O2, 1, A, 0, 1), {}}},
        // ---- upper bound of a cut node ----
        {"cut-node upper bound joins a lower bound in place; the move stays",
         {tt(K, 1, 2, 0, 10, 45, 0, 0x0333), {}, {}, {}},
         UPPER_CUT, 0, 8, -15,
         {tt(K, 7, A, 8, 10, 45, -15, 0x0333), {}, {}, {}}},
        {"an ordinary upper bound is not replaced in place by a cut-node one",
         {tt(K, 2, A, 4, 0, 0, -10, 0), tt(O1, 1, A, 0, 3), tt(O2, 1, A, 0, 1), tt(O3, 1, A, 0, 7)},
         UPPER_CUT, 0, 6, -30,
         {tt(K, 2, A, 4, 0, 0, -10, 0), tt(O1, 1, A, 0, 3), tt(K, 6, A, 6, 0, 0, -30, 0), tt(O3, 1, A, 0, 7)}},
        {"a deeper cut-node upper bound stays unless it is the victim itself",
         {tt(K, 6, A, 14, 0, 0, -10, 0), tt(O1, 1, A, 0, 20), tt(O2, 1, A, 0, 20), tt(O3, 1, A, 0, 20)},
         UPPER_CUT, 0, 6, -30,
         {tt(K, 6, A, 6, 0, 0, -30, 0), tt(O1, 1, A, 0, 20), tt(O2, 1, A, 0, 20), tt(O3, 1, A, 0, 20)}},
        // ---- ordinary lower bound ----
        {"ordinary lower bound updates in place and drops the all-node mark",
         {tt(K, 11, 3, 7, 6, 20, 90, 0x0111), {}, {}, {}},
         LOWER, 0x0444, 8, 25,
         {tt(K, 3, A, 7, 8, 25, 90, 0x0444), {}, {}, {}}},
        {"an exact entry of this search stays; the bound goes to the older entry",
         {tt(K, 16, A, 10, 10, 33, 33, 0x0555), tt(O1, 1, A, 0, 2), tt(O2, 1, A, 0, 1), tt(O3, 1, A - 1, 0, 30)},
         LOWER, 0x0666, 12, 50,
         {tt(K, 16, A, 10, 10, 33, 33, 0x0555), tt(O1, 1, A, 0, 2),
          tt(O2, 1, A, 0, 1), tt(K, 1, A, 0, 12, 50, 0, 0x0666)}},
        {"a shallower lower bound leaves the deeper entry and goes to the victim",
         {tt(K, 1, A, 0, 12, 80, 0, 0x0111), tt(O1, 1, A, 0, 3), tt(O2, 1, A, 0, 20), tt(O3, 1, A, 0, 14)},
         LOWER, 0x0222, 8, 60,
         {tt(K, 1, A, 0, 12, 80, 0, 0x0111), tt(K, 1, A, 0, 8, 60, 0, 0x0222),
          tt(O2, 1, A, 0, 20), tt(O3, 1, A, 0, 14)}},
        {"a shallower lower bound replaces the deeper entry when it is the victim",
         {tt(K, 3, A, 9, 12, 80, -5, 0x0111), tt(O1, 1, A, 0, 20), tt(O2, 1, A, 0, 20), tt(O3, 1, A, 0, 30)},
         LOWER, 0x0222, 8, 60,
         {tt(K, 1, A, 0, 8, 60, 0, 0x0222), tt(O1, 1, A, 0, 20), tt(O2, 1, A, 0, 20), tt(O3, 1, A, 0, 30)}},
        {"a store keeps 15 bits of the move, 16 of the value and 8 of the depth",
         {{}, {}, {}, {}},
         LOWER, 0x1F8123, 260, -40000,
         {tt(K, 1, A, 0, 4, 25536, 0, 0x0123), {}, {}, {}}},
        // ---- ordinary upper bound ----
        {"ordinary upper bound updates in place and drops the cut-node mark",
         {tt(K, 15, A, 6, 10, 40, -5, 0x0111), {}, {}, {}},
         UPPER, 0, 6, -12,
         {tt(K, 11, A, 6, 10, 40, -12, 0x0111), {}, {}, {}}},
        {"an exact entry takes no upper bound in place",
         {tt(K, 16, A, 4, 4, 10, 10, 0x0111), {}, {}, {}},
         UPPER, 0, 9, -3,
         {tt(K, 16, A, 4, 4, 10, 10, 0x0111), tt(K, 2, A, 9, 0, 0, -3, 0), {}, {}}},
        {"a deeper upper bound stays",
         {tt(K, 2, A, 12, 0, 0, 7, 0), tt(O1, 1, A, 0, 3), tt(O2, 1, A, 0, 40), tt(O3, 1, A, 0, 40)},
         UPPER, 0, 6, -3,
         {tt(K, 2, A, 12, 0, 0, 7, 0), tt(K, 2, A, 6, 0, 0, -3, 0), tt(O2, 1, A, 0, 40), tt(O3, 1, A, 0, 40)}},
        // ---- exact score ----
        {"depth 10 over exact 12 at place 0: place 2 updated, place 3 wiped",
         {tt(K, 16, A, 12, 12, 70, 70, 0x0111), tt(O1, 1, A, 0, 3), tt(K, 1, A - 1, 0, 6, 20, 0, 0x0222),
          tt(K, 2, A, 4, 0, 0, -8, 0)},
         EXACT, 0x8333, 10, 45,
         {tt(K, 16, A, 12, 12, 70, 70, 0x0111), tt(O1, 1, A, 0, 3), tt(K, 16, A, 10, 10, 45, 45, 0x0333),
          tt(0, 0, A ^ 0x80, 0, 0)}},
        {"only later entries of the position that reach no deeper are wiped",
         {tt(K, 1, A, 0, 4, 9, 0, 0x0111), tt(K, 2, A, 14, 0, 0, 3, 0), tt(K, 9, A, 0, 10, 5, 0, 0x0222),
          tt(O3, 1, A, 0, 2)},
         EXACT, 0x0333, 10, 45,
         {tt(K, 16, A, 10, 10, 45, 45, 0x0333), tt(K, 2, A, 14, 0, 0, 3, 0),
          tt(0, 0, A ^ 0x80, 0, 0), tt(O3, 1, A, 0, 2)}},
        {"an exact score replaces every other mark",
         {tt(K, 15, 3, 6, 8, 1, 2, 0x0111), {}, {}, {}},
         EXACT, 0x0333, 10, 45,
         {tt(K, 16, A, 10, 10, 45, 45, 0x0333), {}, {}, {}}},
        {"with no entry shallow enough the victim takes it and nothing is wiped",
         {tt(K, 16, A, 12, 12, 70, 70, 0x0111), tt(K, 1, A, 0, 14, 8, 0, 0x0222), tt(O2, 1, A, 0, 1),
          tt(O3, 2, A, 2, 0, 0, 4, 0)},
         EXACT, 0x0333, 10, 40000,
         {tt(K, 16, A, 12, 12, 70, 70, 0x0111), tt(K, 1, A, 0, 14, 8, 0, 0x0222),
          tt(K, 16, A, 10, 10, -25536, -25536, 0x0333), tt(O3, 2, A, 2, 0, 0, 4, 0)}},
    };
    resize_trans_table(1);
    for (const Case& c : cases) {
        trans_age = A;
        fill_bucket(c.before);
        // With four empty places the scores are equal and the earliest is taken, so an exact score
        // must turn up at place 0, the one place read below.
        fill_pv_bucket({{}, {}, {}, {}});
        run_store(c.kind, c.move, c.depth, c.value);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(load_trans_entry(trans_bucket(key_of(K))[i]), c.after[i]) << c.name << ", place " << i;
        // An exact score goes to the PV hash too, there with its whole value; no bound does.
        const PvHashEntry pv = load_pv_entry(pv_hash_bucket(key_of(K))[0]);
        // Masks the move to its 15 bits, 0x8333 to 0x0333, but leaves the value whole: 40,000 is
        // expected here while the main table holds -25,536. For the four bounds the place must
        // still be empty.
        const PvHashEntry expected_pv =
            c.kind == EXACT ? PvHashEntry{key_of(K), c.value, static_cast<Move>(c.move & MOVE_MASK),
                                          static_cast<uint8_t>(c.depth), A}
                            : PvHashEntry{};
        EXPECT_EQ(pv, expected_pv) << c.name;
    }
}

// The PV hash at the current age 5; entries are {key, value, move, depth, age}.
TEST(TransTable, PvHashReplacement) {
    constexpr uint8_t A = 5;
    constexpr uint64_t P = key_of(K);
    constexpr uint64_t Q1 = key_of(O1), Q2 = key_of(O2), Q3 = key_of(O3);
    // In the last row an empty entry is not the first to go. At age 5 its age of 0 scores 251 x
    // 256 + 256 = 64,512, while the entry of the previous search scores 65,476 in spite of its
    // depth of 60.
    struct Case {
        const char* name;
        uint64_t age;
        PvHashEntry before[4];
        int depth;
        // -70,000 does not fit in 16 bits, so the row fails if the PV hash ever narrows its values
        // as the main table does.
        int value;
        // In the second row place 0 is taken for its depth of 1, not as a match: the whole key is
        // compared, and P + 1 is another position.
        int place;  // where the result lands
    } cases[] = {
        {"the same position is overwritten whatever its depth",
         A, {{Q1, 1, 1, 1, A}, {Q2, 1, 1, 1, A}, {P, 300, 0x0111, 20, A - 1}, {}}, 6, -70000, 2},
        {"a key differing only in its low two bits shares the bucket, not the entry",
         A, {{P + 1, 1, 1, 1, A}, {Q2, 1, 1, 9, A}, {Q3, 1, 1, 9, A}, {Q1, 1, 1, 9, A}}, 6, 11, 0},
        {"depths 9, 4, 4, 12 of this search: the first of the two shallowest",
         A, {{Q1, 1, 1, 9, A}, {Q2, 1, 1, 4, A}, {Q3, 1, 1, 4, A}, {P + 1, 1, 1, 12, A}}, 6, 11, 1},
        {"first search after a new game: an all-zero entry before any of this search",
         1, {{Q1, 1, 1, 1, 1}, {Q2, 1, 1, 1, 1}, {Q3, 1, 1, 1, 1}, {}}, 6, 11, 3},
        {"the previous search before a shallower entry of this one",
         A, {{Q1, 1, 1, 1, A}, {Q2, 1, 1, 60, A - 1}, {Q3, 1, 1, 1, A}, {}}, 6, 11, 1},
    };
    resize_trans_table(1);
    for (const Case& c : cases) {
        trans_age = c.age;
        fill_pv_bucket(c.before);
        store_pv_move(position_with_key(P), 0x0222, c.depth, c.value);
        for (int i = 0; i < 4; ++i) {
            const PvHashEntry expected =
                i == c.place ? PvHashEntry{P, c.value, 0x0222, static_cast<uint8_t>(c.depth),
                                           static_cast<uint8_t>(c.age)}
                             : c.before[i];
            EXPECT_EQ(load_pv_entry(pv_hash_bucket(P)[i]), expected) << c.name << ", place " << i;
        }
    }
}

// A refresh matters for the replacement score: left at age 3 the entry of depth 8 would score
// 65,528 in search 4 and go early, refreshed it scores 248. Only the age may change.
TEST(TransTable, AgeRefreshWritesTheEntryBack) {
    resize_trans_table(1);
    // Has to come after the resize, which sets the age to 0. The table is empty then, so the store
    // lands at place 0, where the slot is read below.
    trans_age = 3;
    store_lower_bound(key_of(K), 0x0123, 8, 33);
    trans_age = 4;
    TransSlot& slot = trans_bucket(key_of(K))[0];
    TransEntry entry = load_trans_entry(slot);
    refresh_trans_age(slot, entry);
    // Reads the slot again instead of looking at the local copy, because it is the write to the
    // table that counts.
    EXPECT_EQ(load_trans_entry(slot), (TransEntry{K, TRANS_LOWER, 4, 0, 8, 33, 0, 0x0123, 0}));
}
