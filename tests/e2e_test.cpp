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
#include "makeset/builtin_theme.h"
#include "makeset/page.h"
#include "test_support.h"
#include "text/markup.h"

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
// pause prompt without spaces and without a line end and writes "file" in
// lower case.
const std::string kPause =
    underWine() ? "Press any key to continue... " : "Press any key to continue . . . \n";
const std::string kThirteenCopied = underWine() ? "13 file(s) copied\n" : "13 File(s) copied\n";
// The copy of the theme folder c:\flashcardfiles: each image named, then the count.
std::string themeCopied() {
    std::string copied;
    for (const ThemeFile& file : builtinTheme) {
        copied += std::string("c:\\flashcardfiles\\") + file.name + "\n";
    }
    return copied + kThirteenCopied;
}
// A fresh machine has no theme folder: the run makes it with the built-in
// theme before the copy, which then copies its images.
const std::string kThemeMade =
    "Made the theme folder c:\\flashcardfiles with the built-in theme.\n";
// A theme folder the copy may not read: Wine's xcopy copies nothing and says
// no more.
const std::string kDeniedOut = underWine() ? "0 file(s) copied\n" : "0 File(s) copied\n";
const std::string kDeniedErr = underWine() ? "" : "Access is denied.\n";
// A set folder the copy may not write.
const std::string kCopyRefused = underWine() ? "" : "Access is denied.\n";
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
// to the cleared screen, with `before` between the command line and the
// script's own lines.
std::string scriptOutput(const std::string& consolecopy, const std::string& name,
                         const std::string& xcopyout, const std::string& before = "") {
    return "xcopy " + consolecopy + "\n" + before + "Making Folder " + name +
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
        return systemPath(drive(), named);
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
        scriptOutput("\"c:\\flashcardfiles\" c:\\flashcard\\bio", "bio", themeCopied(), kThemeMade);
    for (int card = 1; card <= 12; ++card) {
        expected += cardOutput(card, "back <i>" + std::to_string(card));
    }
    expected += setReadyLine(drive(), "c:\\flashcard\\bio\\");
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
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
    files.insert({"bio.csv", "bio.xlsx"});
    EXPECT_EQ(treeBelow(set), files);
    expectBuiltInTheme(set);
    // The theme folder made stays for the teacher to change.
    expectBuiltInTheme(drive() + "/flashcardfiles");
    // The start page lists every card, says how many there are (filled in
    // at the end, in text mode too) and is text like the card pages.
    const std::string index = readFile(set + "/index.html");
    EXPECT_NE(index.find("<p>12\u00a0cards     "), std::string::npos) << index;
    for (int card = 1; card <= 12; ++card) {
        const std::string n = std::to_string(card);
        EXPECT_NE(index.find("<li><a dir=\"auto\" href=\"study.html#card-" + n + "\">front " + n +
                             "</a> <a class=\"page\" href=\"bio" + n + "sidea.html\">"),
                  std::string::npos)
            << card;
    }
    for (const char* page : {"index.html", "study.html", "print.html", "bio0sidea.html"}) {
        EXPECT_EQ(lineEnds(readFile(set + "/" + page)), underWine() ? "CR LF" : "LF") << page;
    }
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
    for (const ThemeFile& file : builtinTheme) {
        EXPECT_EQ(readFile(drive() + "/flashcard/bio/" + file.name),
                  std::string("user image ") + file.name);
    }
    EXPECT_NE(result.out.find(themeCopied()), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Made the theme folder"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Filled in"), std::string::npos);
    expectPages(drive() + "/flashcard/bio", "bio", "bio", 1);
}

TEST_F(EndToEnd, ASecondRunWithTheSameNameReplacesThePages) {
    // A set holds the cards of its last run alone: an earlier, longer set
    // loses the cards beyond the new count, with what an interrupted run left
    // beside its files, and the user is told which cards went.
    const struct {
        int before;
        int after;
        std::string told;  // the line that says which cards went, or none
    } cases[] = {
        {2, 2, ""},
        {4, 2, "Removed card(s) 3 to 4 of the earlier set: this set has 2 card(s).\n"},
        {1, 3, ""},
        {11, 1, "Removed card(s) 2 to 11 of the earlier set: this set has 1 card(s).\n"},
    };
    makeThemeFolder(drive() + "/flashcardfiles");
    const std::string set = drive() + "/flashcard/bio";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " cards, then " + std::to_string(c.after));
        fs::remove_all(drive() + "/flashcard");
        ASSERT_EQ(
            run("bio\n" + std::to_string(c.before) + "\n" + cardAnswers(c.before, "old a", "old b"))
                .status,
            0);
        writeFile(set + "/bio1sidea.html.new", "half a page");
        writeFile(set + "/flashcar.jpg.new", "half an image");
        writeFile(set + "/notes.new", "the teacher's own");
        const ProgramRun second =
            run("bio\n" + std::to_string(c.after) + "\n" + cardAnswers(c.after));
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_NE(second.err.find(kBioExists), std::string::npos) << second.err;
        // The run asked for nothing beyond the last card's side B.
        const std::string last = cardOutput(c.after, "b" + std::to_string(c.after)) + c.told +
                                 setReadyLine(drive(), "c:\\flashcard\\bio\\");
        ASSERT_GE(second.out.size(), last.size());
        EXPECT_EQ(second.out.substr(second.out.size() - last.size()), last);
        expectPages(set, "bio", "bio", c.after);
        // No page of the earlier set's cards beyond the new count is left.
        for (int card = c.after + 1; card <= c.before; ++card) {
            for (const char* side : {"sidea.html", "sideb.html"}) {
                const std::string page = set + "/bio" + std::to_string(card) + side;
                EXPECT_EQ(readFile(page).find("old "), std::string::npos) << page;
            }
        }
        EXPECT_FALSE(fs::exists(set + "/bio1sidea.html.new"));
        EXPECT_FALSE(fs::exists(set + "/flashcar.jpg.new"));
        EXPECT_EQ(readFile(set + "/notes.new"), "the teacher's own");
    }
}

TEST_F(EndToEnd, TypedTextInTheNameRunsNothing) {
    const std::string name = "x & mkdir pwned 100% ^(y)";
    const ProgramRun result = run(name + "\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Making Folder " + name + "\n"), std::string::npos) << result.out;
    // Exactly one folder is made, with exactly the typed name, and nothing
    // else (the theme folder, which a fresh machine lacks, aside).
    EXPECT_EQ(addedToDrive(), (std::set<std::string>{"flashcard", "flashcardfiles"}));
    EXPECT_EQ(entriesOf(drive() + "/flashcard"), std::set<std::string>{name});
    EXPECT_EQ(entriesOf(work()), std::set<std::string>{"tempbatch.bat"});
    EXPECT_EQ(entriesOf(drive() + "/flashcard/" + name).size(), kFilesBesidePages + 2 + kSetPages);
    expectBuiltInTheme(drive() + "/flashcard/" + name);
    expectPages(drive() + "/flashcard/" + name, name, "x%20%26%20mkdir%20pwned%20100%25%20^(y)", 1);
}

// An empty name would put the set into the output folder itself, over what
// is there: it is asked for again, and nothing goes into that folder.
TEST_F(EndToEnd, AnEmptyNameIsAskedForAgain) {
    fs::create_directories(drive() + "/flashcard");
    writeFile(drive() + "/flashcard/index.html", "the user's own start page");
    const ProgramRun result = run("\nbio\n1\n\n\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind(kBanner + kFirstPrompt +
                                   "A set needs a name. Please choose another name.\n" +
                                   kFirstPrompt + kCountPrompt,
                               0),
              0u)
        << result.out;
    EXPECT_EQ(entriesOf(drive() + "/flashcard"), (std::set<std::string>{"bio", "index.html"}));
    EXPECT_EQ(readFile(drive() + "/flashcard/index.html"), "the user's own start page");
    EXPECT_EQ(readFile(drive() + "/flashcard/bio/bio1sidea.html"),
              storedPage("bio", 1, 'a', "&nbsp;"));
}

TEST_F(EndToEnd, ANameWithAnUmlautIsOneFolderForTheScriptAndThePages) {
    // Kuenste with its umlaut from an "ANSI" answer file (Windows-1252, which
    // both programs read where the file is not UTF-8): one folder, named in
    // UTF-8 on the host, and its pages.
    const std::string folder = "K\xc3\xbcnste";
    const ProgramRun result = run("K\xfcnste\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(entriesOf(drive() + "/flashcard"), std::set<std::string>{folder});
    const std::set<std::string> set = entriesOf(drive() + "/flashcard/" + folder);
    EXPECT_EQ(set.size(), kFilesBesidePages + 2 + kSetPages);
    EXPECT_EQ(set.count(folder + "1sidea.html") + set.count(folder + "1sideb.html"), 2u);
}

TEST_F(EndToEnd, ARefusedNameIsAskedForAgain) {
    const ProgramRun result =
        run("a/b\nCON.txt\nCOM\xc2\xb9\nlpt0.x\nunit\x1f"
            "1\nbio\n0\n");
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
                  kFirstPrompt +
                  "\"LPT0\" is a name Windows keeps for a device. Please choose another "
                  "name.\n" +
                  kFirstPrompt +
                  "A set name can't hold control characters such as tabs. Please choose "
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
    EXPECT_EQ(result.err, "");
    const std::string last = cardOutput(count, b + std::to_string(count)) +
                             setReadyLine(drive(), "c:\\flashcard\\big\\");
    ASSERT_GE(result.out.size(), last.size());
    EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last);
}

TEST_F(EndToEnd, ALostPageEndsTheRunAndKeepsNothingOfIt) {
    // A set made before, and a folder where a page of the set made again
    // should go: the page is lost at card 1, and the run keeps nothing.
    ASSERT_EQ(run("bio\n3\n" + cardAnswers(3)).status, 0);
    const std::string set = drive() + "/flashcard/bio";
    const std::set<std::string> before = entriesOf(set);
    fs::remove(set + "/bio1sidea.html");
    fs::create_directories(set + "/bio1sidea.html");
    // A link at a page's name is replaced by the page, not followed.
    writeFile(drive() + "/elsewhere.html", "not a page");
    fs::remove(set + "/bio2sideb.html");
    fs::create_symlink(drive() + "/elsewhere.html", set + "/bio2sideb.html");
    const ProgramRun result = run("bio\n3\nnew a1\nnew b1\nnew a2\nnew b2\n");
    EXPECT_EQ(result.status, 1);
    // Windows refuses to open a folder as a file with "access denied".
    EXPECT_NE(result.err.find("Could not save the page " +
                              shownPath("c:\\flashcard\\bio\\bio1sidea.html") + ": " +
                              (underWine() ? "Permission denied" : "Is a directory") + "\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Nothing of this run was kept: the set in " +
                              shownPath("c:\\flashcard\\bio") + " is as it was.\n"),
              std::string::npos)
        << result.err;
    // No card after the lost one is asked for.
    EXPECT_EQ(result.out.find("Card Number 2"), std::string::npos) << result.out;
    EXPECT_EQ(readFile(drive() + "/elsewhere.html"), "not a page");
    EXPECT_TRUE(fs::is_symlink(set + "/bio2sideb.html"));
    EXPECT_EQ(readFile(set + "/bio1sideb.html"), storedPage("bio", 1, 'b', "b1"));
    EXPECT_EQ(readFile(set + "/bio3sidea.html"), storedPage("bio", 3, 'a', "a3"));
    EXPECT_EQ(entriesOf(set), before);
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
         kMenu + kOptions + kMenu + kSecondPrompt, "school/flashcards/bio"},
        {"options left empty", "more\n2\n\n\n4\nbio\n", kMenu + kOptions + kMenu + kSecondPrompt,
         "work/bio"},
        {"a drive alone is its root", "more\n2\n\nc:\n4\nbio\n",
         kMenu + kOptions + kMenu + kSecondPrompt, "bio"},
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

// The output folder typed as the menu's example shows it, without its
// closing backslash, is the folder the set goes into.
TEST_F(EndToEnd, MenuOptionsReachTheScriptAndThePages) {
    makeThemeFolder(drive() + "/my themes");
    const ProgramRun result =
        run("more\n2\nc:\\my themes\ne:\\school\\flashcards\n4\nbio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("xcopy c:\\my themes e:\\school\\flashcards\\bio\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(
        readFile(work() + "/tempbatch.bat")
            .find(inTextMode("xcopy \"c:\\my themes\" \"e:\\school\\flashcards\\bio\" /Y /I\n")),
        std::string::npos);
    EXPECT_FALSE(fs::exists(drive() + "/school/flashcardsbio"));
    const std::string set = drive() + "/school/flashcards/bio";
    EXPECT_EQ(readFile(set + "/flashcaz.jpg"), "user image flashcaz.jpg");
    expectPages(set, "bio", "bio", 1);
}

TEST_F(EndToEnd, AnswersThatGiveNoSetNameOrCountMakeNothing) {
    const std::string noname = "Input ended before the set name was typed; nothing was made.\n";
    const std::string nocount =
        "Input ended before the number of cards was typed; nothing was made.\n";
    const auto notacount = [](const std::string& answer) {
        return "The answer \"" + answer +
               "\" is not a number of cards (a whole number from 1 up); nothing was made.\n";
    };
    const auto toolarge = [](const std::string& answer) {
        return "The answer \"" + answer +
               "\" is too large a number of cards (a set has at most 2147483647 cards); nothing "
               "was made.\n";
    };
    const struct {
        const char* what;
        std::string typed;
        std::string told;
    } cases[] = {
        {"no answer at all", "", noname},
        {"the menu's choice", "more\n", noname},
        {"inside the options", "more\n2\n", noname},
        {"after help", "more\n1\n", noname},
        {"the count", "bio\n", nocount},
        {"the count after blank lines", "bio\n\n  \n", nocount},
        {"a word", "bio\nten\n" + cardAnswers(2), notacount("ten")},
        {"letters", "bio\nabc\n", notacount("abc")},
        {"hexadecimal", "bio\n0x10\n", notacount("0x10")},
        {"a word glued to the number", "bio\n2cards\n", notacount("2cards")},
        {"an Arabic-Indic digit", "bio\n\xd9\xa3\n", notacount("\xd9\xa3")},
        {"just past 32 bits", "bio\n2147483648\n", toolarge("2147483648")},
        {"eleven digits", "bio\n99999999999 cards\n", toolarge("99999999999 cards")},
        {"text after a blank line", "bio\n\nten\n3\n", notacount("ten")},
        {"from a file saved on Windows", "bio\r\nten\r\n", notacount("ten")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(c.typed);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.told);
        EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
        EXPECT_EQ(addedToDrive(), std::set<std::string>{});
        EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
    }
}

// A count followed by a word makes that many cards, the rest of its line
// dropped, blank lines before it skipped.
TEST_F(EndToEnd, ACountFollowedByAWordMakesThatManyCards) {
    const ProgramRun result = run("bio\n\n  \n2 cards please\n" + cardAnswers(2));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Card Number 2. Side B"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Card Number 3"), std::string::npos) << result.out;
    EXPECT_TRUE(fs::exists(drive() + "/flashcard/bio/bio2sideb.html"));
    EXPECT_EQ(entriesOf(drive() + "/flashcard/bio").size(), kFilesBesidePages + 4 + kSetPages);
}

TEST_F(EndToEnd, OutputThatCannotBeWrittenEndsTheRunBeforeAnythingIsMade) {
    const struct {
        const char* what;
        const char* redirect;  // where the shell sends the program's standard output
        std::string told;
        std::string windowstold;  // under Wine, which gives a closed output a handle
    } cases[] = {
        {"a full device", ">/dev/full",
         "Could not write to the standard output: No space left on device; the run stopped.\n",
         "Could not write to the standard output: No space left on device; the run stopped.\n"},
        {"closed", ">&-",
         "The standard output is closed, so the dialogue could not be shown; nothing was "
         "made.\n",
         "Could not write to the standard output: Bad file descriptor; the run stopped.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> shell = {"bash", "-c",
                                                std::string("exec \"$@\" ") + c.redirect, "bash"};
        const ProgramRun result = run("bio\n2\n" + cardAnswers(2), 60, kTestLocale, shell);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, underWine() ? c.windowstold : c.told);
        EXPECT_EQ(addedToDrive(), std::set<std::string>{});
        EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
    }
}

// A count of 0 or less typed as a number makes an empty set, as before.
TEST_F(EndToEnd, ACountBelowOneMakesTheSetFolderAlone) {
    for (const std::string count : {"0", "-3", " +0 "}) {
        SCOPED_TRACE(count);
        fs::remove_all(drive() + "/flashcard");
        const ProgramRun result = run("bio\n" + count + "\na1\nb1\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
        // The theme, and start, study and print pages that say there are no cards yet.
        EXPECT_EQ(entriesOf(drive() + "/flashcard/bio").size(), 13u + 3);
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
    const std::string bioready = setReadyLine(drive(), "c:\\flashcard\\bio\\");
    const struct {
        const char* where;
        std::string typed;
        std::string lastshown;  // how the console ends
        std::string told;       // what the error output says after the theme's message
        std::vector<Page> pages;
    } cases[] = {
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
         {{1, 'a', "a1"}, {1, 'b', "&nbsp;"}}},
        {"at card 2, side A",
         "bio\n2\na1\nb1\n",
         "b12\n" + sidePrompt(2, 'a') + bioready,
         ended + "2 was typed; the set has 1 card(s).\n",
         {{1, 'a', "a1"}, {1, 'b', "b1"}}},
        {"at card 2, side B",
         "bio\n2\na1\nb1\na2\n",
         sidePrompt(2, 'b') + "3\n" + bioready,
         emptyside + "2 was typed; that side is left empty.\n",
         {{1, 'a', "a1"}, {1, 'b', "b1"}, {2, 'a', "a2"}, {2, 'b', "&nbsp;"}}},
        // Far more cards asked for than typed: the set ends where the input
        // does. (Large enough to tell, small enough that a run which goes on
        // to the count cannot fill the disk before its time runs out.)
        {"at card 2, side B of 1000",
         "bio\n1000\na1\nb1\na2\n",
         sidePrompt(2, 'b') + "3\n" + sidePrompt(3, 'a') + bioready,
         emptyside + "2 was typed; that side is left empty.\n" + ended +
             "3 was typed; the set has 2 card(s).\n",
         {{1, 'a', "a1"}, {1, 'b', "b1"}, {2, 'a', "a2"}, {2, 'b', "&nbsp;"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        fs::remove_all(drive() + "/flashcard");
        const ProgramRun result = run(c.typed);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.told);
        ASSERT_GE(result.out.size(), c.lastshown.size());
        EXPECT_EQ(result.out.substr(result.out.size() - c.lastshown.size()), c.lastshown);
        const std::string set = drive() + "/flashcard/bio";
        EXPECT_EQ(entriesOf(set).size(),
                  kFilesBesidePages + c.pages.size() + (c.pages.empty() ? 3 : kSetPages));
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
    // The output folder, made to hold the set, stays empty; the theme
    // folder, which a fresh machine lacks, is made whole all the same.
    EXPECT_EQ(addedToDrive(), (std::set<std::string>{"flashcard", "flashcardfiles"}));
    expectBuiltInTheme(drive() + "/flashcardfiles");
    EXPECT_TRUE(fs::is_empty(drive() + "/flashcard"));
}

// The menu's pauses take no piped answer: the program reads its input ahead
// in blocks, so only an answer file larger than those shows an answer that a
// pause took from the pipe.
TEST_F(EndToEnd, AMenuVisitBeforeALargeAnswerFileLeavesEveryAnswer) {
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    const ProgramRun result = run("more\n1\n3\n4\nbio\n300\n" + cardAnswers(300, a, b));
    EXPECT_EQ(result.status, 0) << result.err;
    expectPages(drive() + "/flashcard/bio", "bio", "bio", 300, a, b);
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
    // Both sides are far too long for a printed card, and are named.
    const std::string toolong =
        ", is too long to print whole on its card, even in the smallest letters: the print page "
        "cuts it short.\n";
    EXPECT_EQ(result.err, std::string("Card 1, side A") + toolong + "Card 1, side B" + toolong);
    const std::string set = drive() + "/flashcard/big";
    EXPECT_EQ(firstDifference(readFile(set + "/big1sidea.html"), storedPage("big", 1, 'a', a)), "");
    // Side B's words are shuffled: its '<' that begin no tag show as the character.
    std::string converted;
    EXPECT_EQ(firstDifference(readFile(set + "/big1sideb.html"),
                              storedPage("big", 1, 'b', cardMarkup(b, converted))),
              "");
    // The console shows side B as typed, then the next card's number.
    const std::string echo = b + "2\n" + setReadyLine(drive(), "c:\\flashcard\\big\\");
    ASSERT_GE(result.out.size(), echo.size());
    EXPECT_EQ(firstDifference(result.out.substr(result.out.size() - echo.size()), echo), "");
}

TEST_F(EndToEnd, AnswersThatAreNotUtf8AreReadInWindows1252AllOfThem) {
    // One byte that is not UTF-8 decides for the whole file: every answer,
    // the well-formed ones too, is read in Windows-1252 (the ANSI code page
    // of the tests' locale under Wine), and the page holds each character
    // as a reference.
    const struct {
        const char* what;
        std::string typed;
        std::string page;  // what the page holds
    } cases[] = {
        {"bytes that are never UTF-8", "\xff\xfe", "&#255;&#254;"},
        {"a sequence cut short", "x\xc3", "x&#195;"},
        {"an overlong slash", "\xc0\xaf \xe0\x80\xaf", "&#192;&#175; &#224;&#8364;&#175;"},
        {"a surrogate", "\xed\xa0\x80", "&#237;&#160;&#8364;"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "&#244;&#144;&#8364;&#8364;"},
        {"an emoji's UTF-8", "\xf0\x9f\x98\x80", "&#240;&#376;&#732;&#8364;"},
        {"well-formed among broken", "caf\xc3\xa9 \xc3", "caf&#195;&#169; &#195;"},
    };
    std::string typed = "bytes\n" + std::to_string(std::size(cases)) + "\n";
    for (const auto& c : cases) {
        typed += c.typed + "\n" + c.typed + "B\n";
    }
    // Piped, and from a file, which is read as the questions come.
    const std::string file = folder() + "/answers.txt";
    writeFile(file, typed);
    for (const bool fromfile : {false, true}) {
        SCOPED_TRACE(fromfile ? "from a file" : "piped");
        fs::remove_all(drive() + "/flashcard");
        const ProgramRun result =
            fromfile ? run("", 60, kTestLocale, inputFromFile(file)) : run(typed);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        const std::string set = drive() + "/flashcard/bytes";
        EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 * std::size(cases) + kSetPages);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            const int card = static_cast<int>(i) + 1;
            const std::string n = std::to_string(card);
            EXPECT_EQ(readFile(set + "/bytes" + n + "sidea.html"),
                      storedPage("bytes", card, 'a', cases[i].page));
            EXPECT_EQ(readFile(set + "/bytes" + n + "sideb.html"),
                      storedPage("bytes", card, 'b', cases[i].page + "B"));
        }
    }
}

TEST_F(EndToEnd, AnswersThatCannotBeReadMakeNothing) {
    const std::string utf16mark = "\xff\xfe";
    const struct {
        const char* what;
        std::string typed;
        std::string told;
    } cases[] = {
        {"a NUL in a card", std::string("bio\n1\na\0b\nb\n", 13),
         "Line 3 of the answers holds a NUL character. Nothing was made.\n"},
        {"a NUL in the menu's output folder",
         std::string("more\n2\n\nout") + '\0' + "x\\\n4\nbio\n1\na1\nb1\n",
         "Line 4 of the answers holds a NUL character. Nothing was made.\n"},
        {"marked UTF-8 that is not",
         "\xef\xbb\xbf"
         "bio\n1\nth\xe9\nb\n",
         "Line 3 of the answers is not UTF-8 as their byte-order mark says. Nothing was made.\n"},
        {"marked UTF-16 of odd length",
         utf16mark + std::string("b\0i\0o\0\n\0"
                                 "1",
                                 9),
         "Line 2 of the answers is not UTF-16 LE as their byte-order mark says: it ends in half "
         "a character. Nothing was made.\n"},
    };
    const std::string file = work() + "/answers.txt";
    for (const auto& c : cases) {
        for (const bool fromfile : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fromfile ? ", from a file" : ", piped"));
            writeFile(file, c.typed);
            const ProgramRun result =
                fromfile ? run("", 60, kTestLocale, inputFromFile(file)) : run(c.typed);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, c.told);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(addedToDrive(), std::set<std::string>{});
            EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
        }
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
    // True when the program runs as another user than the test's own.
    bool boundUserIsAnother() const {
        return !command_.empty();
    }
    // Hands `path` (not followed if a link) to the user the program runs as.
    void handToBoundUser(const std::string& path) const {
        if (boundUserIsAnother()) {
            ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0) << path;
        }
    }

private:
    std::vector<std::string> command_;  // what runs a program as that user, before its name
};

// What only the native program checks: who owns the set folder.
class NativeOnlyPermissions : public EndToEndPermissions {};

TEST_F(EndToEndPermissions, ASetFolderThatTakesNoFileStopsBeforeTheFirstCard) {
    const std::string set = drive() + "/flashcard/bio";
    const fs::perms readonly = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    const std::string nofile = "No file can be made in the set folder " +
                               shownPath("c:\\flashcard\\bio") +
                               ": Permission denied, so no card could be saved there.\n";
    // Read-only and the user's own, or (when the program runs as another
    // user) the test's own, which the native program refuses before its
    // script runs.
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the user's own, read-only" : "the test's own");
        if (!own && !boundUserIsAnother()) {
            continue;
        }
        fs::remove_all(set);
        fs::create_directories(set);
        if (own) {
            handToBoundUser(set);
        }
        fs::permissions(set, own ? readonly : readonly | fs::perms::owner_write);
        const ProgramRun result = runAsBoundUser("bio\n2\n" + cardAnswers(2));
        fs::permissions(set, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, own || underWine()
                                  ? kBioExists + kCopyRefused + nofile
                                  : "The set folder " + shownPath("c:\\flashcard\\bio") +
                                        " belongs to another user, so no card is saved there.\n");
        EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
        EXPECT_EQ(entriesOf(set), std::set<std::string>{});
    }
}

// In a shared output folder (mode 1777, as /tmp is) the set's name may be
// taken by another user: their folder, their link, or the user's own link to
// a folder of theirs. Nothing goes into it; the user's own link to the user's
// own folder (a synced folder, say) is the user's set folder.
TEST_F(NativeOnlyPermissions, ASetFolderOfAnotherUsersIsRefusedBeforeAnythingIsWritten) {
    if (!boundUserIsAnother()) {
        GTEST_SKIP() << "needs a second user: runs as root, the program as the user nobody";
    }
    const std::string shared = drive() + "/flashcard";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const std::string theirs = drive() + "/theirs";
    const std::string mine = drive() + "/mine";
    const struct {
        const char* what;
        bool link;        // bio is a link to `target`, or a folder
        bool linkismine;  // the user made the link
        bool targetismine;
        const char* told;  // how the set folder is refused, or null when it is the user's
    } cases[] = {
        {"another user's folder", false, false, false, "belongs to another user"},
        {"another user's link to the user's folder", true, false, true,
         "is a link that another user made"},
        {"the user's link to another user's folder", true, true, false,
         "is a link to a folder of another user's"},
        {"the user's link to the user's folder", true, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(shared + "/bio");
        for (const std::string& folder : {theirs, mine}) {
            fs::remove_all(folder);
            fs::create_directory(folder);
            fs::permissions(folder, fs::perms::all);
        }
        handToBoundUser(mine);
        const std::string target = c.targetismine ? mine : theirs;
        if (c.link) {
            fs::create_directory_symlink(target, shared + "/bio");
            if (c.linkismine) {
                handToBoundUser(shared + "/bio");
            }
        } else {
            fs::create_directory(shared + "/bio");
            fs::permissions(shared + "/bio", fs::perms::all);
        }
        const ProgramRun result = runAsBoundUser("bio\n1\na1\nb1\n");
        if (c.told == nullptr) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(entriesOf(mine).size(), kFilesBesidePages + 2 + kSetPages);
            continue;
        }
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "The set folder " + shared + "/bio " + c.told + ", so no card is saved there.\n");
        EXPECT_EQ(result.out.find("Making Folder"), std::string::npos) << result.out;
        EXPECT_EQ(entriesOf(c.link ? target : shared + "/bio"), std::set<std::string>{});
        EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
    }
}

// The working folder is locked while the script is held, which needs it open
// for reading: a folder others may only write and enter (mode 0333) says so.
TEST_F(NativeOnlyPermissions, AWorkingFolderThatCannotBeLockedIsNamed) {
    fs::permissions(work(), fs::perms::owner_write | fs::perms::owner_exec |
                                fs::perms::group_write | fs::perms::group_exec |
                                fs::perms::others_write | fs::perms::others_exec);
    const ProgramRun result = runAsBoundUser("bio\n1\na1\nb1\n");
    fs::permissions(work(), fs::perms::all);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Could not lock the working folder " + work() +
                              " to hold tempbatch.bat for this run: Permission denied\n");
    EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
}

// A theme image already in the set folder that the user may not read is
// there all the same: it is neither taken for missing nor replaced, and it is
// named, as it cannot be checked.
TEST_F(EndToEndPermissions, AThemeImageThatCannotBeReadIsNamedAndKept) {
    const std::string set = drive() + "/flashcard/bio";
    fs::create_directories(set);
    handToBoundUser(set);
    writeFile(set + "/flashcar.jpg", "someone's unreadable image");
    // A theme folder with no images: the built-in theme stands in.
    fs::create_directories(drive() + "/flashcardfiles");
    fs::permissions(set + "/flashcar.jpg", fs::perms::none);
    const ProgramRun result = runAsBoundUser("bio\n1\na1\nb1\n");
    fs::permissions(set + "/flashcar.jpg", fs::perms::owner_read);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(
        result.err.find("Could not check the theme image " +
                        shownPath("c:\\flashcard\\bio\\flashcar.jpg") + ": Permission denied\n"),
        std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("Filled in 12 missing theme file(s) from the built-in theme.\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(readFile(set + "/flashcar.jpg"), "someone's unreadable image");
    EXPECT_EQ(entriesOf(set).size(), kFilesBesidePages + 2 + kSetPages);
    expectPages(set, "bio", "bio", 1);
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
