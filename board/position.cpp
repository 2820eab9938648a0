/*
 * Gives the shared game record its storage, with static lifetime.
 */
#include "board/position.h"

Position game_position;
