// Folders and files that hold up, end to end: relative folders, names too
// long for the file system, two runs in one working folder, a page replaced
// without loss, a network path on POSIX, and the theme filled in where one
// image is missing. Like the other end-to-end cases these run against the
// native program and against the Windows program under Wine.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "capped_run.h"
#include "e2e_support.h"
#include "makeset/builtin_theme.h"
#include "makeset/page.h"
#include "terminal_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kFirstPrompt =
    "\n\nWhat would you like to name the set of flash cards? Spaces not allowed.\n -Type "
    "\"more\" for help, options and info\n";

// What a run says when another run in its working folder holds the script.
const std::string kWaitingNotice =
    "Another run or program holds tempbatch.bat in this folder; waiting for it to let go.\n";

// A machine with a working folder on drive c:, as a user has it.
class Folders : public FreshMachineTest {
protected:
    // A theme folder holding the images named in `images`, each with its own text.
    static void makeTheme(const std::string& path, const std::set<std::string>& images) {
        fs::create_directories(path);
        for (const std::string& image : images) {
            writeFile(path + "/" + image, "user image " + image);
        }
    }
    // The page of side `side` of card `card` of the set `name`, as stored.
    static std::string page(const std::string& name, int card, char side, const std::string& text) {
        const std::string plain = expectedPage(name, card, side, text);
        return underWine() ? withCarriageReturns(plain) : plain;
    }
    // Starts a run of the set "bio" while the working folder's script is
    // held, expects it still to wait `seconds` later, lets `release` end the
    // hold, and expects the run to have said so once and made its set.
    void expectARunToWaitFor(int seconds, const std::function<void()>& release) const {
        std::atomic<bool> ended{false};
        ProgramRun result;
        std::thread waiting([&] {
            result = run("bio\n1\na1\nb1\n");
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        EXPECT_FALSE(ended) << "the run did not wait for the script's holder";
        release();
        waiting.join();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(occurrences(result.out, kWaitingNotice), 1) << result.out;
        EXPECT_EQ(entriesOf(drive() + "/flashcard/bio").size(), kFilesBesidePages + 2 + kSetPages);
    }
};

// What only the native program shows: the lock on its working folder, the
// meaning of a network path on POSIX.
class NativeOnlyFolders : public Folders {};

// What only the Windows program shows: the script held by an open file.
class WineOnlyFolders : public Folders {};

// The names of the thirteen theme images.
std::set<std::string> themeImages() {
    std::set<std::string> names;
    for (const ThemeFile& file : builtinTheme) {
        names.insert(file.name);
    }
    return names;
}

TEST_F(Folders, RelativeFoldersNameTheSamePlaceOnEveryLineOfTheScript) {
    const struct {
        const char* what;
        std::string theme;      // as typed in the menu
        std::string output;     // as typed in the menu
        std::string themehost;  // the theme folder below drive c:, or empty for none
        std::string sethost;    // the set folder below drive c:
    } cases[] = {
        {"both relative", "mytheme", "out\\", "work/mytheme", "work/out/bio"},
        {"an absolute theme, a relative output folder", "c:\\mytheme", "out\\", "mytheme",
         "work/out/bio"},
        {"a relative theme, an absolute output folder", "mytheme", "c:\\sets\\", "work/mytheme",
         "sets/bio"},
        {"both emptied", "", "", "", "work/bio"},
        // As the menu's example shows it: the set goes inside the folder named.
        {"an output folder without its closing backslash", "mytheme", "c:\\sets", "work/mytheme",
         "sets/bio"},
        {"a relative output folder without it", "mytheme", "out", "work/mytheme", "work/out/bio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work());
        fs::remove_all(drive() + "/mytheme");
        fs::remove_all(drive() + "/sets");
        fs::create_directory(work());
        if (!c.themehost.empty()) {
            makeTheme(drive() + "/" + c.themehost, themeImages());
        }
        const ProgramRun result =
            run("more\n2\n" + c.theme + "\n" + c.output + "\n4\nbio\n2\na1\nb1\na2\nb2\n");
        EXPECT_EQ(result.status, 0) << result.err;
        const std::string set = drive() + "/" + c.sethost;
        std::set<std::string> expected = themeImages();
        expected.insert({"bio1sidea.html", "bio1sideb.html", "bio2sidea.html", "bio2sideb.html",
                         "bio0sidea.html", "bio3sidea.html", "index.html", "study.html",
                         "print.html", "bio.csv", "bio.xlsx"});
        // Nothing lands in a copy of the set's path inside the set folder.
        EXPECT_EQ(entriesOf(set), expected);
        for (const ThemeFile& file : builtinTheme) {
            const std::string builtin(reinterpret_cast<const char*>(file.data), file.size);
            EXPECT_EQ(readFile(set + "/" + file.name),
                      c.themehost.empty() ? builtin : "user image " + std::string(file.name))
                << file.name;
        }
        EXPECT_EQ(result.out.find("Filled in") == std::string::npos, !c.themehost.empty())
            << result.out;
        for (int card = 1; card <= 2; ++card) {
            const std::string n = std::to_string(card);
            EXPECT_EQ(readFile(set + "/bio" + n + "sidea.html"), page("bio", card, 'a', "a" + n));
            EXPECT_EQ(readFile(set + "/bio" + n + "sideb.html"), page("bio", card, 'b', "b" + n));
        }
    }
}

TEST_F(Folders, ANameTooLongForItsPagesIsRefusedWhenTyped) {
    // Natively a page name may have 255 bytes; under Windows a whole path 259
    // characters (UTF-16 units), here c:\flashcard\, the set folder, a
    // backslash and the page name, the set name counting twice. A page name
    // is the longest while it is written beside its place: the set name, ten
    // digits, "sideb.html" and ".new". A letter beyond ASCII takes two bytes
    // but one UTF-16 unit.
    const std::size_t longest = underWine() ? (259 - 13 - 1 - 24) / 2 : 255 - 24;
    const std::string limit = std::to_string(longest) + (underWine() ? " characters." : " bytes.");
    const struct {
        const char* what;
        std::string letter;  // the one letter the names repeat
        std::string other;   // the letter of the name that fits
    } rows[] = {{"ASCII", "x", "y"}, {"two bytes each", "\xc3\xa9", "\xc3\xa8"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(drive() + "/flashcard");
        const std::size_t count = underWine() ? longest : longest / row.letter.size();
        std::string toolong;
        std::string name;
        for (std::size_t i = 0; i < count; ++i) {
            toolong += row.letter;
            name += row.other;
        }
        toolong += row.letter;
        std::string answers = toolong + "\n" + name + "\n10\n";
        for (int card = 1; card <= 10; ++card) {
            answers += "a" + std::to_string(card) + "\nb" + std::to_string(card) + "\n";
        }
        const ProgramRun result = run(answers);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(kFirstPrompt +
                                  "That name is too long: in this output folder a set name may "
                                  "have at most " +
                                  limit + " Please choose another name.\n" + kFirstPrompt),
                  std::string::npos)
            << result.out.substr(0, 2000);
        // The refused name made nothing; the name that fits holds every page.
        EXPECT_EQ(entriesOf(drive() + "/flashcard"), std::set<std::string>{name});
        // Links spell a letter beyond ASCII escaped, byte by byte.
        std::string linked;
        for (const char c : name) {
            static const char kHex[] = "0123456789ABCDEF";
            const unsigned char byte = static_cast<unsigned char>(c);
            linked += byte < 0x80 ? std::string(1, c)
                                  : std::string{'%', kHex[byte >> 4], kHex[byte & 15]};
        }
        EXPECT_EQ(readFile(drive() + "/flashcard/" + name + "/" + name + "10sideb.html"),
                  page(linked, 10, 'b', "b10"));
        EXPECT_EQ(entriesOf(drive() + "/flashcard/" + name).size(),
                  kFilesBesidePages + 20 + kSetPages);
        // Made again, each page is written beside its place first, under
        // the longest name of all: the set is made again all the same.
        std::string again = name + "\n10\n";
        for (int card = 1; card <= 10; ++card) {
            again += "c" + std::to_string(card) + "\nd" + std::to_string(card) + "\n";
        }
        const ProgramRun rerun = run(again);
        EXPECT_EQ(rerun.status, 0) << rerun.err;
        EXPECT_EQ(readFile(drive() + "/flashcard/" + name + "/" + name + "10sideb.html"),
                  page(linked, 10, 'b', "d10"));
    }
}

TEST_F(Folders, TwoRunsInOneWorkingFolderBothMakeTheirSets) {
    const int pairs = underWine() ? 3 : 40;
    for (int pair = 0; pair < pairs; ++pair) {
        SCOPED_TRACE(pair);
        fs::remove_all(drive() + "/flashcard");
        ProgramRun first;
        ProgramRun second;
        std::thread secondrun([&] { second = run("two\n1\nA2\nB2\n"); });
        first = run("one\n1\nA1\nB1\n");
        secondrun.join();
        // Only a run that found the script held waits, and it says so once.
        EXPECT_LE(occurrences(first.out, kWaitingNotice) + occurrences(second.out, kWaitingNotice),
                  1);
        for (const auto& [result, name, own] :
             {std::tuple(&first, "one", "1"), std::tuple(&second, "two", "2")}) {
            EXPECT_EQ(result->status, 0) << result->err;
            EXPECT_NE(result->out.find(std::string("Making Folder ") + name + "\n"),
                      std::string::npos)
                << result->out;
            const std::string other =
                std::string("Making Folder ") + (name[0] == 'o' ? "two" : "one");
            EXPECT_EQ(result->out.find(other), std::string::npos) << result->out;
            const std::string set = drive() + "/flashcard/" + name;
            EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages) << set;
            EXPECT_EQ(readFile(set + "/" + name + "1sideb.html"),
                      page(name, 1, 'b', std::string("B") + own));
        }
        if (HasFailure()) {
            break;
        }
    }
}

// A run holds the script only while it prepares its set: a second run in
// the same working folder goes on while the first one's teacher is still
// typing cards.
TEST_F(Folders, TheScriptIsLetGoOnceTheSetFolderIsPrepared) {
    // The first teacher types on a console (a terminal natively, Wine's
    // console under Wine) and is still at card 1's side B.
    const std::string enter = underWine() ? "\r" : "\n";
    TerminalRun first = startProgramOnTerminal(folder(), work());
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(waitFor(first, "info", 60000)) << first.screen;
    type(first, "one" + enter);
    ASSERT_TRUE(waitFor(first, "How many cards", 30000)) << first.screen;
    type(first, "1" + enter);
    ASSERT_TRUE(waitFor(first, "Press any key", 30000)) << first.screen;
    // The pause takes only a key pressed once it waits.
    EXPECT_FALSE(waitFor(first, "Card Number", 500)) << first.screen;
    type(first, "x");
    ASSERT_TRUE(waitFor(first, "What should this card say?", 30000)) << first.screen;
    type(first, "A1" + enter);
    ASSERT_TRUE(waitFor(first, "Side B", 30000)) << first.screen;
    const ProgramRun second = run("two\n1\nA2\nB2\n", underWine() ? 40 : 15);
    type(first, "B1" + enter);
    // Wine's console is the first run's own: it waits for a key at the end.
    if (underWine()) {
        ASSERT_TRUE(waitFor(first, "Press any key", 30000, first.screen.find("Side B")))
            << first.screen;
        type(first, "x");
    }
    const int status = finish(first, 30);
    closeTerminal(first);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(occurrences(second.out, kWaitingNotice), 0) << second.out;
    EXPECT_EQ(readFile(drive() + "/flashcard/two/two1sideb.html"), page("two", 1, 'b', "B2"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << first.screen;
    EXPECT_EQ(readFile(drive() + "/flashcard/one/one1sideb.html"), page("one", 1, 'b', "B1"));
}

// The POSIX program holds the working folder with a lock while it writes and
// runs its script; here the test holds it.
TEST_F(NativeOnlyFolders, ARunThatFindsTheScriptHeldSaysSoOnceAndWaits) {
    const int held = open(work().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    expectARunToWaitFor(2, [&] {
        EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
        close(held);
    });
}

// A command interpreter started by the test that holds the working folder's
// script until the test lets go: `command` runs in the working folder `work`
// (home `home`), where holder.bat says when it runs and loops until go.txt is
// there.
class ScriptHolder {
public:
    ScriptHolder(const std::string& home, const std::string& work, const std::string& command)
        : work_(work) {
        writeFile(work + "/holder.bat",
                  "@echo held>held.txt\r\n"
                  "@for /l %%i in (1,1,100000000) do @if exist go.txt exit 0\r\n");
        thread_ = std::thread([this, home, command] {
            result_ = runProgram("", home, work_, 120, kTestLocale,
                                 {"sh", "-c", "exec wine cmd /c \"" + command + "\""});
            ended_ = true;
        });
        while (!fs::exists(work + "/held.txt") && !ended_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Lets go and expects the interpreter to have held the script until then.
    void release() {
        writeFile(work_ + "/go.txt", "");
        thread_.join();
        EXPECT_EQ(result_.status, 0) << result_.out << result_.err;
    }
    ~ScriptHolder() {
        if (thread_.joinable()) {
            release();
        }
    }

private:
    std::string work_;
    std::thread thread_;
    ProgramRun result_;
    std::atomic<bool> ended_{false};
};

// The Windows program holds the script by keeping it open without delete
// sharing; whatever else has it open holds it too: an interpreter that reads
// it as its input, or one still playing it because its run was ended before
// the script. A run waits for either, says so once, and goes on.
TEST_F(WineOnlyFolders, ARunThatFindsTheScriptHeldSaysSoOnceAndWaits) {
    const struct {
        const char* what;
        std::string script;   // tempbatch.bat before the run
        std::string command;  // what holds it
    } cases[] = {
        {"open as an interpreter's input", "the old script", "cmd /c holder.bat <tempbatch.bat"},
        {"played by an interpreter", "@call holder.bat\r\n", "tempbatch.bat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(drive() + "/flashcard");
        fs::remove(work() + "/go.txt");
        fs::remove(work() + "/held.txt");
        writeFile(work() + "/tempbatch.bat", c.script);
        ScriptHolder holder(folder(), work(), c.command);
        // Long enough for Wine to start the program and reach the script.
        expectARunToWaitFor(4, [&] {
            EXPECT_EQ(readFile(work() + "/tempbatch.bat"), c.script);
            holder.release();
        });
    }
}

// A program that keeps the script open for good: the run gives up after a
// few seconds, with one line, before anything is made.
TEST_F(WineOnlyFolders, ARunThatFindsTheScriptHeldForLongGivesUp) {
    writeFile(work() + "/tempbatch.bat", "the old script");
    ScriptHolder holder(folder(), work(), "cmd /c holder.bat <tempbatch.bat");
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun result = run("bio\n1\na1\nb1\n");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "Could not write tempbatch.bat in the working folder: another run or program has "
              "held it for 10 seconds; close that program, or let that run end, and start "
              "again\n");
    EXPECT_EQ(occurrences(result.out, kWaitingNotice), 1) << result.out;
    EXPECT_GE(waited, std::chrono::seconds(10));
    // The output folder, made to hold the set, stays empty.
    EXPECT_TRUE(fs::is_empty(drive() + "/flashcard"));
    EXPECT_EQ(readFile(work() + "/tempbatch.bat"), "the old script");
    holder.release();
}

// A run holds its script from the moment the script has its name, not only
// once the interpreter has opened it: cmd.exe may be slow to start (on a
// loaded machine), and here ComSpec names a stand-in that waits before it
// starts cmd.exe. Meanwhile no other program renames or deletes the script,
// and a second run in the same working folder finds it held, waits and gives
// up without making its set; the first run plays its own script.
TEST_F(WineOnlyFolders, AScriptIsHeldBeforeItsInterpreterOpensIt) {
    ASSERT_TRUE(fs::exists(QUORVANE_SLOW_INTERPRETER));
    std::string standin = "Z:" + fs::absolute(QUORVANE_SLOW_INTERPRETER).string();
    std::replace(standin.begin(), standin.end(), '/', '\\');
    // Runs `argv` under Wine in the working folder.
    const auto wine = [&](const std::vector<std::string>& argv) {
        std::vector<std::string> command = {"wine"};
        command.insert(command.end(), argv.begin(), argv.end());
        return runCapped(command, testEnvironment(folder(), kTestLocale, wineprefix()), work(), "",
                         RunLimits());
    };
    const ProgramRun named =
        wine({"reg", "add", "HKCU\\Environment", "/v", "ComSpec", "/d", standin, "/f"});
    ASSERT_EQ(named.status, 0) << named.out << named.err;
    std::atomic<bool> ended{false};
    ProgramRun first;
    std::thread firstrun([&] {
        first = run("one\n1\nA1\nB1\n", 120);
        ended = true;
    });
    const std::string waits = work() + "/interpreter-waits.txt";
    for (int tries = 0; tries < 3000 && !ended && !fs::exists(waits); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only the first run's interpreter is the stand-in.
    const ProgramRun unnamed = wine({"reg", "delete", "HKCU\\Environment", "/v", "ComSpec", "/f"});
    const bool held = fs::exists(waits);
    const std::string script = readFile(work() + "/tempbatch.bat");
    if (held) {
        for (const char* command : {"ren tempbatch.bat moved.bat", "del tempbatch.bat"}) {
            SCOPED_TRACE(command);
            const ProgramRun tried = wine({"cmd", "/c", command});
            EXPECT_EQ(readFile(work() + "/tempbatch.bat"), script) << tried.out << tried.err;
            EXPECT_FALSE(fs::exists(work() + "/moved.bat"));
        }
        const ProgramRun second = run("two\n1\nA2\nB2\n");
        EXPECT_EQ(second.status, 1) << second.out;
        EXPECT_EQ(occurrences(second.out, kWaitingNotice), 1) << second.out;
        EXPECT_NE(second.err.find("another run or program has held it for 10 seconds"),
                  std::string::npos)
            << second.err;
        EXPECT_EQ(readFile(work() + "/tempbatch.bat"), script);
        EXPECT_FALSE(fs::exists(drive() + "/flashcard/two"));
    }
    writeFile(work() + "/go.txt", "");
    firstrun.join();
    EXPECT_EQ(unnamed.status, 0) << unnamed.out << unnamed.err;
    ASSERT_TRUE(held) << first.out << first.err;
    EXPECT_NE(script.find("Making Folder one"), std::string::npos) << script;
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("Making Folder one\n"), std::string::npos) << first.out;
    EXPECT_EQ(entriesOf(drive() + "/flashcard/one").size(), kFilesBesidePages + 2 + kSetPages);
    EXPECT_EQ(readFile(drive() + "/flashcard/one/one1sideb.html"), page("one", 1, 'b', "B1"));
}

// A rerun replaces each page through a file beside it; one that an
// interrupted run left there is no obstacle, and none stays.
TEST_F(Folders, ARerunReplacesPagesWhoseNewFilesAreLeftOver) {
    ASSERT_EQ(run("bio\n2\nold a1\nold b1\nold a2\nold b2\n").status, 0);
    const std::string set = drive() + "/flashcard/bio";
    writeFile(set + "/bio1sidea.html.new", "left by an interrupted run");
    writeFile(set + "/bio2sideb.html.new", "left by an interrupted run");
    const ProgramRun result = run("bio\n2\na1\nb1\na2\nb2\n");
    EXPECT_EQ(result.status, 0) << result.err;
    for (int card = 1; card <= 2; ++card) {
        const std::string n = std::to_string(card);
        EXPECT_EQ(readFile(set + "/bio" + n + "sidea.html"), page("bio", card, 'a', "a" + n));
        EXPECT_EQ(readFile(set + "/bio" + n + "sideb.html"), page("bio", card, 'b', "b" + n));
    }
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + kPreviousSheet + 4 + kSetPages);
}

// A rerun on a nearly full disk: files of at most `limit` bytes, where a
// write past the limit fails rather than ending the program. The set stays
// as it was, file for file, and nothing is asked for that could not be kept.
TEST_F(Folders, ARerunThatCannotSaveLeavesTheOldSet) {
    struct Row {
        int limit;
        const char* lost;  // how the program tells of what it could not save
        bool scriptsaved;
    };
    for (const Row& row :
         {Row{4000, "Could not save the page ", true},
          Row{100, "Could not write tempbatch.bat in the working folder: ", false}}) {
        SCOPED_TRACE(row.limit);
        ASSERT_EQ(run("bio\n1\nthe first text\nback\n").status, 0);
        const std::string set = drive() + "/flashcard/bio";
        const std::set<std::string> files = entriesOf(set);
        const std::string before = readFile(set + "/bio1sidea.html");
        const std::string beforeb = readFile(set + "/bio1sideb.html");
        const std::string beforeindex = readFile(set + "/index.html");
        writeFile(work() + "/tempbatch.bat", "the old script");
        // Wine's server keeps its own limits: one that runs is let end, and
        // one is started here, before the limit, that stays for the run.
        const std::string limited =
            "trap '' XFSZ && exec prlimit --fsize=" + std::to_string(row.limit) + " \"$@\"";
        const std::vector<std::string> fulldisk = {
            "sh", "-c", underWine() ? "wineserver -w; wineserver -p3 && " + limited : limited,
            "sh"};
        // Card 1's long side A cannot be kept: card 2 is never asked for.
        const ProgramRun rerun = run("bio\n2\n" + std::string(600, 'x') + "\nnew back\na2\nb2\n",
                                     60, kTestLocale, fulldisk);
        EXPECT_EQ(rerun.status, 1);
        EXPECT_NE(rerun.err.find(row.lost), std::string::npos) << rerun.err;
        EXPECT_EQ(readFile(set + "/bio1sidea.html"), before);
        EXPECT_EQ(readFile(set + "/bio1sideb.html"), beforeb);
        EXPECT_EQ(readFile(set + "/index.html"), beforeindex);
        EXPECT_EQ(readFile(work() + "/tempbatch.bat") == "the old script", !row.scriptsaved);
        EXPECT_EQ(rerun.out.find("Card Number 2"), std::string::npos) << rerun.out;
        // Nothing half written is left beside the old files.
        EXPECT_EQ(entriesOf(set), files);
        EXPECT_EQ(entriesOf(work()), std::set<std::string>{"tempbatch.bat"});
    }
}

// Every theme image in the set folder after the script is whole, equal to
// its source, or named: the copy may have been cut short by a full disk (the
// native player copies beside the old image and renames, Windows' xcopy
// writes in place), or an image may be left broken from before.
TEST_F(Folders, EveryThemeImageEndsWholeOrIsNamed) {
    const std::string set = drive() + "/flashcard/bio";
    const std::string theme = drive() + "/flashcardfiles";
    const std::string builtin = [] {
        for (const ThemeFile& file : builtinTheme) {
            if (std::string(file.name) == "flashcas.jpg") {
                return std::string(reinterpret_cast<const char*>(file.data), file.size);
            }
        }
        return std::string();
    }();
    // A rerun whose theme brings a bigger flashcas.jpg than a nearly full
    // disk takes (files of at most 4000 bytes; a page fits): natively the old
    // image stays whole; either way the image is named and the status is 1.
    {
        SCOPED_TRACE("a bigger image on a nearly full disk");
        makeTheme(theme, themeImages());
        ASSERT_EQ(run("bio\n1\na1\nb1\n").status, 0);
        writeFile(theme + "/flashcas.jpg", std::string(6000, 'n'));
        const std::string limited = "trap '' XFSZ && exec prlimit --fsize=4000 \"$@\"";
        const std::vector<std::string> fulldisk = {
            "sh", "-c", underWine() ? "wineserver -w; wineserver -p3 && " + limited : limited,
            "sh"};
        const ProgramRun rerun = run("bio\n1\na1\nb1\n", 60, kTestLocale, fulldisk);
        EXPECT_EQ(rerun.status, 1);
        const std::string named =
            underWine() ? "c:\\flashcard\\bio\\flashcas.jpg" : set + "/flashcas.jpg";
        EXPECT_NE(rerun.err.find("Could not replace the theme image " + named +
                                 ", which differs from its source: "),
                  std::string::npos)
            << rerun.err;
        if (!underWine()) {
            EXPECT_EQ(readFile(set + "/flashcas.jpg"), "user image flashcas.jpg");
        }
        EXPECT_EQ(readFile(set + "/bio1sidea.html"), page("bio", 1, 'a', "a1"));
        EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
    }
    // An image cut short by an earlier run, which the theme folder lacks, is
    // written anew from the built-in theme.
    {
        SCOPED_TRACE("an image cut short from before");
        fs::remove_all(theme);
        fs::create_directories(theme);
        fs::remove_all(set);
        fs::create_directories(set);
        writeFile(set + "/flashcas.jpg", builtin.substr(0, builtin.size() / 2));
        const ProgramRun rerun = run("bio\n1\na1\nb1\n");
        EXPECT_EQ(rerun.status, 0) << rerun.err;
        EXPECT_NE(rerun.out.find("Filled in 12 missing theme file(s) from the built-in theme.\n"
                                 "Repaired 1 theme file(s) that were missing or not whole.\n"),
                  std::string::npos)
            << rerun.out;
        EXPECT_TRUE(readFile(set + "/flashcas.jpg") == builtin);
        EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
    }
}

// Nothing the program opens may keep it waiting: a pipe at a theme image's
// name is replaced, never opened.
TEST_F(NativeOnlyFolders, APipeAtAThemeImagesNameIsReplacedWithoutWaiting) {
    const std::string set = drive() + "/flashcard/bio";
    fs::create_directories(set);
    ASSERT_EQ(mkfifo((set + "/flashcar.jpg").c_str(), 0644), 0);
    const ProgramRun result = run("bio\n1\na1\nb1\n", 20);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(set + "/flashcar.jpg")));
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
}

TEST_F(Folders, ALinkNamedLikeTheScriptOrAPageIsReplacedNotFollowed) {
    ASSERT_EQ(run("bio\n1\nthe first text\nback\n").status, 0);
    const std::string set = drive() + "/flashcard/bio";
    writeFile(drive() + "/precious.txt", "not a script");
    writeFile(drive() + "/precious.html", "not a page");
    for (const auto& [name, target] :
         {std::pair(work() + "/tempbatch.bat", drive() + "/precious.txt"),
          std::pair(set + "/bio1sidea.html", drive() + "/precious.html")}) {
        fs::remove(name);
        fs::create_symlink(target, name);
    }
    const ProgramRun rerun = run("bio\n1\nnew front\nnew back\n");
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_EQ(readFile(drive() + "/precious.txt"), "not a script");
    EXPECT_EQ(readFile(drive() + "/precious.html"), "not a page");
    EXPECT_FALSE(fs::is_symlink(work() + "/tempbatch.bat"));
    EXPECT_NE(readFile(work() + "/tempbatch.bat").find("MKDIR "), std::string::npos);
    EXPECT_FALSE(fs::is_symlink(set + "/bio1sidea.html"));
    EXPECT_EQ(readFile(set + "/bio1sidea.html"), page("bio", 1, 'a', "new front"));
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + kPreviousSheet + 2 + kSetPages);
    EXPECT_EQ(entriesOf(work()), std::set<std::string>{"tempbatch.bat"});
}

TEST_F(NativeOnlyFolders, ANetworkOutputFolderOnPosixStopsBeforeTheFirstCard) {
    const ProgramRun result = run("more\n2\n\n\\\\server\\share\\\n4\nbio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "The set folder \\\\server\\share\\bio could not be made: a network path "
              "(\\\\server\\share) names no folder on this system.\n");
    EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
}

TEST_F(Folders, OneMissingThemeImageIsFilledInAndCounted) {
    std::set<std::string> images = themeImages();
    images.erase("flashcaz.jpg");
    makeTheme(drive() + "/flashcardfiles", images);
    const ProgramRun result = run("bio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Filled in 1 missing theme file(s) from the built-in theme.\n"),
              std::string::npos)
        << result.out;
    const std::string set = drive() + "/flashcard/bio";
    EXPECT_EQ(readFile(set + "/flashcar.jpg"), "user image flashcar.jpg");
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
}

}  // namespace
