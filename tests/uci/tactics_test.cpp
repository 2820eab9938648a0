// Tactical positions with known best moves: a search that works finds most of them quickly.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/perft.h"
#include "tests/engine_fixture.h"
#include "tests/engine_process.h"

namespace {

// The standard algebraic text of a legal move, without check marks.
std::string san_of(Position& pos, uint32_t m, const std::vector<uint32_t>& legal) {
    const int from = move_from(m), to = move_to(m), code = pos.board[from] & 7;
    std::string text;
    if (move_kind(m) == MOVE_CASTLE) return file_of(to) == 6 ? "O-O" : "O-O-O";
    // An en-passant capture lands on an empty square, so the target square alone would miss it.
    const bool capture = pos.board[to] != EMPTY || move_kind(m) == MOVE_EN_PASSANT;
    if (code == PAWN) {
        if (capture) text += static_cast<char>('a' + file_of(from));
    } else {
        // The low three bits index the letters; codes 4 and 5 both print B.
        text += "?PNKBBRQ"[code];
        bool same_file = false, same_rank = false, ambiguous = false;
        for (uint32_t o : legal) {
            if (o == m || move_to(o) != to || (pos.board[move_from(o)] & 7) != code) continue;
            ambiguous = true;
            same_file |= file_of(move_from(o)) == file_of(from);
            same_rank |= rank_of(move_from(o)) == rank_of(from);
        }
        // The file letter settles it unless a rival shares the file; then the rank digit does, and
        // both appear when rivals share the file and the rank. Knights on b1 and f3 reaching d2
        // give Nbd2; rooks on a1 and a5 reaching a3 give R1a3.
        if (ambiguous && (!same_file || same_rank)) text += static_cast<char>('a' + file_of(from));
        if (ambiguous && same_file) text += static_cast<char>('1' + rank_of(from));
    }
    if (capture) text += 'x';
    text += static_cast<char>('a' + file_of(to));
    text += static_cast<char>('1' + rank_of(to));
    if (is_promotion(m)) text += std::string("=") + "??NBRQ"[move_kind(m) - 2];
    return text;
}

std::string strip_marks(std::string san) {
    // Takes marks off in any order and number, so "Qxh7+!" becomes "Qxh7" and can equal the
    // unmarked text from san_of.
    while (!san.empty() && (san.back() == '+' || san.back() == '#' || san.back() == '!' || san.back() == '?'))
        san.pop_back();
    return san;
}

TEST(Tactics, WinAtChessAtASmallDepth) {
    std::ifstream in(test_data_path("wac.epd"));
    ASSERT_TRUE(in);
    EngineProcess engine;
    ASSERT_TRUE(start_engine(engine));
    std::string line, reply;
    int positions = 0, solved = 0;
    while (std::getline(in, line)) {
        const size_t bm = line.find(" bm ");
        const std::string fen = line.substr(0, bm) + " 0 1";
        // The key " bm " is four characters long. With it at 50 and the semicolon at 57, three
        // characters from 54 are read, such as "Qg6"; a list of several moves is split at blanks
        // below.
        std::istringstream best(line.substr(bm + 4, line.find(';', bm) - bm - 4));
        std::set<std::string> wanted;
        for (std::string san; best >> san;) wanted.insert(strip_marks(san));

        send_line(engine, "position fen " + fen);
        send_line(engine, "go depth 7");
        ASSERT_TRUE(wait_for(engine, "bestmove ", reply, 60000)) << fen;
        // The move starts after the nine characters of "bestmove "; without a further blank the
        // huge count makes substr run to the end.
        const std::string text = reply.substr(9, reply.find(' ', 9) - 9);
        Position& pos = set_position(fen);
        const std::vector<uint32_t> legal = legal_moves(pos);
        std::string played;
        // The engine answers in coordinate text, so the legal move that prints the same is looked
        // up; if there is none, played stays empty.
        for (uint32_t m : legal)
            if (format_move(m, move_text_buffer) == text) played = san_of(pos, m, legal);
        ASSERT_FALSE(played.empty()) << "illegal bestmove " << text << " in " << fen;
        solved += wanted.count(played) ? 1 : 0;
        ++positions;
    }
    EXPECT_EQ(finish_engine(engine), 0);
    std::printf("solved %d of %d at depth 7\n", solved, positions);
    EXPECT_EQ(positions, 300);
    EXPECT_GE(solved, 200);  // a broken search or evaluation falls far below this
}

}  // namespace
