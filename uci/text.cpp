/*
 * Walks command text word by word through a returned pointer and converts digits to integers.
 */
#include "uci/text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// The cast keeps negative char values from being undefined behaviour in isspace.
inline bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

const char* read_word(const char* text, char* buf, size_t cap) {
    // Written before any check, so cap must be at least 1.
    buf[0] = '\0';
    if (!text) return nullptr;
    while (*text && blank(*text)) ++text;
    if (!*text) return nullptr;
    size_t n = 0;
    // With cap 4, "position" stores "pos", yet text still passes the whole word.
    for (; *text && !blank(*text); ++text)
        if (n + 1 < cap) buf[n++] = *text;
    buf[n] = '\0';
    return text;
}

int64_t read_int64(const char* text) {
    errno = 0;
    // Saturates at the 64-bit limits, so read_int still clamps huge input correctly.
    const long long v = std::strtoll(text, nullptr, 10);
    return v;
}

int32_t read_int(const char* text) {
    const int64_t v = read_int64(text);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

const char* text_from(const char* line, size_t length, size_t i) { return i <= length ? line + i : line + length; }
