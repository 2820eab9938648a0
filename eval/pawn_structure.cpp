// Pawn structure: islands, doubled, isolated, backward and passed pawns, the pawn
// weights by square colour, the damping of a pawnless advantage, king activity, loose
// pawns by the king, castling rights and the king shelters, cached in the pawn hash.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "eval/pawn_hash.h"
#include "eval/pawn_masks.h"

namespace {

// By relative rank.
constexpr PackedScore PASSED_PAWN_BONUS[8] = {
    0, 0, 0, pack_score(10, 10), pack_score(20, 25), pack_score(40, 50), pack_score(60, 75), 0};
constexpr PackedScore PROTECTED_PASSER_BONUS[8] = {
    0, 0, 0, 0, pack_score(5, 10), pack_score(10, 15), pack_score(15, 25), 0};
constexpr PackedScore OUTSIDE_PASSER_BONUS[8] = {
    0, 0, 0, 0, pack_score(2, 5), pack_score(5, 10), pack_score(10, 20), 0};
constexpr PackedScore CONNECTED_PASSER_BONUS[8] = {
    0, 0, 0, 0, pack_score(5, 10), pack_score(10, 15), pack_score(20, 30), 0};
constexpr PackedScore PASSER_ENEMY_KING_WEIGHT[8] = {
    0, 0, 0, pack_score(0, 2), pack_score(0, 4), pack_score(0, 6), pack_score(0, 10), 0};
constexpr PackedScore PASSER_OWN_KING_WEIGHT[8] = {
    0, 0, 0, pack_score(0, 1), pack_score(0, 2), pack_score(0, 3), pack_score(0, 5), 0};
constexpr PackedScore HALF_OPEN_PAWN_BONUS[8] = {
    0, 0, 0, pack_score(5, 5), pack_score(10, 12), pack_score(20, 25), 0, 0};

constexpr PackedScore ISLAND_PENALTY = pack_score(0, 3);
constexpr PackedScore GAP_PENALTY = pack_score(1, 2);
// A pawn with no pawn ahead on its file.
constexpr PackedScore OPEN_DOUBLED_PENALTY = pack_score(4, 8);
constexpr PackedScore OPEN_DOUBLED_ISOLATED_PENALTY = pack_score(6, 10);
constexpr PackedScore OPEN_ISOLATED_PENALTY = pack_score(15, 20);
constexpr PackedScore OPEN_BACKWARD_PENALTY = pack_score(10, 15);
// A pawn with a pawn ahead on its file.
constexpr PackedScore CLOSED_DOUBLED_PENALTY = pack_score(2, 4);
constexpr PackedScore CLOSED_DOUBLED_ISOLATED_PENALTY = pack_score(2, 4);
constexpr PackedScore CLOSED_ISOLATED_PENALTY = pack_score(5, 8);
constexpr PackedScore CLOSED_BACKWARD_PENALTY = pack_score(5, 5);

constexpr PackedScore LOOSE_PAWN_BY_KING = pack_score(0, 5);
constexpr PackedScore CASTLING_RIGHT_BONUS = pack_score(5, 0);
constexpr int CASTLED_SHELTER_COST = 5;

// By square, a1 first; the same for both colours (the table reads alike from either side).
constexpr uint8_t PAWN_COLOUR_WEIGHT[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 2, 2, 2, 2, 1, 1,
    1, 2, 3, 3, 3, 3, 2, 1,
    1, 2, 3, 5, 5, 3, 2, 1,
    1, 2, 3, 5, 5, 3, 2, 1,
    1, 2, 3, 3, 3, 3, 2, 1,
    1, 1, 2, 2, 2, 2, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
};

// By a count of files.
constexpr uint8_t DAMPING_STEPS[16] = {6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr int NO_DISTANCE = 30000;

// King distance to a square on the path of a pawn of colour C, in sixths of a square: a king
// standing ahead of the square, from the pawn's side, covers the ranks at half the cost.
// The twins differ in the comparison itself: white's "ahead" is a higher square, black's a
// lower one (on the square's own rank either way gives the same distance).
template <Colour C> int king_distance_to(int king, int sq) {
    const bool ahead = Side<C>::is_white ? king > sq : king < sq;
    const int files = 6 * std::abs(file_of(sq) - file_of(king));
    const int ranks = (ahead ? 3 : 6) * std::abs(rank_of(sq) - rank_of(king));
    return std::max(files, ranks);
}

// The square a pawn of colour C on x must reach before a neighbour guards it: one, two or
// three squares ahead. Asked only for a pawn whose nearest neighbour stands ahead of it,
// so the square lies below that neighbour's rank and on the board.
template <Colour C> int backward_stop(Bitboard own, int x) {
    constexpr int push = Side<C>::push;
    if (own & pawn_attacks_from<C>(x)) return x + push;
    if (own & pawn_attacks_from<C>(x + push)) return x + 2 * push;
    return x + 3 * push;
}

// The islands and every pawn of colour C, in ascending square order, as a score in C's
// favour. The two colours differ in the pawn step, the masks of their own direction and the
// rule for which king stands ahead; each minimum is kept under the king's own colour.
template <Colour C>
PackedScore score_pawn_side(const Position& pos, PawnEntry& entry, int& own_king_min, int& enemy_king_min) {
    using S = Side<C>;
    const Bitboard own = pos.bitboards[S::pawn], enemy = pos.bitboards[S::enemy_pawn];
    const int own_king = S::own_king_sq(pos), enemy_king = S::enemy_king_sq(pos);
    uint8_t& light = S::is_white ? entry.white_light_pawns : entry.black_light_pawns;
    uint8_t& dark = S::is_white ? entry.white_dark_pawns : entry.black_dark_pawns;
    uint8_t& passed_files = S::is_white ? entry.white_passed_files : entry.black_passed_files;

    const uint8_t files = occupied_files(own);
    PackedScore score = -ISLAND_PENALTY * count_bits(files & ~(files << 1));

    Bitboard handled_passers = 0;
    FOR_EACH_SQUARE(x, own) {
        const int f = file_of(x), r = relative_rank<C>(x);
        own_king_min = std::min(own_king_min, king_distance_to<C>(own_king, x));
        enemy_king_min = std::min(enemy_king_min, king_distance_to<C>(enemy_king, x));

        // A pawn blocked by an enemy pawn weighs twice on its square colour.
        const int weight = PAWN_COLOUR_WEIGHT[x] << ((enemy & square_bit[x + S::push]) ? 1 : 0);
        (DARK_SQUARES & square_bit[x] ? dark : light) += static_cast<uint8_t>(weight);

        if ((own & neighbour_minus_two[x]) && !(own & FILE_MASK[f - 1] & ranks_from<C>(r))) score -= GAP_PENALTY;

        const bool doubled = (own & file_except_square[x]) != 0;
        const bool isolated = !(own & adjacent_files[f]);
        const bool backward = !isolated && !(own & adjacent_behind<C>(x)) &&
                              (enemy & pawn_attacks_from<C>(backward_stop<C>(own, x)));
        if (!((own | enemy) & file_ahead<C>(x))) {
            if (doubled) score -= OPEN_DOUBLED_PENALTY + (isolated ? OPEN_DOUBLED_ISOLATED_PENALTY : 0);
            if (isolated)
                score -= OPEN_ISOLATED_PENALTY;
            else if (backward)
                score -= OPEN_BACKWARD_PENALTY;

            const Bitboard blockers = enemy & passed_span<C>(x);
            const Bitboard defenders = own & pawn_attackers_of<C>(x);
            // A candidate meets only the pawns that attack x, and no more of them than defend it.
            if (!(blockers & ~pawn_attacks_from<C>(x)) && count_bits(blockers) <= count_bits(defenders)) {
                PackedScore bonus = PASSED_PAWN_BONUS[r];
                if (defenders) bonus += PROTECTED_PASSER_BONUS[r];
                if (!(enemy & files_left[f]) || !(enemy & files_right[f])) bonus += OUTSIDE_PASSER_BONUS[r];
                // Only the front pawn of a file is handled, so at most two neighbours are found.
                FOR_EACH_SQUARE(neighbour, handled_passers & adjacent_near_ranks[x]) {
                    bonus += CONNECTED_PASSER_BONUS[relative_rank<C>(neighbour)] + CONNECTED_PASSER_BONUS[r];
                }
                handled_passers |= square_bit[x];
                score += bonus;
                passed_files |= static_cast<uint8_t>(1u << f);
                if (r >= 3) {
                    const int stop = x + S::push;
                    score += PASSER_ENEMY_KING_WEIGHT[r] * king_distance_to<C>(enemy_king, stop) -
                             PASSER_OWN_KING_WEIGHT[r] * king_distance_to<C>(own_king, stop);
                }
            } else {
                score += HALF_OPEN_PAWN_BONUS[r];
            }
        } else {
            if (doubled) score -= CLOSED_DOUBLED_PENALTY + (isolated ? CLOSED_DOUBLED_ISOLATED_PENALTY : 0);
            if (isolated)
                score -= CLOSED_ISOLATED_PENALTY;
            else if (backward)
                score -= CLOSED_BACKWARD_PENALTY;
        }
    }
    return score;
}

// Damping of one side's advantage: the fewer files its pawns hold, and the fewer of them
// unopposed, the more of a small lead is given back.
uint8_t damping_of(uint8_t own_files, uint8_t enemy_files) {
    return static_cast<uint8_t>(DAMPING_STEPS[count_bits(own_files)] *
                                DAMPING_STEPS[count_bits(own_files & ~enemy_files)]);
}

// A pawn of colour C next to the enemy king that no pawn of its own guards.
template <Colour C> bool loose_pawn_by_enemy_king(const Position& pos) {
    using S = Side<C>;
    const Bitboard pawns = pos.bitboards[S::pawn];
    return (pawns & ~pawn_attack_set<C>(pawns) & king_attacks[S::enemy_king_sq(pos)]) != 0;
}

template <Colour C> PackedScore castling_rights_bonus(uint8_t castling) {
    using S = Side<C>;
    return CASTLING_RIGHT_BONUS * (((castling & S::castle_short) ? 1 : 0) + ((castling & S::castle_long) ? 1 : 0));
}

// The king may still reach either castling square: its shelter is the best of the three.
template <Colour C> int castled_shelter(const Position& pos, uint8_t castling) {
    using S = Side<C>;
    int shelter = compute_king_shelter<C>(pos, S::own_king_sq(pos));
    if (castling & S::castle_short)
        shelter = std::min(shelter, compute_king_shelter<C>(pos, S::short_king_to) + CASTLED_SHELTER_COST);
    if (castling & S::castle_long)
        shelter = std::min(shelter, compute_king_shelter<C>(pos, S::long_king_to) + CASTLED_SHELTER_COST);
    return shelter;
}

}  // namespace

void evaluate_pawns(Position& pos, PawnEntry& entry) {
    const PlyState* st = pos.cur_state;
    const Bitboard white_pawns = pos.bitboards[PAWN], black_pawns = pos.bitboards[BLACK_PAWN];
    std::memset(&entry, 0, sizeof entry);

    int white_king_min = NO_DISTANCE, black_king_min = NO_DISTANCE;
    PackedScore score = score_pawn_side<WHITE>(pos, entry, white_king_min, black_king_min);
    score -= score_pawn_side<BLACK>(pos, entry, black_king_min, white_king_min);

    const uint8_t white_files = occupied_files(white_pawns), black_files = occupied_files(black_pawns);
    entry.white_files = static_cast<uint8_t>(count_bits(white_files));
    entry.black_files = static_cast<uint8_t>(count_bits(black_files));
    entry.white_damping = damping_of(white_files, black_files);
    entry.black_damping = damping_of(black_files, white_files);

    // The king nearer to the pawns, of either colour, is the more active in an ending.
    if (white_pawns | black_pawns) score += pack_score(0, black_king_min - white_king_min);

    if (loose_pawn_by_enemy_king<BLACK>(pos)) score += LOOSE_PAWN_BY_KING;
    score += castling_rights_bonus<WHITE>(st->castling);
    if (loose_pawn_by_enemy_king<WHITE>(pos)) score -= LOOSE_PAWN_BY_KING;
    score -= castling_rights_bonus<BLACK>(st->castling);
    entry.score = score;

    entry.white_shelter = pack_score(castled_shelter<WHITE>(pos, st->castling), 0);
    entry.black_shelter = pack_score(castled_shelter<BLACK>(pos, st->castling), 0);

    uint64_t words[4];
    std::memcpy(words, &entry, sizeof words);
    words[0] = st->pawn_key ^ words[1] ^ words[2] ^ words[3];
    PawnSlot& slot = pawn_hash[st->pawn_key & (pawn_hash_count - 1)];
    for (int i = 0; i < 4; ++i) slot.word[i].store(words[i], std::memory_order_relaxed);
    entry.check_word = st->pawn_key;
}
