// The start-up sequence of the program.
#pragma once

void print_banner();
// Builds every table, gives the game position its records and starts a new game.
void initialise_engine();
