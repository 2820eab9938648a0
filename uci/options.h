// The engine's identity and its options.
#pragma once

extern const char ENGINE_NAME[];
extern const char* const VERSION_TAG;

void send_uci_identity();
