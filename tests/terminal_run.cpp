#include "terminal_run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>

extern char** environ;

namespace {

// The most a test reads from the terminal: far above a run's screen, far
// below what a program printing without end would fill memory with.
const std::size_t kScreenCap = 1 << 20;

// Pointers to the strings of `words`, ending in a null pointer, as exec takes them.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

TerminalRun startOnTerminal(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, const std::string& workfolder) {
    TerminalRun run;
    // Everything the child needs is made before it is forked.
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = env;
    std::vector<char*> argp = pointersTo(args);
    std::vector<char*> envp = pointersTo(envs);
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    int terminal = -1;
    if (openpty(&run.master, &terminal, nullptr, nullptr, &size) != 0) {
        return run;
    }
    // Keys arrive as typed: Enter stays the carriage return that a console
    // takes as the end of a line (the terminal would hand a line feed to a
    // program that does not ask otherwise, as Wine's console does not).
    termios modes;
    if (tcgetattr(terminal, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
        tcsetattr(terminal, TCSANOW, &modes);
    }
    run.pid = fork();
    if (run.pid == 0) {
        close(run.master);
        environ = envp.data();
        if (login_tty(terminal) == 0 && chdir(workfolder.c_str()) == 0) {
            execvp(argp[0], argp.data());
        }
        _exit(127);
    }
    close(terminal);
    return run;
}

bool waitFor(TerminalRun& run, const std::string& text, int ms, std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (run.screen.find(text, from) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || run.screen.size() > kScreenCap) {
            return false;
        }
        pollfd fd = {run.master, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(run.master, buffer, sizeof buffer);
        if (n <= 0) {
            return run.screen.find(text, from) != std::string::npos;
        }
        run.screen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void type(const TerminalRun& run, const std::string& keys) {
    ASSERT_EQ(write(run.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

bool runsFor(TerminalRun& run, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (run.pid > 0) {
        if (waitpid(run.pid, &run.status, WNOHANG) == run.pid) {
            run.pid = -1;
            // What it wrote last is still in the terminal.
            waitFor(run, "\x01never shown", 50);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return true;
        }
        waitFor(run, "\x01never shown", 50);
    }
    return false;
}

int finish(TerminalRun& run, int seconds) {
    if (runsFor(run, seconds * 1000)) {
        kill(-run.pid, SIGKILL);
        waitpid(run.pid, &run.status, 0);
        run.pid = -1;
    }
    return run.status;
}

void closeTerminal(TerminalRun& run) {
    if (run.pid > 0) {
        kill(-run.pid, SIGKILL);
        waitpid(run.pid, nullptr, 0);
        run.pid = -1;
    }
    if (run.master >= 0) {
        close(run.master);
        run.master = -1;
    }
}
