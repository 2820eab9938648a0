#include "eval/kpk_bitbase.h"

uint8_t KPK_BITBASE[2 * KPK_HALF_SIZE];

namespace {

constexpr Bitboard PAWN_SQUARES = 0x00FFFFFFFFFFFF00ULL;  // second to seventh rank
constexpr Bitboard SECOND_RANK = 0x000000000000FF00ULL;
constexpr Bitboard SEVENTH_RANK = 0x00FF000000000000ULL;

// Built here so that the table owes nothing to the order of the other start-up tables.
Bitboard king_steps[64];

// Pawn squares won by the pawn's side, by [strong king][weak king], for each side to move.
Bitboard won_strong_to_move[64][64];
Bitboard won_weak_to_move[64][64];

Bitboard bit(int sq) { return Bitboard{1} << sq; }

// Squares from which a white pawn attacks sq.
Bitboard pawn_attackers_of(int sq) {
    Bitboard from = 0;
    if (sq >= 9 && file_of(sq) > 0) from |= bit(sq - 9);
    if (sq >= 7 && file_of(sq) < 7) from |= bit(sq - 7);
    return from;
}

bool kings_apart(int strong, int weak) { return strong != weak && !(king_steps[strong] & bit(weak)); }

// Pawn squares of a legal position with the weak side to move.
Bitboard legal_pawns(int strong, int weak) {
    return kings_apart(strong, weak) ? PAWN_SQUARES & ~bit(strong) & ~bit(weak) : 0;
}

// The pawn's side to move may not have the weak king in check from the pawn.
Bitboard legal_pawns_strong_to_move(int strong, int weak) {
    return legal_pawns(strong, weak) & ~pawn_attackers_of(weak);
}

// Seventh-rank pawns that promote where the weak king cannot take the new piece.
Bitboard promotion_wins(int strong, int weak) {
    Bitboard wins = 0;
    FOR_EACH_SQUARE(pawn, legal_pawns_strong_to_move(strong, weak) & SEVENTH_RANK) {
        const int queen_sq = pawn + 8;
        if (queen_sq == strong || queen_sq == weak) continue;
        if (!(king_steps[weak] & bit(queen_sq)) || (king_steps[strong] & bit(queen_sq))) wins |= bit(pawn);
    }
    return wins;
}

// Weak side to move: lost when the king has a legal step and every one of them reaches a won
// position; a pawn next to it that the strong king does not guard is taken, a draw.
Bitboard weak_side_losses(int strong, int weak) {
    const Bitboard steps = king_steps[weak] & ~king_steps[strong];
    Bitboard can_step = 0, all_lost = ~Bitboard{0};
    FOR_EACH_SQUARE(to, steps) {
        // a step onto the pawn is its capture, decided below
        const Bitboard step_allowed = ~(pawn_attackers_of(to) | bit(to));
        can_step |= step_allowed;
        all_lost &= ~step_allowed | won_strong_to_move[strong][to];
    }
    return legal_pawns(strong, weak) & ~steps & can_step & all_lost;
}

// Pawn's side to move: won when one king step or pawn push reaches a won position; the push
// from the seventh rank is the promotion, already decided.
Bitboard strong_side_wins(int strong, int weak) {
    Bitboard wins = 0;
    FOR_EACH_SQUARE(to, king_steps[strong] & ~king_steps[weak]) wins |= won_weak_to_move[to][weak];
    const Bitboard after_push = won_weak_to_move[strong][weak];
    const Bitboard kings = bit(strong) | bit(weak);
    wins |= after_push >> 8;
    wins |= (after_push >> 16) & ~(kings >> 8) & SECOND_RANK;
    return wins & legal_pawns_strong_to_move(strong, weak);
}

void init_king_steps() {
    for (int sq = 0; sq < 64; ++sq) {
        Bitboard steps = 0;
        for (int rank = rank_of(sq) - 1; rank <= rank_of(sq) + 1; ++rank)
            for (int file = file_of(sq) - 1; file <= file_of(sq) + 1; ++file)
                if (rank >= 0 && rank < 8 && file >= 0 && file < 8) steps |= bit(rank * 8 + file);
        king_steps[sq] = steps & ~bit(sq);
    }
}

}  // namespace

void init_kpk_bitbase() {
    init_king_steps();
    for (int strong = 0; strong < 64; ++strong)
        for (int weak = 0; weak < 64; ++weak) {
            won_strong_to_move[strong][weak] = promotion_wins(strong, weak);
            won_weak_to_move[strong][weak] = 0;
        }

    // Wins only ever grow; what is still undecided when a sweep changes nothing is a draw.
    for (bool changed = true; changed;) {
        changed = false;
        for (int strong = 0; strong < 64; ++strong)
            for (int weak = 0; weak < 64; ++weak) {
                if (!kings_apart(strong, weak)) continue;
                const Bitboard losses = won_weak_to_move[strong][weak] | weak_side_losses(strong, weak);
                changed |= losses != won_weak_to_move[strong][weak];
                won_weak_to_move[strong][weak] = losses;
            }
        for (int strong = 0; strong < 64; ++strong)
            for (int weak = 0; weak < 64; ++weak) {
                if (!kings_apart(strong, weak)) continue;
                const Bitboard wins = won_strong_to_move[strong][weak] | strong_side_wins(strong, weak);
                changed |= wins != won_strong_to_move[strong][weak];
                won_strong_to_move[strong][weak] = wins;
            }
    }

    for (int strong = 0; strong < 64; ++strong)
        for (int weak = 0; weak < 64; ++weak)
            for (int rank = 1; rank <= 6; ++rank) {
                const int byte = (strong * 64 + weak) * 6 + rank - 1;
                KPK_BITBASE[byte] = static_cast<uint8_t>(won_strong_to_move[strong][weak] >> (8 * rank));
                KPK_BITBASE[KPK_HALF_SIZE + byte] = static_cast<uint8_t>(won_weak_to_move[strong][weak] >> (8 * rank));
            }
}
