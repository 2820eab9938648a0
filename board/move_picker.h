// The staged move selector of one node.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/movegen.h"
#include "board/position.h"

enum PickStage : int32_t {
    PICK_ALL = 0,
    PICK_GEN_CAPTURES = 1,
    PICK_GOOD_CAPTURES = 2,
    PICK_KILLER2 = 3,
    PICK_GEN_QUIETS = 4,
    PICK_QUIETS = 5,
    PICK_BAD_CAPTURES = 6,
    PICK_CAPTURES_CHECKS = 7,
    PICK_CC_GEN_CAPTURES = 8,
    PICK_CC_CAPTURES = 9,
    PICK_CC_CHECKS = 10,
    PICK_LIST = 11,
    PICK_CAPTURES_CHECKS_GAINS = 12,
    PICK_CCG_GEN_CAPTURES = 13,
    PICK_CCG_CAPTURES = 14,
    PICK_CCG_CHECKS = 15,
    PICK_CCG_GAINS = 16,
    PICK_DONE = 17,
};

// Room for every capture of a node that can fail the exchange test, the terminating 0 included.
constexpr int BAD_CAPTURE_LIST_SIZE = MOVE_LIST_SIZE;

struct MovePicker {
    int32_t stage;
    int32_t min_gain;
    int32_t bad_count;
    uint32_t hash_move;
    uint32_t index;
    int32_t excluded_move;
    Bitboard capture_mask;
    MoveEntry moves[MOVE_LIST_SIZE];
    MoveEntry bad_captures[BAD_CAPTURE_LIST_SIZE];
};

// Takes the largest remaining entry (the whole unsigned word) of a zero-terminated list from
// list[index] on, by carrying it to the end: the places passed keep the smaller words. 0 when
// the list is used up, with index left on the terminating 0.
template <typename Index> inline MoveEntry select_largest(MoveEntry* list, Index& index) {
    MoveEntry best = list[index];
    if (best == 0) return 0;
    index += 1;
    for (MoveEntry* p = list + index; *p; ++p) {
        if (*p > best) {
            const MoveEntry carried = *p;
            *p = best;
            best = carried;
        }
    }
    return best;
}

template <Colour C> MoveEntry pick_next_move(Position& pos, MovePicker& mp);
inline MoveEntry pick_next_move_white(Position& p, MovePicker& mp) { return pick_next_move<WHITE>(p, mp); }
inline MoveEntry pick_next_move_black(Position& p, MovePicker& mp) { return pick_next_move<BLACK>(p, mp); }
