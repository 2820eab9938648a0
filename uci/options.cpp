#include "uci/options.h"

#include "uci/output.h"

const char ENGINE_NAME[] = "Dunmere";
const char* const VERSION_TAG = sizeof(void*) == 8 ? "9.73b x64" : "9.73b w32";

void send_uci_identity() {
    print_and_flush("id name %s %s\n", ENGINE_NAME, VERSION_TAG);
    print_and_flush("id author the Dunmere developers\n");
    print_and_flush("uciok\n");
}
