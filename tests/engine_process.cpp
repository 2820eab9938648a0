/*
 * Runs the program as a child whose standard input and output are pipes, and cuts its output into
 * lines under deadlines. start_engine must succeed first; then send_line writes, read_line and
 * wait_for consume, and finish_engine closes the pipes and reaps the child. Bytes read past a line
 * end stay in pending, where the next read looks first.
 */
#include "tests/engine_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"

bool start_engine(EngineProcess& e) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    e.pid = fork();
    if (e.pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // If the child kept a write end of its own input, it would not see end of file when the
        // parent closes its end.
        close(in[1]);
        close(out[0]);
        execl(DUNMERE_BINARY, DUNMERE_BINARY, static_cast<char*>(nullptr));
        // Reached only when execl fails; finish_engine then reports 127.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    e.to = in[1];
    e.from = out[0];
    return e.pid > 0;
}

void send_line(EngineProcess& e, const std::string& line) {
    const std::string text = line + "\n";
    if (write(e.to, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return;
}

bool read_line(EngineProcess& e, std::string& line, long timeout_ms) {
    const int64_t deadline = now_milliseconds() + timeout_ms;
    for (;;) {
        const size_t nl = e.pending.find('\n');
        if (nl != std::string::npos) {
            line = e.pending.substr(0, nl);
            e.pending.erase(0, nl + 1);
            return true;
        }
        const int64_t left = deadline - now_milliseconds();
        if (left <= 0) return false;
        pollfd p{e.from, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline decides.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(e.from, buf, sizeof buf);
        if (n <= 0) return false;
        e.pending.append(buf, static_cast<size_t>(n));
    }
}

bool wait_for(EngineProcess& e, const std::string& prefix, std::string& line, long timeout_ms, std::string* seen) {
    // One deadline covers all the lines: with 1000 ms given and 300 used, the next read_line gets
    // 700.
    const int64_t deadline = now_milliseconds() + timeout_ms;
    for (;;) {
        const int64_t left = deadline - now_milliseconds();
        if (left <= 0 || !read_line(e, line, static_cast<long>(left))) return false;
        if (seen) *seen += line + "\n";
        if (line.rfind(prefix, 0) == 0) return true;
    }
}

int finish_engine(EngineProcess& e, bool send_quit) {
    if (send_quit) send_line(e, "quit");
    close(e.to);
    int status = 0;
    // 250 polls, 20 ms apart, give the child about five seconds to exit.
    for (int i = 0; i < 250; ++i) {
        if (waitpid(e.pid, &status, WNOHANG) == e.pid) {
            close(e.from);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(20000);
    }
    kill(e.pid, SIGKILL);
    waitpid(e.pid, &status, 0);
    close(e.from);
    return -2;
}
