/*
 * Turns every combination of piece counts into a ready material entry, so that an evaluation needs
 * one table read. For each index the counts are decoded, a balance in White's view is computed at
 * four phases and blended, and the result is shrunk by a draw factor for the side ahead. A scale
 * for the whole score and the ending flags go into the same entry. The decoding works only while
 * the digits here agree with MATERIAL_WEIGHTS, and the table has to be filled before evaluate
 * reads it.
 */
#include "eval/material_table.h"

#include <algorithm>

// The size is the product of the digit ranges: 2 * 2 for queens, 3 * 3 for rooks, 2 * 2 * 2 * 2
// for bishops, 3 * 3 for knights and 9 * 9 for pawns.
MaterialEntry material_table[MATERIAL_INDEX_COUNT];

namespace {

// Digits of the material index, lowest first: weight and largest count.
struct IndexDigit {
    uint32_t weight;
    uint32_t largest;
};
// Each weight is the next lower weight times the number of values that digit takes, so no two sets
// of counts share an index. Black rooks weigh 12 because white rooks weigh 4 and take three
// values.
constexpr IndexDigit WHITE_QUEENS{1, 1}, BLACK_QUEENS{2, 1};
constexpr IndexDigit WHITE_ROOKS{4, 2}, BLACK_ROOKS{12, 2};
constexpr IndexDigit WHITE_LIGHT_BISHOPS{36, 1}, WHITE_DARK_BISHOPS{72, 1};
constexpr IndexDigit BLACK_LIGHT_BISHOPS{144, 1}, BLACK_DARK_BISHOPS{288, 1};
constexpr IndexDigit WHITE_KNIGHTS{576, 2}, BLACK_KNIGHTS{1728, 2};
constexpr IndexDigit WHITE_PAWNS{5184, 8}, BLACK_PAWNS{46656, 8};

// The division removes the lower digits and the remainder removes the higher ones. The full
// starting set has index 419903; 419903 / 576 is 728, and 728 % 3 gives 2 white knights.
int digit(uint32_t index, IndexDigit d) { return static_cast<int>(index / d.weight % (d.largest + 1)); }

// Per-unit terms of the balance at the four anchor phases (32, 24, 8, 0).
constexpr int PAWN_TERM[4] = {80, 90, 110, 125};
constexpr int KNIGHT_TERM[4] = {265, 280, 320, 355};
constexpr int BISHOP_TERM[4] = {280, 295, 325, 360};
constexpr int ROOK_TERM[4] = {405, 450, 550, 610};
constexpr int QUEEN_TERM[4] = {800, 875, 1025, 1150};
constexpr int BISHOP_PAIR_TERM[4] = {35, 40, 50, 55};
// Negative, because a second heavy piece adds less than the first. A side with two rooks pays both
// this term and the next one.
constexpr int TWO_ROOKS_TERM[4] = {-16, -20, -28, -32};
constexpr int TWO_MAJORS_TERM[4] = {-8, -10, -14, -16};
constexpr int MINOR_MAJORITY_TERM[4] = {20, 15, 10, 5};
constexpr int ROOK_OWN_PAWNS_TERM[4] = {5, 4, 2, 0};
constexpr int KNIGHT_OWN_PAWNS_TERM[4] = {0, 2, 4, 5};

int minors(const SideMaterial& s) { return s.knights + s.bishops; }
// Piece units: minor piece 1, rook 2, queen 4.
int units(const SideMaterial& s) { return minors(s) + 2 * s.rooks + 4 * s.queens; }
// Needed only for large sets without pawns, where draw_factor_no_pawn compares totals instead of
// listed pieces.
int points(const SideMaterial& s) { return 3 * minors(s) + 5 * s.rooks + 9 * s.queens; }

// Exactly these pieces, knights and bishops counted together.
bool has(const SideMaterial& s, int minor_count, int rook_count, int queen_count) {
    return minors(s) == minor_count && s.rooks == rook_count && s.queens == queen_count;
}
// Exactly these pieces, knights and bishops apart.
bool has_exactly(const SideMaterial& s, int knight_count, int bishop_count, int rook_count, int queen_count) {
    return s.knights == knight_count && s.bishops == bishop_count && s.rooks == rook_count &&
           s.queens == queen_count;
}
// A bishop pair facing any bishop passes too, so callers that mean single bishops check the counts
// themselves.
bool bishops_on_opposite_colours(const SideMaterial& a, const SideMaterial& b) {
    return (a.light_bishops && b.dark_bishops) || (a.dark_bishops && b.light_bishops);
}

// Draw factor of the side ahead S with exactly one pawn against the defender D.
int draw_factor_one_pawn(const SideMaterial& s, const SideMaterial& d) {
    // Factors are tenths of the balance: 10 keeps it whole and 0 makes it a draw.
    const int us = units(s), ud = units(d);
    if (ud == 0) return 10;
    if (ud == 1) {
        if (us == 1) return 3;
        if (has(s, 0, 1, 0)) return 7;
        if (has_exactly(s, 2, 0, 0, 0)) return d.pawns ? 5 : 3;
        return 10;
    }
    if (has(d, 0, 1, 0)) return has(s, 0, 1, 0) ? 8 : 10;
    if (has(d, 2, 0, 0)) return us == 2 ? 4 : 10;
    if (has(d, 0, 0, 1) && us == 4) return 7;
    // D now holds three units or more.
    if (minors(d) > 0 && us == ud) return 3;
    // Two rooks on each side give 5, while rook and knight on each side have already returned 3.
    if (minors(d) == 0 && us == ud) return 5;
    return 10;
}

// Draw factor of the side ahead S without pawns against the defender D, by S's pieces.
int draw_factor_no_pawn(const SideMaterial& s, const SideMaterial& d) {
    // The blocks below follow S's units upward. Inside a block the order matters: a named set has
    // to be tested before a unit total that also contains it.
    const int us = units(s), ud = units(d);
    // A balance of 0 is passed on with Black as the side ahead, so S may be a bare king; the
    // factor then changes nothing.
    if (us == 0) return 10;
    // A lone minor piece cannot force mate.
    if (us == 1) return 0;
    if (us == 2) {
        // Two knights cannot force mate against a bare king, but a defender's pawn can take away
        // the stalemate defence, so 3 is kept then.
        if (has_exactly(s, 2, 0, 0, 0) && ud == 0) return d.pawns ? 3 : 0;
        if (ud == 0) return 10;
        // Rook against knight keeps 2, while rook against bishop falls through to the 1 below.
        if (has(s, 0, 1, 0) && has_exactly(d, 1, 0, 0, 0)) return 2;
        if (has_exactly(s, 0, 2, 0, 0) && has_exactly(d, 1, 0, 0, 0)) return 8;
        if (ud == 1) return 1;
        if (ud == 2) return 1;
        // D holds more units than S here, so the balance is left as it is.
        return 10;
    }
    if (has(s, 3, 0, 0)) {
        if (ud == 3) return 2;
        // Two bishops and a knight keep 7 against a rook; two knights and a bishop keep only 2.
        if (has(d, 0, 1, 0)) return s.bishops == 2 ? 7 : 2;
        if (has(d, 2, 0, 0)) return s.bishops == 2 && d.knights == 2 ? 4 : 2;
        return 10;
    }
    if (has(s, 1, 1, 0)) {
        if (ud == 3) return 2;
        if (has(d, 0, 1, 0)) return 1;
        if (s.bishops == 1 && has_exactly(d, 2, 0, 0, 0)) return 6;
        if (has_exactly(d, 0, 2, 0, 0) || (s.knights == 1 && has_exactly(d, 2, 0, 0, 0))) return 2;
        // When S's minor piece is a knight the colour test is false, which gives 2.
        if (has_exactly(d, 1, 1, 0, 0)) return bishops_on_opposite_colours(s, d) ? 7 : 2;
        return 10;
    }
    if (has(s, 0, 0, 1)) {
        // Three or four units hold the queen, whatever pieces they consist of; the lines below
        // separate the sets of two units.
        if (ud == 3 || ud == 4) return 1;
        if (has_exactly(d, 2, 0, 0, 0)) return 2;
        if (has_exactly(d, 1, 1, 0, 0)) return 8;
        if (has(d, 0, 1, 0) || has_exactly(d, 0, 2, 0, 0)) return 7;
        return 10;
    }
    if (has(s, 0, 2, 0)) {
        if (ud == 3) return 2;
        if (ud == 4) return 1;
        if (has(d, 0, 1, 0)) return 10;
        if (has(d, 2, 0, 0)) return 7;
        return 10;
    }
    if (has(s, 4, 0, 0)) {
        if (has(d, 1, 1, 0)) return 4;
        if (has(d, 3, 0, 0)) return 2;
        // A queen is four units as well, so it must be tested before the plain total on the next
        // line.
        if (has(d, 0, 0, 1)) return 8;
        if (ud == 4) return 1;
        return 10;
    }
    if (has(s, 2, 1, 0)) {
        if (has(d, 1, 1, 0)) return 3;
        if (has(d, 3, 0, 0)) return 2;
        if (ud == 4) return 2;
        return 10;
    }
    if (has(s, 1, 0, 1)) {
        if (ud == 5) return 1;
        // Two rooks also total four units, so both lines have to come before that total.
        if (s.bishops == 1 && has(d, 0, 2, 0)) return 7;
        if (s.knights == 1 && has(d, 0, 2, 0)) return 3;
        if (ud == 4) return 2;
        return 10;
    }
    if (has(s, 3, 1, 0)) {
        if (ud == 5) return 2;
        if (has(d, 0, 2, 0)) return 7;
        if (has(d, 2, 1, 0)) return 3;
        if (has(d, 0, 0, 1)) return 9;
        if (has(d, 4, 0, 0)) return 1;
        return 10;
    }
    if (has(s, 1, 2, 0)) {
        if (ud == 5) return 1;
        if (has(d, 0, 2, 0)) return 3;
        if (has(d, 2, 1, 0)) return 2;
        if (s.knights == 1 && has(d, 0, 0, 1)) return 7;
        if (s.bishops == 1 && has(d, 0, 0, 1)) return 8;
        if (has(d, 4, 0, 0)) return 1;
        return 10;
    }
    if (has(s, 4, 1, 0)) {
        // Six units without a queen give 1. With a queen they are queen and rook, or queen and two
        // minor pieces, which the next two lines handle.
        if (ud == 6 && d.queens == 0) return 1;
        if (has(d, 0, 1, 1)) return 4;
        if (has(d, 2, 0, 1)) return 2;
        if (ud == 5 && d.rooks == 2) return 3;
        if (ud == 5 && d.rooks == 1) return 2;
        if (has(d, 1, 0, 1)) return 9;
        return 10;
    }
    if (has(s, 2, 2, 0)) {
        if (ud == 5 && d.rooks == 1) return 1;
        if (ud == 5 && d.rooks == 2) return 2;
        // Five units without a rook can only be queen and minor piece, the case left over by the
        // two tests above.
        if (has(d, 1, 0, 1)) return 7;
        if (ud == 6) return 1;
        return 10;
    }
    if (has(s, 0, 1, 1)) {
        if (has(d, 4, 0, 0)) return 2;
        if (has(d, 2, 1, 0)) return 6;
        if (has(d, 0, 2, 0)) return 3;
        if (has(d, 0, 0, 1)) return 10;
        if (ud == 5 || ud == 6) return 1;
        return 10;
    }
    if (has(s, 2, 0, 1)) {
        if (ud == 5 && d.rooks == 2) return 2;
        if (ud == 5 && d.rooks == 1) return 1;
        if (has(d, 1, 0, 1)) return 2;
        if (has(d, 4, 0, 0)) return 5;
        // Four minor pieces were taken above, so this leaves a queen, two rooks, or a rook with
        // two minor pieces.
        if (ud == 4) return 10;
        if (ud == 6) return 1;
        return 10;
    }
    // Every set of six units or fewer has been matched above: S holds seven or more.
    const int ahead = points(s) - points(d);
    // Covers negative differences too. Queen, rook and knight against queen and rook are 17 points
    // to 14, so the difference of 3 gives factor 4.
    if (ahead <= 1) return 1;
    if (ahead == 2) return 2;
    if (ahead == 3) return 4;
    if (ahead == 4) return 7;
    return 9;
}

// The has-pieces bit of one side: a lone minor piece does not count while few pawns remain.
bool has_pieces_bit(const SideMaterial& own, const MaterialCounts& counts) {
    // The fallback in evaluate differs: there any piece sets the bit, even a lone minor.
    if (units(own) == 0) return false;
    const bool lone_minor = has(own, 1, 0, 0);
    // Both sides must be at four pawns or fewer: a lone knight with 4 pawns against 4 does not
    // count, with 5 against 4 it does.
    const bool few_pawns = counts.side[WHITE].pawns <= 4 && counts.side[BLACK].pawns <= 4;
    return !(lone_minor && few_pawns);
}

// Returns at most one kind. Pawns are ignored except in the last test, which wants a single pawn
// on the whole board.
uint8_t ending_kind(const SideMaterial& w, const SideMaterial& b) {
    if (has(w, 0, 0, 1) && has(b, 0, 0, 1)) return MAT_QUEEN_ENDING;
    if (has(w, 0, 1, 0) && has(b, 0, 1, 0)) return MAT_ROOK_ENDING;
    if (has_exactly(w, 0, 1, 0, 0) && has_exactly(b, 0, 1, 0, 0))
        return bishops_on_opposite_colours(w, b) ? MAT_OPPOSITE_BISHOPS : MAT_SAME_COLOUR_BISHOPS;
    if (has_exactly(w, 1, 0, 0, 0) && has_exactly(b, 1, 0, 0, 0)) return MAT_KNIGHT_ENDING;
    if ((has_exactly(w, 1, 0, 0, 0) && has_exactly(b, 0, 1, 0, 0)) ||
        (has_exactly(w, 0, 1, 0, 0) && has_exactly(b, 1, 0, 0, 0)))
        return MAT_KNIGHT_BISHOP;
    if (units(w) + units(b) == 0 && w.pawns + b.pawns == 1) return MAT_KPK;
    return 0;
}

}  // namespace

// Undoes the weighting of the index, so it is valid only for indexes below MATERIAL_INDEX_COUNT.
MaterialCounts material_counts(uint32_t index) {
    MaterialCounts counts{};
    SideMaterial& w = counts.side[WHITE];
    SideMaterial& b = counts.side[BLACK];
    w.queens = digit(index, WHITE_QUEENS);
    b.queens = digit(index, BLACK_QUEENS);
    w.rooks = digit(index, WHITE_ROOKS);
    b.rooks = digit(index, BLACK_ROOKS);
    w.light_bishops = digit(index, WHITE_LIGHT_BISHOPS);
    w.dark_bishops = digit(index, WHITE_DARK_BISHOPS);
    b.light_bishops = digit(index, BLACK_LIGHT_BISHOPS);
    b.dark_bishops = digit(index, BLACK_DARK_BISHOPS);
    w.knights = digit(index, WHITE_KNIGHTS);
    b.knights = digit(index, BLACK_KNIGHTS);
    w.pawns = digit(index, WHITE_PAWNS);
    b.pawns = digit(index, BLACK_PAWNS);
    // Must follow the two colour digits it adds up; the result is at most 2.
    w.bishops = w.light_bishops + w.dark_bishops;
    b.bishops = b.light_bishops + b.dark_bishops;
    return counts;
}

// Uses the same weights as the phase byte of MATERIAL_WEIGHTS. The full set gives 8 + 12 + 12 =
// 32, the largest phase in the table.
int piece_phase(const MaterialCounts& counts) {
    const SideMaterial& w = counts.side[WHITE];
    const SideMaterial& b = counts.side[BLACK];
    return minors(w) + minors(b) + 3 * (w.rooks + b.rooks) + 6 * (w.queens + b.queens);
}

PhaseValues compute_phase_values(const MaterialCounts& counts) {
    const SideMaterial& w = counts.side[WHITE];
    const SideMaterial& b = counts.side[BLACK];
    // There is at most one bishop of each colour in the table, so two bishops are always a pair on
    // different colours.
    const int bishop_pairs = w.bishops / 2 - b.bishops / 2;
    const int two_rooks = (w.rooks == 2) - (b.rooks == 2);
    const int two_majors = (w.rooks + w.queens > 1) - (b.rooks + b.queens > 1);
    // Only the sign counts: 1, 0 or -1, however large the lead in minor pieces is.
    const int minor_majority = (minors(w) > minors(b)) - (minors(w) < minors(b));
    // A rook gains on an open board, a knight on a closed one: both count own pawns beyond five.
    const int rook_pawns = (b.pawns - 5) * b.rooks - (w.pawns - 5) * w.rooks;
    // Fewer than five pawns turn the sign. With 8 pawns, White's two knights give 6 here and its
    // two rooks -6 above; with 3 pawns they give -4 and 4.
    const int knight_pawns = (w.pawns - 5) * w.knights - (b.pawns - 5) * b.knights;
    PhaseValues values{};
    for (int k = 0; k < 4; ++k) {
        values.l[k] = PAWN_TERM[k] * (w.pawns - b.pawns) + KNIGHT_TERM[k] * (w.knights - b.knights) +
                      BISHOP_TERM[k] * (w.bishops - b.bishops) + ROOK_TERM[k] * (w.rooks - b.rooks) +
                      QUEEN_TERM[k] * (w.queens - b.queens) + BISHOP_PAIR_TERM[k] * bishop_pairs +
                      TWO_ROOKS_TERM[k] * two_rooks + TWO_MAJORS_TERM[k] * two_majors +
                      MINOR_MAJORITY_TERM[k] * minor_majority + ROOK_OWN_PAWNS_TERM[k] * rook_pawns +
                      KNIGHT_OWN_PAWNS_TERM[k] * knight_pawns;
    }
    return values;
}

// Interpolates between the two nearest anchors, whose weights add up to the divisor. Phase 20
// takes 12 parts of the value for 24 and 4 parts of the value for 8, over 16. At 24 and 8
// neighbouring branches agree, so the balance does not jump there.
int blend_phase_values(const PhaseValues& values, int phase) {
    if (phase >= 24) return ((phase - 24) * values.l[0] + (32 - phase) * values.l[1]) / 8;
    if (phase >= 8) return ((phase - 8) * values.l[1] + (24 - phase) * values.l[2]) / 16;
    return (phase * values.l[2] + (8 - phase) * values.l[3]) / 8;
}

// C must be the side ahead. With two or more pawns the balance is trusted whole; otherwise the
// pieces of both sides decide.
template <Colour C>
int compute_draw_factor(const MaterialCounts& counts) {
    const SideMaterial& ahead = counts.side[Side<C>::us];
    const SideMaterial& defender = counts.side[Side<C>::them];
    if (ahead.pawns >= 2) return 10;
    if (ahead.pawns == 1) return draw_factor_one_pawn(ahead, defender);
    return draw_factor_no_pawn(ahead, defender);
}
// The template body is only in this source file, so both colours are instantiated here for callers
// elsewhere.
template int compute_draw_factor<WHITE>(const MaterialCounts&);
template int compute_draw_factor<BLACK>(const MaterialCounts&);

uint8_t compute_material_scale(const MaterialCounts& counts) {
    const SideMaterial& w = counts.side[WHITE];
    const SideMaterial& b = counts.side[BLACK];
    // The larger pawn count stands for both sides, because more pawns leave more winning chances.
    const int p = std::max(w.pawns, b.pawns);
    auto each = [&](int knight_count, int bishop_count, int rook_count, int queen_count) {
        return has_exactly(w, knight_count, bishop_count, rook_count, queen_count) &&
               has_exactly(b, knight_count, bishop_count, rook_count, queen_count);
    };
    // The scale is in 128ths and applies to the whole score, not to material alone. Opposite
    // bishops with 3 pawns give 48 + 12 = 60, less than half. Pure pawn endings give 192 without
    // pawns and 128 with eight, so the byte never overflows.
    int scale = 128;
    if (each(1, 0, 0, 0))
        scale = 128 + p;
    else if (each(0, 0, 0, 1))
        scale = 112 + p;
    else if (each(0, 0, 1, 0))
        scale = 96 + 2 * p;
    else if (each(0, 1, 0, 0))
        scale = bishops_on_opposite_colours(w, b) ? 48 + 4 * p : 120 + 2 * p;
    else if (each(0, 0, 0, 0))
        scale = (24 - p) * 8;
    else if (each(0, 1, 1, 0) && bishops_on_opposite_colours(w, b))
        scale = 112 + p;
    return static_cast<uint8_t>(scale);
}

uint8_t compute_material_flags(const MaterialCounts& counts) {
    const SideMaterial& w = counts.side[WHITE];
    const SideMaterial& b = counts.side[BLACK];
    uint8_t flags = ending_kind(w, b);
    if (has_pieces_bit(b, counts)) flags |= MAT_BLACK_PIECES;
    if (has_pieces_bit(w, counts)) flags |= MAT_WHITE_PIECES;
    // A lone minor piece sets the draw test with any number of pawns. It makes evaluate look at
    // the pawn entry before a lazy exit, and lets apply_endgame_corrections check for corner
    // draws.
    if (has(w, 1, 0, 0)) flags |= MAT_WHITE_DRAW_TEST;
    if (has(b, 1, 0, 0)) flags |= MAT_BLACK_DRAW_TEST;
    const bool bishop_knight_vs_bare = (has_exactly(w, 1, 1, 0, 0) && units(b) == 0) ||
                                       (has_exactly(b, 1, 1, 0, 0) && units(w) == 0);
    // A single pawn on either side cancels the flag, and with it the drive to the corner.
    if (w.pawns + b.pawns == 0 && bishop_knight_vs_bare) flags |= MAT_KBNK;
    return flags;
}

void init_material_entry(uint32_t index) {
    const MaterialCounts counts = material_counts(index);
    const int balance = blend_phase_values(compute_phase_values(counts), piece_phase(counts));
    // The factor belongs to the side ahead. A balance of 0 takes Black's, which does no harm
    // because the product stays 0.
    const int factor = balance > 0 ? compute_draw_factor_white(counts) : compute_draw_factor_black(counts);
    MaterialEntry& entry = material_table[index];
    // The division truncates toward zero, the same for both colours. White rook against black
    // knight without pawns has phase 4 and balance 262; factor 2 leaves 52.
    entry.value = static_cast<int16_t>(balance * factor / 10);
    entry.scale = compute_material_scale(counts);
    entry.flags = compute_material_flags(counts);
}

// Entries do not depend on each other, so the order of filling is free.
void init_material_table() {
    for (uint32_t index = 0; index < MATERIAL_INDEX_COUNT; ++index) init_material_entry(index);
}
