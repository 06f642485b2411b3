// The program on a real terminal: a pseudo-terminal stands in for the
// console, so the pause reads a key raw and the screen is cleared.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <string>

#include "capped_run.h"
#include "terminal_run.h"
#include "test_support.h"

namespace {

// The native program on a fresh terminal, in `folder`, which is also its home.
TerminalRun startNativeOnTerminal(const std::string& folder) {
    return startOnTerminal({QUORVANE_EXE}, testEnvironment(folder), folder);
}

// The terminal's line settings that the pause must leave as they were.
tcflag_t lineModes(const TerminalRun& run) {
    termios modes;
    tcgetattr(run.master, &modes);
    return modes.c_lflag & (ICANON | ECHO | ISIG);
}

// Each test starts the program on a fresh terminal and waits for the first
// question; whatever the test leaves running is stopped afterwards.
class OnATerminal : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        run_ = startNativeOnTerminal(folder());
        ASSERT_GT(run_.pid, 0);
        before_ = lineModes(run_);
        ASSERT_TRUE(waitFor(run_, "info", 5000)) << run_.screen;
    }
    void TearDown() override {
        closeTerminal(run_);
        TempFolderTest::TearDown();
    }
    // Answers up to the script's pause, where nothing may go on until a key
    // is pressed.
    void answerUpToThePause() {
        type(run_, "bio\n1\n");
        ASSERT_TRUE(waitFor(run_, "Press any key to continue . . . ", 5000)) << run_.screen;
        EXPECT_FALSE(waitFor(run_, "Card Number", 500)) << run_.screen;
    }
    TerminalRun run_;
    tcflag_t before_ = 0;  // the terminal's line modes before the program ran
};

TEST_F(OnATerminal, ThePauseWaitsForOneKeyAndLeavesTheTerminalAsItWas) {
    ASSERT_NO_FATAL_FAILURE(answerUpToThePause());
    type(run_, "x");
    ASSERT_TRUE(waitFor(run_, "What should this card say?", 5000)) << run_.screen;
    // The key is read without echo and is not taken as the card's text.
    EXPECT_EQ(run_.screen.find("continue . . . x"), std::string::npos) << run_.screen;
    EXPECT_EQ(lineModes(run_), before_);
    // The screen was cleared between the script and the first card.
    const std::string afterpause = run_.screen.substr(run_.screen.find("continue . . . "));
    EXPECT_NE(afterpause.find("\033[2J"), std::string::npos);
    type(run_, "front\nback\n");
    const int status = finish(run_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run_.screen;
    EXPECT_NE(readFile(folder() + "/flashcard/bio/bio1sidea.html").find("\">front</a>"),
              std::string::npos);
    EXPECT_NE(readFile(folder() + "/flashcard/bio/bio1sideb.html").find("\">back</a>"),
              std::string::npos);
}

TEST_F(OnATerminal, CtrlCAtThePauseInterruptsAndRestoresTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(answerUpToThePause());
    type(run_, "\x03");
    const int status = finish(run_);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << run_.screen;
    EXPECT_EQ(run_.screen.find("Card Number"), std::string::npos);
    EXPECT_EQ(lineModes(run_), before_);
    EXPECT_EQ(before_, static_cast<tcflag_t>(ICANON | ECHO | ISIG));
}

TEST_F(OnATerminal, TheScreenIsClearedBetweenTheMenuAndTheSecondQuestion) {
    type(run_, "more\n");
    ASSERT_TRUE(waitFor(run_, "4.Go Back", 5000)) << run_.screen;
    type(run_, "4\n");
    // Only the second question ends in the question mark; the first goes on
    // with "Spaces not allowed."
    const std::string second = "name the set of flash cards?\r\n";
    ASSERT_TRUE(waitFor(run_, second, 5000)) << run_.screen;
    const std::size_t menu = run_.screen.rfind("4.Go Back");
    const std::size_t question = run_.screen.find(second);
    ASSERT_LT(menu, question) << run_.screen;
    EXPECT_NE(run_.screen.substr(menu, question - menu).find("\033[2J"), std::string::npos)
        << run_.screen;
}

}  // namespace
