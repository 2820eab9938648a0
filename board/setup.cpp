/*
 * Rebuilds the derived state of a position from its squares, and exits with a message when a test
 * fails. setup_position expects board, white_to_move, key_count, cur_state and the record's
 * castling and ep_square to be written already; from them it makes bitboards, material, scores,
 * hash keys, rotated occupancies and king squares, then calls evaluate for the attack maps its
 * last test reads. start_new_game writes those inputs for the initial position, sets it up, then
 * empties the game tables. compact_state_stack works apart from this, shortening the record stack
 * together with its keys.
 */
#include "board/setup.h"

#include <cstring>

#include "board/hash_keys.h"
#include "board/piece_square.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"
#include "eval/positional_gain.h"
#include "search/history.h"
#include "search/trans_table.h"
#include "search/search_state.h"
#include "uci/output.h"

uint8_t position_valid;

namespace {

constexpr Bitboard FIRST_AND_LAST_RANKS = 0xFF000000000000FFULL;

// The first failing test names the reason the position is impossible.
const char* invalid_reason(const Position& pos) {
    const auto n = [&](int code) { return count_bits(pos.bitboards[code]); };
    struct Limit {
        int count, most;
        const char* reason;
    };
    // Promotion sets the piece limits: one queen plus eight pawns gives 9, two rooks plus eight
    // gives 10, and a bishop of one square colour starts alone, so 9 of each but 10 together.
    const Limit limits[] = {
        {n(QUEEN), 9, "donna bianca > 9"},
        {n(BLACK_QUEEN), 9, "donna nera > 9"},
        {n(ROOK), 10, "torre bianco > 10"},
        {n(BLACK_ROOK), 10, "torre nero > 10"},
        {n(LIGHT_BISHOP), 9, "chiaro bianco > 9"},
        {n(BLACK_LIGHT_BISHOP), 9, "chiaro nero > 9"},
        {n(DARK_BISHOP), 9, "scuro bianco > 9"},
        {n(BLACK_DARK_BISHOP), 9, "scuro nero > 9"},
        {n(LIGHT_BISHOP) + n(DARK_BISHOP), 10, "alfiere bianco > 10"},
        {n(BLACK_LIGHT_BISHOP) + n(BLACK_DARK_BISHOP), 10, "alfiere nero > 10"},
        {n(KNIGHT), 10, "cavallo bianco > 10"},
        {n(BLACK_KNIGHT), 10, "cavallo nero > 10"},
        {n(PAWN), 8, "pedone bianco > 8"},
        {n(BLACK_PAWN), 8, "pedone nero > 8"},
        {n(ALL_WHITE), 16, "pezzo bianco > 16"},
        {n(ALL_BLACK), 16, "pezzo nero > 16"},
    };
    // The king squares are later taken from these bitboards, which needs exactly one king in each.
    if (n(KING) != 1) return "re bianco != 1";
    if (n(BLACK_KING) != 1) return "re nero != 1";
    for (const Limit& l : limits)
        if (l.count > l.most) return l.reason;
    if ((pos.bitboards[PAWN] | pos.bitboards[BLACK_PAWN]) & FIRST_AND_LAST_RANKS)
        return "pedone traversa prima o ottava";
    return nullptr;
}

// More pieces of a kind than the material index can count.
bool exceeds_material_index(const Position& pos) {
    const auto n = [&](int code) { return count_bits(pos.bitboards[code]); };
    for (int side = 0; side <= 8; side += 8) {
        // Such a position, with a second queen for example, is still accepted; it only gets its
        // material marked with MATERIAL_INVALID.
        if (n(QUEEN + side) > 1 || n(ROOK + side) > 2 || n(LIGHT_BISHOP + side) > 1 || n(DARK_BISHOP + side) > 1 ||
            n(KNIGHT + side) > 2)
            return true;
    }
    return false;
}

// Tests only the rights that are set, so a king and rook at home without a right pass.
bool castling_consistent(const Position& pos, uint8_t castling) {
    const uint8_t* b = pos.board;
    if ((castling & CASTLE_WHITE_SHORT) && !(b[E1] == KING && b[H1] == ROOK)) return false;
    if ((castling & CASTLE_WHITE_LONG) && !(b[E1] == KING && b[A1] == ROOK)) return false;
    if ((castling & CASTLE_BLACK_SHORT) && !(b[E8] == BLACK_KING && b[H8] == BLACK_ROOK)) return false;
    if ((castling & CASTLE_BLACK_LONG) && !(b[E8] == BLACK_KING && b[A8] == BLACK_ROOK)) return false;
    return true;
}

[[noreturn]] void impossible(const char* reason) { exit_with_error("errore posizionale: %s\n", reason); }

// Entry 0 is a1, so white's first rank is the top row here and c1 holds the dark bishop.
constexpr uint8_t INITIAL_BOARD[64] = {
    ROOK,       KNIGHT,     DARK_BISHOP,        QUEEN,       KING,       LIGHT_BISHOP,      KNIGHT,     ROOK,
    PAWN,       PAWN,       PAWN,               PAWN,        PAWN,       PAWN,              PAWN,       PAWN,
    0,          0,          0,                  0,           0,          0,                 0,          0,
    0,          0,          0,                  0,           0,          0,                 0,          0,
    0,          0,          0,                  0,           0,          0,                 0,          0,
    0,          0,          0,                  0,           0,          0,                 0,          0,
    BLACK_PAWN, BLACK_PAWN, BLACK_PAWN,         BLACK_PAWN,  BLACK_PAWN, BLACK_PAWN,        BLACK_PAWN, BLACK_PAWN,
    BLACK_ROOK, BLACK_KNIGHT, BLACK_LIGHT_BISHOP, BLACK_QUEEN, BLACK_KING, BLACK_DARK_BISHOP, BLACK_KNIGHT, BLACK_ROOK,
};

}  // namespace

void setup_position(Position& pos) {
    position_valid = 0;
    PlyState* s = pos.cur_state;
    // The loop below only adds to these, so leftovers from an earlier position would mix in.
    std::memset(pos.bitboards, 0, sizeof pos.bitboards);
    s->key = 0;
    s->pawn_key = 0;
    s->material = 0;
    s->psq = 0;

    for (int sq = 0; sq < 64; ++sq) {
        const int code = pos.board[sq];
        if (!code) continue;
        s->psq += piece_square[code][sq];
        s->key ^= zobrist_piece[code][sq];
        if (code == PAWN || code == BLACK_PAWN) s->pawn_key ^= zobrist_piece[code][sq];
        s->material += MATERIAL_WEIGHTS[code];
        pos.bitboards[code] |= square_bit[sq];
    }
    for (int code = PAWN; code <= QUEEN; ++code) {
        pos.bitboards[ALL_WHITE] |= pos.bitboards[code];
        pos.bitboards[ALL_BLACK] |= pos.bitboards[code + BLACK_OFFSET];
    }
    pos.occupied = pos.bitboards[ALL_WHITE] | pos.bitboards[ALL_BLACK];
    // Set after the sum is complete, since adding weights to a flagged value could disturb the
    // flag.
    if (exceeds_material_index(pos)) s->material |= MATERIAL_INVALID;

    if (const char* reason = invalid_reason(pos)) impossible(reason);

    // Slider lookups read these rotated copies, so they must be in place before evaluate runs.
    pos.occupied_by_file = pos.occupied_diag_a = pos.occupied_diag_b = 0;
    FOR_EACH_SQUARE(sq, pos.occupied) {
        pos.occupied_by_file |= file_major_bit[sq];
        pos.occupied_diag_a |= diag_a_bit[sq];
        pos.occupied_diag_b |= diag_b_bit[sq];
    }
    pos.white_king_sq = static_cast<uint8_t>(lowest_square(pos.bitboards[KING]));
    pos.black_king_sq = static_cast<uint8_t>(lowest_square(pos.bitboards[BLACK_KING]));

    if (!castling_consistent(pos, s->castling)) impossible("arrocco illegale");

    s->key ^= zobrist_castling[s->castling];
    // Only the file enters the key: e3 is square 20, and 20 & 7 = 4.
    if (s->ep_square) s->key ^= zobrist_ep[s->ep_square & 7];
    s->pawn_key ^= zobrist_castling[s->castling] ^ zobrist_piece[KING][pos.white_king_sq] ^
                   zobrist_piece[BLACK_KING][pos.black_king_sq] ^ PAWN_KEY_CONSTANT;
    if (pos.white_to_move) s->key ^= zobrist_side;
    // Written once the key is final; key_count is the index of the current position's slot and is
    // not advanced here.
    pos.key_stack[pos.key_count] = s->key;

    // Its value is not used: it fills the attack maps, checkers and x-ray sets every reader needs.
    evaluate(pos, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    // If the side to move could take the king, the other side's last move left it in check.
    if (pos.white_to_move && (s->white_attacks & pos.bitboards[BLACK_KING])) impossible("bianco cattura re");
    if (!pos.white_to_move && (s->black_attacks & pos.bitboards[KING])) impossible("nero catture re");

    position_valid = 1;
}

void clear_game_tables() {
    clear_trans_tables();
    clear_eval_cache();
    reset_history();
    clear_positional_gain();
    clear_pawn_hash();
}

void start_new_game(Position& pos) {
    std::memset(pos.board, 0, sizeof pos.board);
    std::memset(static_cast<void*>(pos.state_stack), 0, 256 * sizeof(PlyState));
    pos.white_to_move = 1;
    pos.cur_state = pos.state_stack;
    pos.ply = 0;
    PlyState* s = pos.cur_state;
    s->castling = CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG | CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG;
    s->ep_square = 0;
    s->rev_plies = 0;

    prev_depth = 1000;
    shortcut_allowed = 0;
    new_game_flag = 1;

    std::memcpy(pos.board, INITIAL_BOARD, sizeof pos.board);
    pos.key_count = 0;
    setup_position(pos);
    // Comes after setup_position so that anything its evaluate call cached is dropped too.
    clear_game_tables();
}

// keep must be at least 1. With the current record at index 300 and keep 100, first is 201:
// records 201 to 300 move to 0 to 99, and both cur_state and key_count end at 99.
void compact_state_stack(Position& pos, int keep) {
    const int current = static_cast<int>(pos.cur_state - pos.state_stack);
    if (keep > current + 1) keep = current + 1;
    const int first = current + 1 - keep;
    if (first > 0) {
        // Source and destination overlap when keep is larger than first, which memmove allows and
        // memcpy does not.
        std::memmove(static_cast<void*>(pos.state_stack), pos.state_stack + first, keep * sizeof(PlyState));
        pos.cur_state = pos.state_stack + keep - 1;
    }
    pos.key_count = keep - 1;
    for (int i = 0; i < keep; ++i) pos.key_stack[i] = pos.state_stack[i].key;
}
