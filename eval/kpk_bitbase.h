// King and pawn against king: which positions the pawn's side wins, for a white pawn.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr int KPK_HALF_SIZE = 64 * 64 * 6;  // king pairs by pawn ranks 2..7

// Byte half * KPK_HALF_SIZE + (strong king * 64 + weak king) * 6 + pawn rank - 1, bit = pawn file;
// half 0 has the pawn's side to move, half 1 the lone king's. A set bit is a win, a clear bit a
// draw; kings on equal or neighbouring squares hold 0. Filled once by init_kpk_bitbase.
extern uint8_t KPK_BITBASE[2 * KPK_HALF_SIZE];

// Solves every position from the rules of chess by retrograde analysis.
void init_kpk_bitbase();

// The pawn stands on ranks 2..7. A black pawn is looked up with every square s turned to 63 - s.
inline bool kpk_wins(int strong_king, int weak_king, int pawn_sq, int half) {
    const int byte = half * KPK_HALF_SIZE + (strong_king * 64 + weak_king) * 6 + rank_of(pawn_sq) - 1;
    return (KPK_BITBASE[byte] >> file_of(pawn_sq)) & 1;
}
