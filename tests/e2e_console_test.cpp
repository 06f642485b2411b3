// The Windows program on a real console: under Wine, a pseudo-terminal
// becomes the program's console, so the answers arrive as typed keys, the
// script's pause waits for one, cls clears the screen and the console's code
// page follows the locale (437 for C.UTF-8, 850 for de_DE, 866 for ru_RU).
// Every other Wine test pipes its answers, which takes none of these paths.
// The native program's terminal has its own tests (terminal_test.cpp).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// What Wine's console sends to the terminal when cls clears it: the cursor
// goes home once every line is blank.
const char kCleared[] = "\033[H";

// One set made on the console in one locale.
struct ConsoleCase {
    const char* what;
    const char* locale;    // LANG of the Wine run, which sets the console's code page
    std::string typed;     // the set name as typed on the terminal (UTF-8)
    std::string pause;     // how the script's pause begins in the locale's language
    std::string cardtext;  // side A's text as typed (UTF-8)
    std::string pagetext;  // side A's text as its page holds it
};

void PrintTo(const ConsoleCase& c, std::ostream* out) {
    *out << c.what;
}

// Each name holds a letter that the console's code page has and the
// others' (but 850's for Käse and café) lack: a name read in the wrong code
// page makes another folder or is refused. In code page 866 раз, уже and Ёлка
// are, byte for byte, well-formed UTF-8: read as typed, they are no guess.
const std::string kPress = "Press any key";
const std::string kDruecken =
    "Dr\xc3\xbc"
    "cken Sie eine Taste";
const std::string kNazhmite = "\xd0\x9d\xd0\xb0\xd0\xb6\xd0\xbc\xd0\xb8\xd1\x82\xd0\xb5";
const ConsoleCase kConsoleCases[] = {
    {"437 Kaese", "C.UTF-8", "K\xc3\xa4se", kPress, "front", "front"},
    {"437 cafe", "C.UTF-8", "caf\xc3\xa9", kPress, "Cr\xc3\xa8me \xf0\x9f\x98\x80",
     "Cr&#232;me &#128512;"},
    {"850 Oel", "de_DE.UTF-8", "\xc3\x98l", kDruecken, "front", "front"},
    {"850 Kuenste", "de_DE.UTF-8", "K\xc3\xbcnste", kDruecken,
     "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac", "Gr&#252;&#223;e &#8364;"},
    {"866 Yolochka", "ru_RU.UTF-8", "\xd0\x81\xd0\xbb\xd0\xbe\xd1\x87\xd0\xba\xd0\xb0", kNazhmite,
     "front", "front"},
    {"866 raz", "ru_RU.UTF-8", "\xd1\x80\xd0\xb0\xd0\xb7", kNazhmite,
     "\xd1\x83\xd0\xb6\xd0\xb5 \xd1\x81\xd0\xb0\xd0\xbc \xf0\x9f\x98\x80",
     "&#1091;&#1078;&#1077; &#1089;&#1072;&#1084; &#128512;"},
    {"866 uzhe", "ru_RU.UTF-8", "\xd1\x83\xd0\xb6\xd0\xb5", kNazhmite, "\xd1\x82\xd0\xb0\xd0\xbc",
     "&#1090;&#1072;&#1084;"},
    {"866 Yolka", "ru_RU.UTF-8", "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0", kNazhmite,
     "\xd1\x87\xd0\xb5\xd0\xbc \xd1\x81\xd0\xbe\xd0\xbd",
     "&#1095;&#1077;&#1084; &#1089;&#1086;&#1085;"},
};

// A run on the console; whatever the test leaves running is stopped afterwards.
class ConsoleTest : public FreshMachineTest {
protected:
    void TearDown() override {
        closeTerminal(run_);
        FreshMachineTest::TearDown();
    }
    // Starts the program on the console and waits for the first question.
    void start(const std::string& locale = kTestLocale, bool fromconsole = false,
               const std::string& before = "") {
        run_ = startProgramOnTerminal(folder(), work(), locale, fromconsole, before);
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
    type(run_, c.cardtext + "\r");
    ASSERT_TRUE(waitFor(run_, "Side B", 30000)) << run_.screen;
    // Side B holds the name: the console shows it as typed, and the program
    // shows it again as written, before the next card's number.
    const std::size_t sideb = run_.screen.find("Side B");
    type(run_, c.typed + "\r");
    ASSERT_TRUE(waitFor(run_, "2", 30000, run_.screen.find(c.typed, sideb) + c.typed.size()))
        << run_.screen;
    const std::size_t shown = run_.screen.find(c.typed, sideb);
    EXPECT_NE(run_.screen.find(c.typed, shown + c.typed.size()), std::string::npos) << run_.screen;
    // The console is the program's own: it waits for a key before it ends
    // and its window closes.
    ASSERT_TRUE(waitFor(run_, c.pause, 30000, run_.screen.find("Side B"))) << run_.screen;
    EXPECT_TRUE(runsFor(run_, 3000)) << run_.screen;
    type(run_, "x");
    const int status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run_.screen;
    // The program's own lines show the name as typed, whatever letters the
    // console's code page lacks.
    EXPECT_NE(run_.screen.find("open c:\\flashcard\\" + c.typed + "\\index.html"),
              std::string::npos)
        << run_.screen;
    const std::string set = drive() + "/flashcard/" + c.typed + "/" + c.typed;
    // The key of the pause is no card's text.
    const std::string page = readFile(set + "1sidea.html");
    EXPECT_NE(page.find("\">" + c.pagetext + "</a>"), std::string::npos) << page;
    // Its flip link spells the name's UTF-8, escaped, and leads to side B.
    const std::size_t flip = page.find("<p><a href=\"") + 12;
    const std::string link = page.substr(flip, page.find('"', flip) - flip);
    EXPECT_EQ(percentDecoded(link), c.typed + "1sideb.html");
    for (const char ch : link) {
        EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << link;
    }
    EXPECT_NE(readFile(set + "1sideb.html").find("</a>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(WineOnlyCodePages, OnTheConsole, ::testing::ValuesIn(kConsoleCases));

// A count typed on the console that is no number is asked for again after
// one line, natively on a terminal and under Wine on a console.
class CountOnTheConsole : public ConsoleTest {};

TEST_F(CountOnTheConsole, ACountThatIsNoNumberIsAskedForAgain) {
    const std::string told = "The number of cards must be a whole number from 1 up.";
    const std::string prompt = "How many cards would you like to make?";
    // The Enter key: a carriage return on Wine's console; the native
    // program's terminal takes a line feed as the end of a line.
    const std::string enter = underWine() ? "\r" : "\n";
    run_ = startProgramOnTerminal(folder(), work());
    ASSERT_GT(run_.pid, 0);
    ASSERT_TRUE(waitFor(run_, "info", 60000)) << run_.screen;
    type(run_, "bio" + enter);
    ASSERT_TRUE(waitFor(run_, prompt, 30000)) << run_.screen;
    type(run_, "ten" + enter);
    ASSERT_TRUE(waitFor(run_, told, 30000)) << run_.screen;
    type(run_, "0x10" + enter);
    // Each answer that was no count is told once and the question asked again.
    const auto shown = [&](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = run_.screen.find(text); at != std::string::npos;
             at = run_.screen.find(text, at + 1)) {
            ++count;
        }
        return count;
    };
    for (int tries = 0; tries < 300 && shown(prompt) < 3; ++tries) {
        waitFor(run_, "\x01", 100);
    }
    ASSERT_EQ(shown(prompt), 3u) << run_.screen;
    // A count past the largest is told as too large, and asked for again.
    type(run_, "2147483648" + enter);
    ASSERT_TRUE(
        waitFor(run_, "That number is too large: a set has at most 2147483647 cards.", 30000))
        << run_.screen;
    for (int tries = 0; tries < 300 && shown(prompt) < 4; ++tries) {
        waitFor(run_, "\x01", 100);
    }
    ASSERT_EQ(shown(prompt), 4u) << run_.screen;
    type(run_, "1" + enter);
    ASSERT_TRUE(waitFor(run_, "Press any key", 30000)) << run_.screen;
    // The pause takes only a key pressed once it waits.
    EXPECT_FALSE(waitFor(run_, "Card Number", 500)) << run_.screen;
    type(run_, "x");
    ASSERT_TRUE(waitFor(run_, "What should this card say?", 30000)) << run_.screen;
    type(run_, "front" + enter);
    ASSERT_TRUE(waitFor(run_, "Side B", 30000)) << run_.screen;
    type(run_, "back" + enter);
    // Wine's console is the program's own here: it waits for a key at the end.
    if (underWine()) {
        ASSERT_TRUE(waitFor(run_, "Press any key", 30000, run_.screen.find("Side B")))
            << run_.screen;
        type(run_, "x");
    }
    const int status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run_.screen;
    EXPECT_EQ(shown(told), 2u) << run_.screen;
    EXPECT_EQ(shown(prompt), 4u) << run_.screen;
    EXPECT_NE(readFile(drive() + "/flashcard/bio/bio1sideb.html").find("\">back</a>"),
              std::string::npos);
}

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
    // No script runs for a set folder that cannot be made: the line comes
    // at once. It is told as far as its first row of 80 columns.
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

// The lines of Wine's process trace `trace` that name a program started and
// its command line.
std::string startedPrograms(const std::string& trace) {
    std::string started;
    std::size_t at = 0;
    while (at < trace.size()) {
        const std::size_t end = std::min(trace.find('\n', at), trace.size());
        const std::string line = trace.substr(at, end - at);
        if (line.find(":CreateProcessInternalW app ") != std::string::npos) {
            started += line + "\n";
        }
        at = end + 1;
    }
    return started;
}

// Sent to a pipe or a file, cls would only add to the text (a form feed on
// Windows, nothing under Wine): with its output no console, the program
// starts no interpreter to clear the screen, through the menu or before the
// first card. Wine's process trace names every program a run starts.
TEST_F(WineOnlyConsole, OutputThatIsNoConsoleIsNeverCleared) {
    const std::string trace = "WINEDEBUG=-all,+process";
    const std::string file = folder() + "/out.txt";
    const struct {
        const char* what;
        bool tofile;  // the output goes to `file`, not to the test's pipe
        std::vector<std::string> launcher;
    } cases[] = {
        {"to a pipe", false, {"env", trace}},
        {"to a file",
         true,
         {"env", trace, "sh", "-c", "file=$1; shift; exec \"$@\" >\"$file\"", "sh", file}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(drive() + "/flashcard");
        const ProgramRun result =
            runProgram("more\n4\nbio\n1\na1\nb1\n", folder(), work(), 60, kTestLocale, c.launcher);
        EXPECT_EQ(result.status, 0) << result.stopped << result.err;
        const std::string out = c.tofile ? readFile(file) : result.out;
        EXPECT_NE(out.find("The set is ready"), std::string::npos) << out;
        // The trace names the interpreter the script runs in, and no cls.
        const std::string started = startedPrograms(result.err);
        EXPECT_NE(started.find("cmd.exe /c tempbatch.bat"), std::string::npos) << started;
        EXPECT_EQ(started.find("/c cls"), std::string::npos) << started;
    }
}

// quorvane-sheet dropped on its icon (the sheet's path its argument) has a
// console of its own: it offers the start page, and its last line stays
// until a key. Started from a console, it ends without either.
TEST_F(WineOnlyConsole, TheSheetProgramWaitsForAKeyOnlyOnItsOwnConsole) {
    writeFile(work() + "/bio.csv", "The cell,unit of life\n");
    const std::string last = "Read 1 card(s) from c:\\work\\bio.csv; the set is ready";
    for (const bool fromconsole : {false, true}) {
        SCOPED_TRACE(fromconsole ? "started from a console" : "on its own console");
        run_ = startSheetOnTerminal({"c:\\work\\bio.csv"}, folder(), work(), fromconsole);
        ASSERT_GT(run_.pid, 0);
        ASSERT_TRUE(waitFor(run_, last, 60000)) << run_.screen;
        const std::size_t at = run_.screen.find(last);
        if (!fromconsole) {
            // The start page is offered first; n leaves it.
            ASSERT_TRUE(waitFor(run_, "Press Enter to open the start page", 30000, at))
                << run_.screen;
            type(run_, "n\r");
            EXPECT_TRUE(waitFor(run_, "Press any key to continue", 30000, at)) << run_.screen;
            EXPECT_TRUE(runsFor(run_, 3000)) << run_.screen;
            type(run_, "x");
        }
        const int status = finish(run_, 30);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run_.screen;
        EXPECT_EQ(occurrences(run_.screen, "Press any key"), fromconsole ? 0 : 1) << run_.screen;
        closeTerminal(run_);
        EXPECT_NE(readFile(drive() + "/flashcard/bio/bio1sideb.html").find("unit of life"),
                  std::string::npos);
    }
}

// A teacher's ways in on Windows: a sheet with a Russian name dragged onto
// the program on a German system makes its set (no script, no code page
// stands in the way); a first row that may be headings is asked about once
// on the program's own console, in German, and answered j for ja;
// double-clicked without a file, it says to drag a sheet onto it and waits
// for a key.
TEST_F(WineOnlyConsole, TheSheetProgramTakesWhatIsDraggedOntoIt) {
    const std::string slova = "\xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xb0";
    writeFile(work() + "/" + slova + ".csv", "Deutsch;Haus\r\nHund;dog\r\n");
    run_ = startSheetOnTerminal({"c:\\work\\" + slova + ".csv"}, folder(), work(), false,
                                "de_DE.UTF-8");
    ASSERT_GT(run_.pid, 0);
    // The question is wider than the console: its words are looked for
    // where the console's line breaks leave them whole.
    ASSERT_TRUE(waitFor(run_, "die wegfallen sollen? Tippe j", 60000)) << run_.screen;
    type(run_, "j\r");
    ASSERT_TRUE(waitFor(run_, "1 Karte aus", 60000)) << run_.screen;
    // Dropped on it, it offers to open the start page: Enter opens it, n leaves it.
    ASSERT_TRUE(waitFor(run_, "um die Startseite im Browser zu", 30000)) << run_.screen;
    type(run_, "n\r");
    // The wait for a key is worded in the system's language.
    ASSERT_TRUE(waitFor(run_, "index.html", 30000)) << run_.screen;
    EXPECT_TRUE(runsFor(run_, 3000)) << run_.screen;
    type(run_, "x");
    int status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run_.screen;
    EXPECT_EQ(run_.screen.find("File not found"), std::string::npos) << run_.screen;
    EXPECT_EQ(run_.screen.find("--name"), std::string::npos) << run_.screen;
    closeTerminal(run_);
    const std::string set = drive() + "/flashcard/" + slova + "/";
    EXPECT_NE(readFile(set + slova + "1sidea.html").find("Hund"), std::string::npos);
    // The headings answered for are no card.
    EXPECT_EQ(readFile(set + "index.html").find("Deutsch"), std::string::npos);

    run_ = startSheetOnTerminal({}, folder(), work(), false, "de_DE.UTF-8");
    ASSERT_GT(run_.pid, 0);
    ASSERT_TRUE(waitFor(run_, "ziehe die Datei auf quorvane-sheet.exe", 60000)) << run_.screen;
    EXPECT_TRUE(runsFor(run_, 3000)) << run_.screen;
    type(run_, "x");
    status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << run_.screen;
    EXPECT_EQ(run_.screen.find("Usage"), std::string::npos) << run_.screen;
}

// After a chcp the console's code page may not be the one the command
// interpreter reads the script in: the folder the script made is then not
// the set folder. The run says so, naming the set folder as typed, and
// stops before the first card; no page goes anywhere.
TEST_F(WineOnlyConsole, AScriptReadInAnotherCodePageStopsBeforeTheFirstCard) {
    ASSERT_NO_FATAL_FAILURE(start(kTestLocale, true, "chcp 1252 >NUL"));
    type(run_, "caf\xc3\xa9\r");
    ASSERT_NO_FATAL_FAILURE(answer("How many cards", "1\r"));
    ASSERT_NO_FATAL_FAILURE(answer("Press any key to continue", "x"));
    const int status = finish(run_, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << run_.screen;
    EXPECT_NE(run_.screen.find("is not the folder the script made"), std::string::npos)
        << run_.screen;
    EXPECT_EQ(run_.screen.find("Card Number"), std::string::npos) << run_.screen;
    EXPECT_FALSE(fs::exists(drive() + "/flashcard/caf\xc3\xa9")) << run_.screen;
}

}  // namespace
