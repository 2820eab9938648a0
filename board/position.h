// The per-thread board record and its stack of per-ply records.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/types.h"
#include "platform/lock.h"

constexpr int STATE_BLOCK_SIZE = 1024;  // PlyState records per Position
constexpr int KEY_STACK_SIZE = 1024;

// One ply of a game or search path. The fields from key through captured are
// inherited: a move copies them into the next record before changing them.
struct alignas(64) PlyState {
    uint64_t key;
    uint64_t pawn_key;
    uint32_t material;
    PackedScore psq;
    uint8_t castling;
    uint8_t rev_plies;
    uint8_t ep_square;   // 0 = none
    uint8_t captured;    // piece code taken by the move that led here
    // end of the inherited part
    Bitboard white_attacks;
    Bitboard black_attacks;
    Bitboard white_xray;
    Bitboard black_xray;
    // end of the part a null move copies
    int32_t eval;
    int32_t positional;
    Move killer1;
    Move killer2;
    Move move;
    uint8_t lazy;
    uint8_t saved_material_flags;
    uint8_t material_flags;
    Bitboard white_king_checkers;
    Bitboard black_king_checkers;
};
static_assert(sizeof(PlyState) == 128, "a ply record fills two cache lines");

constexpr size_t PLY_INHERITED_BYTES = offsetof(PlyState, white_attacks);
constexpr size_t PLY_NULL_COPY_BYTES = offsetof(PlyState, eval);

struct SplitPoint;

// The board and search record of one thread slot. Slots of different threads lie side by
// side, so each starts on its own cache line.
struct alignas(64) Position {
    // ---- board part (copied to a worker slot that joins a split point) ----
    uint8_t board[64];
    Bitboard bitboards[16];
    Bitboard occupied;
    Bitboard occupied_by_file;
    Bitboard occupied_diag_a;
    Bitboard occupied_diag_b;
    uint8_t white_xray_source[64];
    uint8_t black_xray_source[64];
    uint8_t white_to_move;
    uint8_t white_king_sq;
    uint8_t black_king_sq;
    int32_t ply;  // plies since the search root; wider than a byte so deep lines never wrap
    // ---- end of the board part ----
    PlyState* cur_state;
    PlyState* state_stack;
    uint64_t key_stack[KEY_STACK_SIZE];
    int64_t key_count;
    int64_t thread_index;
    std::atomic<uint64_t> nodes;      // written by the owning thread only; summed by the main thread
    std::atomic<uint8_t> abort;
    uint8_t in_use;
    Lock lock;
    std::atomic<int32_t> worker_count;  // a split owner waits for it to reach 0
    Position* master;
    Position* workers[8];
    SplitPoint* split_point;
};

constexpr size_t POSITION_BOARD_PART_BYTES = offsetof(Position, cur_state);

// The game's record; every command works on it.
extern Position game_position;

// The record below / above the current one.
inline PlyState* prev_state(Position& pos) { return pos.cur_state - 1; }
inline PlyState* next_state(Position& pos) { return pos.cur_state + 1; }

inline bool aborted(const Position& pos) { return pos.abort.load(std::memory_order_relaxed) != 0; }

// The node counter: only the owning thread changes it, so a plain read-modify-write suffices.
inline void count_node(Position& pos) {
    pos.nodes.store(pos.nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
inline void uncount_node(Position& pos) {
    pos.nodes.store(pos.nodes.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
}
