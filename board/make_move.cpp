/*
 * Plays moves on a Position and takes them back. make_move opens a new PlyState after the current
 * one and updates keys, scores and castling rights there, while the board, bitboards and four
 * occupancy layouts change in place. unmake_move repairs only those shared parts, because stepping
 * cur_state back brings the earlier keys and scores into force again. Moves must therefore be
 * taken back in reverse order, with the same colour and move word. Neither function checks that a
 * move is legal.
 */
#include "board/make_move.h"

#include <cstring>

#include "board/hash_keys.h"
#include "board/piece_square.h"
#include "board/tables.h"
#include "search/poll.h"

// Castling rights kept when a move starts or ends on a square.
const uint64_t CASTLING_MASK[64] = {
    13, 15, 15, 15, 12, 15, 15, 14,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    7,  15, 15, 15, 3,  15, 15, 11,  //
};

// Squares beside a double push's destination, by its file: [0] white pushes, [1] black pushes.
const uint64_t EP_CAPTURER_MASK[2][8] = {
    {0x02000000ULL, 0x05000000ULL, 0x0A000000ULL, 0x14000000ULL, 0x28000000ULL, 0x50000000ULL, 0xA0000000ULL,
     0x40000000ULL},
    {0x0200000000ULL, 0x0500000000ULL, 0x0A00000000ULL, 0x1400000000ULL, 0x2800000000ULL, 0x5000000000ULL,
     0xA000000000ULL, 0x4000000000ULL},
};

// Piece created by a promotion, by move kind (+ 8 for black).
const uint8_t PROMOTION_PIECE[16] = {0, 0, 0, 0, KNIGHT,       LIGHT_BISHOP,       ROOK,       QUEEN,
                                     0, 0, 0, 0, BLACK_KNIGHT, BLACK_LIGHT_BISHOP, BLACK_ROOK, BLACK_QUEEN};

alignas(64) uint64_t make_poll_counter;

namespace {

// The rook's move of each castling, with the union of its two squares in every layout.
struct CastleRookMove {
    int king_to, rook_from, rook_to;
    Bitboard occupied, by_file, diag_a, diag_b;
};
constexpr CastleRookMove CASTLE_ROOK_MOVES[4] = {
    {G1, H1, F1, 0xA0ULL, 0x8000800000000000ULL, 0x800100000ULL, 0x9ULL},
    {C1, A1, D1, 0x9ULL, 0x80000080ULL, 0x201ULL, 0x10000400ULL},
    {G8, H8, F8, 0xA000000000000000ULL, 0x100010000000000ULL, 0x8400000000000000ULL, 0x1000800000000ULL},
    {C8, A8, D8, 0x900000000000000ULL, 0x1000001ULL, 0x2000010000000ULL, 0x8200000000000000ULL},
};

// Tells short from long castling by the king's destination alone. Any other square gives nullptr,
// on which both callers leave the rook where it is.
template <Colour C> const CastleRookMove* castle_rook_move(int to) {
    const int first = C == WHITE ? 0 : 2;
    if (CASTLE_ROOK_MOVES[first].king_to == to) return &CASTLE_ROOK_MOVES[first];
    if (CASTLE_ROOK_MOVES[first + 1].king_to == to) return &CASTLE_ROOK_MOVES[first + 1];
    return nullptr;
}

// XOR undoes itself, so the same call serves castling and taking it back, provided exactly one of
// the two squares holds the rook. For white's short side 0xA0 is bits 5 and 7: H1 is cleared and
// F1 set, or the reverse.
inline void toggle_rook(Position& pos, const CastleRookMove& r, int own_all, int rook) {
    pos.bitboards[own_all] ^= r.occupied;
    pos.bitboards[rook] ^= r.occupied;
    pos.occupied ^= r.occupied;
    pos.occupied_by_file ^= r.by_file;
    pos.occupied_diag_a ^= r.diag_a;
    pos.occupied_diag_b ^= r.diag_b;
}

inline void set_occupancy(Position& pos, int sq) {
    pos.occupied |= square_bit[sq];
    pos.occupied_by_file |= file_major_bit[sq];
    pos.occupied_diag_a |= diag_a_bit[sq];
    pos.occupied_diag_b |= diag_b_bit[sq];
}

inline void clear_occupancy(Position& pos, int sq) {
    pos.occupied &= not_square_bit[sq];
    pos.occupied_by_file &= not_file_major_bit[sq];
    pos.occupied_diag_a &= not_diag_a_bit[sq];
    pos.occupied_diag_b &= not_diag_b_bit[sq];
}

}  // namespace

// Writes score and key into cur_state, so make_move must have advanced to the new record first.
// uncastle_rook leaves both alone, since that record is about to be dropped.
template <Colour C> void castle_rook(Position& pos, int to) {
    using S = Side<C>;
    const CastleRookMove* r = castle_rook_move<C>(to);
    if (!r) return;
    toggle_rook(pos, *r, S::own_all, S::rook);
    PlyState* s = pos.cur_state;
    s->psq += piece_square[S::rook][r->rook_to] - piece_square[S::rook][r->rook_from];
    s->key ^= zobrist_piece[S::rook][r->rook_from] ^ zobrist_piece[S::rook][r->rook_to];
    pos.board[r->rook_from] = EMPTY;
    pos.board[r->rook_to] = S::rook;
}

template <Colour C> void uncastle_rook(Position& pos, int to) {
    using S = Side<C>;
    const CastleRookMove* r = castle_rook_move<C>(to);
    if (!r) return;
    toggle_rook(pos, *r, S::own_all, S::rook);
    pos.board[r->rook_from] = S::rook;
    pos.board[r->rook_to] = EMPTY;
}

template <Colour C> void make_move(Position& pos, uint32_t m) {
    using S = Side<C>;
    count_node(pos);
    // Only white moves on the main thread's records drive the poll; it may leave the
    // search before the position is touched.
    if (C == WHITE && pos.thread_index == 0 && (++make_poll_counter & 0xFFF) == 0) check_time_and_input(pos, 0);

    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    const int piece = pos.board[from];

    PlyState* s = pos.cur_state + 1;
    // Only the leading PLY_INHERITED_BYTES carry over; whatever lies beyond them in the new record
    // is not set by this copy.
    std::memcpy(s, pos.cur_state, PLY_INHERITED_BYTES);
    pos.cur_state = s;
    s->rev_plies += 1;
    s->move = static_cast<Move>(m);

    // The mask of the destination matters too: a rook captured at home loses its side the right.
    // With all rights (15), a rook going from H1 to H8 leaves 15 & 14 & 11 = 10. The lost bits, 5,
    // index the key directly because combined castling keys are the XOR of their single ones, and
    // key 0 is 0 when nothing changes.
    const uint8_t castling = s->castling & CASTLING_MASK[from] & CASTLING_MASK[to];
    s->key ^= zobrist_castling[s->castling ^ castling];
    s->pawn_key ^= zobrist_castling[s->castling ^ castling];
    s->castling = castling;

    // An en-passant chance lasts one move, so its key comes out before this move may set a new
    // one. Square 0 stands for none.
    if (s->ep_square) {
        s->key ^= zobrist_ep[s->ep_square & 7];
        s->ep_square = 0;
    }

    pos.board[from] = EMPTY;
    pos.bitboards[S::own_all] &= not_square_bit[from];
    pos.bitboards[piece] &= not_square_bit[from];
    clear_occupancy(pos, from);

    s->psq += piece_square[piece][to] - piece_square[piece][from];
    // Must be read before the mover is written to this square; unmake_move puts it back from here.
    // En passant leaves it EMPTY, as the victim stands elsewhere.
    s->captured = pos.board[to];
    const uint64_t step_key = zobrist_piece[piece][from] ^ zobrist_piece[piece][to];
    s->key ^= step_key;
    // The pawn key covers pawns, kings and castling rights, so moves of other pieces leave it
    // alone unless they cost a right.
    if (piece == S::pawn || piece == S::king) s->pawn_key ^= step_key;

    pos.white_to_move ^= 1;
    pos.ply += 1;
    s->key ^= zobrist_side;

    if (piece == S::king) {
        if (C == WHITE)
            pos.white_king_sq = static_cast<uint8_t>(to);
        else
            pos.black_king_sq = static_cast<uint8_t>(to);
    }

    if (const int victim = s->captured) {
        pos.bitboards[S::enemy_all] &= not_square_bit[to];
        pos.bitboards[victim] &= not_square_bit[to];
        s->material -= MATERIAL_WEIGHTS[victim];
        s->psq -= piece_square[victim][to];
        if (victim == S::enemy_pawn) s->pawn_key ^= zobrist_piece[victim][to];
        s->key ^= zobrist_piece[victim][to];
        s->rev_plies = 0;
    } else {
        // Needed only without a capture: a victim's square is already occupied in all four layouts
        // and stays so.
        set_occupancy(pos, to);
        if (kind == MOVE_CASTLE) {
            s->rev_plies = 0;
            castle_rook<C>(pos, to);
        }
    }

    pos.board[to] = static_cast<uint8_t>(piece);
    pos.bitboards[S::own_all] |= square_bit[to];
    pos.bitboards[piece] |= square_bit[to];

    if (piece == S::pawn) {
        s->rev_plies = 0;
        if (kind == MOVE_EN_PASSANT) {
            // Flipping bit 3 moves one rank toward the capturer's side: white taking on D6 (43)
            // removes the pawn on D5 (35), black taking on D3 (19) the one on D4 (27).
            const int taken = to ^ 8;  // the pawn that passed over the en-passant square
            pos.bitboards[S::enemy_all] &= not_square_bit[taken];
            pos.bitboards[S::enemy_pawn] &= not_square_bit[taken];
            clear_occupancy(pos, taken);
            s->material -= MATERIAL_WEIGHTS[S::enemy_pawn];
            s->psq -= piece_square[S::enemy_pawn][taken];
            s->key ^= zobrist_piece[S::enemy_pawn][taken];
            s->pawn_key ^= zobrist_piece[S::enemy_pawn][taken];
            pos.board[taken] = EMPTY;
        } else if (is_promotion(m)) {
            int code = PROMOTION_PIECE[kind + S::code_offset];
            // The promotion table knows only light bishops, so the square's colour decides the
            // final code.
            if (code == S::light_bishop && (DARK_SQUARES & square_bit[to])) code = S::dark_bishop;
            pos.board[to] = static_cast<uint8_t>(code);
            // A second piece of a kind may not fit the material index: the evaluation recounts.
            if (pos.bitboards[code]) s->material |= MATERIAL_INVALID;
            pos.bitboards[S::pawn] &= not_square_bit[to];
            pos.bitboards[code] |= square_bit[to];
            s->material += MATERIAL_WEIGHTS[code] - MATERIAL_WEIGHTS[S::pawn];
            s->psq += piece_square[code][to] - piece_square[S::pawn][to];
            s->key ^= zobrist_piece[code][to] ^ zobrist_piece[S::pawn][to];
            s->pawn_key ^= zobrist_piece[S::pawn][to];
        } else if ((to ^ from) == 16 &&
                   (EP_CAPTURER_MASK[S::ep_capturer_half][to & 7] & pos.bitboards[S::enemy_pawn])) {
            // Set only when an enemy pawn stands beside the destination, so a double push nobody
            // can answer en passant gets no extra key. For E2 to E4, 12 ^ 28 = 16, the mask
            // 0x28000000 covers D4 and F4, and the square is (12 + 28) / 2 = 20, E3.
            s->ep_square = static_cast<uint8_t>((from + to) / 2);
            s->key ^= zobrist_ep[s->ep_square & 7];
        }
    }

    pos.key_count += 1;
    pos.key_stack[pos.key_count] = s->key;
}

// Expects m to be the last move made. The piece is read from its destination and the victim from
// the current record, so that record must stay current until the end.
template <Colour C> void unmake_move(Position& pos, uint32_t m) {
    using S = Side<C>;
    const int from = move_from(m), to = move_to(m), kind = move_kind(m);
    const PlyState* s = pos.cur_state;

    pos.white_to_move ^= 1;
    pos.ply -= 1;

    int piece = pos.board[to];
    // The promoted piece leaves its own bitboard here; from then on the code handles a pawn, which
    // is what returns to the start square.
    if (is_promotion(m)) {
        pos.bitboards[piece] &= not_square_bit[to];
        piece = S::pawn;
    }
    pos.board[from] = static_cast<uint8_t>(piece);
    pos.board[to] = s->captured;
    if (piece == S::king) {
        if (C == WHITE)
            pos.white_king_sq = static_cast<uint8_t>(from);
        else
            pos.black_king_sq = static_cast<uint8_t>(from);
    }

    pos.bitboards[S::own_all] |= square_bit[from];
    pos.bitboards[piece] |= square_bit[from];
    set_occupancy(pos, from);
    pos.bitboards[S::own_all] &= not_square_bit[to];
    pos.bitboards[piece] &= not_square_bit[to];

    if (s->captured) {
        pos.bitboards[S::enemy_all] |= square_bit[to];
        pos.bitboards[s->captured] |= square_bit[to];
    } else {
        // After a capture the restored victim still occupies this square, so its occupancy bits
        // must remain.
        clear_occupancy(pos, to);
        if (kind == MOVE_CASTLE) {
            uncastle_rook<C>(pos, to);
        } else if (kind == MOVE_EN_PASSANT) {
            const int taken = to ^ 8;
            pos.board[taken] = S::enemy_pawn;
            pos.bitboards[S::enemy_all] |= square_bit[taken];
            pos.bitboards[S::enemy_pawn] |= square_bit[taken];
            set_occupancy(pos, taken);
        }
    }

    // Keys, scores, rights and the en-passant square need no undoing, since make_move wrote them
    // only to the record left here. The node count is not taken back.
    pos.cur_state -= 1;
    pos.key_count -= 1;
}

// The header only declares these templates, so both colours are instantiated here for other source
// files to link against.
template void make_move<WHITE>(Position&, uint32_t);
template void make_move<BLACK>(Position&, uint32_t);
template void unmake_move<WHITE>(Position&, uint32_t);
template void unmake_move<BLACK>(Position&, uint32_t);
template void castle_rook<WHITE>(Position&, int);
template void castle_rook<BLACK>(Position&, int);
template void uncastle_rook<WHITE>(Position&, int);
template void uncastle_rook<BLACK>(Position&, int);
