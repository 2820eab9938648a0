#include "search/search_state.h"

int32_t prev_depth = 1000;
uint8_t shortcut_allowed = 0;
uint8_t new_game_flag = 0;
volatile uint8_t searching = 0;
volatile uint8_t stop_requested = 0;
uint8_t no_time_control = 0;
