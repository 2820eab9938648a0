#include "board/see.h"

#include "board/gen_common.h"

const int32_t SEE_VALUE[16] = {0, 100, 325, 12345678, 325, 325, 500, 975, 0, 100, 325, 12345678, 325, 325, 500, 975};

namespace {

constexpr int ANSWERING_KING_VALUE = 12345;  // the side that answers the move
constexpr int MOVING_KING_VALUE = 23456;     // the side that made the move
constexpr int MOVING_KING_THRESHOLD = 6174;

// The exchange as it unfolds on one square, seen with the occupancy before the move.
struct Exchange {
    Bitboard attackers;
    Bitboard unseen;
    Bitboard usable;  // pieces allowed to capture: all but enemy pieces pinned off the line
};

// Sliders of the line's kind that the attacks from sq along that line reach.
inline Bitboard sliders_behind(const Position& pos, int sq, int kind, Bitboard diagonal, Bitboard straight) {
    const Bitboard sliders = kind <= LINE_DIAG_B ? diagonal : straight;
    return line_kind_attacks(pos, kind, sq) & sliders;
}

// Takes the least valuable attacker of one colour from the set and returns its value, with the
// sliders it uncovers joining the set; 0 when only the king attacks, -1 when nothing does.
template <Colour C> int take_least_valuable(const Position& pos, Exchange& x, int target) {
    using S = Side<C>;
    const Bitboard diagonal = (pos.bitboards[S::light_bishop] | pos.bitboards[S::dark_bishop] |
                               pos.bitboards[S::queen] | pos.bitboards[S::enemy_light_bishop] |
                               pos.bitboards[S::enemy_dark_bishop] | pos.bitboards[S::enemy_queen]) &
                              x.usable;
    const Bitboard straight = (pos.bitboards[S::rook] | pos.bitboards[S::queen] | pos.bitboards[S::enemy_rook] |
                               pos.bitboards[S::enemy_queen]) &
                              x.usable;
    struct Kind {
        Bitboard pieces;
        int value;
        bool slider;
    };
    const Kind kinds[5] = {
        {pos.bitboards[S::pawn], 100, false},
        {pos.bitboards[S::knight], 325, false},
        {pos.bitboards[S::light_bishop] | pos.bitboards[S::dark_bishop], 325, true},
        {pos.bitboards[S::rook], 500, true},
        {pos.bitboards[S::queen], 975, true},
    };
    for (const Kind& k : kinds) {
        const Bitboard found = k.pieces & x.attackers;
        if (!found) continue;
        const int sq = lowest_square(found);
        x.attackers &= ~square_bit[sq];
        if (k.slider)
            x.attackers |= sliders_behind(pos, sq, line_direction[sq][target], diagonal, straight) & x.unseen;
        return k.value;
    }
    return (pos.bitboards[S::king] & x.attackers) ? 0 : -1;
}

}  // namespace

template <Colour C> bool passes_see(Position& pos, uint32_t m) {
    using S = Side<C>;
    using E = Side<S::them>;
    PlyState* s = pos.cur_state;
    const int from = move_from(m), to = move_to(m);
    const int enemy_king = S::enemy_king_sq(pos);

    // Enemy pieces pinned by our sliders may not recapture off their pin line, unless the
    // pinning slider is the piece that moves.
    Bitboard usable = ~0ULL;
    const uint8_t* source = S::own_xray_source(pos);
    FOR_EACH_SQUARE(p, S::own_xray(*s) & enemy_pieces<C>(pos)) {
        if (source[p] != from && line_direction[p][enemy_king] != line_direction[to][p]) usable &= ~square_bit[p];
    }

    const int d = SEE_VALUE[pos.board[from]] - SEE_VALUE[pos.board[to]];
    const Bitboard enemy_pawns = pos.bitboards[S::enemy_pawn] & usable;
    const Bitboard own_pawns = pos.bitboards[S::pawn];
    if (d > 100 && (pawn_attackers_of<S::them>(to) & enemy_pawns)) return false;

    Bitboard attackers = knight_attacks[to] & ((pos.bitboards[S::enemy_knight] & usable) | pos.bitboards[S::knight]);
    if (d > 325 && (attackers & pos.bitboards[S::enemy_knight])) return false;

    const Bitboard own_diagonal = own_bishops<C>(pos) | pos.bitboards[S::queen];
    const Bitboard enemy_diagonal =
        (pos.bitboards[S::enemy_light_bishop] | pos.bitboards[S::enemy_dark_bishop] | pos.bitboards[S::enemy_queen]) &
        usable;
    attackers |= bishop_attacks(pos, to) & (own_diagonal | enemy_diagonal);
    if (d > 325 && (attackers & (pos.bitboards[S::enemy_light_bishop] | pos.bitboards[S::enemy_dark_bishop])))
        return false;

    const Bitboard own_straight = pos.bitboards[S::rook] | pos.bitboards[S::queen];
    const Bitboard enemy_straight = (pos.bitboards[S::enemy_rook] | pos.bitboards[S::enemy_queen]) & usable;
    attackers |= rook_attacks(pos, to) & (own_straight | enemy_straight);
    attackers |= king_attacks[to] & (pos.bitboards[S::king] | pos.bitboards[S::enemy_king]);
    attackers |= (pawn_attackers_of<S::them>(to) & enemy_pawns) | (pawn_attackers_of<C>(to) & own_pawns);
    const Bitboard move_squares = square_bit[from] | square_bit[to];
    attackers &= ~move_squares;

    // Sliders behind the moving piece on its line join at once.
    if (const int kind = line_direction[from][to]; kind != NO_LINE) {
        attackers |= sliders_behind(pos, from, kind, own_diagonal | enemy_diagonal, own_straight | enemy_straight) &
                     ~move_squares;
    }

    Exchange x{attackers, ~move_squares, usable};
    int balance = SEE_VALUE[pos.board[to]] - SEE_VALUE[pos.board[from]];
    for (;;) {
        x.unseen &= ~x.attackers;
        int value = take_least_valuable<E::us>(pos, x, to);
        if (value < 0) return true;
        balance += value ? value : ANSWERING_KING_VALUE;
        if (balance < -SEE_MARGIN) return false;

        value = take_least_valuable<C>(pos, x, to);
        if (value < 0) return false;
        if (value == 0) {
            if (balance > MOVING_KING_THRESHOLD) return true;
            value = MOVING_KING_VALUE;
        }
        balance -= value;
        if (balance >= -SEE_MARGIN) return true;
    }
}

template bool passes_see<WHITE>(Position&, uint32_t);
template bool passes_see<BLACK>(Position&, uint32_t);
