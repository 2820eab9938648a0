// The program: banner, start-up tables, then one command per input line forever.
#include "board/position.h"
#include "uci/command_loop.h"
#include "uci/startup.h"

int main() {
    print_banner();
    initialise_engine();
    for (;;) read_and_dispatch_line(game_position);
}
