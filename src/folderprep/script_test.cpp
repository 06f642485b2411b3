/*
 * Checks folder preparation at two levels. The script's text and the name rules are tested as
 * plain functions from typed values to strings, while the fixture's tests let prepareSetFolder
 * write and run the script and then look at the files on disk. Paths are typed in Windows form,
 * and c:\flashcard\bio is expected at flashcard/bio below the test's temporary folder. A state is
 * good for one preparation only, since that call changes its `drive`.
 */
#include "folderprep/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "folderprep/builtin_theme.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Sets the three typed values that the script and the preparation read; the other fields keep
// their defaults.
RunState stateWith(const std::string& name, const std::string& drive,
                   const std::string& inputdrive) {
    RunState state;
    state.nameofset = name;
    state.drive = drive;
    state.inputdrive = inputdrive;
    return state;
}

// The closing backslash matters: setFolder joins folder and name with nothing between them.
const char kDrive[] = "c:\\flashcard\\";
// Typed with its own quotes, which the script must strip and put back once, not double.
const char kTheme[] = "\"c:\\flashcardfiles\"";

TEST(FolderScript, QuotesEveryPathAndEscapesTypedText) {
    // The echo line is unquoted and the paths are quoted, so one name is escaped in two ways:
    // "100% ^(x)" becomes "100%% ^^^(x^)" after echo but "100%% ^(x)" inside quotes. A trailing
    // backslash goes, so "c:\flashcard\" with an empty name gives "c:\flashcard", but "c:\" keeps
    // its own because a colon stands before it.
    const struct {
        const char* what;
        RunState state;
        const char* script;
    } cases[] = {
        {"defaults", stateWith("bio", kDrive, kTheme),
         "@echo off\necho Making Folder bio\nMKDIR \"c:\\flashcard\\bio\"\n"
         "echo Now Copying files to new folder\ncd \"c:\\flashcard\\bio\"\n"
         "xcopy \"c:\\flashcardfiles\" \"c:\\flashcard\\bio\" /Y /I\necho DONE!\npause\n"},
        {"spaces", stateWith("my set", "c:\\my cards\\", "c:\\my theme"),
         "@echo off\necho Making Folder my set\nMKDIR \"c:\\my cards\\my set\"\n"
         "echo Now Copying files to new folder\ncd \"c:\\my cards\\my set\"\n"
         "xcopy \"c:\\my theme\" \"c:\\my cards\\my set\" /Y /I\necho DONE!\npause\n"},
        {"special characters", stateWith("a & mkdir pwned 100% ^(x)", kDrive, kTheme),
         "@echo off\necho Making Folder a ^& mkdir pwned 100%% ^^^(x^)\n"
         "MKDIR \"c:\\flashcard\\a & mkdir pwned 100%% ^(x)\"\n"
         "echo Now Copying files to new folder\ncd \"c:\\flashcard\\a & mkdir pwned 100%% ^(x)\"\n"
         "xcopy \"c:\\flashcardfiles\" \"c:\\flashcard\\a & mkdir pwned 100%% ^(x)\" /Y /I\n"
         "echo DONE!\npause\n"},
        {"quotes typed in folders", stateWith("bio", "\"e:\\out\"\\", "\"e:\\the\"me\""),
         "@echo off\necho Making Folder bio\nMKDIR \"e:\\out\\bio\"\n"
         "echo Now Copying files to new folder\ncd \"e:\\out\\bio\"\n"
         "xcopy \"e:\\theme\" \"e:\\out\\bio\" /Y /I\necho DONE!\npause\n"},
        {"empty folders", stateWith("bio", "", ""),
         "@echo off\necho Making Folder bio\nMKDIR \"bio\"\n"
         "echo Now Copying files to new folder\ncd \"bio\"\n"
         "xcopy \"\" \"bio\" /Y /I\necho DONE!\npause\n"},
        {"output folder without its backslash", stateWith("bio", "e:\\school\\flashcards", kTheme),
         "@echo off\necho Making Folder bio\nMKDIR \"e:\\school\\flashcardsbio\"\n"
         "echo Now Copying files to new folder\ncd \"e:\\school\\flashcardsbio\"\n"
         "xcopy \"c:\\flashcardfiles\" \"e:\\school\\flashcardsbio\" /Y /I\necho DONE!\npause\n"},
        {"empty name", stateWith("", kDrive, "c:\\theme\\"),
         "@echo off\necho Making Folder \nMKDIR \"c:\\flashcard\"\n"
         "echo Now Copying files to new folder\ncd \"c:\\flashcard\"\n"
         "xcopy \"c:\\theme\" \"c:\\flashcard\" /Y /I\necho DONE!\npause\n"},
        {"nothing at all", stateWith("", "", ""),
         "@echo off\necho Making Folder \nMKDIR \".\"\n"
         "echo Now Copying files to new folder\ncd \".\"\n"
         "xcopy \"\" \".\" /Y /I\necho DONE!\npause\n"},
        {"a drive's root stays whole", stateWith("", "c:\\", kTheme),
         "@echo off\necho Making Folder \nMKDIR \"c:\\\"\n"
         "echo Now Copying files to new folder\ncd \"c:\\\"\n"
         "xcopy \"c:\\flashcardfiles\" \"c:\\\" /Y /I\necho DONE!\npause\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(folderScript(c.state), c.script);
    }
}

// Device names are compared with the whole text before the first dot, so "CONSOLE", "com10" and
// "x.con" (stem "X") pass. The bytes of "K\xc3\xbcnste" pass the control-character check only
// because each is compared as unsigned.
TEST(SetNameProblem, AcceptsWhatAWindowsFolderCanBeNamed) {
    for (const std::string name :
         {"", "bio", "my set", "a & mkdir pwned 100%", "Unit #3", "Q&A", "CONSOLE", "com10",
          "x.con", "nul-free", "K\xc3\xbcnste", "more", "a.b", "^%!'()"}) {
        EXPECT_EQ(setNameProblem(name), "") << name;
    }
}

// "com1 " and "aux.tar.gz" are caught because the stem is cut at the first dot, loses its trailing
// spaces and is put in upper case. The explicit length 5 keeps the NUL and the "x" after it in the
// string.
TEST(SetNameProblem, RefusesWhatAWindowsFolderCannotBeNamed) {
    const std::string names[] = {"a/b",
                                 "a\\b",
                                 "c:bio",
                                 "a*",
                                 "why?",
                                 "say \"hi\"",
                                 "<b>",
                                 "x>y",
                                 "a|b",
                                 "tab\there",
                                 std::string("nul\0x", 5),
                                 "\x1b[31m",
                                 "CON",
                                 "con",
                                 "Con.txt",
                                 "nul.",
                                 "LPT9",
                                 "com1 ",
                                 "aux.tar.gz",
                                 ".",
                                 "..",
                                 "bio.",
                                 "bio ",
                                 "two words ",
                                 "x.. . ",
                                 "CONIN$",
                                 "conout$.txt"};
    for (const std::string& name : names) {
        // Only the presence of a reason is checked, not which rule gave it: "nul." breaks both the
        // device rule and the one on final dots.
        EXPECT_NE(setNameProblem(name), "") << name;
    }
}

class PrepareSetFolder : public TempFolderTest {
protected:
    // Runs the preparation with `state`; returns whether the set folder exists.
    bool prepare(RunState& state) {
        // Stands for an answer piped in for a later prompt. The script ends in a pause and
        // runCommand is handed this stream, so the line must still be there afterwards.
        std::istringstream in("first answer\n");
        std::ostringstream out;
        std::ostringstream err;
        const bool ok = prepareSetFolder(state, in, out, err);
        out_ = out.str();
        err_ = err.str();
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "first answer") << "the script's pause ate an answer";
        return ok;
    }
    // What the latest prepare call printed; each call replaces both texts.
    std::string out_;
    std::string err_;
};

// The user's files must win: the script copies the whole theme folder first, and the built-in
// theme then supplies only the names still missing.
TEST_F(PrepareSetFolder, CopiesTheUsersThemeAndFillsInTheRest) {
    fs::create_directories(folder() + "/flashcardfiles");
    writeFile(folder() + "/flashcardfiles/flashcar.jpg", "the user's own top edge");
    writeFile(folder() + "/flashcardfiles/notes.txt", "also copied");
    RunState state = stateWith("bio", kDrive, kTheme);
    ASSERT_TRUE(prepare(state));
    EXPECT_EQ(state.drive, "c:\\flashcard\\bio\\");
    // The copy command is shown as typed, with the theme's quotes and none around the target,
    // unlike the line in the script.
    EXPECT_EQ(out_.rfind("xcopy \"c:\\flashcardfiles\" c:\\flashcard\\bio\n", 0), 0u) << out_;
    // The 12 are the built-in files other than flashcar.jpg, so adding or removing a built-in file
    // changes this number.
    EXPECT_NE(out_.find("Filled in 12 missing theme file(s) from the built-in theme.\n"),
              std::string::npos)
        << out_;
    const std::string set = folder() + "/flashcard/bio/";
    EXPECT_EQ(readFile(set + "flashcar.jpg"), "the user's own top edge");
    EXPECT_EQ(readFile(set + "notes.txt"), "also copied");
    for (const ThemeFile& file : builtinTheme) {
        if (std::string(file.name) != "flashcar.jpg") {
            EXPECT_EQ(readFile(set + file.name),
                      std::string(reinterpret_cast<const char*>(file.data), file.size))
                << file.name;
        }
    }
    // The state is built again because prepare moved `state.drive` to the set folder; reusing it
    // would give a script for c:\flashcard\bio\bio.
    EXPECT_EQ(readFile(folder() + "/tempbatch.bat"),
              folderScript(stateWith("bio", kDrive, kTheme)));
}

// An empty folder and an empty name become ".", so `drive` ends as ".\" and the built-in images
// land in the working folder itself.
TEST_F(PrepareSetFolder, WithoutAnyFoldersTheSetIsTheWorkingFolder) {
    RunState state = stateWith("", "", "");
    ASSERT_TRUE(prepare(state));
    EXPECT_EQ(state.drive, ".\\");
    EXPECT_TRUE(fs::exists(folder() + "/spacer00.gif"));
}

// A plain file named flashcard keeps the folder below it from being made. The failure is noticed
// by folderExists after the script has run, and the message gives the native path, not the typed
// one.
TEST_F(PrepareSetFolder, AFolderThatCannotBeMadeStopsTheRun) {
    writeFile(folder() + "/flashcard", "a file where the output folder should be");
    RunState state = stateWith("bio", kDrive, kTheme);
    EXPECT_FALSE(prepare(state));
    EXPECT_NE(err_.find("The set folder " + folder() +
                        "/flashcard/bio could not be made, so no card could be saved there.\n"),
              std::string::npos)
        << err_;
}

// A folder that has the script's name makes opening it for writing fail. The script is then not
// run, so the set folder is never made, and that missing folder is what turns the result false;
// the failed write alone only prints its message.
TEST_F(PrepareSetFolder, AScriptThatCannotBeWrittenIsTold) {
    fs::create_directory(folder() + "/tempbatch.bat");
    RunState state = stateWith("bio", kDrive, kTheme);
    EXPECT_FALSE(prepare(state));
    EXPECT_NE(err_.find("Could not write tempbatch.bat in the working folder: Is a directory\n"),
              std::string::npos)
        << err_;
}

}  // namespace
