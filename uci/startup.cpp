/*
 * Prints the build banner and prepares the engine for its first command. initialise_engine
 * attaches the state records to the game position and builds the tables before it starts the first
 * game, then sets the options to their defaults.
 */
#include "uci/startup.h"

#include <cstdio>

#include "board/hash_keys.h"
#include "board/king_shelter.h"
#include "board/piece_square.h"
#include "board/setup.h"
#include "board/tables.h"
#include "eval/kpk_bitbase.h"
#include "eval/pawn_hash.h"
#include "eval/material_table.h"
#include "search/history.h"
#include "search/thread_pool.h"
#include "search/trans_table.h"
#include "uci/options.h"

void print_banner() {
    std::printf("%s %s\n", ENGINE_NAME, VERSION_TAG);
#ifdef DUNMERE_PREFETCH
    std::printf("Compiled With PREFETCH\n");
#endif
#ifdef DUNMERE_POPCNT
    std::printf("Compiled With POPCNT\n");
#endif
    std::printf("Compiled With UTILITIES\n");
    std::printf("Windows Multicore Version\n");
    std::printf("Compiled By VRX\n");
}

void initialise_engine() {
    // Static because game_position keeps pointers into this array after the function returns.
    static PlyState game_states[STATE_BLOCK_SIZE];
    game_position.state_stack = game_position.cur_state = game_states;
    thread_count = 1;
    init_smp();
    resize_pawn_hash(2);
    resize_trans_table(32);
    reset_history();
    init_capture_keys();
    init_bitboard_tables();
    init_king_shelter_tables();
    init_material_table();
    init_kpk_bitbase();
    init_piece_square_tables();
    start_new_game(game_position);
    set_option_defaults();
}
