#include "uci/go_parser.h"

#include <algorithm>
#include <climits>

#include "search/search_state.h"
#include "search/poll.h"
#include "search/time_alloc.h"
#include "uci/options.h"
#include "uci/output.h"

int32_t depth_limit = 255;
uint8_t pondering = 0;
uint8_t infinite_search = 0;
uint8_t no_time_control = 1;
uint8_t searchmoves_given = 0;
Move searchmoves_list[SEARCHMOVES_MAX + 1] = {};

namespace {

constexpr int64_t TIME_MAX_MS = TIME_MAX / 1000;

// The next word after at, moving at past it; only the blank separates words, and runs of
// blanks count as one. False at the end of the line.
bool next_word(const char*& at, std::string_view& word) {
    while (*at == ' ') ++at;
    if (*at == '\0') return false;
    const char* start = at;
    while (*at != '\0' && *at != ' ') ++at;
    word = std::string_view(start, static_cast<size_t>(at - start));
    return true;
}

// A number read as the standard string-to-integer routine reads it (leading white space, a
// sign, digits up to the first other character; no digits give 0), but confined to its word
// and saturating instead of overflowing.
int64_t word_number(std::string_view word) {
    size_t i = 0;
    while (i < word.size() && (word[i] == ' ' || (word[i] >= '\t' && word[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    int64_t value = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        const int digit = word[i] - '0';
        if (value > (INT64_MAX - digit) / 10) {
            value = INT64_MAX;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int32_t to_int32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Milliseconds of the line to microseconds, within the range the allocation takes.
int64_t microseconds(int64_t ms) { return std::clamp(ms, -TIME_MAX_MS, TIME_MAX_MS) * 1000; }

bool in_range(char c, char low, char high) { return c >= low && c <= high; }

}  // namespace

Move parse_move_text(const Position& pos, std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return 0;
    if (!in_range(text[0], 'a', 'h') || !in_range(text[1], '1', '8') || !in_range(text[2], 'a', 'h') ||
        !in_range(text[3], '1', '8'))
        return 0;
    int kind = MOVE_NORMAL;
    if (text.size() == 5) {
        switch (text[4]) {
            case 'n': kind = MOVE_PROMOTE_KNIGHT; break;
            case 'b': kind = MOVE_PROMOTE_BISHOP; break;
            case 'r': kind = MOVE_PROMOTE_ROOK; break;
            case 'q': kind = MOVE_PROMOTE_QUEEN; break;
            default: return 0;
        }
    }
    const int from = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to = (text[2] - 'a') + 8 * (text[3] - '1');
    if (kind == MOVE_NORMAL && (from != 0 || to != 0)) {
        const int piece = pos.board[from] & 7;
        const int ep = pos.cur_state->ep_square;
        if (piece == KING && (file_of(from) - file_of(to) == 2 || file_of(to) - file_of(from) == 2))
            kind = MOVE_CASTLE;
        else if (piece == PAWN && ep != 0 && to == ep)
            kind = MOVE_EN_PASSANT;
    }
    return make_move_word(from, to, kind);
}

void parse_go(const Position& pos, const char* line) {
    depth_limit = 255;
    hard_limit = TIME_NONE;
    stop_requested = 0;
    infinite_search = 0;
    pondering = 0;
    soft_check_pending = 0;
    searchmoves_given = 0;
    last_info_time = 0;
    int64_t white_clock = TIME_NONE, black_clock = TIME_NONE;
    int64_t white_inc = 0, black_inc = 0;
    int32_t movestogo = 0;
    int moves = 0;

    const char* at = line;
    std::string_view word;
    next_word(at, word);  // the command word, whatever it is
    while (next_word(at, word)) {
        // a keyword with a number takes the next word; at the end of the line it reads 0
        const auto number = [&at] {
            std::string_view n;
            return next_word(at, n) ? word_number(n) : 0;
        };
        if (word == "depth") {
            depth_limit = std::max(to_int32(number()), 1);
        } else if (word == "movetime") {
            hard_limit = microseconds(std::max<int64_t>(number(), 1));
        } else if (word == "wtime") {
            white_clock = microseconds(number());
        } else if (word == "winc") {
            white_inc = microseconds(number());
        } else if (word == "btime") {
            black_clock = microseconds(number());
        } else if (word == "binc") {
            black_inc = microseconds(number());
        } else if (word == "movestogo") {
            movestogo = std::max(to_int32(number()), 0);  // 0 or less: not given
        } else if (word == "infinite") {
            infinite_search = 1;
        } else if (word == "ponder") {
            pondering = 1;
        } else if (word == "searchmoves") {
            searchmoves_given = 1;
        } else if (searchmoves_given) {
            // a text that names no move, or one past the full list, is passed over
            const Move m = parse_move_text(pos, word);
            if (m != 0 && moves < SEARCHMOVES_MAX) searchmoves_list[moves++] = m;
        } else {
            exit_with_error("go string: %.*s", static_cast<int>(std::min<size_t>(word.size(), INT_MAX)), word.data());
        }
    }

    target_time = TIME_NONE;
    three_quarter_limit = TIME_NONE;
    easy_limit = TIME_NONE;
    extension_used = 0;
    time_ratio = 1.0f;
    update_reference_times(white_clock, black_clock, movestogo);

    const int64_t own_clock = pos.white_to_move ? white_clock : black_clock;
    if (own_clock == TIME_NONE) {
        // analysis: the hard limit stays that of "movetime" or none
        no_time_control = 1;
    } else {
        const int64_t own_time = std::max<int64_t>(own_clock - buffer_time * 1000, 0);
        increment = pos.white_to_move ? white_inc : black_inc;
        if (alternative_time_usage)
            allocate_time_alt(pos.white_to_move ? ref_time_white : ref_time_black, own_time, increment, movestogo);
        else
            allocate_time(own_time, increment, movestogo);
        no_time_control = 0;
    }
    searchmoves_list[moves] = 0;
}
