// Attack maps, checkers and x-ray sets of the current record, without scoring.
#pragma once

#include "board/position.h"

void compute_attack_info(Position& pos);
