// The search poll: time limits and waiting input, called from the white maker.
#pragma once

#include "board/position.h"

void check_time_and_input(Position& pos, int depth_done);
