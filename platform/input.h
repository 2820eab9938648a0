// Standard input read through the engine's own buffer on the file descriptor, so that a
// line already read from the operating system is still seen by the input test.
#pragma once

#include <cstddef>

// Blocks until a line arrives; copies at most cap - 1 characters (a longer line comes back
// as several lines), without its newline or a carriage return before it. False at the end
// of input (a last line without a newline is returned first).
bool read_input_line(char* buf, size_t cap);
// True when a line (or the end of input) is waiting; never blocks.
bool is_input_available();
