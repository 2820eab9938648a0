// Shelter files and penalty rows for a king on each file.
#pragma once

#include <cstdint>

#include "board/types.h"

struct KingShelterRecord {
    Bitboard edge_file;
    Bitboard middle_file;
    Bitboard centre_file;
    uint8_t shelter[3][8];  // by relative rank of the own shelter pawn; rows edge, middle, centre
    uint8_t storm[3][8];    // by relative rank of the nearest enemy pawn
    uint8_t diagonal[8];    // by relative rank of the own pawn on the long diagonal
    uint8_t unmoved_sum;
    uint8_t unmoved_value;
};

extern KingShelterRecord king_shelter_table[8];

void init_king_shelter_tables();
