// Folders and files that hold up, end to end: relative folders, names too
// long for the file system, two runs in one working folder, a page replaced
// without loss, a network path on POSIX, and the theme filled in where one
// image is missing. Like the other end-to-end cases these run against the
// native program and against the Windows program under Wine.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <tuple>

#include "capped_run.h"
#include "e2e_support.h"
#include "folderprep/builtin_theme.h"
#include "pages/page.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kFirstPrompt =
    "\n\nWhat would you like to name the set of flash cards? Spaces not allowed.\n -Type "
    "\"more\" for help, options and info\n";

// What a run says when another run in its working folder holds the script.
const std::string kWaitingNotice =
    "Another run in this folder is preparing its set; waiting for it to finish.\n";

// How often `text` holds `part`.
int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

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
                         "print.html", "bio.csv"});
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
    // characters, here c:\flashcard\, the set folder, a backslash and the page
    // name, the set name counting twice.
    const std::size_t longest = underWine() ? (259 - 13 - 1 - 20) / 2 : 255 - 20;
    const std::string limit = std::to_string(longest) + (underWine() ? " characters." : " bytes.");
    const std::string toolong(longest + 1, 'x');
    const std::string name(longest, 'y');
    std::string answers = toolong + "\n" + name + "\n10\n";
    for (int card = 1; card <= 10; ++card) {
        answers += "a" + std::to_string(card) + "\nb" + std::to_string(card) + "\n";
    }
    const ProgramRun result = run(answers);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(kFirstPrompt +
                              "That name is too long: in this output folder a set name may have "
                              "at most " +
                              limit + " Please choose another name.\n" + kFirstPrompt),
              std::string::npos)
        << result.out.substr(0, 2000);
    // The refused name made nothing; the name that fits holds every page.
    EXPECT_EQ(entriesOf(drive() + "/flashcard"), std::set<std::string>{name});
    EXPECT_EQ(readFile(drive() + "/flashcard/" + name + "/" + name + "10sideb.html"),
              page(name, 10, 'b', "b10"));
    EXPECT_EQ(entriesOf(drive() + "/flashcard/" + name).size(), kFilesBesidePages + 20 + kSetPages);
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

// The Windows program holds the script by keeping it open without delete
// sharing. Here the command interpreter holds it so: it opens it as the
// input of a second interpreter, which says when it runs and loops until the
// test lets go.
TEST_F(WineOnlyFolders, ARunThatFindsTheScriptHeldSaysSoOnceAndWaits) {
    writeFile(work() + "/tempbatch.bat", "the old script");
    writeFile(work() + "/holder.bat",
              "@echo held>held.txt\r\n"
              "@for /l %%i in (1,1,100000000) do @if exist go.txt exit 0\r\n");
    ProgramRun holder;
    std::atomic<bool> holderended{false};
    std::thread holding([&] {
        holder = run("", 60, kTestLocale,
                     {"sh", "-c", "exec wine cmd /c \"cmd /c holder.bat <tempbatch.bat\""});
        holderended = true;
    });
    while (!fs::exists(work() + "/held.txt") && !holderended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Long enough for Wine to start the program and reach the script.
    expectARunToWaitFor(4, [&] {
        EXPECT_EQ(readFile(work() + "/tempbatch.bat"), "the old script");
        writeFile(work() + "/go.txt", "");
        holding.join();
    });
    EXPECT_EQ(holder.status, 0) << holder.out << holder.err;
}

// A rerun on a nearly full disk: files of at most `limit` bytes, where a
// write past the limit fails rather than ending the program.
TEST_F(Folders, ARerunThatCannotSaveLeavesTheOldFiles) {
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
        const std::string before = readFile(set + "/bio1sidea.html");
        const std::string beforeb = readFile(set + "/bio1sideb.html");
        writeFile(work() + "/tempbatch.bat", "the old script");
        // Wine's server keeps its own limits: one that runs is let end, and
        // one is started here, before the limit, that stays for the run.
        const std::string limited =
            "trap '' XFSZ && exec prlimit --fsize=" + std::to_string(row.limit) + " \"$@\"";
        const std::vector<std::string> fulldisk = {
            "sh", "-c", underWine() ? "wineserver -w; wineserver -p3 && " + limited : limited,
            "sh"};
        // Side A's longer page does not fit, side B's does.
        const ProgramRun rerun =
            run("bio\n1\n" + std::string(600, 'x') + "\nnew back\n", 60, kTestLocale, fulldisk);
        EXPECT_EQ(rerun.status, 1);
        EXPECT_NE(rerun.err.find(row.lost), std::string::npos) << rerun.err;
        EXPECT_EQ(readFile(set + "/bio1sidea.html"), before);
        EXPECT_EQ(readFile(set + "/bio1sideb.html"),
                  row.scriptsaved ? page("bio", 1, 'b', "new back") : beforeb);
        EXPECT_EQ(readFile(work() + "/tempbatch.bat") == "the old script", !row.scriptsaved);
        EXPECT_EQ(rerun.out.find("Card Number") != std::string::npos, row.scriptsaved);
        // Nothing half written is left beside the old files.
        EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
        EXPECT_EQ(entriesOf(work()), std::set<std::string>{"tempbatch.bat"});
    }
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
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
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

TEST_F(Folders, AnOutputFolderHoldingANulStopsBeforeTheFirstCard) {
    // The file system would read the folder only up to the NUL.
    const ProgramRun result =
        run(std::string("more\n2\n\nout") + '\0' + "x\\\n4\nbio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "The set folder could not be made: the output folder holds a NUL character.\n");
    EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
    EXPECT_FALSE(fs::exists(work() + "/out"));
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
