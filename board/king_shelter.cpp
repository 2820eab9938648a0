// The shelter files and penalty rows for a king on each file.
#include "board/king_shelter.h"

#include <cstring>

#include "board/tables.h"

KingShelterRecord king_shelter_table[8];

namespace {

// Middle shelter file by king file, and the step from it toward the board centre:
// a king on an edge file is sheltered by the same files as one next to it.
constexpr int MIDDLE_FILE[8] = {1, 1, 2, 3, 4, 5, 6, 6};
constexpr int CENTRE_STEP[8] = {1, 1, 1, 1, -1, -1, -1, -1};

// Rows by relative rank: edge-side, middle, centre-side file; index 0 is no pawn at all.
constexpr uint8_t SHELTER[3][8] = {
    {30, 0, 5, 15, 20, 25, 25, 25},
    {55, 0, 15, 40, 50, 55, 55, 55},
    {30, 0, 10, 20, 25, 30, 30, 30},
};
constexpr uint8_t STORM[3][8] = {
    {5, 0, 35, 15, 5, 0, 0, 0},
    {10, 0, 50, 20, 10, 0, 0, 0},
    {10, 0, 50, 20, 10, 0, 0, 0},
};
// By king file; the long diagonal matters less the nearer the king stands to the centre.
constexpr uint8_t DIAGONAL[8][8] = {
    {10, 0, 2, 4, 6, 8, 10, 10},
    {8, 0, 2, 4, 6, 7, 8, 8},
    {6, 0, 2, 3, 4, 5, 6, 6},
    {4, 0, 1, 2, 3, 4, 4, 4},
    {4, 0, 1, 2, 3, 4, 4, 4},
    {6, 0, 2, 3, 4, 5, 6, 6},
    {8, 0, 2, 4, 6, 7, 8, 8},
    {10, 0, 2, 4, 6, 8, 10, 10},
};
constexpr uint8_t UNMOVED_VALUE = 10;

}  // namespace

void init_king_shelter_tables() {
    for (int king_file = 0; king_file < 8; ++king_file) {
        KingShelterRecord& record = king_shelter_table[king_file];
        const int middle = MIDDLE_FILE[king_file], step = CENTRE_STEP[king_file];
        record.edge_file = FILE_MASK[middle - step];
        record.middle_file = FILE_MASK[middle];
        record.centre_file = FILE_MASK[middle + step];
        std::memcpy(record.shelter, SHELTER, sizeof SHELTER);
        std::memcpy(record.storm, STORM, sizeof STORM);
        std::memcpy(record.diagonal, DIAGONAL[king_file], sizeof record.diagonal);
        // three pawns still on their second rank
        record.unmoved_sum = static_cast<uint8_t>(record.shelter[0][1] + record.shelter[1][1] + record.shelter[2][1]);
        record.unmoved_value = UNMOVED_VALUE;
    }
}
