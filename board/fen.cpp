/*
 * Sets up a position from text and plays a list of moves on it. handle_position picks the starting
 * position, a FEN or the current position; parse_fen reads the fields in order and passes the
 * filled board and first record to setup_position. apply_move_list then plays each word through
 * play_listed_move, which accepts a move only if the generators produce it and it does not leave
 * the own king attacked. Bad input goes to the error exits rather than back to the caller.
 */
#include "board/fen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/attack_info.h"
#include "board/colour.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "board/tables.h"
#include "eval/positional_gain.h"
#include "search/search_state.h"
#include "uci/output.h"
#include "uci/text.h"

const char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

namespace {

constexpr size_t FEN_FIELD_SIZE = 1024;  // a field keeps at most 1023 characters
constexpr size_t MOVE_TEXT_SIZE = 256;   // a move text keeps at most 255 characters
// Records kept free above a position set up by a move list, for perft and the search.
constexpr int STATE_HEADROOM = 128;

// The next field of a FEN, or false when the FEN has ended (end of text or "moves").
bool next_fen_field(const char*& text, char* field) {
    char word[FEN_FIELD_SIZE];
    const char* after = read_word(text, word, sizeof word);
    field[0] = '\0';
    // Returns without moving text on, so a FEN cut short before "moves" leaves that word for
    // handle_position to find.
    if (!after || std::strcmp(word, "moves") == 0) return false;
    // Copies the whole buffer, so field must have room for FEN_FIELD_SIZE bytes.
    std::memcpy(field, word, sizeof word);
    text = after;
    return true;
}

// The place in the table is the rights value itself: K adds 1, Q 2, k 4 and q 8, so "Kq" is 9. The
// match is exact, so another order such as "QK", or a missing field, is an error.
uint8_t parse_castling(const char* field) {
    static const char* const TEXTS[16] = {"-",   "K",   "Q",   "KQ",  "k",    "Kk",  "Qk", "KQk",
                                          "q",   "Kq",  "Qq",  "KQq", "kq",   "Kkq", "Qkq", "KQkq"};
    for (int rights = 0; rights < 16; ++rights)
        if (std::strcmp(field, TEXTS[rights]) == 0) return static_cast<uint8_t>(rights);
    exit_with_fen_error("FEN oo %s\n", field);
}

// An en-passant square is kept only behind an enemy pawn that has just double-pushed, and
// only when a pawn of the side to move can capture onto it.
bool ep_square_playable(const Position& pos, int sq) {
    const bool white = pos.white_to_move != 0;
    if (rank_of(sq) != (white ? 5 : 2)) return false;
    // With White to move and e6 (44), the pushed pawn must be on e5 (36) and its origin e7 (52)
    // empty. Capturers stand on d5 (35) or f5 (37).
    const int pushed = white ? sq - 8 : sq + 8, origin = white ? sq + 8 : sq - 8;
    const int own_pawn = white ? PAWN : BLACK_PAWN, enemy_pawn = white ? BLACK_PAWN : PAWN;
    if (pos.board[sq] != EMPTY || pos.board[origin] != EMPTY || pos.board[pushed] != enemy_pawn) return false;
    const int toward_a = white ? sq - 9 : sq + 7, toward_h = white ? sq - 7 : sq + 9;
    // The file tests come first because the offsets wrap at the edge: for a6 (40), toward_a is 31,
    // which is h4.
    return (file_of(sq) > 0 && pos.board[toward_a] == own_pawn) || (file_of(sq) < 7 && pos.board[toward_h] == own_pawn);
}

// Needs the board and the side to move already set. Malformed text is an error, but a well-formed
// square that no pawn can use is dropped to 0, which means no en-passant square; a1 can never be
// one.
uint8_t parse_ep_square(const Position& pos, const char* field) {
    if (std::strcmp(field, "-") == 0) return 0;
    if (field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8') exit_with_fen_error("FEN ep %s\n", field);
    const int sq = (field[0] - 'a') + 8 * (field[1] - '1');
    return ep_square_playable(pos, sq) ? static_cast<uint8_t>(sq) : 0;
}

int piece_from_letter(char c, int sq) {
    // Bishops have separate codes by square colour, so the letter alone is not enough to choose
    // the piece.
    const bool dark = (DARK_SQUARES >> sq) & 1;
    switch (c) {
        case 'P': return PAWN;
        case 'N': return KNIGHT;
        case 'B': return dark ? DARK_BISHOP : LIGHT_BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        case 'K': return KING;
        case 'p': return BLACK_PAWN;
        case 'n': return BLACK_KNIGHT;
        case 'b': return dark ? BLACK_DARK_BISHOP : BLACK_LIGHT_BISHOP;
        case 'r': return BLACK_ROOK;
        case 'q': return BLACK_QUEEN;
        case 'k': return BLACK_KING;
        default: return EMPTY;
    }
}

// The move a text names in this position, before it is matched against the generated moves;
// 0 for a text that is not [a-h][1-8][a-h][1-8] with an optional fifth character.
uint32_t move_from_text(const Position& pos, const char* text) {
    const size_t len = std::strlen(text);
    if (len < 4 || len > 5) return 0;
    for (int i = 0; i < 4; i += 2)
        if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return 0;
    const int from = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to = (text[2] - 'a') + 8 * (text[3] - '1');
    // Target in bits 0 to 5, origin in bits 6 to 11, kind from bit 12 up: e2e4 is 12 * 64 + 28 =
    // 796.
    uint32_t m = from * 64 + to;
    // Only "a1a1" gives 0, which is also the mark for an unreadable text.
    if (m == 0) return 0;
    const int piece = pos.board[from];
    if ((piece == KING || piece == BLACK_KING) && (to - from == 2 || to - from == -2)) m |= MOVE_CASTLE << 12;
    if ((piece == PAWN || piece == BLACK_PAWN) && pos.cur_state->ep_square && to == pos.cur_state->ep_square)
        m |= MOVE_EN_PASSANT << 12;
    if (len == 5) {
        const char* promotions = "nbrq";
        // The letters stand in the order of the promotion kinds, so q adds 3 to
        // MOVE_PROMOTE_KNIGHT. Any other fifth character leaves the move as it was.
        if (const char* p = std::strchr(promotions, text[4]); p && *p)
            m = (m & 0xFFF) | static_cast<uint32_t>(MOVE_PROMOTE_KNIGHT + (p - promotions)) << 12;
    }
    return m;
}

template <Colour C> void play_listed_move(Position& pos, const char* text) {
    using S = Side<C>;
    // The checkers must be current here, since they decide between evasions and the full list of
    // captures and quiets.
    compute_attack_info(pos);
    MoveEntry list[MOVE_LIST_SIZE];
    PlyState* s = pos.cur_state;
    if (S::own_checkers(*s)) {
        gen_evasions<C>(pos, list, ~0ULL);
    } else {
        MoveEntry* end = gen_captures<C>(pos, list, pos.bitboards[S::enemy_all]);
        gen_quiets<C>(pos, end);
    }
    const uint32_t m = move_from_text(pos, text);
    // The list ends at a zero entry, which stops the search. Bits outside MOVE_MASK are not
    // compared.
    const MoveEntry* e = list;
    while (m && *e && (*e & MOVE_MASK) != m) ++e;
    if (!m || !*e) exit_with_error("moves? %s\n", text);

    // Long games would run out of records, so the stack is compacted while 128 are still free. The
    // count passed is the current record plus one for each reversible half-move, the only
    // positions that can still repeat.
    if (pos.cur_state - pos.state_stack >= STATE_BLOCK_SIZE - STATE_HEADROOM)
        compact_state_stack(pos, pos.cur_state->rev_plies + 1);
    make_move_uncounted<C>(pos, m);
    // A move that leaves the own king attacked would let the king be captured later.
    compute_attack_info(pos);
    if (S::own_checkers(*pos.cur_state)) exit_with_error("moves? %s\n", text);
}

}  // namespace

void parse_fen_board(Position& pos, const char* field) {
    std::memset(pos.board, 0, sizeof pos.board);
    // A FEN starts at a8, so ranks count down from index 7 while files count up.
    int file = 0, rank = 7;
    for (const char* p = field;; ++p) {
        // A digit can overshoot: "p8" brings file to 9, which is caught when the next character is
        // looked at.
        if (rank > 0 && file > 8) exit_with_fen_error("FEN %s col: %d tra: %d\n", field, file, rank);
        const char c = *p;
        if (c == '\0') break;
        if (file == 8 && c != '/') exit_with_fen_error("FEN %s col: %d tra: %d pez: %d\n", field, 8, rank, c);
        if (c == '/') {
            rank -= 1;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (const int code = piece_from_letter(c, rank * 8 + file)) {
            pos.board[rank * 8 + file] = static_cast<uint8_t>(code);
            file += 1;
        } else {
            exit_with_fen_error("FEN %s col:%d tra:%d pez:%d\n", field, file, rank, c);
        }
        if (rank < 0) exit_with_fen_error("FEN %s col: %d tra: %d\n", field, file, rank);
        // Reading stops once the first rank is full, so the end of the field is not needed to
        // finish.
        if (rank == 0 && file >= 8) break;
    }
}

const char* parse_fen(Position& pos, const char* text) {
    char field[FEN_FIELD_SIZE];
    next_fen_field(text, field);
    // The board comes first, then the side to move, because the check of the en-passant square
    // reads both.
    parse_fen_board(pos, field);

    std::memset(static_cast<void*>(pos.state_stack), 0, 256 * sizeof(PlyState));
    pos.cur_state = pos.state_stack;
    pos.key_count = 0;
    PlyState* s = pos.cur_state;

    next_fen_field(text, field);
    if (field[0] == 'w')
        pos.white_to_move = 1;
    else if (field[0] == 'b')
        pos.white_to_move = 0;
    else
        exit_with_fen_error("FEN wb %s\n", field);

    next_fen_field(text, field);
    s->castling = parse_castling(field);
    next_fen_field(text, field);
    s->ep_square = parse_ep_square(pos, field);

    // The halfmove clock is read without overflow and kept modulo 256; the move number is not used.
    s->rev_plies = next_fen_field(text, field) ? static_cast<uint8_t>(std::strtoll(field, nullptr, 10)) : 0;
    // The move number is read only to step past it, so that the returned text can begin with
    // "moves".
    next_fen_field(text, field);

    setup_position(pos);
    return text;
}

void apply_move_list(Position& pos, const char* text) {
    char word[MOVE_TEXT_SIZE];
    while ((text = read_word(text, word, sizeof word)) != nullptr) {
        // The side is read again for every word, because each move played passes the turn.
        if (pos.white_to_move)
            play_listed_move<WHITE>(pos, word);
        else
            play_listed_move<BLACK>(pos, word);
    }
}

void handle_position(Position& pos, const char* args) {
    make_poll_counter = 0;
    char word[FEN_FIELD_SIZE];
    const char* rest = read_word(args, word, sizeof word);
    if (rest && std::strcmp(word, "startpos") == 0)
        parse_fen(pos, START_FEN);
    else if (rest && std::strcmp(word, "fen") == 0)
        rest = parse_fen(pos, rest);
    else
        rest = args;  // the same word may still be "moves": play them on the current position

    if (const char* moves = read_word(rest, word, sizeof word); moves && std::strcmp(word, "moves") == 0)
        apply_move_list(pos, moves);
    // Reset after the list is played, so plies are counted from the final position and not from
    // the start of the game.
    pos.ply = 0;
    if (new_game_flag) clear_positional_gain();
}
