// The program driven through its standard input, as a GUI or a script drives it.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine_fixture.h"

namespace {

// Rebuilt from the macros and pointer width of the test's own build, so the tests and the program
// must be compiled with the same settings, or the expected text differs.
std::string banner() {
    std::string b = sizeof(void*) == 8 ? "Dunmere 9.73b x64\n" : "Dunmere 9.73b w32\n";
#ifdef DUNMERE_PREFETCH
    b += "Compiled With PREFETCH\n";
#endif
#ifdef DUNMERE_POPCNT
    b += "Compiled With POPCNT\n";
#endif
    return b + "Compiled With UTILITIES\nWindows Multicore Version\nCompiled By VRX\n";
}

// What the program printed after its banner.
std::string reply(const EngineRun& run) {
    // Output shorter than the banner compares unequal here rather than throwing. Without the
    // banner the whole output comes back behind a marker, so an exact comparison fails and shows
    // what was printed.
    const std::string b = banner();
    return run.output.compare(0, b.size(), b) == 0 ? run.output.substr(b.size()) : "<no banner>" + run.output;
}

bool ends_with(const std::string& s, const std::string& tail) {
    // The size test must come first: with a tail longer than s the unsigned subtraction would wrap
    // and compare would throw out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(CommandLoop, BannerReadyAndQuit) {
    // The isready after quit must stay unanswered. One readyok in the exact output shows that quit
    // ends the reading even with lines left.
    const EngineRun run = run_engine("isready\nquit\nisready\n");
    EXPECT_EQ(run.output, banner() + "readyok\n");
    EXPECT_EQ(run.status, 0);
}

TEST(CommandLoop, LinesThatAreNoCommandAreIgnored) {
    // Near misses: perft without a depth or without a space, a trailing word after uci, the wrong
    // case, and words that start with quit or stop. The final isready shows that the loop is still
    // alive and that nothing was printed before it.
    const EngineRun run =
        run_engine("perft\nperft3\nuci now\nUCI\nIsReady\nhello world\n\n   \nquitting\nstopp\nisready\n");
    EXPECT_EQ(reply(run), "readyok\n");
    EXPECT_EQ(run.status, 0);
}

TEST(CommandLoop, EndOfInputEndsTheProgram) {
    struct Case {
        const char* input;
        const char* reply;
    };
    // None of these inputs contains quit, so the exit status of 0 checked below comes from
    // reaching the end of the input. Empty input must give the banner and nothing more.
    const Case cases[] = {
        {"", ""},
        {"isready", "readyok\n"},             // a last line without a newline is dispatched
        {"isready\r\n", "readyok\n"},         // a carriage return goes with the newline
        {"isready\r\nisready\r", "readyok\nreadyok\n"},
    };
    for (const Case& c : cases) {
        const EngineRun run = run_engine(c.input);
        EXPECT_EQ(reply(run), c.reply) << c.input;
        EXPECT_EQ(run.status, 0) << c.input;
    }
}

TEST(CommandLoop, UciIdentity) {
    const std::string r = reply(run_engine("uci\n"));
    // Searching backwards from position 0 can match at index 0 alone, so this is a "starts with"
    // test. The lines between the name and uciok are left unchecked.
    EXPECT_EQ(r.rfind(std::string("id name Dunmere ") + (sizeof(void*) == 8 ? "9.73b x64\n" : "9.73b w32\n"), 0), 0u) << r;
    EXPECT_TRUE(ends_with(r, "uciok\n")) << r;
}

TEST(CommandLoop, PerftReport) {
    const std::string r = reply(run_engine("position startpos\nperft 3\n"));
    const std::string diagram =
        "      +---+---+---+---+---+---+---+---+\n"
        "   8  |<R>|<N>|<B>|<Q>|<K>|<B>|<N>|<R>|\n"
        "      +---+---+---+---+---+---+---+---+\n"
        "   7  |<P>|<P>|<P>|<P>|<P>|<P>|<P>|<P>|\n"
        "      +---+---+---+---+---+---+---+---+\n"
        "   6  |   | . |   | . |   | . |   | . |\n"
        "      +---+---+---+---+---+---+---+---+\n"
        "   5  | . |   | . |   | . |   | . |   |\n"
        "      +---+---+---+---+---+---+---+---+\n"
        "   4  |   | . |   | . |   | . |   | . |\n"
        "      +---+---+---+---+---+---+---+---+\n"
        "   3  | . |   | . |   | . |   | . |   |\n"
        "      +---+---+---+---+---+---+---+---+\n"
        "   2  | P | P | P | P | P | P | P | P |\n"
        "      +---+---+---+---+---+---+---+---+\n"
        "   1  | R | N | B | Q | K | B | N | R |\n"
        "      +---+---+---+---+---+---+---+---+\n"
        "        a   b   c   d   e   f   g   h\n";
    // An ASSERT, because the counts below are of no use if the board was not set up as expected.
    // Black's pieces are in angle brackets, and the dots mark the empty dark squares.
    ASSERT_EQ(r.compare(0, diagram.size(), diagram), 0) << r;
    // After a2a3 there are 380 two-ply continuations, after g1f3 there are 440. The newlines
    // around the text make it match a whole line.
    EXPECT_NE(r.find("\na2a3 380/20\n"), std::string::npos) << r;
    EXPECT_NE(r.find("\ng1f3 440/20\n"), std::string::npos) << r;
    // The time differs from run to run, so the match stops before the number and the unit is
    // checked separately at the end.
    EXPECT_NE(r.find("\nTOTAL 8902  moves 20  time: "), std::string::npos) << r;
    EXPECT_TRUE(ends_with(r, " us\n")) << r;

    // A pinned piece's moves are generated, and counted in "moves", but they are not legal.
    const std::string pinned = reply(run_engine("position fen 4k3/8/8/8/4r3/8/4N3/4K3 w - - 0 1\nperft 1\n"));
    // The king has d1, d2, f1 and f2. The knight on e2 has six moves, but each would open the
    // e-file to the rook: 4 + 6 = 10 generated, 4 legal.
    EXPECT_NE(pinned.find("TOTAL 4  moves 10  time: "), std::string::npos) << pinned;
    // In check only evasions are generated.
    const std::string check = reply(run_engine("position fen 4k3/8/8/8/4r3/8/8/4K3 w - - 0 1\nperft 1\n"));
    // The king's step to e2 stays on the rook's file and is missing from "moves" as well, so both
    // counts are 4.
    EXPECT_NE(check.find("TOTAL 4  moves 4  time: "), std::string::npos) << check;
}

TEST(CommandLoop, PerftCheck) {
    // A matching total adds nothing to the report, and the next command is still answered.
    EngineRun pass = run_engine("position startpos\nperft-check 3 8902\nisready\n");
    EXPECT_EQ(pass.status, 0);
    EXPECT_TRUE(ends_with(pass.output, " us\nreadyok\n")) << pass.output;

    EngineRun fail = run_engine("position startpos\nperft-check 3 8903\nisready\n");
    EXPECT_EQ(fail.status, 1);
    // On a mismatch the message is the last output, with no newline and no readyok, so the program
    // stops before it handles the next line. The text is compared letter by letter, spelling
    // included.
    EXPECT_TRUE(ends_with(fail.output, " us\n*** ERRORE ***\nPerfd failed: computed: 8902 given: 8903")) << fail.output;

    // Two-digit depths and totals beyond 32 bits are read whole; depths outside 1..64 do nothing.
    EngineRun big = run_engine("position startpos\nperft-check 1 4294967316\n");
    // 4294967316 is 2^32 + 20. Cut to 32 bits it would be 20, exactly the count at depth 1, and
    // the check would wrongly succeed.
    EXPECT_TRUE(ends_with(big.output, "Perfd failed: computed: 20 given: 4294967316")) << big.output;
    EngineRun depths = run_engine("perft 0\nperft -3\nperft 65\nperft-check 0 1\nperft-check 99 5\nisready\n");
    // Even a refused perft-check with a wrong total prints no error, since the depth is rejected
    // before anything is counted or compared.
    EXPECT_EQ(reply(depths), "readyok\n");
}

// In FenErrors and MoveListErrors the input is a whole command; in ImpossiblePositions it is a
// bare FEN and the tail is just the message, with the test adding the text around both.
struct ErrorCase {
    const char* input;
    const char* tail;
};

TEST(CommandLoop, FenErrors) {
    // In the messages tra counts ranks down from 7 for the eighth to 0 for the first, and pez is
    // the character code: 112 for p, 88 for X, 48 for 0. In "54" the files add up to 5 + 4 = 9,
    // past the edge, and a slash after the last rank takes tra to -1. Spacing differs between
    // messages and must match exactly. A missing field is reported as empty text.
    const ErrorCase cases[] = {
        {"position fen 54/8/8/8/8/8/8/8 w - - 0 1", "*** FEN ERR ***\nFEN 54/8/8/8/8/8/8/8 col: 9 tra: 7\n"},
        {"position fen 8p/8/8/8/8/8/8/8 w - - 0 1", "*** FEN ERR ***\nFEN 8p/8/8/8/8/8/8/8 col: 8 tra: 7 pez: 112\n"},
        {"position fen 8/8/8/8/8/8/8/7X w - - 0 1", "*** FEN ERR ***\nFEN 8/8/8/8/8/8/8/7X col:7 tra:0 pez:88\n"},
        {"position fen 0/8/8/8/8/8/8/8 w - - 0 1", "*** FEN ERR ***\nFEN 0/8/8/8/8/8/8/8 col:0 tra:7 pez:48\n"},
        {"position fen 8/8/8/8/8/8/8/7/ w - - 0 1", "*** FEN ERR ***\nFEN 8/8/8/8/8/8/8/7/ col: 0 tra: -1\n"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1", "*** FEN ERR ***\nFEN wb x\n"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w kqKQ - 0 1", "*** FEN ERR ***\nFEN oo kqKQ\n"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - e9 0 1", "*** FEN ERR ***\nFEN ep e9\n"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - i3 0 1", "*** FEN ERR ***\nFEN ep i3\n"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - 3e 0 1", "*** FEN ERR ***\nFEN ep 3e\n"},
        {"position fen", "*** FEN ERR ***\nFEN wb \n"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w", "*** FEN ERR ***\nFEN oo \n"},
    };
    for (const ErrorCase& c : cases) {
        const EngineRun run = run_engine(std::string(c.input) + "\nisready\n");
        // The isready behind the bad command must leave no trace: the error message has to be the
        // very end of the output.
        EXPECT_TRUE(ends_with(run.output, c.tail)) << c.input << "\n" << run.output;
        EXPECT_EQ(run.status, 1) << c.input;
    }
}

TEST(CommandLoop, ImpossiblePositions) {
    // The ceilings are the starting pieces plus eight promotions: 1 + 8 queens, 2 + 8 rooks, 1 + 8
    // bishops on light squares. The board with ten light-square bishops trips the colour limit,
    // while the one with eleven bishops splits them 6 light and 5 dark and so reaches the limit on
    // the total. A castling right needs its own rook in the corner. In the last two the side to
    // move could take the enemy king.
    const ErrorCase cases[] = {
        {"8/8/8/8/8/8/8/8 w - - 0 1", "re bianco != 1"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "re bianco != 1"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "re bianco != 1"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "re nero != 1"},
        {"QQQQkQQQ/QQQ5/8/8/8/8/8/4K3 w - - 0 1", "donna bianca > 9"},
        {"4k3/8/8/8/8/8/qqqqqqqq/qq2K3 w - - 0 1", "donna nera > 9"},
        {"4k3/RRRRRRRR/RRR5/8/8/8/8/4K3 w - - 0 1", "torre bianco > 10"},
        {"4k3/8/8/8/8/8/rrrrrrrr/rrr1K3 w - - 0 1", "torre nero > 10"},
        {"4k3/1B1B1B1B/B1B1B1B1/1B1B4/8/8/8/4K3 w - - 0 1", "chiaro bianco > 9"},
        {"4k3/BBBBBB2/BBBBB3/8/8/8/8/4K3 w - - 0 1", "alfiere bianco > 10"},
        {"4k3/NNNNNNNN/NNN5/8/8/8/8/4K3 w - - 0 1", "cavallo bianco > 10"},
        {"4k3/8/8/8/8/8/nnnnnnnn/nnn1K3 w - - 0 1", "cavallo nero > 10"},
        {"4k3/8/8/8/P7/PPPPPPPP/8/4K3 w - - 0 1", "pedone bianco > 8"},
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "pedone nero > 8"},
        {"4k3/8/8/8/NNNNNNNN/NNNNNNNN/N7/4K3 w - - 0 1", "cavallo bianco > 10"},
        {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "pedone traversa prima o ottava"},
        {"4k3/8/8/8/8/8/8/4K1R1 w K - 0 1", "arrocco illegale"},
        {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", "arrocco illegale"},
        {"4k3/8/8/8/8/8/8/4K2R w Q - 0 1", "arrocco illegale"},
        {"r3k3/8/8/8/8/8/8/4K3 w k - 0 1", "arrocco illegale"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "bianco cattura re"},
        {"4k3/8/8/8/8/8/8/r3K3 b - - 0 1", "nero catture re"},
    };
    for (const ErrorCase& c : cases) {
        const EngineRun run = run_engine(std::string("position fen ") + c.input + "\nisready\n");
        EXPECT_TRUE(ends_with(run.output, std::string("*** ERRORE ***\nerrore posizionale: ") + c.tail + "\n"))
            << c.input << "\n" << run.output;
        EXPECT_EQ(run.status, 1) << c.input;
    }
}

TEST(CommandLoop, PositionsThatPass) {
    // In the first FEN the black king is attacked with black to move, which is accepted: a check
    // is refused when it is the other side's king that stands in it. Castling rights depend on
    // where king and rook stand, not on the squares between them.
    const char* fens[] = {
        "QQQQkQQQ/Q7/8/8/8/8/8/4K3 b - - 0 1",                 // nine queens
        "4k3/B1B1B1B1/1B6/8/8/8/8/4K3 w - - 0 1",              // many bishops of one colour
        "r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1",              // pieces between king and rook
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // no move counters
    };
    for (const char* fen : fens) {
        const EngineRun run = run_engine(std::string("position fen ") + fen + "\nisready\n");
        EXPECT_EQ(reply(run), "readyok\n") << fen;
        EXPECT_EQ(run.status, 0) << fen;
    }
}

TEST(CommandLoop, MoveListErrors) {
    // The message names the move that failed, not the ones before it: in the second case e2e4 and
    // e7e5 are played and e4e5 is reported. Text after a legal move is not ignored, so e2e4q5
    // fails although e2e4 is legal, and an upper-case promotion letter is refused.
    const ErrorCase cases[] = {
        {"position startpos moves e2e5", "moves? e2e5\n"},
        {"position startpos moves e2e4 e7e5 e4e5", "moves? e4e5\n"},
        {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8Q", "moves? a7a8Q\n"},
        {"position startpos moves e2", "moves? e2\n"},
        {"position startpos moves e2e4q5", "moves? e2e4q5\n"},
        {"position startpos moves i2i4", "moves? i2i4\n"},
        {"position startpos moves a1a1", "moves? a1a1\n"},
        // castling is written as the king's two-square move, never as the king taking its rook
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1h1", "moves? e1h1\n"},
        // a move that leaves the own king attacked is refused
        {"position fen 4k3/8/8/8/4r3/8/4N3/4K3 w - - 0 1 moves e2c3", "moves? e2c3\n"},
    };
    for (const ErrorCase& c : cases) {
        const EngineRun run = run_engine(std::string(c.input) + "\nisready\n");
        EXPECT_TRUE(ends_with(run.output, std::string("*** ERRORE ***\n") + c.tail)) << c.input << "\n" << run.output;
        EXPECT_EQ(run.status, 1) << c.input;
    }
}

// The TOTAL line of a perft report, without its time.
std::string perft_total(const std::string& input) {
    // From the start position this gives "TOTAL 8902  moves 20". If no total was printed the whole
    // reply is returned, so the caller's failure message shows the reason.
    const std::string r = reply(run_engine(input + "\nperft 3\n"));
    const size_t at = r.find("TOTAL ");
    return at == std::string::npos ? r : r.substr(at, r.find("  time:", at) - at);
}

TEST(CommandLoop, PositionCommandForms) {
    struct Case {
        const char* input;
        const char* same_as;
    };
    // Positions are compared through their perft counts at depth 3, not directly. A position
    // command without startpos or fen works on the current board: "position moves e2e4" plays on
    // from it, and a bare or unknown form leaves it in place.
    const Case cases[] = {
        {"position startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
        {"position   startpos   moves   e2e4    e7e5  ", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
        {"position startpos\nposition moves e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w - - moves e1d1 e8d8", "3k4/8/8/8/8/8/8/3K4 w - - 0 1"},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "2kr3r/8/8/8/8/8/8/R4RK1 w - - 0 1"},
        {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8n", "N3k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1 moves e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1"},
        {"position startpos\nposition", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"position startpos\nposition bogus", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    };
    for (const Case& c : cases) {
        const std::string got = perft_total(c.input);
        EXPECT_EQ(got, perft_total(std::string("position fen ") + c.same_as)) << c.input;
        // Two runs that failed with the same error would compare equal above, so the result must
        // also be a real total.
        EXPECT_EQ(got.rfind("TOTAL ", 0), 0u) << c.input << ": " << got;
    }
}

// Lines of any length, games of any length, arguments cut short: nothing overflows.
TEST(CommandLoop, LongAndMalformedInput) {
    std::string shuffle = "position startpos moves";
    // Each round takes both knights out and back, so after 1600 plies the board is the starting
    // one again and perft 2 must give 20 * 20 = 400.
    for (int i = 0; i < 400; ++i) shuffle += " g1f3 g8f6 f3g1 f6g8";
    EngineRun game = run_engine(shuffle + "\nperft 2\nisready\n");
    EXPECT_NE(game.output.find("TOTAL 400  moves 20"), std::string::npos);
    EXPECT_TRUE(ends_with(game.output, "readyok\n"));
    EXPECT_EQ(game.status, 0);

    const std::string long_line(200000, 'x');
    const std::string long_word = "position fen " + std::string(5000, '8') + " w - - 0 1";
    EngineRun noise = run_engine(long_line + "\nisready\n" + long_line + "\nposition startpos moves " +
                                 std::string(3000, 'e') + "\n");
    // Both long lines are dropped without output and the isready between them is answered. The
    // 3000-letter move is echoed cut to its first 255 characters.
    EXPECT_TRUE(ends_with(noise.output, "readyok\n*** ERRORE ***\nmoves? " + std::string(255, 'e') + "\n"))
        << noise.output.substr(0, 300);
    EXPECT_EQ(noise.status, 1);
    EngineRun fen = run_engine(long_word + "\n");
    // The placement word is cut to 1023 characters in the message. The column number after it is
    // left open, hence a search instead of a comparison of the ending.
    EXPECT_NE(fen.output.find("*** FEN ERR ***\nFEN " + std::string(1023, '8') + " col: "), std::string::npos);
    EXPECT_EQ(fen.status, 1);
}

}  // namespace
