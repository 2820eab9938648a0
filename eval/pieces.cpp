// The piece stage of the full evaluation: in one pass over the men it builds the attack
// maps, checkers and x-ray sets every later reader of the ply relies on, and scores
// mobility, pressure on the enemy king, hits, x-rays, files, ranks and outposts; then the
// king danger, the threat bonus and the passed-pawn terms that need the finished maps.
#include "eval/pieces.h"

#include <array>

#include "board/colour.h"
#include "board/tables.h"
#include "eval/material_table.h"

namespace {

constexpr PackedScore term(int opening, int endgame) { return pack_score(opening, endgame); }
constexpr Bitboard bit(int sq) { return 1ULL << sq; }

constexpr Bitboard FILE_A_BITS = 0x0101010101010101ULL;
constexpr Bitboard FILE_H_BITS = 0x8080808080808080ULL;

// ---- x-rays: the lone man between one of our sliders and the enemy king, by its code ----

using XrayTable = std::array<PackedScore, 16>;

constexpr XrayTable XRAY_BISHOP_WHITE = {
    0, term(3, 5), term(3, 5), term(3, 5), 0, 0, term(3, 5), 0,
    0, term(2, 5), term(2, 5), 0, 0, 0, term(15, 25), term(10, 20),
};
constexpr XrayTable XRAY_ROOK_WHITE = {
    0, 0, term(3, 5), term(3, 5), term(3, 5), term(3, 5), 0, 0,
    0, term(2, 5), term(2, 5), 0, term(2, 5), term(2, 5), 0, term(10, 20),
};
constexpr XrayTable XRAY_QUEEN_DIAG_WHITE = {
    0, term(1, 2), term(2, 4), term(2, 4), 0, 0, term(2, 4), 0,
    0, 0, term(2, 5), 0, 0, 0, term(2, 5), 0,
};
constexpr XrayTable XRAY_QUEEN_ORTHO_WHITE = {
    0, 0, term(2, 4), term(2, 4), term(2, 4), term(2, 4), 0, 0,
    0, 0, term(2, 5), 0, term(2, 5), term(2, 5), 0, 0,
};

// A black slider scores the white entry of the man with its colour exchanged.
constexpr XrayTable colour_swapped(const XrayTable& white) {
    XrayTable black{};
    for (int code = 0; code < 16; ++code) black[code] = white[code ^ 8];
    return black;
}
constexpr XrayTable XRAY_BISHOP_BLACK = colour_swapped(XRAY_BISHOP_WHITE);
constexpr XrayTable XRAY_ROOK_BLACK = colour_swapped(XRAY_ROOK_WHITE);
constexpr XrayTable XRAY_QUEEN_DIAG_BLACK = colour_swapped(XRAY_QUEEN_DIAG_WHITE);
constexpr XrayTable XRAY_QUEEN_ORTHO_BLACK = colour_swapped(XRAY_QUEEN_ORTHO_WHITE);

// ---- trapped pieces, by the square of the bishop or of the king; both colours read them ----

// Enemy pawns that wall a bishop into a corner; a1 where there is none (no pawn stands there).
constexpr std::array<uint8_t, 64> bishop_trap_table(bool second) {
    std::array<uint8_t, 64> t{};
    const int entries[12][3] = {
        {B1, C2, D1}, {G1, F2, E1}, {A2, B3, C2}, {H2, G3, F2}, {A3, B4, C3}, {H3, G4, F3},
        {A6, B5, C6}, {H6, G5, F6}, {A7, B6, C7}, {H7, G6, F7}, {B8, C7, D8}, {G8, F7, E8},
    };
    for (const auto& e : entries) t[e[0]] = static_cast<uint8_t>(second ? e[2] : e[1]);
    return t;
}
constexpr std::array<uint8_t, 64> BISHOP_TRAP_FIRST = bishop_trap_table(false);
constexpr std::array<uint8_t, 64> BISHOP_TRAP_SECOND = bishop_trap_table(true);

// Corner squares where a rook is shut in by its own king beside it.
constexpr std::array<Bitboard, 64> rook_trap_table() {
    std::array<Bitboard, 64> t{};
    t[B1] = bit(A1) | bit(A2);
    t[C1] = bit(A1) | bit(B1) | bit(A2) | bit(B2);
    t[F1] = bit(G1) | bit(H1) | bit(G2) | bit(H2);
    t[G1] = bit(H1) | bit(H2);
    t[B8] = bit(A8) | bit(A7);
    t[C8] = bit(A8) | bit(B8) | bit(A7) | bit(B7);
    t[F8] = bit(G8) | bit(H8) | bit(G7) | bit(H7);
    t[G8] = bit(H8) | bit(H7);
    return t;
}
constexpr std::array<Bitboard, 64> ROOK_TRAP_MASK = rook_trap_table();

// ---- king danger ----

// Attackers of a king's surroundings weigh far more together than one by one.
constexpr int ATTACKER_COUNT_SCALE[16] = {0, 1, 4, 9, 16, 25, 36, 49, 50, 50, 50, 50, 50, 50, 50, 50};

// By king file: the file beside a king on the edge, empty elsewhere.
constexpr Bitboard EDGE_FILE_MASK[8] = {FILE_A_BITS << 1, 0, 0, 0, 0, 0, 0, FILE_H_BITS >> 1};

// ---- passed pawns, by the relative rank of the pawn ----

constexpr PackedScore PASSER_FREE_BONUS[8] = {0, 0, 0, term(1, 2), term(2, 3), term(3, 5), term(5, 10), 0};
constexpr PackedScore PASSER_OWN_CLEAR_BONUS[8] = {0, 0, 0, 0, 0, term(3, 5), term(5, 10), 0};
constexpr PackedScore PASSER_ENEMY_CLEAR_BONUS[8] = {0, 0, 0, 0, term(5, 10), term(15, 30), term(25, 50), 0};
constexpr PackedScore PASSER_SAFE_BONUS[8] = {0, 0, 0, 0, term(5, 10), term(10, 20), term(20, 40), 0};
constexpr PackedScore PASSER_QUEEN_ENDING_BONUS[8] = {0, 0, 0, term(5, 5), term(10, 10), term(20, 20), term(40, 40), 0};

// ---- the evaluation's own colour constants ----

template <Colour C> struct EvalSide;

template <> struct EvalSide<WHITE> {
    // files b to g of the 4th to 6th ranks
    static constexpr Bitboard outpost_squares = 0x00007E7E7E000000ULL;
    static constexpr const XrayTable& xray_bishop = XRAY_BISHOP_WHITE;
    static constexpr const XrayTable& xray_rook = XRAY_ROOK_WHITE;
    static constexpr const XrayTable& xray_queen_diagonal = XRAY_QUEEN_DIAG_WHITE;
    static constexpr const XrayTable& xray_queen_orthogonal = XRAY_QUEEN_ORTHO_WHITE;

    static Bitboard pawn_attacks(Bitboard pawns) {
        return ((pawns & ~FILE_A_BITS) << 7) | ((pawns & ~FILE_H_BITS) << 9);
    }
    // The squares whose square ahead is in occupied.
    static Bitboard behind(Bitboard occupied) { return occupied >> 8; }
    static int relative_rank(int sq) { return rank_of(sq); }
    static constexpr Bitboard rank_bits(int relative) { return 0xFFULL << (8 * relative); }
    static constexpr Bitboard ranks_from(int relative) { return ~0ULL << (8 * relative); }
    static Bitboard ranks_ahead(int sq) { return ranks_above[rank_of(sq)]; }
    static Bitboard ranks_behind(int sq) { return ranks_below[rank_of(sq)]; }
    static Bitboard file_ahead(int sq) { return file_ahead_white[sq]; }
    // The first square of a set is the one nearest our side; the most advanced the farthest.
    static int first_square(Bitboard b) { return lowest_square(b); }
    static int most_advanced(Bitboard b) { return highest_square(b); }

    // Pawns on a bishop's colour: our own count and half the enemy's.
    static int light_pawn_weight(const PawnEntry& e) { return e.white_light_pawns + e.black_light_pawns / 2; }
    static int dark_pawn_weight(const PawnEntry& e) { return e.white_dark_pawns + e.black_dark_pawns / 2; }
    static PackedScore enemy_shelter(const PawnEntry& e) { return e.black_shelter; }
    static unsigned passed_files(const PawnEntry& e) { return e.white_passed_files; }
};

template <> struct EvalSide<BLACK> {
    // files b to g of the 3rd to 5th ranks
    static constexpr Bitboard outpost_squares = 0x0000007E7E7E0000ULL;
    static constexpr const XrayTable& xray_bishop = XRAY_BISHOP_BLACK;
    static constexpr const XrayTable& xray_rook = XRAY_ROOK_BLACK;
    static constexpr const XrayTable& xray_queen_diagonal = XRAY_QUEEN_DIAG_BLACK;
    static constexpr const XrayTable& xray_queen_orthogonal = XRAY_QUEEN_ORTHO_BLACK;

    static Bitboard pawn_attacks(Bitboard pawns) {
        return ((pawns & ~FILE_A_BITS) >> 9) | ((pawns & ~FILE_H_BITS) >> 7);
    }
    static Bitboard behind(Bitboard occupied) { return occupied << 8; }
    static int relative_rank(int sq) { return 7 - rank_of(sq); }
    static constexpr Bitboard rank_bits(int relative) { return 0xFF00000000000000ULL >> (8 * relative); }
    static constexpr Bitboard ranks_from(int relative) { return ~0ULL >> (8 * relative); }
    static Bitboard ranks_ahead(int sq) { return ranks_below[rank_of(sq)]; }
    static Bitboard ranks_behind(int sq) { return ranks_above[rank_of(sq)]; }
    static Bitboard file_ahead(int sq) { return file_ahead_black[sq]; }
    // Black's first square of a set is its highest, not its lowest as for white.
    static int first_square(Bitboard b) { return highest_square(b); }
    static int most_advanced(Bitboard b) { return lowest_square(b); }

    static int light_pawn_weight(const PawnEntry& e) { return e.black_light_pawns + e.white_light_pawns / 2; }
    static int dark_pawn_weight(const PawnEntry& e) { return e.black_dark_pawns + e.white_dark_pawns / 2; }
    static PackedScore enemy_shelter(const PawnEntry& e) { return e.white_shelter; }
    static unsigned passed_files(const PawnEntry& e) { return e.black_passed_files; }
};

// Attackers of one king's surroundings and the sum of their weights.
struct KingTally {
    int count;
    int weight;
};

// What both colours' terms read or fill, computed once per evaluation; indexed by colour.
struct PieceFrame {
    Bitboard pawn_attacks[2];
    Bitboard king_zone[2];
    Bitboard attacks[2];
    Bitboard checkers[2];  // the men giving check to that colour's king
    Bitboard xray[2];
    KingTally tally[2];    // the enemy men aimed at that colour's king
    int threats[2];        // that colour's men under threat
};

// Our blocked pawns and every piece of ours: attack sets, checks, x-rays and their terms,
// in our own view.
template <Colour C> PackedScore piece_terms(Position& pos, const PawnEntry& pawns, PieceFrame& f) {
    using S = Side<C>;
    using E = EvalSide<C>;
    constexpr Colour US = C, THEM = S::them;
    const Bitboard* bb = pos.bitboards;
    const uint8_t* board = pos.board;
    uint8_t* xray_source = S::own_xray_source(pos);

    const int ek = S::enemy_king_sq(pos);
    const Bitboard ek_bit = bit(ek);
    const Bitboard own_pawns = bb[S::pawn], enemy_pawns = bb[S::enemy_pawn];
    const Bitboard own_all = bb[S::own_all], enemy_all = bb[S::enemy_all];
    const Bitboard own_bishops = bb[S::light_bishop] | bb[S::dark_bishop];
    const Bitboard enemy_pawn_attacks = f.pawn_attacks[THEM];
    const Bitboard enemy_zone = f.king_zone[THEM], own_zone = f.king_zone[US];
    const Bitboard own_king_bit = bit(S::own_king_sq(pos));

    const Bitboard queen_mobility = ~own_all & ~enemy_pawn_attacks;
    const Bitboard rook_mobility = ~own_pawns & ~enemy_pawn_attacks;
    const Bitboard minor_mobility = queen_mobility | (enemy_all & ~enemy_pawns);
    const Bitboard enemy_undefended = enemy_all & ~enemy_pawn_attacks;
    const Bitboard undefended_pawns = enemy_undefended & enemy_pawns;
    const Bitboard undefended_knights = enemy_undefended & bb[S::enemy_knight];
    const Bitboard undefended_bishops = enemy_undefended & (bb[S::enemy_light_bishop] | bb[S::enemy_dark_bishop]);
    const Bitboard enemy_queens = bb[S::enemy_queen];
    const Bitboard enemy_majors = bb[S::enemy_rook] | enemy_queens;
    const Bitboard defended_enemy_minors =
        (bb[S::enemy_knight] | bb[S::enemy_light_bishop] | bb[S::enemy_dark_bishop]) & enemy_pawn_attacks;
    const Bitboard outpost_targets = enemy_undefended | enemy_zone;
    const Bitboard enemy_pawns_or_king = enemy_pawns | ek_bit;
    const bool enemy_king_on_last = (ek_bit & E::rank_bits(7)) != 0;
    const Bitboard own_majors_on_seventh = (bb[S::rook] | bb[S::queen]) & E::rank_bits(6);

    // The enemy king's own lines, looked up once and only when a slider stands on one.
    const Bitboard king_diagonals =
        ((own_bishops | bb[S::queen]) & diagonal_rays[ek]) ? bishop_attacks(pos, ek) : 0;
    const Bitboard king_straights = ((bb[S::rook] | bb[S::queen]) & orthogonal_rays[ek]) ? rook_attacks(pos, ek) : 0;

    Bitboard attacks = f.attacks[US], checkers = f.checkers[THEM], xray = 0;
    KingTally& tally = f.tally[THEM];
    PackedScore score = 0;

    // A lone man between the slider on sq and the enemy king is where both line sets meet;
    // when the slider gives check they meet on the empty squares between, whose entry is 0.
    const auto record_xray = [&](int sq, Bitboard line, Bitboard king_line, const XrayTable& table) {
        if (const Bitboard x = line & king_line) {
            const int first = lowest_square(x);
            score += table[board[first]];
            xray |= x;
            xray_source[first] = static_cast<uint8_t>(sq);
        }
    };
    // Terms of the piece's reach and of its own square that every kind scores; a knight
    // also counts the kings' squares as their surroundings.
    const auto common_terms = [&](int sq, Bitboard a, Bitboard own_reach, Bitboard enemy_reach, int weight,
                                  PackedScore near_own_king, PackedScore on_pawn_attack) {
        attacks |= a;
        if (a & ek_bit) checkers |= bit(sq);
        if (a & enemy_reach) {
            ++tally.count;
            tally.weight += weight;
        }
        if (a & own_reach) score += near_own_king;
        if (bit(sq) & enemy_pawn_attacks) {
            score -= on_pawn_attack;
            ++f.threats[US];
        }
    };
    // An advanced square that no enemy pawn can ever attack.
    const auto outpost = [&](int sq) {
        return (bit(sq) & E::outpost_squares) && !(adjacent_files[file_of(sq)] & E::ranks_ahead(sq) & enemy_pawns);
    };
    const auto pawn_defended = [&](int sq) { return (bit(sq) & f.pawn_attacks[US]) != 0; };

    score -= count_bits(own_pawns & E::behind(pos.occupied)) * term(3, 10);

    FOR_EACH_SQUARE(sq, bb[S::queen]) {
        const Bitboard diagonal = bishop_attacks(pos, sq), straight = rook_attacks(pos, sq);
        const Bitboard a = diagonal | straight;
        if (diagonal_rays[sq] & ek_bit)
            record_xray(sq, diagonal, king_diagonals, E::xray_queen_diagonal);
        else if (orthogonal_rays[sq] & ek_bit)
            record_xray(sq, straight, king_straights, E::xray_queen_orthogonal);
        common_terms(sq, a, own_zone, enemy_zone, 40, term(5, 2), term(8, 12));
        score += count_bits(a & queen_mobility) * term(2, 2);
        if (a & enemy_undefended) score += term(4, 4);
        if (E::relative_rank(sq) == 6 && (enemy_pawns_or_king & E::ranks_from(6))) {
            score += term(5, 25);
            if (enemy_king_on_last && (straight & bb[S::rook] & E::rank_bits(6))) score += term(10, 15);
        }
    }

    FOR_EACH_SQUARE(sq, bb[S::rook]) {
        const Bitboard a = rook_attacks(pos, sq);
        if (orthogonal_rays[sq] & ek_bit) record_xray(sq, a, king_straights, E::xray_rook);
        common_terms(sq, a, own_zone, enemy_zone, 25, term(3, 1), term(7, 10));
        score += count_bits(a & rook_mobility) * term(2, 3);
        if (a & undefended_pawns) score += term(2, 3);
        if (a & (undefended_knights | undefended_bishops)) score += term(4, 5);
        if (a & enemy_queens) {
            score += term(5, 5);
            ++f.threats[THEM];
        }

        const Bitboard ahead = E::file_ahead(sq);
        if (!(ahead & own_pawns)) {
            score += term(3, 6);
            if (const Bitboard blockers = ahead & enemy_pawns) {
                const int p = E::first_square(blockers);
                if (!(adjacent_files[file_of(p)] & E::ranks_ahead(p) & enemy_pawns)) score += term(5, 5);
            } else if (const Bitboard minors = ahead & defended_enemy_minors) {
                const int m = E::first_square(minors);
                score += (adjacent_files[file_of(m)] & E::ranks_behind(m) & own_pawns) ? term(15, 5) : term(10, 0);
            } else {
                score += term(20, 10);
            }
            if (ahead & ek_bit) score += term(15, 0);
        }

        if (outpost(sq) && pawn_defended(sq)) {
            score += term(1, 2);
            if (a & outpost_targets & RANK_MASK[rank_of(sq)]) score += term(3, 4);
        }

        const int rank = E::relative_rank(sq);
        if (rank == 7) {
            if (enemy_king_on_last) score += term(5, 10);
        } else if (rank == 6) {
            if (enemy_pawns_or_king & E::ranks_from(6)) {
                score += term(10, 30);
                if (enemy_king_on_last && (a & own_majors_on_seventh)) score += term(10, 20);
            }
        } else if (rank == 5) {
            if (enemy_pawns_or_king & E::ranks_from(5)) score += term(5, 15);
        }
    }

    const int light_weight = E::light_pawn_weight(pawns), dark_weight = E::dark_pawn_weight(pawns);
    FOR_EACH_SQUARE(sq, own_bishops) {
        const Bitboard a = bishop_attacks(pos, sq);
        if (diagonal_rays[sq] & ek_bit) record_xray(sq, a, king_diagonals, E::xray_bishop);
        common_terms(sq, a, own_zone, enemy_zone, 15, term(2, 1), term(5, 7));
        score += count_bits(a & minor_mobility & E::ranks_ahead(sq)) * term(5, 5);
        if (a & undefended_pawns) score += term(3, 4);
        if (a & undefended_knights) score += term(5, 5);
        if (a & enemy_majors) {
            score += term(7, 10);
            ++f.threats[THEM];
        }

        // Pawns fixed on the bishop's colour block it; loose enemy pawns behind it are food.
        const bool light = (bit(sq) & LIGHT_SQUARES) != 0;
        const int exposed = count_bits(undefended_pawns & (light ? LIGHT_SQUARES : DARK_SQUARES) & E::ranks_behind(sq));
        const int weight = light ? light_weight : dark_weight;
        score += term(-weight, 2 * exposed - weight);

        if (outpost(sq) && pawn_defended(sq)) {
            score += term(1, 2);
            if (a & outpost_targets) score += term(3, 4);
        }

        if (bit(BISHOP_TRAP_FIRST[sq]) & enemy_pawns) {
            score -= term(40, 40);
            if (bit(BISHOP_TRAP_SECOND[sq]) & enemy_pawns) score -= term(40, 40);
        }
    }

    FOR_EACH_SQUARE(sq, bb[S::knight]) {
        const Bitboard a = knight_attacks[sq];
        common_terms(sq, a, own_zone | own_king_bit, enemy_zone | ek_bit, 15, term(4, 2), term(5, 7));
        score += count_bits(a & minor_mobility & E::ranks_ahead(sq)) * term(6, 8);
        if (a & undefended_pawns) score += term(3, 4);
        if (a & undefended_bishops) score += term(5, 5);
        if (a & enemy_majors) {
            score += term(7, 10);
            ++f.threats[THEM];
        }

        if (outpost(sq)) {
            score += term(2, 3);
            if (pawn_defended(sq)) {
                score += term(2, 3);
                if (a & outpost_targets) {
                    score += term(5, 5);
                    if (E::relative_rank(sq) == 4) score += term(2, 2);
                    if (file_of(sq) == 3 || file_of(sq) == 4) score += term(3, 3);
                }
            }
        }
    }

    f.attacks[US] = attacks;
    f.checkers[THEM] = checkers;
    f.xray[US] = xray;
    return score;
}

// Our king beside an enemy pawn that nothing of the enemy guards; our view.
template <Colour C> PackedScore king_beside_loose_pawn(const Position& pos, const PieceFrame& f) {
    using S = Side<C>;
    return (f.king_zone[C] & pos.bitboards[S::enemy_pawn] & ~f.attacks[S::them]) ? term(0, 5) : 0;
}

// A rook in the corner behind its own king, worse the nearer its file's pawn still stands.
template <Colour C> PackedScore rook_shut_in(const Position& pos) {
    using S = Side<C>;
    using E = EvalSide<C>;
    const Bitboard rooks = ROOK_TRAP_MASK[S::own_king_sq(pos)] & pos.bitboards[S::rook];
    if (!rooks) return 0;
    const Bitboard pawns = E::file_ahead(E::first_square(rooks)) & pos.bitboards[S::pawn];
    if (!pawns) return 0;
    return term(10 * E::relative_rank(E::first_square(pawns)) - 60, 0);
}

// The danger our men bring to the enemy king, its shelter included; our view.
template <Colour C> PackedScore king_danger(const Position& pos, const PawnEntry& pawns, const KingTally& tally) {
    using S = Side<C>;
    using E = EvalSide<C>;
    const Bitboard* bb = pos.bitboards;
    int danger = ATTACKER_COUNT_SCALE[tally.count] * tally.weight / 8 + score_opening(E::enemy_shelter(pawns));
    // Without a queen the attack is only as strong as the pieces left; with none, shelter or not,
    // there is no danger at all.
    if (!bb[S::queen])
        danger = danger * count_bits(bb[S::rook] | bb[S::light_bishop] | bb[S::dark_bishop] | bb[S::knight]) / 8;
    return term(danger, 0);
}

// Our rooks and queens on the file beside an enemy king on the edge; our view.
template <Colour C> PackedScore edge_file_terms(const Position& pos) {
    using S = Side<C>;
    const Bitboard* bb = pos.bitboards;
    const Bitboard file = EDGE_FILE_MASK[file_of(S::enemy_king_sq(pos))];
    if (!(file & (bb[S::rook] | bb[S::queen]))) return 0;
    return (file & (bb[PAWN] | bb[BLACK_PAWN])) ? term(0, 5) : term(5, 20);
}

// The terms of our passed pawns that depend on the pieces and the finished attack maps.
template <Colour C> PackedScore passed_pawn_terms(const Position& pos, const PawnEntry& pawns, const PieceFrame& f) {
    using S = Side<C>;
    using E = EvalSide<C>;
    const Bitboard* bb = pos.bitboards;
    const int kind = pos.cur_state->material_flags & MAT_ENDING_MASK;
    const Bitboard unsafe = f.attacks[S::them] & ~f.attacks[C];
    PackedScore score = 0;
    for (unsigned files = E::passed_files(pawns); files; files &= files - 1) {
        // of doubled passers only the most advanced counts
        const int p = E::most_advanced(FILE_MASK[__builtin_ctz(files)] & bb[S::pawn]);
        const int rank = E::relative_rank(p);
        if (rank <= 2) continue;
        const Bitboard ahead = E::file_ahead(p);
        if (kind == MAT_ROOK_ENDING) {
            // a rook in front of its own passer only blocks it
            if (ahead & bb[S::rook]) score -= rank == 6 ? term(100, 100) : rank == 5 ? term(25, 25) : 0;
            // the king in front on the edge, cut off by an enemy rook on the next file
            if ((ahead & bit(S::own_king_sq(pos))) && (EDGE_FILE_MASK[file_of(S::own_king_sq(pos))] & bb[S::enemy_rook]))
                score -= term(0, 1 << (rank - 1));
        }
        if (!pos.board[p + S::push]) score += PASSER_FREE_BONUS[rank];
        if (!(ahead & bb[S::own_all])) score += PASSER_OWN_CLEAR_BONUS[rank];
        if (!(ahead & bb[S::enemy_all])) score += PASSER_ENEMY_CLEAR_BONUS[rank];
        if (!(ahead & unsafe)) score += PASSER_SAFE_BONUS[rank];
        if (kind == MAT_QUEEN_ENDING) {
            if (rank == 6 && (ahead & bb[S::queen])) score -= term(10, 10);
            score += PASSER_QUEEN_ENDING_BONUS[rank];
        }
    }
    return score;
}

}  // namespace

PackedScore evaluate_pieces(Position& pos, const PawnEntry& pawns) {
    PlyState& state = *pos.cur_state;
    const Bitboard* bb = pos.bitboards;
    const int wk = pos.white_king_sq, bk = pos.black_king_sq;

    PieceFrame f;
    f.pawn_attacks[WHITE] = EvalSide<WHITE>::pawn_attacks(bb[PAWN]);
    f.pawn_attacks[BLACK] = EvalSide<BLACK>::pawn_attacks(bb[BLACK_PAWN]);
    f.king_zone[WHITE] = king_attacks[wk];
    f.king_zone[BLACK] = king_attacks[bk];
    f.attacks[WHITE] = f.pawn_attacks[WHITE];
    f.attacks[BLACK] = f.pawn_attacks[BLACK];
    f.checkers[WHITE] = pawn_attacks_white[wk] & bb[BLACK_PAWN];
    f.checkers[BLACK] = pawn_attacks_black[bk] & bb[PAWN];
    // pawns that reach a king's surroundings count as one attacker of no weight
    f.tally[WHITE] = {(f.pawn_attacks[BLACK] & f.king_zone[WHITE]) ? 1 : 0, 0};
    f.tally[BLACK] = {(f.pawn_attacks[WHITE] & f.king_zone[BLACK]) ? 1 : 0, 0};
    f.threats[WHITE] = f.threats[BLACK] = 0;

    PackedScore score = piece_terms<WHITE>(pos, pawns, f) - piece_terms<BLACK>(pos, pawns, f);

    f.attacks[WHITE] |= f.king_zone[WHITE];
    f.attacks[BLACK] |= f.king_zone[BLACK];
    // touching kings show as check for the side that moved into it
    if (f.king_zone[WHITE] & bit(bk)) {
        f.checkers[WHITE] |= bit(bk);
        f.checkers[BLACK] |= bit(wk);
    }
    state.white_attacks = f.attacks[WHITE];
    state.black_attacks = f.attacks[BLACK];
    state.white_king_checkers = f.checkers[WHITE];
    state.black_king_checkers = f.checkers[BLACK];
    state.white_xray = f.xray[WHITE];
    state.black_xray = f.xray[BLACK];

    score += king_beside_loose_pawn<WHITE>(pos, f) - king_beside_loose_pawn<BLACK>(pos, f);
    score += rook_shut_in<WHITE>(pos) - rook_shut_in<BLACK>(pos);
    score += king_danger<WHITE>(pos, pawns, f.tally[BLACK]) - king_danger<BLACK>(pos, pawns, f.tally[WHITE]);

    if (f.threats[BLACK] >= 2) score += term(15, 25);
    if (f.threats[WHITE] >= 2) score -= term(15, 25);

    score += edge_file_terms<WHITE>(pos) - edge_file_terms<BLACK>(pos);
    score += passed_pawn_terms<WHITE>(pos, pawns, f) - passed_pawn_terms<BLACK>(pos, pawns, f);
    return score;
}
