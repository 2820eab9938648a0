/*
 * Formats text to standard output and ends the process; both error exits pass their header and
 * arguments to fatal, which leaves through exit_now with status 1.
 */
#include "uci/output.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

void print_and_flush(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

namespace {

[[noreturn]] void fatal(const char* header, const char* format, va_list args) {
    std::fputs(header, stdout);
    std::vprintf(format, args);
    exit_now(1);
}

}  // namespace

void exit_with_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fatal("*** ERRORE ***\n", format, args);
}

void exit_with_fen_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fatal("*** FEN ERR ***\n", format, args);
}

void exit_now(int status) {
    std::fflush(stdout);
    // _exit does not flush stdio buffers, hence the fflush before it.
    _exit(status);
}
