#include "eval/positional_gain.h"

#include <cstring>

int16_t positional_gain[8][16][4096];

void clear_positional_gain() { std::memset(positional_gain, 0, sizeof positional_gain); }
