#include "search/poll.h"

// No search runs yet, so a poll has nothing to check.
void check_time_and_input(Position&, int) {}
