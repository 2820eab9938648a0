// Corrections of a full evaluation for special endings and the fifty-move rule.
#pragma once

#include "board/position.h"

// v is the blended, scaled and damped value, white's view; returns the corrected value.
int apply_endgame_corrections(Position& pos, int v);
