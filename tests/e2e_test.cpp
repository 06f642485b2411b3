// The program run as a user runs it: answers piped in, a fresh home folder,
// the console transcript and every file it leaves compared with what the
// user must see.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "buildvalues.h"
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
const std::string kPause = "Press any key to continue . . . \n";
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

// What the built-in interpreter shows for the script of a set, from the copy
// command line to the cleared screen.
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

// The page of one side, with its links spelled out.
std::string expectedPage(const std::string& set, int card, char side, const std::string& text) {
    const std::string n = std::to_string(card);
    return renderCardPage(set + n + (side == 'a' ? "sideb.html" : "sidea.html"), text,
                          set + std::to_string(card - 1) + "sidea.html",
                          set + std::to_string(card + 1) + "sidea.html");
}

// Every file and folder below `root`, relative to it.
std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        tree.insert(fs::relative(entry.path(), root).string());
    }
    return tree;
}

// The names directly inside `folder`.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Each test gets a fresh home folder with a working folder inside it.
class EndToEnd : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        fs::create_directory(work());
    }
    std::string home() const {
        return folder();
    }
    std::string work() const {
        return folder() + "/work";
    }
    ProgramRun run(const std::string& input, int seconds = 60) {
        ProgramRun result = runProgram(input, home(), work(), seconds);
        EXPECT_FALSE(result.timedout) << "the program did not end";
        return result;
    }
    // Makes a theme folder holding the thirteen images, each with its own text.
    void makeThemeFolder(const std::string& path) {
        fs::create_directories(path);
        for (const ThemeFile& file : builtinTheme) {
            writeFile(path + "/" + file.name, std::string("user image ") + file.name);
        }
    }
    // Checks the two pages of cards 1..count of a set in `set` (a native folder).
    void expectPages(const std::string& set, const std::string& name, int count,
                     const std::string& a = "a", const std::string& b = "b") {
        for (int card = 1; card <= count; ++card) {
            SCOPED_TRACE(card);
            const std::string n = std::to_string(card);
            EXPECT_EQ(readFile(set + "/" + name + n + "sidea.html"),
                      expectedPage(name, card, 'a', a + n));
            EXPECT_EQ(readFile(set + "/" + name + n + "sideb.html"),
                      expectedPage(name, card, 'b', b + n));
        }
    }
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
    std::string expected = kBanner + kFirstPrompt + kCountPrompt +
                           scriptOutput("\"c:\\flashcardfiles\" c:\\flashcard\\bio", "bio",
                                        "0 File(s) copied\n") +
                           kFilled;
    for (int card = 1; card <= 12; ++card) {
        expected += cardOutput(card, "back <i>" + std::to_string(card));
    }
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "File not found - flashcardfiles\n");
    EXPECT_EQ(result.status, 0);
    const std::string set = home() + "/flashcard/bio";
    expectPages(set, "bio", 12, "front ", "back <i>");
    std::set<std::string> files;
    for (int card = 1; card <= 12; ++card) {
        files.insert("bio" + std::to_string(card) + "sidea.html");
        files.insert("bio" + std::to_string(card) + "sideb.html");
    }
    for (const ThemeFile& file : builtinTheme) {
        files.insert(file.name);
        EXPECT_EQ(readFile(set + "/" + file.name),
                  std::string(reinterpret_cast<const char*>(file.data), file.size));
    }
    EXPECT_EQ(treeOf(set), files);
    EXPECT_EQ(readFile(work() + "/tempbatch.bat"),
              "@echo off\necho Making Folder bio\nMKDIR \"c:\\flashcard\\bio\"\n"
              "echo Now Copying files to new folder\ncd \"c:\\flashcard\\bio\"\n"
              "xcopy \"c:\\flashcardfiles\" \"c:\\flashcard\\bio\" /Y\necho DONE!\npause\n");
}

TEST_F(EndToEnd, TheUsersThemeIsCopiedBesideThePages) {
    makeThemeFolder(home() + "/flashcardfiles");
    const ProgramRun result = run("bio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    std::string copied;
    for (const ThemeFile& file : builtinTheme) {
        copied += std::string("c:\\flashcardfiles\\") + file.name + "\n";
        EXPECT_EQ(readFile(home() + "/flashcard/bio/" + file.name),
                  std::string("user image ") + file.name);
    }
    EXPECT_NE(result.out.find(copied + "13 File(s) copied\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("Filled in"), std::string::npos);
    expectPages(home() + "/flashcard/bio", "bio", 1);
}

TEST_F(EndToEnd, ASecondRunWithTheSameNameReplacesThePages) {
    makeThemeFolder(home() + "/flashcardfiles");
    ASSERT_EQ(run("bio\n2\n" + cardAnswers(2, "old a", "old b")).status, 0);
    const ProgramRun second = run("bio\n2\n" + cardAnswers(2));
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(second.err.find("A subdirectory or file c:\\flashcard\\bio already exists.\n"),
              std::string::npos)
        << second.err;
    expectPages(home() + "/flashcard/bio", "bio", 2);
}

TEST_F(EndToEnd, TypedTextInTheNameRunsNothing) {
    const std::string name = "x & mkdir pwned 100% ^(y)";
    const ProgramRun result = run(name + "\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Making Folder " + name + "\n"), std::string::npos) << result.out;
    // Exactly one folder is made, with exactly the typed name, and nothing else.
    EXPECT_EQ(entriesOf(home()), (std::set<std::string>{"flashcard", "work"}));
    EXPECT_EQ(entriesOf(home() + "/flashcard"), std::set<std::string>{name});
    EXPECT_EQ(entriesOf(work()), std::set<std::string>{"tempbatch.bat"});
    expectPages(home() + "/flashcard/" + name, name, 1);
}

TEST_F(EndToEnd, ARefusedNameIsAskedForAgain) {
    const ProgramRun result = run("a/b\nCON.txt\nbio\n0\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, result.out.find(kCountPrompt)),
              kBanner + kFirstPrompt +
                  "A set name can't hold any of \\ / : * ? \" < > | Please choose another "
                  "name.\n" +
                  kFirstPrompt + "\"CON\" is a name Windows keeps for a device. Please choose "
                  "another name.\n" + kFirstPrompt);
    EXPECT_TRUE(fs::is_directory(home() + "/flashcard/bio"));
    EXPECT_EQ(entriesOf(home() + "/flashcard"), std::set<std::string>{"bio"});
}

TEST_F(EndToEnd, AnOutputFolderThatCannotBeMadeStopsBeforeTheFirstCard) {
    writeFile(home() + "/flashcard", "a file where the folder should be");
    const ProgramRun result = run("bio\n2\na1\nb1\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.find("Card Number"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("The set folder " + home() +
                              "/flashcard/bio could not be made, so no card could be saved "
                              "there.\n"),
              std::string::npos)
        << result.err;
}

TEST_F(EndToEnd, TheCountTakesItsWholeLine) {
    const struct {
        const char* what;
        std::string answers;
        int cards;
    } cases[] = {
        {"zero", "0\nunread\n", 0},
        {"negative", "-3\nunread\n", 0},
        {"not a number", "three\nunread\n", 0},
        {"beyond 32 bits", "4294967298\nunread\n", 0},
        {"words after it", "2 cards please\n" + cardAnswers(2), 2},
        {"blank lines before it", "\n  \n\n1\n" + cardAnswers(1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("set ") + c.what;
        const ProgramRun result = run(name + "\n" + c.answers);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "File not found - flashcardfiles\n");
        const std::string set = home() + "/flashcard/" + name;
        EXPECT_TRUE(fs::is_directory(set));
        EXPECT_EQ(entriesOf(set).size(), 13u + 2 * c.cards);
        expectPages(set, name, c.cards);
    }
}

TEST_F(EndToEnd, EndOfInputEndsTheSetAtOnce) {
    const ProgramRun result = run("bio\n2147483647\na1\nb1\na2\n", 10);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              "File not found - flashcardfiles\n"
              "Input ended before card 3 was typed; the set has 2 card(s).\n");
    const std::string set = home() + "/flashcard/bio";
    EXPECT_EQ(entriesOf(set).size(), 13u + 4);
    EXPECT_EQ(readFile(set + "/bio2sidea.html"), expectedPage("bio", 2, 'a', "a2"));
    EXPECT_EQ(readFile(set + "/bio2sideb.html"), expectedPage("bio", 2, 'b', ""));
}

TEST_F(EndToEnd, AnAnswerFileSavedOnWindowsReadsTheSame) {
    const ProgramRun result = run("bio\r\n2\r\na1\r\nb1\r\na2\r\nb2\r\n");
    EXPECT_EQ(result.status, 0);
    expectPages(home() + "/flashcard/bio", "bio", 2);
}

TEST_F(EndToEnd, ALostPageIsToldAndTheStatusSaysSo) {
    fs::create_directories(home() + "/flashcard/bio/bio1sidea.html");
    fs::create_symlink("/dev/full", home() + "/flashcard/bio/bio2sideb.html");
    const ProgramRun result = run("bio\n3\n" + cardAnswers(3));
    EXPECT_EQ(result.status, 1);
    const std::string set = home() + "/flashcard/bio";
    EXPECT_NE(result.err.find("Could not save the page " + set + "/bio1sidea.html: Is a directory\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Could not save the page " + set +
                              "/bio2sideb.html: No space left on device\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(readFile(set + "/bio1sideb.html"), expectedPage("bio", 1, 'b', "b1"));
    EXPECT_EQ(readFile(set + "/bio3sidea.html"), expectedPage("bio", 3, 'a', "a3"));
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
         kMenu + kMenu + kMenu + kMenu + kMenu + kMenu + kSecondPrompt, "flashcard/bio"},
        {"options", "more\n2\nc:\\themes\\\ne:\\school\\flashcards\n4\nbio\n",
         kMenu + kOptions + kMenu + kSecondPrompt, "school/flashcardsbio"},
        {"options left empty", "more\n2\n\n\n4\nbio\n", kMenu + kOptions + kMenu + kSecondPrompt,
         "work/bio"},
        {"more after the menu is a name", "more\n4\nmore\n", kMenu + kSecondPrompt,
         "flashcard/more"},
        {"a refused name after the menu", "more\n4\nx|y\nbio\n",
         kMenu + kSecondPrompt + "A set name can't hold any of \\ / : * ? \" < > | Please choose "
         "another name.\n" + kSecondPrompt,
         "flashcard/bio"},
        {"the keyword in capitals", "MORE\n", "", "flashcard/MORE"},
        {"the keyword with a space", " more\n", "", "flashcard/ more"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home() + "/flashcard");
        const ProgramRun result = run(c.typed + "1\nA\nB\n");
        EXPECT_EQ(result.status, 0);
        const std::string shown = result.out.substr(0, result.out.find(kCountPrompt));
        EXPECT_EQ(shown, kBanner + kFirstPrompt + c.shown);
        const std::string set = home() + "/" + c.setfolder;
        EXPECT_TRUE(fs::is_directory(set)) << set;
        EXPECT_EQ(entriesOf(set).size(), 15u) << set;
    }
}

TEST_F(EndToEnd, MenuOptionsReachTheScriptAndThePages) {
    makeThemeFolder(home() + "/my themes");
    const ProgramRun result =
        run("more\n2\nc:\\my themes\ne:\\school\\flashcards\n4\nbio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("xcopy c:\\my themes e:\\school\\flashcardsbio\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(readFile(work() + "/tempbatch.bat")
                  .find("xcopy \"c:\\my themes\" \"e:\\school\\flashcardsbio\" /Y\n"),
              std::string::npos);
    const std::string set = home() + "/school/flashcardsbio";
    EXPECT_EQ(readFile(set + "/flashcaz.jpg"), "user image flashcaz.jpg");
    expectPages(set, "bio", 1);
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
        const ProgramRun result = run(c.typed, 10);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out.find("Card Number"), std::string::npos);
        EXPECT_TRUE(fs::exists(home() + "/" + c.setfile));
        EXPECT_NE(result.out.find(kSecondPrompt + kCountPrompt), std::string::npos) << result.out;
    }
}

}  // namespace
