// Protocol output and fatal errors.
#pragma once

// Formats to standard output and flushes at once; every protocol line goes through it.
void print_and_flush(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "*** ERRORE ***", the message, exit status 1.
[[noreturn]] void exit_with_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "*** FEN ERR ***", the message, exit status 1.
[[noreturn]] void exit_with_fen_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Ends the process at once with the given status, output flushed, without running
// destructors under threads that may still be searching.
[[noreturn]] void exit_now(int status);
