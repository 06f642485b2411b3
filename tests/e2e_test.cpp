// The program run as a user runs it: answers piped in, a fresh machine, the
// console transcript and every file it leaves compared with what the user
// must see. The same cases run against the native program and against the
// Windows program under Wine; where the two differ, the expectation says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "buildvalues.h"
#include "capped_run.h"
#include "e2e_support.h"
#include "folderprep/builtin_theme.h"
#include "pages/page.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kBanner = "Quorvane -version 1.2 - Now with spaces!\n";
const std::string kFirstPrompt =
    "\n\nWhat would you like to name the set of flash cards? Spaces not allowed.\n -Type "
    "\"more\" for help, options and info\n";
const std::string kSecondPrompt =
    "\n\nWhat would you like to name the set of flash cards?\n -Type \"more\" for help, options "
    "and info\n";
const std::string kCountPrompt = "\n\nHow many cards would you like to make?\n";
const std::string kMenu = "MENU:\n\n1.Help\n2.Options\n3.Info\n4.Go Back\n\n";
// The command interpreter's own words: natively those of the interpreter
// built into the program, under Wine those of its cmd.exe, which prints the
// pause prompt without spaces and without a line end, reports a missing
// theme folder on the console with no count, and writes "file" in lower case.
const std::string kPause =
    underWine() ? "Press any key to continue... " : "Press any key to continue . . . \n";
const std::string kNoThemeOut = underWine() ? "File not found.\n\n" : "0 File(s) copied\n";
const std::string kNoThemeErr = underWine() ? "" : "File not found - flashcardfiles\n";
const std::string kThirteenCopied = underWine() ? "13 file(s) copied\n" : "13 File(s) copied\n";
// A theme folder the copy may not read: Wine's xcopy copies nothing and says
// no more.
const std::string kDeniedOut = underWine() ? "0 file(s) copied\n" : "0 File(s) copied\n";
const std::string kDeniedErr = underWine() ? "" : "Access is denied.\n";
const std::string kBioExists = underWine()
                                   ? "File already exists.\n\n"
                                   : "A subdirectory or file c:\\flashcard\\bio already exists.\n";
const std::string kFilled = "Filled in 13 missing theme file(s) from the built-in theme.\n";
const std::string kHelp =
    std::string(
        "There are two modes of this program, easy and advanced.  The easy version asumes that "
        "everthing is on the c drive in their respectibe folders (The source files for the "
        "flash cards are in c:\\quorvane and the output is c:\\flash cards.  The advanced "
        "version asks for the location of the source files and where to place them.  These "
        "options can be editited int the options menu.\n\nHelp questions should be forwarded "
        "to ") +
    QUORVANE_SUPPORT_NAME + ".  My email is " + QUORVANE_SUPPORT_EMAIL + "\n\n";
const std::string kOptions =
    "WHat location would you like to use for image folder? (eg. c:\\flaschardtheme\\)\n\n"
    "What location would you like to use for the output folder? (eg. "
    "e:\\school\\flashcards\n\n";

// What the console shows for the script of a set, from the copy command line
// to the cleared screen.
std::string scriptOutput(const std::string& consolecopy, const std::string& name,
                         const std::string& xcopyout) {
    return "xcopy " + consolecopy + "\n" + "Making Folder " + name +
           "\nNow Copying files to new folder\n" + xcopyout + "DONE!\n" + kPause;
}

// The console text of card `card` with sides `a` and `b`.
std::string cardOutput(int card, const std::string& b) {
    const std::string n = std::to_string(card);
    const std::string next = std::to_string(card + 1);
    return "\n\nCard Number " + n + ". Side A\n\nWhat should this card say?\n\n" + next + "\n" +
           "\n\nCard Number " + n + ". Side B\n\nWhat should this card say?\n\n" + b + next + "\n";
}

// `text` as a file written in text mode holds it: on Windows a carriage
// return stands before every line feed.
std::string inTextMode(const std::string& text) {
    return underWine() ? withCarriageReturns(text) : text;
}

// The page of one side as the program stores it, in text mode.
std::string storedPage(const std::string& linkset, int card, char side, const std::string& text) {
    return inTextMode(expectedPage(linkset, card, side, text));
}

// Where two long texts first differ, for a message that does not print them
// whole; empty when they are the same.
std::string firstDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return "";
    }
    const auto at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
        actual.begin());
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at);
}

// Each test gets a fresh machine: a home folder, drive c: (the home folder
// natively, the Wine prefix's drive_c under Wine; every drive letter is that
// same folder) and a working folder on it.
class EndToEnd : public FreshMachineTest {
protected:
    void SetUp() override {
        FreshMachineTest::SetUp();
        fresh_ = entriesOf(drive());
    }
    // What the runs of this test added to the top of drive c:.
    std::set<std::string> addedToDrive() const {
        std::set<std::string> added;
        for (const std::string& name : entriesOf(drive())) {
            if (fresh_.count(name) == 0) {
                added.insert(name);
            }
        }
        return added;
    }
    // A path the program names with a drive letter, as it shows it: on
    // Windows as named, natively as the file system path it stands for.
    std::string shownPath(const std::string& named) const {
        if (underWine()) {
            return named;
        }
        std::string path = drive() + named.substr(2);
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }
    // Makes a theme folder holding the thirteen images, each with its own text.
    void makeThemeFolder(const std::string& path) {
        fs::create_directories(path);
        for (const ThemeFile& file : builtinTheme) {
            writeFile(path + "/" + file.name, std::string("user image ") + file.name);
        }
    }
    // Checks the two pages of cards 1..count of the set `name` in `set` (a
    // host folder), whose links spell the name as `linkname`.
    void expectPages(const std::string& set, const std::string& name, const std::string& linkname,
                     int count, const std::string& a = "a", const std::string& b = "b") {
        for (int card = 1; card <= count; ++card) {
            SCOPED_TRACE(card);
            const std::string n = std::to_string(card);
            const std::string sidea = readFile(set + "/" + name + n + "sidea.html");
            EXPECT_EQ(sidea, storedPage(linkname, card, 'a', a + n));
            EXPECT_EQ(readFile(set + "/" + name + n + "sideb.html"),
                      storedPage(linkname, card, 'b', b + n));
            // A page is text: written in text mode, its lines end as the system's do.
            EXPECT_EQ(lineEnds(sidea), underWine() ? "CR LF" : "LF");
        }
    }
    // Checks that every theme image in `set` is the built-in one, byte for
    // byte: an image is no text, and no line end in it may change.
    void expectBuiltInTheme(const std::string& set) {
        for (const ThemeFile& file : builtinTheme) {
            SCOPED_TRACE(file.name);
            EXPECT_EQ(
                firstDifference(readFile(set + "/" + file.name),
                                std::string(reinterpret_cast<const char*>(file.data), file.size)),
                "");
        }
    }

private:
    std::set<std::string> fresh_;  // the top of drive c: before the first run
};

// Answers for `count` cards: a1/b1, a2/b2, ...
std::string cardAnswers(int count, const std::string& a = "a", const std::string& b = "b") {
    std::string answers;
    for (int card = 1; card <= count; ++card) {
        answers += a + std::to_string(card) + "\n" + b + std::to_string(card) + "\n";
    }
    return answers;
}

TEST_F(EndToEnd, ADozenCardsOnAFreshMachine) {
    const ProgramRun result = run("bio\n12\n" + cardAnswers(12, "front ", "back <i>") + "");
    std::string expected =
        kBanner + kFirstPrompt + kCountPrompt +
        scriptOutput("\"c:\\flashcardfiles\" c:\\flashcard\\bio", "bio", kNoThemeOut) + kFilled;
    for (int card = 1; card <= 12; ++card) {
        expected += cardOutput(card, "back <i>" + std::to_string(card));
    }
    expected += setReadyLine("c:\\flashcard\\bio\\");
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, kNoThemeErr);
    EXPECT_EQ(result.status, 0);
    const std::string set = drive() + "/flashcard/bio";
    expectPages(set, "bio", "bio", 12, "front ", "back <i>");
    std::set<std::string> files;
    for (int card = 1; card <= 12; ++card) {
        files.insert("bio" + std::to_string(card) + "sidea.html");
        files.insert("bio" + std::to_string(card) + "sideb.html");
    }
    files.insert({"bio0sidea.html", "bio13sidea.html", "index.html", "study.html", "print.html"});
    for (const ThemeFile& file : builtinTheme) {
        files.insert(file.name);
    }
    files.insert("bio.csv");
    EXPECT_EQ(treeBelow(set), files);
    expectBuiltInTheme(set);
    EXPECT_EQ(
        readFile(work() + "/tempbatch.bat"),
        inTextMode(
            "@echo off\necho Making Folder bio\nMKDIR \"c:\\flashcard\\bio\"\n"
            "echo Now Copying files to new folder\ncd \"c:\\flashcard\\bio\"\n"
            "xcopy \"c:\\flashcardfiles\" \"c:\\flashcard\\bio\" /Y /I\necho DONE!\npause\n"));
}

TEST_F(EndToEnd, TheUsersThemeIsCopiedBesideThePages) {
    makeThemeFolder(drive() + "/flashcardfiles");
    const ProgramRun result = run("bio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    std::string copied;
    for (const ThemeFile& file : builtinTheme) {
        copied += std::string("c:\\flashcardfiles\\") + file.name + "\n";
        EXPECT_EQ(readFile(drive() + "/flashcard/bio/" + file.name),
                  std::string("user image ") + file.name);
    }
    EXPECT_NE(result.out.find(copied + kThirteenCopied), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Filled in"), std::string::npos);
    expectPages(drive() + "/flashcard/bio", "bio", "bio", 1);
}

TEST_F(EndToEnd, ASecondRunWithTheSameNameReplacesThePages) {
    makeThemeFolder(drive() + "/flashcardfiles");
    ASSERT_EQ(run("bio\n2\n" + cardAnswers(2, "old a", "old b")).status, 0);
    const ProgramRun second = run("bio\n2\n" + cardAnswers(2));
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(second.err.find(kBioExists), std::string::npos) << second.err;
    // The run asked for nothing beyond the second card's side B.
    const std::string last = cardOutput(2, "b2") + setReadyLine("c:\\flashcard\\bio\\");
    ASSERT_GE(second.out.size(), last.size());
    EXPECT_EQ(second.out.substr(second.out.size() - last.size()), last);
    expectPages(drive() + "/flashcard/bio", "bio", "bio", 2);
}

TEST_F(EndToEnd, TypedTextInTheNameRunsNothing) {
    const std::string name = "x & mkdir pwned 100% ^(y)";
    const ProgramRun result = run(name + "\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Making Folder " + name + "\n"), std::string::npos) << result.out;
    // Exactly one folder is made, with exactly the typed name, and nothing else.
    EXPECT_EQ(addedToDrive(), std::set<std::string>{"flashcard"});
    EXPECT_EQ(entriesOf(drive() + "/flashcard"), std::set<std::string>{name});
    EXPECT_EQ(entriesOf(work()), std::set<std::string>{"tempbatch.bat"});
    EXPECT_EQ(entriesOf(drive() + "/flashcard/" + name).size(), kFilesBesidePages + 2 + kSetPages);
    expectBuiltInTheme(drive() + "/flashcard/" + name);
    expectPages(drive() + "/flashcard/" + name, name, "x%20%26%20mkdir%20pwned%20100%25%20^(y)", 1);
}

TEST_F(EndToEnd, AnEmptyNameMakesTheSetInTheOutputFolderItself) {
    const ProgramRun result = run("\n1\n\n\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("xcopy \"c:\\flashcardfiles\" c:\\flashcard\\\nMaking Folder \n"),
              std::string::npos)
        << result.out;
    const std::string set = drive() + "/flashcard";
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
    EXPECT_EQ(readFile(set + "/1sidea.html"), storedPage("", 1, 'a', ""));
    EXPECT_EQ(readFile(set + "/1sideb.html"), storedPage("", 1, 'b', ""));
    // The fixed text of a page is 3469 characters with 70 line feeds; on
    // Windows each line feed is stored with a carriage return before it.
    const std::string links = "1sideb.html0sidea.html2sidea.html";
    EXPECT_EQ(fs::file_size(set + "/1sidea.html"), (underWine() ? 3539u : 3469u) + links.size());
}

TEST_F(EndToEnd, ANameWithAnUmlautIsOneFolderForTheScriptAndThePages) {
    // Kuenste with its umlaut as typed on a console in code page 437. The
    // native program keeps the bytes as they are; Windows reads them in the
    // console's code page, and Wine names the folder in UTF-8 on the host.
    const std::string typed = "K\x81nste";
    const std::string folder = underWine() ? "K\xc3\xbcnste" : typed;
    const ProgramRun result = run(typed + "\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(entriesOf(drive() + "/flashcard"), std::set<std::string>{folder});
    const std::set<std::string> set = entriesOf(drive() + "/flashcard/" + folder);
    EXPECT_EQ(set.size(), kFilesBesidePages + 2 + kSetPages);
    EXPECT_EQ(set.count(folder + "1sidea.html") + set.count(folder + "1sideb.html"), 2u);
}

TEST_F(EndToEnd, ARefusedNameIsAskedForAgain) {
    const ProgramRun result = run("a/b\nCON.txt\nCOM\xc2\xb9\nbio\n0\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, result.out.find(kCountPrompt)),
              kBanner + kFirstPrompt +
                  "A set name can't hold any of \\ / : * ? \" < > | Please choose another "
                  "name.\n" +
                  kFirstPrompt +
                  "\"CON\" is a name Windows keeps for a device. Please choose "
                  "another name.\n" +
                  kFirstPrompt +
                  "\"COM\xc2\xb9\" is a name Windows keeps for a device. Please choose "
                  "another name.\n" +
                  kFirstPrompt);
    EXPECT_TRUE(fs::is_directory(drive() + "/flashcard/bio"));
    EXPECT_EQ(entriesOf(drive() + "/flashcard"), std::set<std::string>{"bio"});
}

TEST_F(EndToEnd, AnOutputFolderThatCannotBeMadeStopsBeforeTheFirstCard) {
    writeFile(drive() + "/flashcard", "a file where the folder should be");
    const ProgramRun result = run("bio\n2\na1\nb1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("The set folder " + shownPath("c:\\flashcard\\bio") +
                              " could not be made: Not a directory, so no card could be saved "
                              "there.\n"),
              std::string::npos)
        << result.err;
}

TEST_F(EndToEnd, WordsAfterTheCountAreLeftOut) {
    const ProgramRun result = run("bio\n2 cards please\n" + cardAnswers(2));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, kNoThemeErr);
    EXPECT_EQ(entriesOf(drive() + "/flashcard/bio").size(), kFilesBesidePages + 4 + kSetPages);
    expectPages(drive() + "/flashcard/bio", "bio", "bio", 2);
}

TEST_F(EndToEnd, AnAnswerFileSavedOnWindowsReadsTheSame) {
    const ProgramRun result = run("bio\r\n2\r\na1\r\nb1\r\na2\r\nb2\r\n");
    EXPECT_EQ(result.status, 0);
    expectPages(drive() + "/flashcard/bio", "bio", "bio", 2);
}

TEST_F(EndToEnd, ThreeThousandCardsArriveWhole) {
    // Over 300 KB of answers, far more than a pipe holds, all written before
    // the script's pause runs: the pause must take none of them.
    const int count = 3000;
    const std::string a = "side A of a card, in words that fill a line: ";
    const std::string b = "side B of the same card, with 50% & (more) words: ";
    const ProgramRun result =
        run("big\n" + std::to_string(count) + "\n" + cardAnswers(count, a, b), 900);
    const std::string set = drive() + "/flashcard/big";
    for (int card = 1; card <= count; ++card) {
        SCOPED_TRACE(card);
        const std::string n = std::to_string(card);
        EXPECT_EQ(readFile(set + "/big" + n + "sidea.html"), storedPage("big", card, 'a', a + n));
        EXPECT_EQ(readFile(set + "/big" + n + "sideb.html"), storedPage("big", card, 'b', b + n));
        // A lost line shifts every card after it: the first wrong one is enough.
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 * count + kSetPages);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, kNoThemeErr);
    const std::string last =
        cardOutput(count, b + std::to_string(count)) + setReadyLine("c:\\flashcard\\big\\");
    ASSERT_GE(result.out.size(), last.size());
    EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last);
}

TEST_F(EndToEnd, ALostPageIsToldAndTheStatusSaysSo) {
    fs::create_directories(drive() + "/flashcard/bio/bio1sidea.html");
    // A link at a page's name is replaced by the page, not followed.
    writeFile(drive() + "/elsewhere.html", "not a page");
    fs::create_symlink(drive() + "/elsewhere.html", drive() + "/flashcard/bio/bio2sideb.html");
    const ProgramRun result = run("bio\n3\n" + cardAnswers(3));
    EXPECT_EQ(result.status, 1);
    const std::string set = drive() + "/flashcard/bio";
    // Windows refuses to open a folder as a file with "access denied".
    EXPECT_NE(result.err.find("Could not save the page " +
                              shownPath("c:\\flashcard\\bio\\bio1sidea.html") + ": " +
                              (underWine() ? "Permission denied" : "Is a directory") + "\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("bio2sideb.html"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::is_symlink(set + "/bio2sideb.html"));
    EXPECT_EQ(readFile(drive() + "/elsewhere.html"), "not a page");
    EXPECT_EQ(readFile(set + "/bio2sideb.html"), storedPage("bio", 2, 'b', "b2"));
    EXPECT_EQ(readFile(set + "/bio1sideb.html"), storedPage("bio", 1, 'b', "b1"));
    EXPECT_EQ(readFile(set + "/bio3sidea.html"), storedPage("bio", 3, 'a', "a3"));
    EXPECT_NE(result.out.find(cardOutput(3, "b3")), std::string::npos);
}

// One menu session: what is typed up to the set name, and what it shows
// between the first prompt and the count prompt.
struct MenuCase {
    const char* what;
    std::string typed;
    std::string shown;
    std::string setfolder;  // relative to home
};

TEST_F(EndToEnd, MenuSessions) {
    const std::string credit =
        std::string("Created by ") + QUORVANE_AUTHOR + " for " + QUORVANE_MADE_FOR + "\n\n";
    const MenuCase cases[] = {
        {"help", "more\n1\n4\nbio\n", kMenu + kHelp + kPause + kMenu + kSecondPrompt,
         "flashcard/bio"},
        {"help with words after the choice", "more\n1 please\n4\nbio\n",
         kMenu + kHelp + kPause + kMenu + kSecondPrompt, "flashcard/bio"},
        {"info", "more\n3\n4\nbio\n", kMenu + credit + kPause + kMenu + kSecondPrompt,
         "flashcard/bio"},
        {"unknown choices redraw", "more\n5\n0\n-1\nnone\n4\nbio\n",
         kMenu + kMenu + kMenu + kMenu + kMenu + kSecondPrompt, "flashcard/bio"},
        {"an answer that is no number runs the last choice again", "more\n3\nabc\n4\nbio\n",
         kMenu + credit + kPause + kMenu + credit + kPause + kMenu + kSecondPrompt,
         "flashcard/bio"},
        {"after options, no number asks for the folders again",
         "more\n2\n\nc:\\old\\\nagain\n\nc:\\new\\\n4\nbio\n",
         kMenu + kOptions + kMenu + kOptions + kMenu + kSecondPrompt, "new/bio"},
        {"options", "more\n2\nc:\\themes\\\ne:\\school\\flashcards\n4\nbio\n",
         kMenu + kOptions + kMenu + kSecondPrompt, "school/flashcardsbio"},
        {"options left empty", "more\n2\n\n\n4\nbio\n", kMenu + kOptions + kMenu + kSecondPrompt,
         "work/bio"},
        {"more after the menu is a name", "more\n4\nmore\n", kMenu + kSecondPrompt,
         "flashcard/more"},
        {"a refused name after the menu", "more\n4\nx|y\nbio\n",
         kMenu + kSecondPrompt +
             "A set name can't hold any of \\ / : * ? \" < > | Please choose "
             "another name.\n" +
             kSecondPrompt,
         "flashcard/bio"},
        {"the keyword in capitals", "MORE\n", "", "flashcard/MORE"},
        {"the keyword with a space", " more\n", "", "flashcard/ more"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(drive() + "/flashcard");
        const ProgramRun result = run(c.typed + "1\nA\nB\n");
        EXPECT_EQ(result.status, 0);
        const std::string shown = result.out.substr(0, result.out.find(kCountPrompt));
        EXPECT_EQ(shown, kBanner + kFirstPrompt + c.shown);
        const std::string set = drive() + "/" + c.setfolder;
        EXPECT_TRUE(fs::is_directory(set)) << set;
        EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages) << set;
    }
}

TEST_F(EndToEnd, MenuOptionsReachTheScriptAndThePages) {
    makeThemeFolder(drive() + "/my themes");
    const ProgramRun result =
        run("more\n2\nc:\\my themes\ne:\\school\\flashcards\n4\nbio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("xcopy c:\\my themes e:\\school\\flashcardsbio\n"), std::string::npos)
        << result.out;
    EXPECT_NE(
        readFile(work() + "/tempbatch.bat")
            .find(inTextMode("xcopy \"c:\\my themes\" \"e:\\school\\flashcardsbio\" /Y /I\n")),
        std::string::npos);
    const std::string set = drive() + "/school/flashcardsbio";
    EXPECT_EQ(readFile(set + "/flashcaz.jpg"), "user image flashcaz.jpg");
    expectPages(set, "bio", "bio", 1);
}

TEST_F(EndToEnd, EndOfInputInTheMenuEndsTheRun) {
    const struct {
        const char* what;
        std::string typed;
        std::string setfile;  // a theme file that must exist afterwards, relative to home
    } cases[] = {
        {"at the choice", "more\n", "flashcard/spacer00.gif"},
        {"inside the options", "more\n2\n", "work/spacer00.gif"},
        {"after help", "more\n1\n", "flashcard/spacer00.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(c.typed);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out.find("Card Number"), std::string::npos);
        EXPECT_TRUE(fs::exists(drive() + "/" + c.setfile));
        EXPECT_NE(result.out.find(kSecondPrompt + kCountPrompt), std::string::npos) << result.out;
    }
}

// Faults end to end: input that ends at each prompt, an answer of 10 MiB,
// NUL bytes and broken UTF-8 in answers, a set folder that cannot be written
// and a theme folder that cannot be read. For each: the exit status, what the
// user is told, and that every page that could be written holds exactly its
// text. (A full disk, a folder where a page should be and an output folder
// that cannot be made are above.)

// The heading and question of one side of a card.
std::string sidePrompt(int card, char side) {
    return "\n\nCard Number " + std::to_string(card) + ". Side " + (side == 'a' ? "A" : "B") +
           "\n\nWhat should this card say?\n\n";
}

TEST_F(EndToEnd, InputEndingAtEachPromptKeepsWhatWasTyped) {
    // A page of the set bio: card, side and the text it must hold.
    struct Page {
        int card;
        char side;
        std::string text;
    };
    const std::string ended = "Input ended before card ";
    const std::string emptyside = "Input ended before side B of card ";
    const std::string bioready = setReadyLine("c:\\flashcard\\bio\\");
    const struct {
        const char* where;
        std::string typed;
        std::string lastshown;  // how the console ends
        std::string told;       // what the error output says after the theme's message
        std::vector<Page> pages;
    } cases[] = {
        {"at the set name", "", kFilled + setReadyLine("c:\\flashcard\\"), "", {}},
        {"at the count", "bio\n", kFilled + bioready, "", {}},
        {"at card 1, side A",
         "bio\n2\n",
         sidePrompt(1, 'a') + bioready,
         ended + "1 was typed; the set has 0 card(s).\n",
         {}},
        {"at card 1, side B",
         "bio\n2\na1\n",
         sidePrompt(1, 'b') + "2\n" + sidePrompt(2, 'a') + bioready,
         emptyside + "1 was typed; that side is left empty.\n" + ended +
             "2 was typed; the set has 1 card(s).\n",
         {{1, 'a', "a1"}, {1, 'b', ""}}},
        {"at card 2, side A",
         "bio\n2\na1\nb1\n",
         "b12\n" + sidePrompt(2, 'a') + bioready,
         ended + "2 was typed; the set has 1 card(s).\n",
         {{1, 'a', "a1"}, {1, 'b', "b1"}}},
        {"at card 2, side B",
         "bio\n2\na1\nb1\na2\n",
         sidePrompt(2, 'b') + "3\n" + bioready,
         emptyside + "2 was typed; that side is left empty.\n",
         {{1, 'a', "a1"}, {1, 'b', "b1"}, {2, 'a', "a2"}, {2, 'b', ""}}},
        // Far more cards asked for than typed: the set ends where the input
        // does. (Large enough to tell, small enough that a run which goes on
        // to the count cannot fill the disk before its time runs out.)
        {"at card 2, side B of 1000",
         "bio\n1000\na1\nb1\na2\n",
         sidePrompt(2, 'b') + "3\n" + sidePrompt(3, 'a') + bioready,
         emptyside + "2 was typed; that side is left empty.\n" + ended +
             "3 was typed; the set has 2 card(s).\n",
         {{1, 'a', "a1"}, {1, 'b', "b1"}, {2, 'a', "a2"}, {2, 'b', ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        fs::remove_all(drive() + "/flashcard");
        const ProgramRun result = run(c.typed);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, kNoThemeErr + c.told);
        ASSERT_GE(result.out.size(), c.lastshown.size());
        EXPECT_EQ(result.out.substr(result.out.size() - c.lastshown.size()), c.lastshown);
        // With no name typed the set is the output folder itself.
        const std::string set = drive() + (c.typed.empty() ? "/flashcard" : "/flashcard/bio");
        // A set without cards has its start, study and print pages alone; its
        // sheet is made once the cards are asked for.
        const bool cardsasked = std::string(c.where).rfind("at card", 0) == 0;
        EXPECT_EQ(fs::exists(set + "/bio.csv"), cardsasked);
        EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages - (cardsasked ? 0 : 1) + c.pages.size() +
                                             (c.pages.empty() ? 3 : kSetPages));
        for (const Page& page : c.pages) {
            EXPECT_EQ(
                readFile(set + "/bio" + std::to_string(page.card) + "side" + page.side + ".html"),
                storedPage("bio", page.card, page.side, page.text));
        }
    }
}

TEST_F(EndToEnd, AScriptThatCannotBeWrittenStopsBeforeTheFirstCard) {
    fs::create_directory(work() + "/tempbatch.bat");
    const ProgramRun result = run("bio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("Could not write tempbatch.bat in the working folder: ") +
                              (underWine() ? "Permission denied" : "Is a directory") + "\n");
    EXPECT_NE(result.out.find("xcopy \"c:\\flashcardfiles\" c:\\flashcard\\bio\n"),
              std::string::npos);
    EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
    EXPECT_EQ(addedToDrive(), std::set<std::string>{});
}

TEST_F(EndToEnd, AnAnswerOfTenMebibytesArrivesWhole) {
    const std::string words = "all of it, <b>marked up</b> & 100% (kept) !as typed! ";
    std::string a(10 << 20, ' ');
    std::string b(10 << 20, ' ');
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = words[i % words.size()];
        b[i] = words[(i * 7) % words.size()];
    }
    const ProgramRun result = run("big\n1\n" + a + "\n" + b + "\n", 300);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, kNoThemeErr);
    const std::string set = drive() + "/flashcard/big";
    EXPECT_EQ(firstDifference(readFile(set + "/big1sidea.html"), storedPage("big", 1, 'a', a)), "");
    EXPECT_EQ(firstDifference(readFile(set + "/big1sideb.html"), storedPage("big", 1, 'b', b)), "");
    // The console shows side B as typed, then the next card's number.
    const std::string echo = b + "2\n" + setReadyLine("c:\\flashcard\\big\\");
    ASSERT_GE(result.out.size(), echo.size());
    EXPECT_EQ(firstDifference(result.out.substr(result.out.size() - echo.size()), echo), "");
}

TEST_F(EndToEnd, NulBytesAndBrokenUtf8ReachThePagesAsTyped) {
    // The native page writes well-formed UTF-8 beyond ASCII as character
    // references and keeps every other byte. Windows reads an answer that is
    // not well-formed UTF-8 in the console's code page (437 in the tests'
    // locale), so every byte of it beyond ASCII is a character there.
    const struct {
        const char* what;
        std::string typed;
        std::string native;   // what the native page holds
        std::string windows;  // what the Windows page holds
    } cases[] = {
        {"NUL bytes", std::string("a\0b\0", 4), std::string("a\0b\0", 4), std::string("a\0b\0", 4)},
        {"bytes that are never UTF-8", "\xff\xfe", "\xff\xfe", "&#160;&#9632;"},
        {"a sequence cut short", "x\xc3", "x\xc3", "x&#9500;"},
        {"an overlong slash", "\xc0\xaf \xe0\x80\xaf", "\xc0\xaf \xe0\x80\xaf",
         "&#9492;&#187; &#945;&#199;&#187;"},
        {"a surrogate", "\xed\xa0\x80", "\xed\xa0\x80", "&#966;&#225;&#199;"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80", "&#8992;&#201;&#199;&#199;"},
        {"an emoji", "\xf0\x9f\x98\x80", "&#128512;", "&#128512;"},
        {"well-formed among broken", std::string("caf\xc3\xa9\0\xc3\xa9\xc3", 9),
         std::string("caf&#233;\0&#233;\xc3", 17),
         std::string("caf&#9500;&#8976;\0&#9500;&#8976;&#9500;", 39)},
    };
    std::string typed = "bytes\n" + std::to_string(std::size(cases)) + "\n";
    for (const auto& c : cases) {
        typed += c.typed + "\n" + c.typed + "B\n";
    }
    const ProgramRun result = run(typed);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, kNoThemeErr);
    const std::string set = drive() + "/flashcard/bytes";
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 * std::size(cases) + kSetPages);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const int card = static_cast<int>(i) + 1;
        const std::string text = underWine() ? cases[i].windows : cases[i].native;
        const std::string n = std::to_string(card);
        EXPECT_EQ(readFile(set + "/bytes" + n + "sidea.html"),
                  storedPage("bytes", card, 'a', text));
        EXPECT_EQ(readFile(set + "/bytes" + n + "sideb.html"),
                  storedPage("bytes", card, 'b', text + "B"));
        // The console echoes side B byte for byte.
        EXPECT_NE(result.out.find(sidePrompt(card, 'b') + cases[i].typed + "B" +
                                  std::to_string(card + 1) + "\n"),
                  std::string::npos);
    }
}

// Faults that only permission bits can make. They bind the test's own user,
// but not root: as root, the program runs as the user nobody (through
// setpriv), with the drive and the working folder opened to it, and under
// Wine in a prefix handed to that user, as Wine runs only as its owner.
class EndToEndPermissions : public EndToEnd {
protected:
    void SetUp() override {
        if (geteuid() == 0) {
            command_ = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            ownMachineAs(command_, 65534, 65534);
        }
        EndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        fs::permissions(drive(), fs::perms::all);
        fs::permissions(work(), fs::perms::all);
        std::vector<std::string> probe = command_;
        probe.insert(probe.end(), {"test", "-w", work()});
        RunLimits limits;
        limits.seconds = 10;
        const ProgramRun check = runCapped(probe, testEnvironment(folder()), "/", "", limits);
        if (check.status != 0) {
            GTEST_SKIP() << "cannot run a program as a user whom permission bits bind, with "
                         << work() << " open to it (" << check.stopped << check.err << ")";
        }
    }
    // Runs the program as that user, as EndToEnd::run runs it.
    ProgramRun runAsBoundUser(const std::string& input) {
        return run(input, 60, kTestLocale, command_);
    }

private:
    std::vector<std::string> command_;  // what runs a program as that user, before its name
};

TEST_F(EndToEndPermissions, ASetFolderThatTakesNoFileStopsBeforeTheFirstCard) {
    const std::string set = drive() + "/flashcard/bio";
    const fs::perms readonly = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    // Read-only, or (when the program runs as another user) the test's own.
    for (const fs::perms perms : {readonly, readonly | fs::perms::owner_write}) {
        SCOPED_TRACE(static_cast<int>(perms));
        if (perms != readonly && geteuid() != 0) {
            continue;
        }
        fs::remove_all(set);
        fs::create_directories(set);
        fs::permissions(set, perms);
        const ProgramRun result = runAsBoundUser("bio\n2\n" + cardAnswers(2));
        fs::permissions(set, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, kBioExists + kNoThemeErr + "No file can be made in the set folder " +
                                  shownPath("c:\\flashcard\\bio") +
                                  ": Permission denied, so no card could be saved there.\n");
        EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
        EXPECT_EQ(entriesOf(set), std::set<std::string>{});
    }
}

TEST_F(EndToEndPermissions, AThemeFolderThatCannotBeReadIsToldAndTheBuiltInThemeStandsIn) {
    const std::string theme = drive() + "/flashcardfiles";
    makeThemeFolder(theme);
    fs::permissions(theme, fs::perms::none);
    const ProgramRun result = runAsBoundUser("bio\n1\na1\nb1\n");
    fs::permissions(theme, fs::perms::owner_all);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, kDeniedErr);
    EXPECT_NE(
        result.out.find(
            scriptOutput("\"c:\\flashcardfiles\" c:\\flashcard\\bio", "bio", kDeniedOut) + kFilled),
        std::string::npos)
        << result.out;
    const std::string set = drive() + "/flashcard/bio";
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
    expectBuiltInTheme(set);
    expectPages(set, "bio", "bio", 1);
}

}  // namespace
