// The program run as a child process with pipes on both ends, driven line by line as a
// GUI drives it, with timeouts on every read.
#pragma once

#include <sys/types.h>

#include <string>

struct EngineProcess {
    pid_t pid = -1;
    int to = -1, from = -1;
    std::string pending;
};

bool start_engine(EngineProcess& e);
void send_line(EngineProcess& e, const std::string& line);
// The next line, or false when none arrives within the timeout (milliseconds).
bool read_line(EngineProcess& e, std::string& line, long timeout_ms);
// Reads lines until one starts with prefix; every line read goes into seen (if given).
bool wait_for(EngineProcess& e, const std::string& prefix, std::string& line, long timeout_ms,
              std::string* seen = nullptr);
// Closes the input; returns the exit status, or -2 when the program had to be killed.
int finish_engine(EngineProcess& e, bool send_quit = true);
