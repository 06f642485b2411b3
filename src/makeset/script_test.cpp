/*
 * Tests the folder script's text, the check of set names and the making of the set folder,
 * together with the completion of its theme images. The script tests only compare text: typed
 * values go through setPlace and folderScript, and the result must equal a script spelled out by
 * hand. The preparation tests work on real files in a temporary folder, which also stands for
 * drive c: there. They follow the order a run needs: place, usability check, script, then
 * makeThemeWhole on the finished folder. Expected counts and messages are compared exactly, so a
 * change of wording in the code under test shows up here.
 */
#include "makeset/script.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "makeset/builtin_theme.h"
#include "makeset/theme.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A set's name, output folder and theme folder, as typed.
struct Typed {
    std::string name;
    // The set name is appended to this directly, with no separator put between:
    // "e:\school\flashcards" and "bio" give "e:\school\flashcardsbio". A folder meant to contain
    // the set must therefore end in a separator.
    std::string drive;
    std::string theme;
};

Typed stateWith(const std::string& name, const std::string& drive, const std::string& theme) {
    return {name, drive, theme};
}

// The script for the set `typed`.
std::string scriptOf(const Typed& typed, bool pause = true) {
    return folderScript(typed.theme, setPlace(typed.name, typed.drive), pause);
}

// Ends in a backslash so that "bio" becomes a folder inside flashcard.
const char kDrive[] = "c:\\flashcard\\";
// The quotes are part of the typed value; the script code must strip them before adding its own.
const char kTheme[] = "\"c:\\flashcardfiles\"";

// The script that makes the set folder `target` and copies `source` into it,
// saying `name`; all three as the script spells them.
std::string scriptFor(const std::string& name, const std::string& target,
                      const std::string& source) {
    // The target is spelled three times, for MKDIR, cd and xcopy, and has to be the same absolute
    // path in each: after the cd, a relative one would name another place. The name stands outside
    // quotes, so its escaping differs from that of the paths.
    return "@echo off\necho Making Folder " + name + "\nMKDIR \"" + target +
           "\"\necho Now Copying files to new folder\ncd \"" + target + "\"\nxcopy \"" + source +
           "\" \"" + target + "\" /Y /I\necho DONE!\npause\n";
}

class FolderScript : public TempFolderTest {};

TEST_F(FolderScript, QuotesEveryPathMakesItAbsoluteAndEscapesTypedText) {
    // The working folder is the test's folder.
    const std::string work = folder();
    // Name and target are separate because one typed name is escaped in two ways. In the echo line
    // "&", "^" and the parentheses get a caret, so "^(x)" becomes "^^^(x^)"; inside the quoted
    // target only the percent sign is doubled. A trailing backslash is dropped, as in "c:\theme\",
    // unless a colon stands before it: "c:\" stays whole. Empty folders differ too: an empty
    // output folder becomes the working folder, while an empty theme stays an empty source.
    const struct {
        const char* what;
        Typed state;
        std::string name;  // as the echo line spells it
        std::string target;
        std::string source;
    } cases[] = {
        {"defaults", stateWith("bio", kDrive, kTheme), "bio", "c:\\flashcard\\bio",
         "c:\\flashcardfiles"},
        {"spaces", stateWith("my set", "c:\\my cards\\", "c:\\my theme"), "my set",
         "c:\\my cards\\my set", "c:\\my theme"},
        {"special characters", stateWith("a & mkdir pwned 100% ^(x)", kDrive, kTheme),
         "a ^& mkdir pwned 100%% ^^^(x^)", "c:\\flashcard\\a & mkdir pwned 100%% ^(x)",
         "c:\\flashcardfiles"},
        {"quotes typed in folders", stateWith("bio", "\"e:\\out\"\\", "\"e:\\the\"me\""), "bio",
         "e:\\out\\bio", "e:\\theme"},
        {"output folder without its backslash", stateWith("bio", "e:\\school\\flashcards", kTheme),
         "bio", "e:\\school\\flashcardsbio", "c:\\flashcardfiles"},
        {"empty name", stateWith("", kDrive, "c:\\theme\\"), "", "c:\\flashcard", "c:\\theme"},
        {"a drive's root stays whole", stateWith("", "c:\\", kTheme), "", "c:\\",
         "c:\\flashcardfiles"},
        {"a drive alone is its root", stateWith("bio", "c:", "e:"), "bio", "c:\\bio", "e:\\"},
        {"a quoted drive alone is its root", stateWith("", "\"d:\"", kTheme), "", "d:\\",
         "c:\\flashcardfiles"},
        {"a root folder stays as typed", stateWith("bio", "\\out\\", "/theme"), "bio", "\\out\\bio",
         "/theme"},
        {"relative folders start at the working folder", stateWith("bio", "out\\", "my theme"),
         "bio", work + "\\out\\bio", work + "\\my theme"},
        {"empty folders", stateWith("bio", "", ""), "bio", work + "\\bio", ""},
        {"nothing at all", stateWith("", "", ""), "", work, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scriptOf(c.state), scriptFor(c.name, c.target, c.source));
    }
    // A run that asks nothing (quorvane-sheet) gets the same script less its pause.
    std::string unpaused = scriptFor("bio", "c:\\flashcard\\bio", "c:\\flashcardfiles");
    // The last 6 characters are "pause" and its newline, so the script now ends with the DONE!
    // line.
    unpaused.erase(unpaused.size() - 6);
    EXPECT_EQ(scriptOf(stateWith("bio", kDrive, kTheme), false), unpaused);
}

TEST_F(FolderScript, SetNamesAreAllowedAsAWindowsFolderAndThePagesCanHaveThem) {
    // Here the longest page name of a set, its name, the most digits a count
    // can have and "sideb.html", must fit in NAME_MAX (255) bytes.
    const struct {
        // A std::string and not a C string, so that a name can hold a NUL: "nul\0x" is built with
        // its length of 5, or it would end at "nul" and be refused as a device name instead of for
        // its control character.
        std::string name;
        // Device names are compared by their stem: the part before the first dot, without trailing
        // spaces, in capitals. So "Con .txt" gives CON and is refused, while "x.con" gives X and
        // "com10" gives COM10, which are not in the list.
        bool allowed;
    } cases[] = {
        {"", false},
        {"bio", true},
        {"my set", true},
        {"a & mkdir pwned 100%", true},
        {"Unit #3", true},
        {"Q&A", true},
        {"CONSOLE", true},
        {"com10", true},
        {"x.con", true},
        {"nul-free", true},
        {"K\xc3\xbcnste", true},
        {"more", true},
        {"a.b", true},
        {"^%!'()", true},
        {"COM\xc2\xb4", true},
        {std::string(231, 'x'), true},
        {std::string(232, 'x'), false},
        {std::string(255, 'x'), false},
        {"a/b", false},
        {"a\\b", false},
        {"c:bio", false},
        {"a*", false},
        {"why?", false},
        {"say \"hi\"", false},
        {"<b>", false},
        {"x>y", false},
        {"a|b", false},
        {"tab\there", false},
        {"unit\x1fseparator", false},
        {"\x01", false},
        {" \x7f space and delete", true},
        {std::string("nul\0x", 5), false},
        {"\x1b[31m", false},
        {"CON", false},
        {"con", false},
        {"Con.txt", false},
        {"Con .txt", false},
        {"nul.", false},
        {"LPT9", false},
        {"COM0", false},
        {"lpt0", false},
        {"Lpt0.txt", false},
        {"com0 .x", false},
        {"COM00", true},
        {"LPT10", true},
        {"com1 ", false},
        {"aux.tar.gz", false},
        {"COM\xc2\xb9", false},
        {"com\xc2\xb2.txt", false},
        {"LPT\xc2\xb3", false},
        {"COM\xb9", false},
        {"lpt\xfd", false},
        {".", false},
        {"..", false},
        {"bio.", false},
        {"bio ", false},
        {"two words ", false},
        {"x.. . ", false},
        {"CONIN$", false},
        {"conout$.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_EQ(setNameAllowed(c.name, kDrive, reason), c.allowed);
        // A reason must be given exactly when the name is refused, as callers show it as the
        // explanation.
        EXPECT_EQ(reason.empty(), c.allowed) << reason;
    }
    std::string reason;
    // One byte over the limit: 255 less the 24 kept for the longest page ending leaves 231.
    EXPECT_FALSE(setNameAllowed(std::string(232, 'x'), kDrive, reason));
    EXPECT_EQ(reason,
              "That name is too long: in this output folder a set name may have at most 231 "
              "bytes.");
}

class PrepareSetFolder : public TempFolderTest {
protected:
    // Runs the preparation with `state`; returns whether the set folder exists.
    bool prepare(const Typed& state) {
        // One line of input that must survive the run. The script ends with a pause, and if that
        // read from this stream, the dialogue's next answer would be lost.
        std::istringstream in("first answer\n");
        std::ostringstream out;
        std::ostringstream err;
        std::string reason;
        place_ = setPlace(state.name, state.drive);
        // The usability check comes first and stops the chain when it fails, so no script is
        // written or run for a folder that cannot take the set.
        const bool ok = setFolderUsable(place_, reason) &&
                        prepareSetFolder(
                            place_, state.theme, [] {}, in, out, err, reason);
        // The reason is added after the script's own error output, so a test can look for either
        // in err_.
        if (!ok) {
            err << reason << "\n";
        }
        out_ = out.str();
        err_ = err.str();
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "first answer") << "the script's pause ate an answer";
        return ok;
    }
    std::string out_;
    std::string err_;
    // Kept after prepare so that tests can use the same folder forms the run used, such as the
    // native path makeThemeWhole takes.
    SetPlace place_;
};

TEST_F(PrepareSetFolder, CopiesTheUsersThemeAndFillsInTheRest) {
    fs::create_directories(folder() + "/flashcardfiles");
    writeFile(folder() + "/flashcardfiles/flashcar.jpg", "the user's own top edge");
    // Not a theme image, so its arrival in the set folder shows that the whole theme folder is
    // copied and not just the images known by name.
    writeFile(folder() + "/flashcardfiles/notes.txt", "also copied");
    const Typed state = stateWith("bio", kDrive, kTheme);
    ASSERT_TRUE(prepare(state));
    ThemeWritten written;
    std::string reason;
    EXPECT_EQ(place_.folder, folder() + "/flashcard/bio/");
    EXPECT_TRUE(makeThemeWhole(place_.folder, themeFolder(state.theme), written, reason)) << reason;
    // Twelve of the thirteen built-in images: flashcar.jpg came with the user's copy and counts
    // neither as filled nor as repaired.
    EXPECT_EQ(written.filled, 12);
    EXPECT_EQ(written.repaired, 0);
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
    // The script stays in the working folder after the run, with the text it was run with.
    EXPECT_EQ(readFile(folder() + "/tempbatch.bat"), scriptOf(stateWith("bio", kDrive, kTheme)));
}

TEST_F(PrepareSetFolder, ThemeImagesThatCannotBeWrittenAreToldAndTheRestFilledIn) {
    // Files of at most 1000 bytes, as on a nearly full disk (a write past
    // that fails): the smaller images fit, the larger do not.
    const std::size_t limit = 1000;
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit nearlyfull = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    nearlyfull.rlim_cur = limit;
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and the code under test can report it.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &nearlyfull);
    ThemeWritten filled;
    std::string reason;
    const bool all = makeThemeWhole(folder() + "/", "", filled, reason);
    // The limit is put back before any expectation runs, because it applies to every file this
    // process writes, and not just to the theme images.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(all);
    std::string told;
    std::set<std::string> written;
    for (const ThemeFile& file : builtinTheme) {
        const std::string path = folder() + "/" + file.name;
        if (file.size <= limit) {
            // Compared whole, so that a failure names the image, not its bytes.
            EXPECT_TRUE(readFile(path) ==
                        std::string(reinterpret_cast<const char*>(file.data), file.size))
                << file.name;
            written.insert(file.name);
        } else {
            // Builds the expected message in the order of builtinTheme, one line for each image
            // that is too large, with newlines between the lines but none at the end.
            told += (told.empty() ? "" : "\n") + ("Could not add the theme image " + path) +
                    ": File too large";
        }
    }
    // Both outcomes must occur, or the test would prove nothing about one of them: at least one
    // image has to fit in the limit and at least one has to exceed it.
    ASSERT_FALSE(written.empty());
    ASSERT_NE(told, "");
    EXPECT_EQ(filled.filled, static_cast<int>(written.size()));
    EXPECT_EQ(filled.repaired, 0);
    EXPECT_EQ(reason, told);
    // An image that did not fit leaves nothing behind.
    EXPECT_EQ(entriesOf(folder()), written);
}

// The built-in image `name`.
std::string builtinImage(const std::string& name) {
    for (const ThemeFile& file : builtinTheme) {
        if (name == file.name) {
            // Built with the size given, as image data may contain zero bytes that would end a C
            // string early.
            return std::string(reinterpret_cast<const char*>(file.data), file.size);
        }
    }
    return "";
}

TEST_F(PrepareSetFolder, EveryThemeImageEndsWholeAndEqualToItsSource) {
    // One image, flashcas.jpg, in a set folder whose other twelve are whole;
    // the theme folder may hold its own flashcas.jpg.
    const std::string builtin = builtinImage("flashcas.jpg");
    const std::string theirs = "the theme folder's own flashcas.jpg, longer than a cut";
    const struct {
        const char* what;
        // Brings the one image into its starting state, after the other files are in place.
        std::function<void(const std::string& set, const std::string& theme)> make;
        bool themehasit;
        std::string after;  // the set folder's image afterwards
        // Counts an image that was missing and came from the built-in theme. A missing image taken
        // from the theme folder counts as repaired, as does one that was there but differed from
        // its source.
        int filled;
        int repaired;
    } cases[] = {
        {"missing, the theme folder lacks it", [](auto&, auto&) {}, false, builtin, 1, 0},
        {"missing, the copy did not bring it", [](auto&, auto&) {}, true, theirs, 0, 1},
        {"the same as the theme folder's",
         [&](const std::string& set, auto&) { writeFile(set + "/flashcas.jpg", theirs); }, true,
         theirs, 0, 0},
        {"cut short, from the theme folder",
         [&](const std::string& set, auto&) {
             writeFile(set + "/flashcas.jpg", theirs.substr(0, 20));
         },
         true, theirs, 0, 1},
        {"cut short, from the built-in theme",
         [&](const std::string& set, auto&) {
             writeFile(set + "/flashcas.jpg", builtin.substr(0, builtin.size() / 2));
         },
         false, builtin, 0, 1},
        {"the same length, other bytes",
         [&](const std::string& set, auto&) {
             // Equal in length to the source, so a comparison of sizes alone would pass it; the
             // bytes have to be compared.
             writeFile(set + "/flashcas.jpg", std::string(theirs.size(), 'x'));
         },
         true, theirs, 0, 1},
        {"an earlier theme's image, the theme folder lacks it",
         [&](const std::string& set, auto&) { writeFile(set + "/flashcas.jpg", theirs); }, false,
         builtin, 0, 1},
        {"a link in the set folder is replaced, not followed",
         [&](const std::string& set, auto&) {
             fs::create_symlink(folder() + "/elsewhere.jpg", set + "/flashcas.jpg");
         },
         true, theirs, 0, 1},
        {"a link in the theme folder is not followed",
         [&](auto&, const std::string& theme) {
             // This case leaves themehasit false, so that the name is still free for the link. The
             // image then comes from the built-in theme, as if the theme folder lacked it.
             fs::create_symlink(folder() + "/elsewhere.jpg", theme + "/flashcas.jpg");
         },
         false, builtin, 1, 0},
        {"a folder in the theme folder",
         [&](auto&, const std::string& theme) { fs::create_directory(theme + "/flashcas.jpg"); },
         false, builtin, 1, 0},
    };
    writeFile(folder() + "/elsewhere.jpg", "someone's other file");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string set = folder() + "/set";
        const std::string theme = folder() + "/theme";
        // Each case starts from empty folders, so a link or folder left by the one before cannot
        // affect it.
        fs::remove_all(set);
        fs::remove_all(theme);
        fs::create_directories(set);
        fs::create_directories(theme);
        for (const ThemeFile& file : builtinTheme) {
            if (std::string(file.name) != "flashcas.jpg") {
                writeFile(set + "/" + file.name, builtinImage(file.name));
            }
        }
        if (c.themehasit) {
            writeFile(theme + "/flashcas.jpg", theirs);
        }
        c.make(set, theme);
        ThemeWritten written;
        std::string reason;
        // The theme is given as typed, on drive c:, and must lead to the theme folder made above.
        EXPECT_TRUE(makeThemeWhole(set + "/", "c:\\theme", written, reason)) << reason;
        EXPECT_EQ(written.filled, c.filled);
        EXPECT_EQ(written.repaired, c.repaired);
        EXPECT_FALSE(fs::is_symlink(set + "/flashcas.jpg"));
        EXPECT_TRUE(readFile(set + "/flashcas.jpg") == c.after) << readFile(set + "/flashcas.jpg");
        // The twelve whole images and flashcas.jpg: no temporary file may remain from the
        // replacement.
        EXPECT_EQ(entriesOf(set).size(), 13u);
        // Writing through either link would have changed this file.
        EXPECT_EQ(readFile(folder() + "/elsewhere.jpg"), "someone's other file");
    }
}

TEST_F(PrepareSetFolder, AThemeImageThatCannotBeReplacedIsNamed) {
    const std::string set = folder() + "/set";
    // A folder has the image's name, so no file can take its place.
    fs::create_directories(set + "/flashcas.jpg");
    ThemeWritten written;
    std::string reason;
    EXPECT_FALSE(makeThemeWhole(set + "/", "", written, reason));
    EXPECT_EQ(reason, "Could not replace the theme image " + set +
                          "/flashcas.jpg, which differs from its source: Is a directory");
    // One image that fails does not stop the rest: the other twelve are still filled in.
    EXPECT_EQ(written.filled, 12);
    EXPECT_TRUE(fs::is_directory(set + "/flashcas.jpg"));
}

TEST_F(PrepareSetFolder, WithoutAnyFoldersTheSetIsTheWorkingFolder) {
    // With no theme the script's xcopy has an empty source. Preparation still succeeds, as it
    // judges the set folder afterwards and not the result of the command.
    ASSERT_TRUE(prepare(stateWith("", "", "")));
    EXPECT_EQ(place_.folder, folder() + "/");
    EXPECT_TRUE(fs::exists(folder() + "/tempbatch.bat"));
}

TEST_F(PrepareSetFolder, AFolderThatCannotBeMadeStopsTheRun) {
    // Neither the output folder nor the set folder below it can be made, so preparation ends
    // before the script is saved. The reason told is the one from making the set folder.
    writeFile(folder() + "/flashcard", "a file where the output folder should be");
    EXPECT_FALSE(prepare(stateWith("bio", kDrive, kTheme)));
    EXPECT_NE(err_.find("The set folder " + folder() +
                        "/flashcard/bio could not be made: Not a directory, so no card could be "
                        "saved there.\n"),
              std::string::npos)
        << err_;
}

TEST_F(PrepareSetFolder, AScriptThatCannotBeWrittenIsTold) {
    // A folder holds the script's name, so the lock is obtained but the save fails, and nothing is
    // run.
    fs::create_directory(folder() + "/tempbatch.bat");
    EXPECT_FALSE(prepare(stateWith("bio", kDrive, kTheme)));
    EXPECT_NE(err_.find("Could not write tempbatch.bat in the working folder: Is a directory\n"),
              std::string::npos)
        << err_;
}

}  // namespace
