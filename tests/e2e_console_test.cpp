// The Windows program on a real console: under Wine, a pseudo-terminal
// becomes the program's console, so the answers arrive as typed keys, the
// script's pause waits for one, cls clears the screen and the console's code
// page follows the locale (437 for C.UTF-8, 850 for de_DE, 866 for ru_RU).
// Every other Wine test pipes its answers, which takes none of these paths.
// The native program's terminal has its own tests (terminal_test.cpp).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ostream>
#include <string>

#include "e2e_support.h"
#include "test_support.h"

namespace {

// What Wine's console sends to the terminal when cls clears it: the cursor
// goes home once every line is blank.
const char kCleared[] = "\033[H";

// One set made on the console in one locale.
struct ConsoleCase {
    const char* what;
    const char* locale;  // LANG of the Wine run, which sets the console's code page
    std::string typed;   // the set name as typed on the terminal (UTF-8)
    std::string pause;   // how the script's pause begins in the locale's language
};

void PrintTo(const ConsoleCase& c, std::ostream* out) {
    *out << c.what;
}

// Each name holds a letter that the console's code page has and the
// others' (but 850's for Käse) lack: a name read in the wrong code page
// makes another folder or is refused. (Ёлочка, since "Ёлка" in code page 866
// happens to be well-formed UTF-8, which an answer is first read as.)
const ConsoleCase kConsoleCases[] = {
    {"437 Kaese", "C.UTF-8", "K\xc3\xa4se", "Press any key"},
    {"850 Oel", "de_DE.UTF-8", "\xc3\x98l",
     "Dr\xc3\xbc"
     "cken Sie eine Taste"},
    {"866 Yolochka", "ru_RU.UTF-8", "\xd0\x81\xd0\xbb\xd0\xbe\xd1\x87\xd0\xba\xd0\xb0",
     "\xd0\x9d\xd0\xb0\xd0\xb6\xd0\xbc\xd0\xb8\xd1\x82\xd0\xb5"},
};

class OnTheConsole : public FreshMachineTest, public ::testing::WithParamInterface<ConsoleCase> {
protected:
    void TearDown() override {
        closeTerminal(run_);
        FreshMachineTest::TearDown();
    }
    TerminalRun run_;
};

// A set typed on the console: the name in the console's code page, the
// script's pause waiting for a key (and not taking it as an answer), the
// screen cleared before the first card, and the pages holding what was typed.
TEST_P(OnTheConsole, ASetTypedOnTheConsole) {
    const ConsoleCase& c = GetParam();
    run_ = startProgramOnTerminal(folder(), work(), c.locale);
    ASSERT_GT(run_.pid, 0);
    ASSERT_TRUE(waitFor(run_, "info", 60000)) << run_.screen;
    type(run_, c.typed + "\r");
    ASSERT_TRUE(waitFor(run_, "How many cards", 30000)) << run_.screen;
    type(run_, "1\r");
    ASSERT_TRUE(waitFor(run_, c.pause, 30000)) << run_.screen;
    EXPECT_FALSE(waitFor(run_, "Card Number", 1000)) << run_.screen;
    const std::size_t pause = run_.screen.rfind(c.pause);
    type(run_, "x");
    ASSERT_TRUE(waitFor(run_, "What should this card say?", 30000)) << run_.screen;
    const std::size_t card = run_.screen.find("Card Number");
    ASSERT_NE(card, std::string::npos);
    EXPECT_NE(run_.screen.substr(pause, card - pause).find(kCleared), std::string::npos)
        << run_.screen;
    type(run_, "front\r");
    ASSERT_TRUE(waitFor(run_, "Side B", 30000)) << run_.screen;
    type(run_, "back\r");
    const int status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run_.screen;
    const std::string set = drive() + "/flashcard/" + c.typed + "/" + c.typed;
    // The key of the pause is no card's text.
    EXPECT_NE(readFile(set + "1sidea.html").find("\">front</a>"), std::string::npos);
    EXPECT_NE(readFile(set + "1sideb.html").find("\">back</a>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(WineOnlyCodePages, OnTheConsole, ::testing::ValuesIn(kConsoleCases));

}  // namespace
