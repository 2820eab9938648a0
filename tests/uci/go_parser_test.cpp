/*
 * Checks how the text of a "go" line becomes search settings, which parse_go leaves in global
 * variables and not in a result. The tests set a position, plant stale values in those globals,
 * parse one line and compare each global with a table row. The position comes first because the
 * side to move selects the clock, and castling and en passant are read from the board. Globals
 * outlive a test, so the buffer and the alternative time scheme are put back at the end of the
 * tests that change them.
 */
#include "uci/go_parser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "search/search_state.h"
#include "search/poll.h"
#include "search/time_alloc.h"
#include "uci/options.h"
#include "tests/engine_fixture.h"

namespace {

// set_position takes this word as well as the full FEN strings below.
const char* const START = "startpos";
// The position after 1.e4 with Black to move, so btime and binc are the own clock.
const char* const START_BLACK = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
const char* const CASTLES = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// White has a pawn on e5 and d6 is the en-passant square, so e5d6 is a capture of that kind here
// and a plain move from START.
const char* const EN_PASSANT = "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3";
// Four white pawns stand one step from promotion, one for each of the letters q, n, b and r.
const char* const PROMOTIONS = "7k/PPPP4/8/8/8/8/8/K7 w - - 0 1";

constexpr int64_t NONE = TIME_NONE;

// The four globals that bound the thinking time, in microseconds: "movetime 2500" gives a hard
// limit of 2'500'000. NONE in a field means that no such limit applies.
struct Limits {
    int64_t hard, target, easy, three_quarter;
};
constexpr Limits NO_LIMITS = {NONE, NONE, NONE, NONE};
// Expected for 60 s without increment or movestogo. The numbers fit a quarter of the clock less 10
// ms, 60'000'000 / 4 - 10'000 = 14'990'000, then an eleventh of that as target, 1'362'727, and a
// quarter and three quarters of the target, with fractions dropped.
constexpr Limits ONE_MINUTE = {14'990'000, 1'362'727, 340'681, 1'022'045};
// The floor for a clock that is missing its number, negative or used up: hard limit and target
// stay at 1 ms instead of reaching 0 or less.
constexpr Limits NO_TIME_LEFT = {1'000, 1'000, 250, 750};

// Uses EXPECT and not ASSERT, so one wrong limit does not hide the others; the label tells which
// table row failed, since all rows share these lines.
void expect_limits(const Limits& want, const std::string& label) {
    EXPECT_EQ(hard_limit, want.hard) << label;
    EXPECT_EQ(target_time, want.target) << label;
    EXPECT_EQ(easy_limit, want.easy) << label;
    EXPECT_EQ(three_quarter_limit, want.three_quarter) << label;
}

// Leaves the state of a finished search behind, so that each case shows what "go" resets.
void dirty_search_state() {
    // These values differ from what the rows expect after a reset, so a global that parse_go
    // forgets shows up. The four time limits are not planted here: they still hold what the row
    // before left, as when "go infinite" follows a movetime row and must clear its hard limit.
    stop_requested = 1;
    soft_check_pending = 1;
    extension_used = 1;
    last_info_time = 123'456'789;
    time_ratio = 1.5f;
    depth_limit = 9;
    pondering = infinite_search = searchmoves_given = 1;
    // Neither 0 nor 1, so both outcomes have to be written by the parser.
    no_time_control = 2;
    // Stays -1 when no clock of the side to move is given, which is how the tables see that no
    // time was allocated.
    increment = -1;
    new_game_flag = 0;
}

// Copies the global list up to its closing 0. The parser has to write that 0 after the last move,
// or this loop would run on into old entries.
std::vector<Move> search_moves() {
    std::vector<Move> list;
    for (const Move* m = searchmoves_list; *m != 0; ++m) list.push_back(*m);
    return list;
}

TEST(GoParser, Keywords) {
    struct Case {
        const char* line;
        const char* fen;
        // In milliseconds, as the option is set, while the limits are in microseconds: a clock of
        // 61000 with a buffer of 1'000 gives the same limits as 60000.
        int64_t buffer_ms;
        int32_t depth;
        Limits limits;
        // no_clock is 1 when the side to move has no clock on the line, even if the opponent's is
        // there: "go btime 60000" with White to move counts as no time control.
        uint8_t infinite, ponder, no_clock;
        int64_t inc;  // -1: no allocation ran
    };
    // A number that is missing or unreadable counts as 0 and is then raised to the minimum, so
    // "depth x" gives 1 and "movetime x" gives 1 ms; "12x" reads as 12 and a huge number is
    // capped. The last of two depths wins. An own clock overrides movetime in either order,
    // whereas the opponent's clock leaves movetime in force. A movestogo of 0 or less acts as if
    // absent. The first word is skipped unread, so "gofast" works like "go".
    const Case cases[] = {
        {"go", START, 0, 255, NO_LIMITS, 0, 0, 1, -1},
        {"go depth 0", START, 0, 1, NO_LIMITS, 0, 0, 1, -1},
        {"go depth 7", START, 0, 7, NO_LIMITS, 0, 0, 1, -1},
        {"go depth -4", START, 0, 1, NO_LIMITS, 0, 0, 1, -1},
        {"go depth x", START, 0, 1, NO_LIMITS, 0, 0, 1, -1},
        {"go depth 12x", START, 0, 12, NO_LIMITS, 0, 0, 1, -1},
        {"go depth", START, 0, 1, NO_LIMITS, 0, 0, 1, -1},
        {"go depth 99999999999999999999999", START, 0, INT32_MAX, NO_LIMITS, 0, 0, 1, -1},
        {"go depth 3 depth 4", START, 0, 4, NO_LIMITS, 0, 0, 1, -1},
        {"go   depth    3  ", START, 0, 3, NO_LIMITS, 0, 0, 1, -1},
        {"gofast depth 2", START, 0, 2, NO_LIMITS, 0, 0, 1, -1},
        {"go depth infinite", START, 0, 1, NO_LIMITS, 0, 0, 1, -1},  // the number's word is taken unread
        {"go movetime 2500", START, 0, 255, {2'500'000, NONE, NONE, NONE}, 0, 0, 1, -1},
        {"go movetime 0", START, 0, 255, {1'000, NONE, NONE, NONE}, 0, 0, 1, -1},
        {"go movetime -7", START, 0, 255, {1'000, NONE, NONE, NONE}, 0, 0, 1, -1},
        {"go movetime x", START, 0, 255, {1'000, NONE, NONE, NONE}, 0, 0, 1, -1},
        {"go movetime", START, 0, 255, {1'000, NONE, NONE, NONE}, 0, 0, 1, -1},
        {"go movetime 99999999999999999999999", START, 0, 255, {TIME_MAX, NONE, NONE, NONE}, 0, 0, 1, -1},
        {"go infinite", START, 0, 255, NO_LIMITS, 1, 0, 1, -1},
        {"go ponder", START, 0, 255, NO_LIMITS, 0, 1, 1, -1},
        {"go depth 5 infinite", START, 0, 5, NO_LIMITS, 1, 0, 1, -1},
        // the clock of the side to move
        {"go wtime 60000 btime 60000", START, 0, 255, ONE_MINUTE, 0, 0, 0, 0},
        {"go wtime 60000 btime 30000", START_BLACK, 0, 255, {7'490'000, 680'909, 170'227, 510'681}, 0, 0, 0, 0},
        {"go btime 60000", START, 0, 255, NO_LIMITS, 0, 0, 1, -1},
        {"go btime 60000", START, 100, 255, NO_LIMITS, 0, 0, 1, -1},
        {"go wtime 60000 winc 1000", START_BLACK, 0, 255, NO_LIMITS, 0, 0, 1, -1},
        {"go wtime 60000 winc 1000 btime 1 binc 5", START, 0, 255, {14'990'000, 2'362'727, 590'681, 1'772'045}, 0,
         0, 0, 1'000'000},
        {"go wtime 60000 winc 1000 btime 1 binc 5", START_BLACK, 0, 255, NO_TIME_LEFT, 0, 0, 0, 5'000},
        {"go wtime 60000 movetime 1000", START, 0, 255, ONE_MINUTE, 0, 0, 0, 0},
        {"go movetime 1000 wtime 60000", START, 0, 255, ONE_MINUTE, 0, 0, 0, 0},
        {"go btime 60000 movetime 1000", START, 0, 255, {1'000'000, NONE, NONE, NONE}, 0, 0, 1, -1},
        {"go wtime 5000 movestogo 1", START, 0, 255, {4'050'000, 4'050'000, 1'012'500, 3'037'500}, 0, 0, 0, 0},
        {"go wtime 120000 movestogo 40", START, 0, 255, {29'927'835, 4'800'000, 1'200'000, 3'600'000}, 0, 0, 0, 0},
        {"go wtime 60000 movestogo 0", START, 0, 255, ONE_MINUTE, 0, 0, 0, 0},
        {"go wtime 60000 movestogo -3", START, 0, 255, ONE_MINUTE, 0, 0, 0, 0},
        {"go wtime 60000 movestogo", START, 0, 255, ONE_MINUTE, 0, 0, 0, 0},
        {"go ponder wtime 60000 btime 60000", START, 0, 255, ONE_MINUTE, 0, 1, 0, 0},
        {"go infinite wtime 60000", START, 0, 255, ONE_MINUTE, 1, 0, 0, 0},
        {"go depth 6 wtime 60000", START, 0, 6, ONE_MINUTE, 0, 0, 0, 0},
        {"go wtime", START, 0, 255, NO_TIME_LEFT, 0, 0, 0, 0},
        {"go wtime -5000", START, 0, 255, NO_TIME_LEFT, 0, 0, 0, 0},
        {"go wtime 99999999999999999999999", START, 0, 255,
         {2'499'999'999'990'000, 227'272'727'271'818, 56'818'181'817'954, 170'454'545'453'863}, 0, 0, 0, 0},
        {"go wtime 1000 winc -99999999999999999999999", START, 0, 255, {240'000, 1'000, 250, 750}, 0, 0, 0,
         -TIME_MAX},
        // buffer time comes off the own clock, never below 0
        {"go wtime 61000", START, 1'000, 255, ONE_MINUTE, 0, 0, 0, 0},
        {"go wtime 50", START, 100, 255, NO_TIME_LEFT, 0, 0, 0, 0},
        {"go wtime 1 btime 70000", START_BLACK, 10'000, 255, ONE_MINUTE, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.line) + " / " + c.fen + " / buffer " + std::to_string(c.buffer_ms);
        const Position& pos = set_position(c.fen);
        buffer_time = c.buffer_ms;
        // Comes right before the parse, so that nothing else can tidy up the planted values first.
        dirty_search_state();
        parse_go(pos, c.line);
        EXPECT_EQ(depth_limit, c.depth) << label;
        expect_limits(c.limits, label);
        EXPECT_EQ(infinite_search, c.infinite) << label;
        EXPECT_EQ(pondering, c.ponder) << label;
        EXPECT_EQ(no_time_control, c.no_clock) << label;
        EXPECT_EQ(increment, c.inc) << label;
        // No row here has searchmoves, so the planted 1 must be cleared; otherwise the search
        // would be held to a list from an earlier command.
        EXPECT_EQ(searchmoves_given, 0) << label;
        EXPECT_EQ(stop_requested, 0) << label;
        EXPECT_EQ(soft_check_pending, 0) << label;
        EXPECT_EQ(extension_used, 0) << label;
        EXPECT_EQ(last_info_time, 0) << label;
        EXPECT_EQ(time_ratio, 1.0f) << label;
    }
    // The buffer is a global and would shorten the clocks of tests that run later in this process.
    buffer_time = 0;
}

// A game under the alternative scheme: reference times at the first "go" of the game and when
// movestogo grows, kept in between, and the clock of the side to move against its own.
TEST(GoParser, AlternativeSchemeThroughAGame) {
    // The steps build on each other: reference times and movestogo counts carry over from one row
    // to the next, so rows cannot be reordered or run alone.
    struct Step {
        const char* line;
        const char* fen;
        bool new_game;
        int64_t buffer_ms;
        Limits limits;
        // The clock less 500 ms at the moment the references were taken: 60'000 ms gives
        // 59'500'000. Row two halves White's clock, yet the reference stays because the game is
        // not new and movestogo has not grown.
        int64_t ref_white, ref_black;
        // last_movestogo keeps its value when a line has no movestogo, hence 19 in the last two
        // rows, whereas a new game sets ref_movestogo back to 0.
        int32_t ref_movestogo, last_movestogo;
        // Time per move now against time per move at the reference. In row four that is
        // (19'500'000 / 19) / (29'500'000 / 20) = 0.6958. The rows without movestogo expect 1.
        float ratio;
    };
    // Without movestogo or increment the numbers fit a fifth of the reduced clock as hard limit
    // and a fiftieth as target: 59'500'000 gives 11'900'000 and 1'190'000. With movestogo 20 the
    // target is 29'500'000 / 20 = 1'475'000 and the hard limit six times that. In the row with an
    // increment, the buffer and the 500 ms leave 24'500'000; a thirtieth plus the 2'000'000
    // increment is the target and half is the hard limit.
    const Step steps[] = {
        {"go wtime 60000 btime 30000", START, true, 0, {11'900'000, 1'190'000, 297'500, 892'500}, 59'500'000,
         29'500'000, 0, 0, 1.0f},
        {"go wtime 30000 btime 30000", START, false, 0, {5'900'000, 590'000, 147'500, 442'500}, 59'500'000,
         29'500'000, 0, 0, 1.0f},
        {"go wtime 30000 btime 30000 movestogo 20", START, false, 0, {8'850'000, 1'475'000, 368'750, 1'106'250},
         29'500'000, 29'500'000, 20, 20, 1.0f},
        {"go wtime 20000 btime 25000 movestogo 19", START, false, 0, {6'157'890, 1'026'315, 256'578, 769'734},
         29'500'000, 29'500'000, 20, 19, 0.69580734f},
        {"go wtime 20000 btime 30000 binc 2000", START_BLACK, false, 5'000,
         {12'250'000, 2'816'666, 704'166, 2'112'498}, 29'500'000, 29'500'000, 20, 19, 1.0f},
        // a new game without a white clock keeps white's reference
        {"go btime 3000000", START_BLACK, true, 0, {599'900'000, 59'990'000, 14'997'500, 44'992'500}, 29'500'000,
         2'999'500'000, 0, 19, 1.0f},
    };
    ensure_engine_ready();  // start-up sets the option defaults
    alternative_time_usage = 1;
    // The first step relies on empty references, as they would otherwise come from whatever ran
    // before.
    ref_time_white = ref_time_black = 0;
    ref_movestogo = last_movestogo = 0;
    for (const Step& s : steps) {
        const Position& pos = set_position(s.fen);
        buffer_time = s.buffer_ms;
        dirty_search_state();
        // Must follow dirty_search_state, which sets the flag to 0 and would turn a new game into
        // a continued one.
        new_game_flag = s.new_game;
        parse_go(pos, s.line);
        expect_limits(s.limits, s.line);
        EXPECT_EQ(ref_time_white, s.ref_white) << s.line;
        EXPECT_EQ(ref_time_black, s.ref_black) << s.line;
        EXPECT_EQ(ref_movestogo, s.ref_movestogo) << s.line;
        EXPECT_EQ(last_movestogo, s.last_movestogo) << s.line;
        EXPECT_EQ(time_ratio, s.ratio) << s.line;
        EXPECT_EQ(no_time_control, 0) << s.line;
    }
    // Other tests expect the standard scheme, so the option and the game state are switched back.
    alternative_time_usage = 0;
    buffer_time = 0;
    new_game_flag = 0;
    last_movestogo = 0;
}

TEST(GoParser, MoveTexts) {
    struct Case {
        const char* fen;
        const char* text;
        // 0 stands for a text that is no move. A plain a1a1 would also come out as 0, so it cannot
        // be a move, while a1a1q carries a promotion kind and is not 0.
        Move want;
    };
    // The kind of a move comes from the board and the text together. A king going two files is
    // castling, but one file, or a rook going two, is plain. Promotion depends on the fifth
    // letter, which must be a lower-case q, n, b or r. Squares must be lower-case a to h with 1 to
    // 8.
    const Case cases[] = {
        {START, "e2e4", make_move_word(E2, E4)},
        {START, "g1f3", make_move_word(G1, F3)},
        {START, "e2e5", make_move_word(E2, E5)},  // not tested against the moves of the position
        {CASTLES, "e1g1", make_move_word(E1, G1, MOVE_CASTLE)},
        {CASTLES, "e1c1", make_move_word(E1, C1, MOVE_CASTLE)},
        {CASTLES, "e8g8", make_move_word(E8, G8, MOVE_CASTLE)},  // either king, whoever is to move
        {CASTLES, "e1f1", make_move_word(E1, F1)},
        {CASTLES, "a1c1", make_move_word(A1, C1)},  // a rook moving two files
        {EN_PASSANT, "e5d6", make_move_word(E5, D6, MOVE_EN_PASSANT)},
        {EN_PASSANT, "e5e6", make_move_word(E5, E6)},
        {START, "e5d6", make_move_word(E5, D6)},  // no en-passant square
        {PROMOTIONS, "a7a8q", make_move_word(A7, A8, MOVE_PROMOTE_QUEEN)},
        {PROMOTIONS, "b7b8n", make_move_word(B7, B8, MOVE_PROMOTE_KNIGHT)},
        {PROMOTIONS, "c7c8b", make_move_word(C7, C8, MOVE_PROMOTE_BISHOP)},
        {PROMOTIONS, "d7d8r", make_move_word(D7, D8, MOVE_PROMOTE_ROOK)},
        {START, "a1a1q", make_move_word(A1, A1, MOVE_PROMOTE_QUEEN)},
        // no move texts
        {START, "a1a1", 0},
        {START, "e2e4x", 0},
        {PROMOTIONS, "a7a8Q", 0},
        {PROMOTIONS, "a7a8k", 0},
        {START, "e2e4qq", 0},
        {START, "e2e", 0},
        {START, "", 0},
        {START, "e9e4", 0},
        {START, "i2i4", 0},
        {START, "E2E4", 0},
        {START, "e0e4", 0},
        {START, "nodes", 0},
        {START, "1000", 0},
    };
    for (const Case& c : cases) {
        const Position& pos = set_position(c.fen);
        EXPECT_EQ(parse_move_text(pos, c.text), c.want) << c.fen << " " << c.text;
    }
}

// Starts with d2d4 and alternates, so that a dropped or swapped entry changes the list. A count of
// 0 gives a bare "go searchmoves".
std::string many_moves(int count) {
    std::string line = "go searchmoves";
    for (int i = 0; i < count; ++i) line += i % 2 ? " e2e4" : " d2d4";
    return line;
}

TEST(GoParser, SearchMoves) {
    const Move E2E4 = make_move_word(E2, E4), D2D4 = make_move_word(D2, D4);
    // More moves than the list takes, to show that the surplus is dropped and not written past the
    // end.
    const std::string line_300 = many_moves(300);
    // one line of 65535 characters: searchmoves, then a word that runs to the end
    const std::string longest = "go searchmoves e2e4 " + std::string(65535 - 20, 'e');
    struct Case {
        std::string line;
        const char* fen;
        std::vector<Move> want;
        int32_t depth;
        uint8_t infinite, no_clock;
    };
    // The list keeps the first 255 moves, repeats included, in the order given; the last one kept,
    // at index 254, is d2d4.
    std::vector<Move> first_255;
    for (int i = 0; i < 255; ++i) first_255.push_back(i % 2 ? E2E4 : D2D4);
    // Keywords still work after searchmoves and do not end the list: in "e2e4 infinite d2d4 wtime
    // 1000" both moves are kept, and 1000 belongs to wtime. Unlike before searchmoves, an unknown
    // word is not fatal here. A promotion without its letter, a7a8, is stored as a plain move.
    const Case cases[] = {
        {"go searchmoves e2e4 d2d4 depth 5", START, {E2E4, D2D4}, 5, 0, 1},
        {"go depth 5 searchmoves e2e4", START, {E2E4}, 5, 0, 1},
        {"go searchmoves", START, {}, 255, 0, 1},
        {"go searchmoves e2e4 infinite d2d4 wtime 1000", START, {E2E4, D2D4}, 255, 1, 0},
        {"go searchmoves e2e4 depth", START, {E2E4}, 1, 0, 1},
        {"go searchmoves e1g1 e8c8 e1f1", CASTLES,
         {make_move_word(E1, G1, MOVE_CASTLE), make_move_word(E8, C8, MOVE_CASTLE), make_move_word(E1, F1)}, 255, 0,
         1},
        {"go searchmoves e5d6 a7a8", EN_PASSANT, {make_move_word(E5, D6, MOVE_EN_PASSANT), make_move_word(A7, A8)},
         255, 0, 1},
        {"go searchmoves a7a8q b7b8n", PROMOTIONS,
         {make_move_word(A7, A8, MOVE_PROMOTE_QUEEN), make_move_word(B7, B8, MOVE_PROMOTE_KNIGHT)}, 255, 0, 1},
        // texts that name no move are passed over; a1a1 would be the list's end
        {"go searchmoves a1a1 e2e4 nodes 1000 e2 E2E4 e2e4qq d2d4", START, {E2E4, D2D4}, 255, 0, 1},
        {"go searchmoves searchmoves e2e4", START, {E2E4}, 255, 0, 1},
        {line_300, START, first_255, 255, 0, 1},
        {longest, START, {E2E4}, 255, 0, 1},
    };
    for (const Case& c : cases) {
        // Cut short because one line has 65535 characters.
        const std::string label = c.line.substr(0, 80);
        const Position& pos = set_position(c.fen);
        dirty_search_state();
        searchmoves_list[0] = E2E4;  // a list left from an earlier go
        parse_go(pos, c.line.c_str());
        EXPECT_EQ(searchmoves_given, 1) << label;
        // For a bare "go searchmoves" this holds only if the parser ends the list at its first
        // entry, where the old move was planted.
        EXPECT_EQ(search_moves(), c.want) << label;
        EXPECT_EQ(depth_limit, c.depth) << label;
        EXPECT_EQ(infinite_search, c.infinite) << label;
        EXPECT_EQ(no_time_control, c.no_clock) << label;
    }
}

// GoogleTest runs suites whose name ends in DeathTest ahead of the others. The statement runs in a
// child process, so the exit does not end the test program.
TEST(GoParserDeathTest, UnknownWordIsFatal) {
    struct Case {
        std::string line;
        std::string message;  // a regular expression for the whole output
    };
    // The messages are put into a pattern, so special characters count: x{45} asks for 45 more x
    // after the 255 literal ones, together the full 300 of the word. The pattern is anchored at
    // both ends, so nothing may follow the offending word, not even a line break.
    const Case cases[] = {
        {"go nodes 1000", "go string: nodes"},
        {"go mate 3", "go string: mate"},
        {"go depth 3 e2e4 searchmoves d2d4", "go string: e2e4"},  // a move before searchmoves
        {"go wtime 1000 5", "go string: 5"},
        {"go depth\t3", "go string: depth\t3"},  // only the blank separates words
        {"go Depth 3", "go string: Depth"},
        {"go " + std::string(300, 'x'), "go string: " + std::string(255, 'x') + "x{45}"},
    };
    for (const Case& c : cases) {
        const Position& pos = set_position(START);
        // the messages go to standard output; the death test reads standard error
        EXPECT_EXIT(
            {
                dup2(2, 1);
                parse_go(pos, c.line.c_str());
            },
            testing::ExitedWithCode(1), "^\\*\\*\\* ERRORE \\*\\*\\*\n" + c.message + "$")
            << c.line;
    }
}

}  // namespace
