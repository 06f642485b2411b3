// A set made again is one run's whole set: a run killed at any point leaves
// the old set or the new one, and the next run goes on from there; the
// teacher's own files stay, and the sheet the set was made from before is
// kept as the way back.
// And what a set made from a sheet must never lose: its name and folder,
// whatever the order of the options, and any row of a sheet of many
// mebibytes.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"
#include "text/pagename.h"

namespace fs = std::filesystem;

namespace {

// A sheet of `count` cards whose sides say `kind` ("old" or "new"), side and number.
std::string sheetOf(const std::string& kind, int count) {
    std::string sheet;
    for (int card = 1; card <= count; ++card) {
        const std::string n = std::to_string(card);
        sheet += kind + " a " + n + "," + kind + " b " + n + "\n";
    }
    return sheet;
}

class Remake : public FreshMachineTest {
protected:
    std::string set() const {
        return drive() + "/flashcard/bio";
    }
    // Empty when the set folder holds the whole set of `count` cards whose
    // sides say `kind`, and nothing half written; otherwise what is amiss.
    std::string wholeSet(const std::string& kind, int count) const {
        for (int card = 1; card <= count; ++card) {
            const std::string n = std::to_string(card);
            for (const char side : {'a', 'b'}) {
                const std::string text = kind + " " + side + " " + n + "</a>";
                const std::string name = "bio" + n + "side" + side + ".html";
                if (readFile(set() + "/" + name).find(text) == std::string::npos) {
                    return name + " does not say " + text;
                }
            }
        }
        const std::string after = std::to_string(count + 1);
        if (fs::exists(set() + "/bio" + after + "sideb.html")) {
            return "a card after the last, " + after;
        }
        const std::string last = kind + " a " + std::to_string(count) + "<";
        for (const char* page : {"/index.html", "/study.html", "/print.html"}) {
            const std::string held = readFile(set() + page);
            if (held.find(last) == std::string::npos ||
                held.find(kind + " a " + after + "<") != std::string::npos) {
                return std::string(page) + " does not end with card " + std::to_string(count);
            }
        }
        const std::string sheet = readFile(set() + "/bio.csv");
        if (sheet.find("\n" + kind + " a 1,") == std::string::npos ||
            sheet.find("\n" + kind + " a " + std::to_string(count) + ",") == std::string::npos ||
            sheet.find("\n" + kind + " a " + after + ",") != std::string::npos) {
            return "bio.csv is not the sheet of " + std::to_string(count) + " cards " + kind;
        }
        return "";
    }
    // Whether a file is left half done: one written beside its name in the
    // set folder, a stage folder beside it or inside it, or a note of a switch.
    bool leftHalfDone() const {
        for (const std::string& name : entriesOf(set())) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0) {
                return true;
            }
        }
        return fs::exists(set() + kStageFolder) || fs::exists(set() + "/" + kStageFolder) ||
               fs::exists(set() + "/bio.quorvane-switch") ||
               fs::exists(set() + "/bio.quorvane-stage");
    }
};

// A launcher that starts the program and kills it (SIGKILL, as a closed
// console or a crash would end it) once the file MARK names (a host path)
// exists, or at once when MARK is empty; a program that ends first is let
// end. Its status is the program's: kKilled when the kill landed.
std::vector<std::string> killedWhenThere() {
    return {"sh", "-c",
            "\"$@\" & pid=$!; exec 2>/dev/null; while kill -0 $pid && [ -n \"$MARK\" ] && "
            "[ ! -e \"$MARK\" ]; do sleep 0.002; done; kill -9 $pid; wait $pid",
            "sh"};
}
const int kKilled = 128 + 9;

TEST_F(Remake, AKillAtAnyPointLeavesTheOldSetOrTheNewWholeAndTheNextRunGoesOn) {
    // Big enough that a kill lands while the pages are written, small enough
    // to be made a dozen times; Wine writes more slowly.
    const int oldcount = 120;
    const int newcount = underWine() ? 400 : 2000;
    writeFile(work() + "/old.csv", sheetOf("old", oldcount));
    writeFile(work() + "/new.csv", sheetOf("new", newcount));
    const std::string late = std::to_string(newcount * 3 / 4);
    const std::string stage = std::string("bio") + kStageFolder;
    const struct {
        const char* when;
        std::string marker;  // the file whose making the kill waits for, in the output folder
        bool amongpages;     // a kill that lands there lands while the new pages are written
        bool mustland;       // the program cannot end before the kill lands, however busy
                             // the machine (a late point may be passed first)
    } points[] = {
        {"as it starts", "", false, false},
        {"as its first pages are written", stage + "/bio2sidea.html", true, true},
        {"late among its pages", stage + "/bio" + late + "sideb.html", true, false},
        {"as the old sheet is kept", stage + "/bio.previous.csv", false, false},
        {"as the new set has taken the old one's place", "bio/bio.quorvane-stage", false, false},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.when);
        fs::remove_all(set());
        ASSERT_EQ(runSheet({"--name", "bio", "old.csv"}).status, 0);
        ASSERT_EQ(wholeSet("old", oldcount), "");
        // The teacher's own files and folders stay, whatever happens.
        writeFile(set() + "/notes.txt", "the teacher's notes");
        writeFile(set() + "/pictures/cell.png", "the teacher's picture");
        std::vector<std::string> launcher = killedWhenThere();
        launcher.insert(
            launcher.begin(),
            {"env",
             "MARK=" + (point.marker.empty() ? "" : drive() + "/flashcard/" + point.marker)});
        const bool killed =
            runSheet({"--name", "bio", "new.csv"}, "", kTestLocale, launcher).status == kKilled;
        EXPECT_TRUE(killed || !point.mustland);
        // Whatever the moment, one run's whole set. Where the system cannot
        // exchange two folders' names in one step (Windows), for the moment
        // between its two steps there is no set folder at all.
        const std::string old = wholeSet("old", oldcount);
        const std::string fresh = wholeSet("new", newcount);
        EXPECT_TRUE(old.empty() || fresh.empty() || (underWine() && !fs::exists(set())))
            << old << "; " << fresh;
        if (point.amongpages && killed) {
            EXPECT_EQ(old, "");
            EXPECT_TRUE(leftHalfDone());
        }
        // The next run finishes or undoes what was left, and makes its set.
        const ProgramRun next = runSheet({"--name", "bio", "new.csv"});
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(wholeSet("new", newcount), "");
        EXPECT_FALSE(leftHalfDone());
        EXPECT_EQ(readFile(set() + "/notes.txt"), "the teacher's notes");
        EXPECT_EQ(readFile(set() + "/pictures/cell.png"), "the teacher's picture");
    }
}

// A small file system of its own, mounted on `folder` for the life of the
// test and let go after it, whatever the test found.
struct SmallDisk {
    std::string folder;
    bool mounted = false;
    ~SmallDisk() {
        if (mounted) {
            umount2(folder.c_str(), MNT_DETACH);
        }
    }
};

// The blocks free on the file system that holds `folder`.
unsigned long long freeBlocks(const std::string& folder) {
    struct statvfs disk {};
    return statvfs(folder.c_str(), &disk) == 0 ? disk.f_bfree : 0;
}

// A remake that fills a real small disk keeps nothing of itself: the old set
// stays whole, the space the run took is free again, the user is told once,
// and a run that fits then makes its set.
TEST_F(Remake, AFullSmallDiskKeepsTheOldSetAndGivesItsSpaceBack) {
    SmallDisk disk{drive() + "/flashcard"};
    fs::create_directories(disk.folder);
    if (mount("quorvane-test", disk.folder.c_str(), "tmpfs", 0, "size=3m") != 0) {
        GTEST_SKIP() << "a small file system cannot be mounted here: " << std::strerror(errno);
    }
    disk.mounted = true;
    writeFile(work() + "/old.csv", sheetOf("old", 100));
    writeFile(work() + "/new.csv", sheetOf("new", 1000));
    writeFile(work() + "/fits.csv", sheetOf("new", 150));
    ASSERT_EQ(runSheet({"--name", "bio", "old.csv"}).status, 0);
    ASSERT_EQ(wholeSet("old", 100), "");
    const std::set<std::string> files = entriesOf(set());
    const unsigned long long free = freeBlocks(disk.folder);
    const ProgramRun full = runSheet({"--name", "bio", "new.csv"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 2) << full.err;
    EXPECT_NE(full.err.find("Nothing of this run was kept"), std::string::npos) << full.err;
    EXPECT_EQ(wholeSet("old", 100), "");
    EXPECT_EQ(entriesOf(set()), files);
    EXPECT_EQ(freeBlocks(disk.folder), free) << testing::PrintToString(entriesOf(disk.folder));
    const ProgramRun fits = runSheet({"--name", "bio", "fits.csv"});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(wholeSet("new", 150), "");
    EXPECT_FALSE(leftHalfDone());
}

// What only the native program shows: files' numbers and links.
class NativeOnlyRemake : public Remake {};

// A set made again keeps the teacher's files as the same files (a large one
// is never copied), in a set folder of its own or behind a link to the
// teacher's folder, which stays a link to it; nothing stays beside the set
// folder.
TEST_F(NativeOnlyRemake, TheTeachersFilesStayTheSameFilesAndALinkStaysALink) {
    writeFile(work() + "/old.csv", sheetOf("old", 3));
    writeFile(work() + "/new.csv", sheetOf("new", 2));
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to the teacher's folder" : "a folder of its own");
        fs::remove_all(drive() + "/flashcard");
        fs::remove_all(drive() + "/mine");
        fs::create_directories(drive() + "/flashcard");
        if (link) {
            fs::create_directories(drive() + "/mine");
            fs::create_directory_symlink(drive() + "/mine", set());
        }
        ASSERT_EQ(runSheet({"--name", "bio", "old.csv"}).status, 0);
        writeFile(set() + "/notes.txt", "the teacher's notes");
        writeFile(set() + "/pictures/cell.png", "the teacher's picture");
        struct stat before {};
        ASSERT_EQ(stat((set() + "/pictures/cell.png").c_str(), &before), 0);
        const ProgramRun again = runSheet({"--name", "bio", "new.csv"});
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(wholeSet("new", 2), "");
        EXPECT_EQ(readFile(set() + "/notes.txt"), "the teacher's notes");
        struct stat after {};
        ASSERT_EQ(stat((set() + "/pictures/cell.png").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(fs::is_symlink(set()), link);
        EXPECT_EQ(entriesOf(drive() + "/flashcard"), std::set<std::string>{"bio"});
        EXPECT_FALSE(leftHalfDone());
    }
}

// The sheet of the set as it was is kept beside the new one, and makes that
// set again, file for file.
TEST_F(Remake, ThePreviousSheetMakesTheSetAsItWas) {
    writeFile(work() + "/first.csv", "Deutsch,Englisch\nHund,dog\nKatze,cat\n");
    writeFile(work() + "/second.csv", "Deutsch,Englisch\nHund,hound\n");
    ASSERT_EQ(runSheet({"--name", "bio", "first.csv"}).status, 0);
    std::map<std::string, std::string> first;
    for (const std::string& name : entriesOf(set())) {
        first[name] = readFile(set() + "/" + name);
    }
    // Every page of the first set, its sheet and its theme.
    ASSERT_EQ(first.size(), kFilesBesidePages + 2 * 2 + kSetPages);
    ASSERT_EQ(runSheet({"--name", "bio", "second.csv"}).status, 0);
    EXPECT_NE(readFile(set() + "/index.html"), first["index.html"]);
    EXPECT_EQ(readFile(set() + "/bio.previous.csv"), first["bio.csv"]);
    fs::copy_file(set() + "/bio.previous.csv", work() + "/back.csv");
    ASSERT_EQ(runSheet({"--name", "bio", "back.csv"}).status, 0);
    for (const auto& [name, content] : first) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readFile(set() + "/" + name) == content);
    }
}

}  // namespace

namespace {

class SheetArguments : public FreshMachineTest {};

// Where the set goes and what it is named, whatever order the options come in.
TEST_F(SheetArguments, NameAndOutputInEitherOrder) {
    writeFile(work() + "/words.csv", "Hund,dog\n");
    const std::vector<std::vector<std::string>> orders = {
        {"--name", "pets", "--output", "c:\\sets", "words.csv"},
        {"--output", "c:\\sets", "--name", "pets", "words.csv"},
        {"words.csv", "--output", "c:\\sets", "--name", "pets"},
        {"--output", "c:\\sets\\", "words.csv", "--name", "pets"},
    };
    for (const auto& arguments : orders) {
        SCOPED_TRACE(arguments.front() + " " + arguments[1] + " " + arguments[2]);
        fs::remove_all(drive() + "/sets");
        const ProgramRun result = runSheet(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(entriesOf(drive() + "/sets"), std::set<std::string>{"pets"});
        EXPECT_NE(readFile(drive() + "/sets/pets/pets1sidea.html").find(">Hund</a>"),
                  std::string::npos);
    }
}

// A sheet of several mebibytes, far more than the reader holds at once, is
// read to its last row: every card is there, in its place.
TEST_F(SheetArguments, ASheetOfManyMebibytesIsReadToItsLastRow) {
    const int rows = 600;
    std::string sheet;
    for (int row = 1; row <= rows; ++row) {
        const std::string n = std::to_string(row);
        sheet += "front " + n + " " + std::string(8000, 'x') + ",back " + n + "\n";
    }
    ASSERT_GT(sheet.size(), std::size_t(4) << 20);
    writeFile(work() + "/big.csv", sheet);
    const ProgramRun result = runSheet({"big.csv"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Read " + std::to_string(rows) + " card(s) from big.csv"),
              std::string::npos)
        << result.out;
    const std::string set = drive() + "/flashcard/big/";
    for (const int row : {1, rows / 2, rows - 1, rows}) {
        SCOPED_TRACE(row);
        const std::string n = std::to_string(row);
        EXPECT_NE(readFile(set + "big" + n + "sideb.html").find(">back " + n + "</a>"),
                  std::string::npos);
    }
    EXPECT_FALSE(fs::exists(set + "big" + std::to_string(rows + 1) + "sideb.html"));
}

}  // namespace

namespace {

class WineOnlySetNames : public FreshMachineTest {};

// A set named with another set's short (8.3) name would be written into that
// set's folder: it is refused, and the other set stays as it was.
TEST_F(WineOnlySetNames, AnotherSetsShortNameIsRefused) {
    writeFile(work() + "/biology.csv", "cell,unit of life\n");
    writeFile(work() + "/other.csv", "other,set\n");
    ASSERT_EQ(runSheet({"--name", "Biology Unit 1", "biology.csv"}).status, 0);
    const std::string set = drive() + "/flashcard/Biology Unit 1";
    const std::string index = readFile(set + "/index.html");
    // dir /x lists each folder's short name before its own.
    const ProgramRun listed =
        runCapped({"wine", "cmd", "/c", "dir", "/x", "c:\\flashcard"},
                  testEnvironment(folder(), kTestLocale, wineprefix()), work(), "", RunLimits());
    const std::size_t own = listed.out.find(" Biology Unit 1");
    ASSERT_NE(own, std::string::npos) << listed.out << listed.err;
    const std::size_t end = listed.out.find_last_not_of(' ', own) + 1;
    const std::size_t start = listed.out.find_last_of(' ', end - 1) + 1;
    const std::string name = listed.out.substr(start, end - start);
    ASSERT_NE(name.find('~'), std::string::npos) << listed.out;
    const ProgramRun result = runSheet({"--name", name, "other.csv"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("The set name \"" + name +
                              "\" is another name of the folder \"Biology Unit 1\""),
              std::string::npos)
        << result.err;
    EXPECT_EQ(readFile(set + "/index.html"), index);
    EXPECT_FALSE(fs::exists(set + "/" + name + "1sidea.html"));
}

}  // namespace
