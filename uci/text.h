// Reading words and numbers out of command lines, never past their end.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies the next word (a run of non-blank characters after any blanks) into buf, keeping
// at most cap - 1 characters of a longer word; returns the text after the whole word, or
// nullptr with an empty buf when no word is left.
const char* read_word(const char* text, char* buf, size_t cap);
// A decimal number as the standard string-to-integer routine reads it (blanks, sign,
// digits); no digits give 0, and values beyond 32 bits are clamped instead of overflowing.
int32_t read_int(const char* text);
// The same for 64-bit values.
int64_t read_int64(const char* text);
bool starts_with(const char* text, const char* prefix);
// The text from index i on, or the empty text when the line is shorter.
const char* text_from(const char* line, size_t length, size_t i);
