// Stop latency of the program: the time from "stop" to "bestmove", and from "isready" to
// "readyok" while a search runs, over many searches. Prints figures; asserts nothing.
// Usage: stop_latency [path of the program] [number of searches] [threads, for a multicore search]
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/clock.h"

namespace {

// Write end of the pipe to the program's input and read end of the pipe from its output; main sets
// both before the first send.
int to_engine = -1, from_engine = -1;
// Bytes read but not yet taken as lines. They outlive a wait_for call, so when one read brings
// several lines the later ones are still there for the next call.
std::string pending;

void send(const char* line) {
    const std::string text = std::string(line) + "\n";
    if (write(to_engine, text.data(), text.size()) < 0) std::exit(1);
}

// Microseconds until a line starting with prefix arrives.
int64_t wait_for(const char* prefix) {
    // The clock starts on entry, not at the send, so a caller must call this straight after
    // sending the command it times.
    const int64_t start = now_microseconds();
    for (;;) {
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            // Searching backwards from position 0 can match only at the start of the line. Other
            // lines, such as search information, are dropped on the way.
            if (line.rfind(prefix, 0) == 0) return now_microseconds() - start;
        }
        pollfd p{from_engine, POLLIN, 0};
        poll(&p, 1, 10000);
        char buf[65536];
        const ssize_t n = read(from_engine, buf, sizeof buf);
        if (n <= 0) {
            std::fprintf(stderr, "the program ended\n");
            std::exit(1);
        }
        pending.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 1 ? argv[1] : "build/dunmere";
    const int searches = argc > 2 ? std::atoi(argv[2]) : 200;
    int in[2], out[2];
    if (pipe(in) || pipe(out)) return 1;
    if (fork() == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        execl(program, program, static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the child without flushing the stdio buffers
        // or running the exit handlers it copied from the parent.
        _exit(127);
    }
    to_engine = in[1];
    from_engine = out[0];
    if (argc > 3) {
        const std::string threads = std::string("setoption name Threads value ") + argv[3];
        send("setoption name Multicore value true");
        send(threads.c_str());
    }
    // Waiting for the first answer keeps startup and option handling out of the figures.
    send("isready");
    wait_for("readyok");

    const char* positions[] = {
        "position startpos",
        "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "position fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    };
    // The fixed seed gives the same sequence of pauses on every run.
    std::mt19937 rng(5);
    int64_t stop_worst = 0, stop_sum = 0, ready_worst = 0, ready_sum = 0;
    for (int i = 0; i < searches; ++i) {
        send(positions[i % 4]);
        send("go infinite");
        // Between 20,000 and 219,999 us, so the probe meets the search at varying moments.
        usleep(20000 + rng() % 200000);
        send("isready");
        const int64_t ready = wait_for("readyok");
        usleep(rng() % 50000);
        send("stop");
        // Waiting for the move also keeps searches apart: the next position is sent only after
        // this one has ended.
        const int64_t stop = wait_for("bestmove");
        ready_worst = std::max(ready_worst, ready);
        stop_worst = std::max(stop_worst, stop);
        ready_sum += ready;
        stop_sum += stop;
    }
    send("quit");
    wait(nullptr);
    // Sums and maxima are in microseconds: a sum of 300,000 over 200 searches prints as a mean of
    // 1.50 ms.
    std::printf("%d searches: stop to bestmove mean %.2f ms worst %.2f ms; isready to readyok mean %.2f ms worst %.2f ms\n",
                searches, stop_sum / 1e3 / searches, stop_worst / 1e3, ready_sum / 1e3 / searches, ready_worst / 1e3);
}
