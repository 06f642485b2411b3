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

// A run on the console; whatever the test leaves running is stopped afterwards.
class ConsoleTest : public FreshMachineTest {
protected:
    void TearDown() override {
        closeTerminal(run_);
        FreshMachineTest::TearDown();
    }
    // Starts the program on the console and waits for the first question.
    void start(const std::string& locale = kTestLocale, bool fromconsole = false) {
        run_ = startProgramOnTerminal(folder(), work(), locale, fromconsole);
        ASSERT_GT(run_.pid, 0);
        ASSERT_TRUE(waitFor(run_, "info", 60000)) << run_.screen;
    }
    // Types `keys` once `shown` is on the screen after what was answered last.
    void answer(const std::string& shown, const std::string& keys) {
        ASSERT_TRUE(waitFor(run_, shown, 30000, answered_)) << run_.screen;
        answered_ = run_.screen.find(shown, answered_) + shown.size();
        type(run_, keys);
    }
    TerminalRun run_;
    std::size_t answered_ = 0;  // where on the screen the last answered question ends
};

class OnTheConsole : public ConsoleTest, public ::testing::WithParamInterface<ConsoleCase> {};

// The console's own paths that have no code page in them.
class WineOnlyConsole : public ConsoleTest {};

// How often `text` holds `part`.
int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// A set typed on the console: the name in the console's code page, the
// script's pause waiting for a key (and not taking it as an answer), the
// screen cleared before the first card, and the pages holding what was typed.
TEST_P(OnTheConsole, ASetTypedOnTheConsole) {
    const ConsoleCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.locale));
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
    // The console is the program's own: it waits for a key before it ends
    // and its window closes.
    ASSERT_TRUE(waitFor(run_, c.pause, 30000, run_.screen.find("Side B"))) << run_.screen;
    EXPECT_TRUE(runsFor(run_, 3000)) << run_.screen;
    type(run_, "x");
    const int status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run_.screen;
    const std::string set = drive() + "/flashcard/" + c.typed + "/" + c.typed;
    // The key of the pause is no card's text.
    EXPECT_NE(readFile(set + "1sidea.html").find("\">front</a>"), std::string::npos);
    EXPECT_NE(readFile(set + "1sideb.html").find("\">back</a>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(WineOnlyCodePages, OnTheConsole, ::testing::ValuesIn(kConsoleCases));

// Started by a double-click, the program has a console of its own, which
// closes when it ends: the line that says why it stopped stays until a key,
// and names the system's reason.
TEST_F(WineOnlyConsole, AnErrorOnItsOwnConsoleStaysUntilAKey) {
    ASSERT_NO_FATAL_FAILURE(start());
    type(run_, "more\r");
    ASSERT_NO_FATAL_FAILURE(answer("4.Go Back", "2\r"));
    ASSERT_NO_FATAL_FAILURE(answer("image folder?", "\r"));
    ASSERT_NO_FATAL_FAILURE(answer("output folder?", "Q:\\cards\\\r"));
    ASSERT_NO_FATAL_FAILURE(answer("4.Go Back", "4\r"));
    ASSERT_NO_FATAL_FAILURE(answer("name the set of flash cards?", "bio\r"));
    ASSERT_NO_FATAL_FAILURE(answer("How many cards", "1\r"));
    ASSERT_NO_FATAL_FAILURE(answer("Press any key to continue", "x"));
    // The line as far as its first row of 80 columns.
    const std::string told =
        "The set folder Q:\\cards\\bio could not be made: No such file or directory, so no ";
    ASSERT_TRUE(waitFor(run_, told, 30000)) << run_.screen;
    const std::size_t at = run_.screen.find(told);
    EXPECT_TRUE(waitFor(run_, "Press any key to continue", 30000, at)) << run_.screen;
    EXPECT_TRUE(runsFor(run_, 3000)) << run_.screen;
    type(run_, "x");
    const int status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << run_.screen;
    EXPECT_EQ(run_.screen.find("Card Number"), std::string::npos) << run_.screen;
}

// Started from a console, the program leaves it open to the one who typed
// the command: it ends without waiting for a key.
TEST_F(WineOnlyConsole, StartedFromAConsoleItEndsWithoutAKey) {
    ASSERT_NO_FATAL_FAILURE(start(kTestLocale, true));
    type(run_, "bio\r");
    ASSERT_NO_FATAL_FAILURE(answer("How many cards", "1\r"));
    ASSERT_NO_FATAL_FAILURE(answer("Press any key to continue", "x"));
    ASSERT_NO_FATAL_FAILURE(answer("What should this card say?", "front\r"));
    ASSERT_NO_FATAL_FAILURE(answer("Side B", "back\r"));
    const int status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run_.screen;
    EXPECT_EQ(occurrences(run_.screen, "Press any key to continue"), 1) << run_.screen;
    EXPECT_NE(readFile(drive() + "/flashcard/bio/bio1sideb.html").find("\">back</a>"),
              std::string::npos);
}

}  // namespace
