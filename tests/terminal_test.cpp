// The program on a real terminal: a pseudo-terminal stands in for the
// console, so the pause reads a key raw and the screen is cleared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

// A program started on the terminal side of a pseudo-terminal.
struct TerminalRun {
    pid_t pid = -1;
    int master = -1;
    std::string screen;  // everything the program wrote so far
};

TerminalRun startOnTerminal(const std::string& folder) {
    TerminalRun run;
    run.pid = forkpty(&run.master, nullptr, nullptr, nullptr);
    if (run.pid == 0) {
        setenv("HOME", folder.c_str(), 1);
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execl(QUORVANE_EXE, QUORVANE_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    return run;
}

// Reads what the program writes until `text` shows or `ms` pass; true when it
// showed.
bool waitFor(TerminalRun& run, const std::string& text, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (run.screen.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd fd = {run.master, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = read(run.master, buffer, sizeof buffer);
        if (n <= 0) {
            return run.screen.find(text) != std::string::npos;
        }
        run.screen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

void type(const TerminalRun& run, const std::string& keys) {
    ASSERT_EQ(write(run.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// The terminal's line settings that the pause must leave as they were.
tcflag_t lineModes(const TerminalRun& run) {
    termios modes;
    tcgetattr(run.master, &modes);
    return modes.c_lflag & (ICANON | ECHO | ISIG);
}

// Waits for the program to end, reading what it still writes; its wait
// status. The terminal stays open for a look at its settings.
int finish(TerminalRun& run) {
    int status = 0;
    for (int tries = 0; tries < 100; ++tries) {
        waitFor(run, "\x01never shown", 50);
        if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
            return status;
        }
    }
    kill(run.pid, SIGKILL);
    waitpid(run.pid, &status, 0);
    return status;
}

// Each test starts the program on a fresh terminal and answers up to the
// script's pause, where nothing may go on until a key is pressed.
class OnATerminal : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        run_ = startOnTerminal(folder());
        ASSERT_GT(run_.pid, 0);
        before_ = lineModes(run_);
        ASSERT_TRUE(waitFor(run_, "info", 5000)) << run_.screen;
        type(run_, "bio\n1\n");
        ASSERT_TRUE(waitFor(run_, "Press any key to continue . . . ", 5000)) << run_.screen;
        EXPECT_FALSE(waitFor(run_, "Card Number", 500)) << run_.screen;
    }
    TerminalRun run_;
    tcflag_t before_ = 0;  // the terminal's line modes before the program ran
};

TEST_F(OnATerminal, ThePauseWaitsForOneKeyAndLeavesTheTerminalAsItWas) {
    TerminalRun& run = run_;
    const tcflag_t before = before_;
    type(run, "x");
    ASSERT_TRUE(waitFor(run, "What should this card say?", 5000)) << run.screen;
    // The key is read without echo and is not taken as the card's text.
    EXPECT_EQ(run.screen.find("continue . . . x"), std::string::npos) << run.screen;
    EXPECT_EQ(lineModes(run), before);
    // The screen was cleared between the script and the first card.
    EXPECT_NE(run.screen.find("\033[2J"), std::string::npos);
    type(run, "front\nback\n");
    const int status = finish(run);
    close(run.master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.screen;
    EXPECT_NE(readFile(folder() + "/flashcard/bio/bio1sidea.html").find("\">front</a>"),
              std::string::npos);
    EXPECT_NE(readFile(folder() + "/flashcard/bio/bio1sideb.html").find("\">back</a>"),
              std::string::npos);
}

TEST_F(OnATerminal, CtrlCAtThePauseInterruptsAndRestoresTheTerminal) {
    TerminalRun& run = run_;
    const tcflag_t before = before_;
    type(run, "\x03");
    const int status = finish(run);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << run.screen;
    EXPECT_EQ(run.screen.find("Card Number"), std::string::npos);
    EXPECT_EQ(lineModes(run), before);
    EXPECT_EQ(before, static_cast<tcflag_t>(ICANON | ECHO | ISIG));
    close(run.master);
}

}  // namespace
