// One "go", from the limits to the "bestmove" line.
#pragma once

#include "board/position.h"

void run_search(Position& pos);
