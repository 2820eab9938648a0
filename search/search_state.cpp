/*
 * Gives the shared search state its one definition; every number starts at zero except prev_depth,
 * which starts at 1000 half plies.
 */
#include "search/search_state.h"

int32_t prev_depth = 1000;
uint8_t shortcut_allowed = 0;
uint8_t new_game_flag = 0;
volatile uint8_t searching = 0;
volatile uint8_t stop_requested = 0;
std::jmp_buf search_abort_point;
int64_t search_start;
int64_t clock_at_start;
volatile uint8_t ponderhit_seen;

int32_t best_move;
int32_t best_score;
int32_t best_depth;
int32_t prev_score;
uint8_t easy_move;
uint8_t score_dropped;
uint8_t new_best_pending;

volatile uint8_t waiting_for_stop;
