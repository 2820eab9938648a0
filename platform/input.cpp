#include "platform/input.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

char buffer[1 << 16];
size_t buffer_start, buffer_end;
bool input_ended;

// Reads more bytes into the buffer; false when nothing more will come.
bool fill_buffer() {
    if (input_ended) return false;
    if (buffer_start == buffer_end) buffer_start = buffer_end = 0;
    if (buffer_end == sizeof buffer) {
        std::memmove(buffer, buffer + buffer_start, buffer_end - buffer_start);
        buffer_end -= buffer_start;
        buffer_start = 0;
    }
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer + buffer_end, sizeof buffer - buffer_end);
        if (n > 0) {
            buffer_end += static_cast<size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        input_ended = true;
        return false;
    }
}

}  // namespace

bool read_input_line(char* buf, size_t cap) {
    size_t len = 0;
    for (;;) {
        while (buffer_start < buffer_end) {
            const char c = buffer[buffer_start++];
            if (c == '\n') {
                if (len > 0 && buf[len - 1] == '\r') --len;
                buf[len] = '\0';
                return true;
            }
            buf[len++] = c;
            if (len == cap - 1) {
                buf[len] = '\0';
                return true;
            }
        }
        if (!fill_buffer()) {
            if (len > 0 && buf[len - 1] == '\r') --len;
            buf[len] = '\0';
            return len > 0 || buffer_start < buffer_end;
        }
    }
}

bool is_input_available() {
    for (;;) {
        if (input_ended || std::memchr(buffer + buffer_start, '\n', buffer_end - buffer_start)) return true;
        // A line longer than the buffer counts as waiting too: the reader hands it out in pieces.
        if (buffer_end - buffer_start == sizeof buffer) return true;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        fill_buffer();  // does not block: the descriptor is readable
    }
}
