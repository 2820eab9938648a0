/*
 * Counts the legal move sequences below a position, prints the counts by depth, and turns moves
 * and boards into text. run_perft shows the board and hands over to perft_root, which plays each
 * legal root move, has print_perft_line count the subtree under it, and adds up the leaves. The
 * generators give pseudo-legal moves, so try_perft_move plays a move first and then tests the
 * mover's king. Counts and move text sit in globals, so two runs cannot overlap.
 */
#include "board/perft.h"

#include <cinttypes>
#include <cstdio>

#include "board/attack_info.h"
#include "board/colour.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "platform/clock.h"

char move_text_buffer[64];
// Indexed by level: entry n counts the legal moves made n plies below the position given to
// print_perft_line.
uint64_t perft_counts[64];

namespace {

// Every generated move of the side to move: evasions in check, else captures then quiets.
template <Colour C> MoveEntry* perft_moves(Position& pos, MoveEntry* list) {
    using S = Side<C>;
    if (S::own_checkers(*pos.cur_state)) return gen_evasions<C>(pos, list, ~0ULL);
    MoveEntry* end = gen_captures<C>(pos, list, pos.bitboards[S::enemy_all]);
    return gen_quiets<C>(pos, end);
}

// Makes the move outside the tree and fills the new record; false (and taken back) when
// it leaves the mover in check.
template <Colour C> bool try_perft_move(Position& pos, uint32_t m) {
    make_move_uncounted<C>(pos, m);
    compute_attack_info(pos);
    if (Side<C>::own_checkers(*pos.cur_state)) {
        unmake_move<C>(pos, m);
        return false;
    }
    // The move stays on the board with its attack info ready, so the caller can generate replies
    // at once but must unmake the move.
    return true;
}

// A depth of 0 still counts one ply, because depth is tested only before going deeper.
template <Colour C> void count_below(Position& pos, int depth, int level) {
    MoveEntry list[MOVE_LIST_SIZE];
    perft_moves<C>(pos, list);
    for (const MoveEntry* e = list; *e; ++e) {
        const uint32_t m = *e & MOVE_MASK;
        if (!try_perft_move<C>(pos, m)) continue;
        perft_counts[level] += 1;
        if (depth > 1) count_below<Side<C>::them>(pos, depth - 1, level + 1);
        unmake_move<C>(pos, m);
    }
}

template <Colour C> uint64_t perft_root(Position& pos, int depth, long& generated) {
    MoveEntry list[MOVE_LIST_SIZE];
    compute_attack_info(pos);
    // Taken before the legality test, so this can exceed the number of root lines printed.
    generated = static_cast<long>(perft_moves<C>(pos, list) - list);
    uint64_t total = 0;
    for (const MoveEntry* e = list; *e; ++e) {
        const uint32_t m = *e & MOVE_MASK;
        if (!try_perft_move<C>(pos, m)) continue;
        std::printf("%s ", format_move(m, move_text_buffer));
        print_perft_line(pos, depth - 1);
        // At depth 3 the subtree is counted to depth 2 and its leaves are in entry 2; at depth 1
        // the root move is itself the leaf.
        total += depth == 1 ? 1 : perft_counts[depth - 1];
        unmake_move<C>(pos, m);
    }
    return total;
}

}  // namespace

char* format_move(uint32_t m, char* buf) {
    m &= MOVE_MASK;
    if (m == 0) {
        std::snprintf(buf, 64, "NULL");
        return buf;
    }
    const int from = move_from(m), to = move_to(m);
    buf[0] = static_cast<char>('a' + file_of(from));
    buf[1] = static_cast<char>('1' + rank_of(from));
    buf[2] = static_cast<char>('a' + file_of(to));
    buf[3] = static_cast<char>('1' + rank_of(to));
    buf[4] = '\0';
    if (is_promotion(m)) {
        // Kinds 4 to 7 pick n, b, r and q, giving text such as e7e8q.
        buf[4] = "0123nbrq"[move_kind(m)];
        buf[5] = '\0';
    }
    return buf;
}

void count_perft(Position& pos, int depth, int level) {
    if (pos.white_to_move)
        count_below<WHITE>(pos, depth, level);
    else
        count_below<BLACK>(pos, depth, level);
}

void print_perft_line(Position& pos, int depth) {
    compute_attack_info(pos);
    for (uint64_t& c : perft_counts) c = 0;
    count_perft(pos, depth, 1);
    for (int i = depth; i >= 2; --i) std::printf("%" PRIu64 "/", perft_counts[i]);
    std::printf("%" PRIu64 "\n", perft_counts[1]);
}

uint64_t run_perft(Position& pos, int depth) {
    print_board(pos);
    // The clock is read in milliseconds, so the printed microseconds move in steps of 1000.
    const int64_t start = now_milliseconds() * 1000;
    long generated = 0;
    const uint64_t total =
        pos.white_to_move ? perft_root<WHITE>(pos, depth, generated) : perft_root<BLACK>(pos, depth, generated);
    std::printf("TOTAL %" PRIu64 "  moves %ld  time: %" PRId64 " us\n", total, generated,
                now_milliseconds() * 1000 - start);
    // The report lines go out unflushed; a script waiting for the total gets it at once.
    std::fflush(stdout);
    return total;
}

void print_board(const Position& pos) {
    const char* border = "      +---+---+---+---+---+---+---+---+\n";
    std::printf("%s", border);
    for (int rank = 7; rank >= 0; --rank) {
        std::printf("   %i  |", rank + 1);
        for (int file = 0; file < 8; ++file) {
            const int code = pos.board[rank * 8 + file];
            // The low three bits drop the colour, and both bishop codes share the letter B.
            const char letter = "0PNKBBRQ"[code & 7];
            if (code == EMPTY)
                std::printf("%s|", (rank + file) % 2 == 0 ? " . " : "   ");
            else if (code < BLACK_OFFSET)
                std::printf(" %c |", letter);
            else
                std::printf("<%c>|", letter);
        }
        std::printf("\n%s", border);
    }
    std::printf("        a   b   c   d   e   f   g   h\n");
}
