// Move generators. Lists are zero-terminated MoveEntry arrays; every generator
// returns a pointer to the terminating 0 so another can append there.
#pragma once

#include "board/colour.h"
#include "board/position.h"

// Room for any list a generator can write, the terminating 0 included.
constexpr int MOVE_LIST_SIZE = 256;

template <Colour C> MoveEntry* gen_captures(Position& pos, MoveEntry* list, Bitboard target);
template <Colour C> MoveEntry* gen_evasions(Position& pos, MoveEntry* list, Bitboard target);
template <Colour C> MoveEntry* gen_quiets(Position& pos, MoveEntry* list);
template <Colour C> MoveEntry* gen_quiets_by_gain(Position& pos, MoveEntry* list, int threshold);
template <Colour C> MoveEntry* gen_quiet_checks(Position& pos, MoveEntry* list, Bitboard excluded);

inline MoveEntry* gen_captures_white(Position& p, MoveEntry* l, Bitboard t) { return gen_captures<WHITE>(p, l, t); }
inline MoveEntry* gen_captures_black(Position& p, MoveEntry* l, Bitboard t) { return gen_captures<BLACK>(p, l, t); }
inline MoveEntry* gen_evasions_white(Position& p, MoveEntry* l, Bitboard t) { return gen_evasions<WHITE>(p, l, t); }
inline MoveEntry* gen_evasions_black(Position& p, MoveEntry* l, Bitboard t) { return gen_evasions<BLACK>(p, l, t); }
inline MoveEntry* gen_quiets_white(Position& p, MoveEntry* l) { return gen_quiets<WHITE>(p, l); }
inline MoveEntry* gen_quiets_black(Position& p, MoveEntry* l) { return gen_quiets<BLACK>(p, l); }
inline MoveEntry* gen_quiets_by_gain_white(Position& p, MoveEntry* l, int t) { return gen_quiets_by_gain<WHITE>(p, l, t); }
inline MoveEntry* gen_quiets_by_gain_black(Position& p, MoveEntry* l, int t) { return gen_quiets_by_gain<BLACK>(p, l, t); }
inline MoveEntry* gen_quiet_checks_white(Position& p, MoveEntry* l, Bitboard x) { return gen_quiet_checks<WHITE>(p, l, x); }
inline MoveEntry* gen_quiet_checks_black(Position& p, MoveEntry* l, Bitboard x) { return gen_quiet_checks<BLACK>(p, l, x); }

// Sorts [start, end) in place in descending order of the whole word, removing
// every entry whose move is a, b or c (0 removes nothing).
void sort_moves_excluding(MoveEntry* start, MoveEntry* end, uint32_t a, uint32_t b, uint32_t c);
