// The colour-flipped twin of a position: the board turned top to bottom, the colours and
// the castling rights swapped, the other side to move.
#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "board/types.h"

inline std::string mirror_fen(const std::string& fen) {
    std::istringstream in(fen);
    std::string board, side, castling, ep, rest;
    in >> board >> side >> castling >> ep;
    std::getline(in, rest);

    std::vector<std::string> ranks;
    std::istringstream rows(board);
    for (std::string row; std::getline(rows, row, '/');) ranks.push_back(row);
    std::string flipped;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!flipped.empty()) flipped += '/';
        for (char c : *it) flipped += std::isupper(c) ? std::tolower(c) : std::toupper(c);
    }

    std::string rights;
    for (char right : std::string("KQkq")) {
        const char from = std::isupper(right) ? std::tolower(right) : std::toupper(right);
        if (castling.find(from) != std::string::npos) rights += right;
    }
    if (rights.empty()) rights.push_back('-');
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    return flipped + (side == "w" ? " b " : " w ") + rights + " " + ep + rest;
}

// A square of the turned board.
constexpr int mirror_square(int sq) { return sq ^ 56; }
inline Bitboard mirror_bits(Bitboard b) { return __builtin_bswap64(b); }

inline int square_of(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }
