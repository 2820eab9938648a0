// King shelter and pawn storm: how badly the own pawns cover a king on a square and how
// close the enemy pawns have come on the three files around it.
#include "board/king_shelter.h"
#include "eval/pawn_hash.h"
#include "eval/pawn_masks.h"

namespace {

// Relative rank, from colour C's side, of the pawn of the set nearest to C's first rank;
// 0 (a rank no pawn stands on) when the set is empty.
template <Colour C> int nearest_relative_rank(Bitboard pawns) {
    if (!pawns) return 0;
    return relative_rank<C>(Side<C>::is_white ? lowest_square(pawns) : highest_square(pawns));
}

}  // namespace

template <Colour C>
int compute_king_shelter(const Position& pos, int sq) {
    using S = Side<C>;
    const KingShelterRecord& record = king_shelter_table[file_of(sq)];
    const Bitboard files[3] = {record.edge_file, record.middle_file, record.centre_file};
    // Pawns behind the king shelter nothing.
    const Bitboard shield = pos.bitboards[S::pawn] & ranks_from<C>(relative_rank<C>(sq));
    const Bitboard storm = pos.bitboards[S::enemy_pawn];

    int own_rank[3];
    int penalty = 0;
    for (int i = 0; i < 3; ++i) {
        own_rank[i] = nearest_relative_rank<C>(shield & files[i]);
        penalty += record.shelter[i][own_rank[i]];
    }
    // Three unmoved pawns are not quite a perfect shield.
    if (penalty == record.unmoved_sum) penalty = record.unmoved_value;
    penalty += record.diagonal[nearest_relative_rank<C>(shield & long_diagonal_rays[sq])];

    for (int i = 0; i < 3; ++i) {
        const int enemy_rank = nearest_relative_rank<C>(storm & files[i]);
        // An enemy pawn stuck right in front of the shelter pawn threatens half as much.
        penalty += record.storm[i][enemy_rank] >> (enemy_rank == own_rank[i] + 1 ? 1 : 0);
    }
    return penalty;
}

template int compute_king_shelter<WHITE>(const Position&, int);
template int compute_king_shelter<BLACK>(const Position&, int);
