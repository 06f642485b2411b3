// Tests of the script player. Each row of the table is a script of the shape
// that folderScript writes, played in a fresh folder (which is also HOME, so
// that "c:\..." lies inside it) by a process of its own: as the user nobody
// when the tests run as root, so that permission bits bind it as they bind a
// user.
#include "platform/script_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "capped_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

// These texts are matched against the whole of what the player writes to its error stream, so each
// ends in the line feed the player adds. As std::string values they can be joined with + in the
// order in which a script's lines fail.
static const std::string kSyntaxError = "The syntax of the command is incorrect.\n";
static const std::string kPathNotFound = "The system cannot find the path specified.\n";
static const std::string kDenied = "Access is denied.\n";
// Read and execute without write: the folder can be listed and passed through, but nothing can be
// made in it. The execute bits decide which message cd gives. With them, looking up "sets/bio"
// under a locked "sets" finds nothing and cd reports a missing path; without them the lookup
// itself would be refused.
static const fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;

// The script folderScript writes for a set folder and a theme folder (as the script quotes
// them), with the set's name as the echo line escapes it.
static std::string scriptFor(const std::string& echoedname, const std::string& set,
                             const std::string& theme) {
    // Only the echoed name stands outside quotes, so only that argument needs carets; in the two
    // folders a caret or & is literal. A percent sign must be doubled in all three, because the
    // player reads percent signs before it looks at quotes: "100%% x" comes out as "100% x" both
    // in the echo line and in the MKDIR path.
    return "@echo off\necho Making Folder " + echoedname + "\nMKDIR \"" + set +
           "\"\necho Now Copying files to new folder\ncd \"" + set + "\"\nxcopy \"" + theme +
           "\" \"" + set + "\" /Y /I\necho DONE!\npause\n";
}

// What playing that script shows, given the lines of its copy.
static std::string shownFor(const std::string& name, const std::string& copy) {
    // MKDIR and cd write only to the error stream, so `copy` is the only part between the fixed
    // lines that varies. It must hold everything xcopy shows, the count line included, with a line
    // feed after each line. The name is given here as shown, with its carets gone and percent
    // signs single.
    return "Making Folder " + name + "\nNow Copying files to new folder\n" + copy +
           "DONE!\nPress any key to continue . . . \n";
}

// The two lines told for a line that is no command the player knows.
static std::string notRecognized(const std::string& word) {
    // The word is the line's text up to the first blank, in the case it was written in. Only a
    // blank ends it, so "echo." is a word of its own and not the command echo.
    return "'" + word +
           "' is not recognized as an internal or external command,\n"
           "operable program or batch file.\n";
}

// `text` with a carriage return before every line feed.
static std::string withCrLf(const std::string& text) {
    std::string crlf;
    for (const char c : text) {
        // The one-character std::string gives both arms of the conditional a common type. A
        // carriage return already in the text is kept, so the input should have plain line feeds:
        // "a\r\n" would become "a\r\r\n".
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    }
    return crlf;
}

// Every entry below `root` but the script, relative to it: "folder/", "file = content",
// "link -> target".
static std::set<std::string> stateOf(const std::string& root) {
    // A set, because a directory is walked in no promised order; two states then compare equal
    // whenever their entries do.
    std::set<std::string> state;
    // The walk does not enter folders reached through links, and it throws on a folder it may not
    // list. Permissions taken away for a row must therefore be given back before this runs.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        // Links are tested first because is_directory follows them: a link to a folder would
        // otherwise be recorded as the folder itself, and a link to a file as a plain file with
        // the target's content.
        if (entry.is_symlink()) {
            state.insert(name + " -> " + fs::read_symlink(entry.path()).string());
        } else if (entry.is_directory()) {
            state.insert(name + "/");
        } else if (name != "tempbatch.bat") {
            // The name compared above is relative to `root`, so only a script directly in `root`
            // is left out; a tempbatch.bat in a subfolder is recorded like any other file.
            state.insert(name + " = " + readFile(entry.path().string()));
        }
    }
    return state;
}

// Makes the entries of `state` (written as stateOf writes them) below `root`.
static void makeState(const std::string& root, const std::set<std::string>& state) {
    for (const std::string& entry : state) {
        const std::size_t link = entry.find(" -> ");
        const std::size_t file = entry.find(" = ");
        // A mark that is not found gives npos, the largest value, so min picks the mark that is
        // there, and an entry with neither is taken whole as a folder. In "theme/a.jpg = A" the
        // mark is at 11, so the path is the first 11 characters and the content starts at 14.
        // Since a link is looked for first, a file's content may not hold " -> ".
        const fs::path path = root + "/" + entry.substr(0, std::min(link, file));
        // Making the parents here means an entry does not depend on its folder being listed or
        // having been made earlier.
        fs::create_directories(path.parent_path());
        if (link != std::string::npos) {
            // The target is stored as written and is read from the link's own folder:
            // "../../outside.txt" in "sets/bio" leads to outside.txt directly below `root`.
            fs::create_symlink(entry.substr(link + 4), path);
        } else if (file != std::string::npos) {
            writeFile(path.string(), entry.substr(file + 3));
        } else {
            fs::create_directories(path);
        }
    }
}

// `text` with every "{folder}" replaced by `folder`.
static std::string inFolder(std::string text, const std::string& folder) {
    const std::string mark = "{folder}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), folder);
        // Moves past the text just put in, so that a folder whose own path held the mark could not
        // make the loop run forever.
        at += folder.size();
    }
    return text;
}

// A script, the folder it is played in before and after, and what playing it shows; "{folder}"
// stands for that folder.
struct ScriptShapeCase {
    // Also becomes the last part of the test's name through the function at the end of the table,
    // so it must be unique among the rows and made of letters, digits and underscores.
    const char* name;
    std::set<std::string> given;
    // Paths are relative to the folder. These permissions replace the open ones set for everything
    // else. With "sets/bio" set to none, the lookup of the folder still works through "sets", so
    // MKDIR says it exists, while cd and the first copy are both denied.
    std::vector<std::pair<std::string, fs::perms>> locked;  // entries given these permissions
    // Written as the script file holds it, escapes included: the echoed name `a^&b ^^^(c^)` shows
    // as `a&b ^(c)`, each caret going and leaving the character after it.
    std::string script;
    // Compared in full. xcopy names a file before it copies it, so a file that fails is listed but
    // not counted: when b.jpg fails after a.jpg, both names appear above "1 File(s) copied".
    std::string out;
    // Messages stand in the order of the lines that caused them, since a failed line does not stop
    // the script. How they fall between the lines of `out` is not checked.
    std::string err;
    // Written relative to the folder, with "{folder}" not replaced here or in `given`. It lists
    // everything that must remain, untouched entries included.
    std::set<std::string> after;
};

// Names a row in test output.
static void PrintTo(const ScriptShapeCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the temporary folder of the base fixture with one row of the table, which the test gets
// from GetParam.
class ScriptShapes : public TempFolderTest,
                     public ::testing::WithParamInterface<ScriptShapeCase> {};

// The order of the steps matters. The entries and the script are made and opened to everyone
// first, then a probe checks that the chosen user can work there, and only then are the row's
// locks set. After the run the locks are loosened before the folder is read back.
TEST_P(ScriptShapes, PlayAsCmdExeWould) {
    const ScriptShapeCase& c = GetParam();
    makeState(folder(), c.given);
    writeFile(folder() + "/tempbatch.bat", inFolder(c.script, folder()));
    std::vector<std::string> asuser;
    // Root passes over permission bits, so the locked rows would not fail as they should. The
    // prefix makes setpriv start the command as an unprivileged user; for any other user it stays
    // empty and the command runs directly.
    if (geteuid() == 0) {
        asuser = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }
    // Everything given is open to that user but what the row locks.
    fs::permissions(folder(), fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(folder())) {
        // Setting permissions follows a link and would change its target, or fail if there is
        // none.
        if (!entry.is_symlink()) {
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
        }
    }
    const std::vector<std::string> env = testEnvironment(folder());
    RunLimits limits;
    limits.seconds = 30;
    std::vector<std::string> probe = asuser;
    // Shows two things at once: that a program can be started as that user, and that the user can
    // reach and write to the folder, which a closed parent folder could prevent even though the
    // folder itself is open.
    probe.insert(probe.end(), {"test", "-w", folder()});
    const ProgramRun check = runCapped(probe, env, "/", "", limits);
    if (check.status != 0) {
        // Leaves the test body at once, which is why the probe runs before the locks: nothing has
        // been locked yet that would need to be opened again.
        GTEST_SKIP() << "cannot run a program as a user whom permission bits bind, with "
                     << folder() << " open to it (" << check.stopped << check.err << ")";
    }
    // Must follow the loop that opens everything, which would otherwise add the removed
    // permissions back.
    for (const auto& [path, perms] : c.locked) {
        fs::permissions(folder() + "/" + path, perms);
    }
    std::vector<std::string> argv = asuser;
    // The script is named without a folder, so the player has to be started in folder() to find
    // it.
    argv.insert(argv.end(), {QUORVANE_PLAY_SCRIPT, "tempbatch.bat"});
    const ProgramRun played = runCapped(argv, env, folder(), "", limits);
    // Gives the owner full access again before stateOf walks the tree; a folder left with no
    // permissions could not be listed by the ordinary user who owns it. This comes ahead of the
    // checks, so it happens whether or not they pass.
    for (const auto& [path, perms] : c.locked) {
        fs::permissions(folder() + "/" + path, fs::perms::owner_all, fs::perm_options::add);
    }
    EXPECT_EQ(played.stopped, "");
    // Holds for the rows whose commands fail too: failures are told in the error text and not by
    // the exit status.
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.out, inFolder(c.out, folder()));
    EXPECT_EQ(played.err, inFolder(c.err, folder()));
    // The sets must be equal, so an extra entry fails the row as surely as a missing one, be it a
    // folder made by text after an unescaped & or a leftover from saving a copy.
    EXPECT_EQ(stateOf(folder()), c.after);
}

// Each row becomes one test, named by the function at the end. Most rows vary a single thing in
// the script that scriptFor builds; those about relative folders, unknown lines, unescaped text
// and malformed commands spell their scripts out. The row with a NUL in a folder name adds it as a
// separate character, since a string literal converted to std::string would end there.
INSTANTIATE_TEST_SUITE_P(
    FolderScripts, ScriptShapes,
    ::testing::Values(
        // Listed as cmd lists them, whatever the case: byte order would put C and D before b.
        ScriptShapeCase{"QuotedFoldersWithBlanksCopyTheThemesFilesInNameOrder",
                        {"flash theme/", "flash theme/b.jpg = B", "flash theme/A.jpg = A",
                         "flash theme/D.jpg = D", "flash theme/C.jpg = C", "flash theme/sub/",
                         "flash theme/sub/c.jpg = C"},
                        {},
                        scriptFor("my set", "c:\\flash cards\\my set", "c:\\flash theme"),
                        shownFor("my set",
                                 "c:\\flash theme\\A.jpg\nc:\\flash theme\\b.jpg\nc:\\flash "
                                 "theme\\C.jpg\nc:\\flash theme\\D.jpg\n4 File(s) copied\n"),
                        "",
                        {"flash theme/", "flash theme/b.jpg = B", "flash theme/A.jpg = A",
                         "flash theme/D.jpg = D", "flash theme/C.jpg = C", "flash theme/sub/",
                         "flash theme/sub/c.jpg = C", "flash cards/", "flash cards/my set/",
                         "flash cards/my set/A.jpg = A", "flash cards/my set/b.jpg = B",
                         "flash cards/my set/C.jpg = C", "flash cards/my set/D.jpg = D"}},
        ScriptShapeCase{
            "CaretsInTheEchoLineQuotesAroundTheFolder",
            {"theme/", "theme/a.jpg = A"},
            {},
            scriptFor("a^&b ^^^(c^) ^<^|^>", "c:\\sets\\a&b ^(c)", "c:\\theme"),
            shownFor("a&b ^(c) <|>", "c:\\theme\\a.jpg\n1 File(s) copied\n"),
            "",
            {"theme/", "theme/a.jpg = A", "sets/", "sets/a&b ^(c)/", "sets/a&b ^(c)/a.jpg = A"}},
        ScriptShapeCase{
            "DoubledPercents",
            {"theme/", "theme/a.jpg = A"},
            {},
            scriptFor("100%% x", "c:\\sets\\100%% x", "c:\\theme"),
            shownFor("100% x", "c:\\theme\\a.jpg\n1 File(s) copied\n"),
            "",
            {"theme/", "theme/a.jpg = A", "sets/", "sets/100% x/", "sets/100% x/a.jpg = A"}},
        ScriptShapeCase{"TextTheWriterFailedToEscapeRunsNothing",
                        {},
                        {},
                        "@echo off\necho a & MKDIR \"pwned\"\necho a | MKDIR \"piped\"\n"
                        "echo 50% off\n",
                        "50 off\n",
                        kSyntaxError + kSyntaxError,
                        {}},
        ScriptShapeCase{"AMissingThemeFolder",
                        {},
                        {},
                        scriptFor("bio", "c:\\sets\\bio", "c:\\nothere"),
                        shownFor("bio", "0 File(s) copied\n"),
                        "File not found - nothere\n",
                        {"sets/", "sets/bio/"}},
        // The old image is longer than the new: nothing of it may stay.
        ScriptShapeCase{
            "AnExistingSetFolderKeepsItsPagesAndTakesTheTheme",
            {"theme/", "theme/a.jpg = new", "sets/", "sets/bio/",
             "sets/bio/a.jpg = an older and longer image", "sets/bio/bio1sidea.html = page"},
            {},
            scriptFor("bio", "c:\\sets\\bio", "c:\\theme"),
            shownFor("bio", "c:\\theme\\a.jpg\n1 File(s) copied\n"),
            "A subdirectory or file c:\\sets\\bio already exists.\n",
            {"theme/", "theme/a.jpg = new", "sets/", "sets/bio/", "sets/bio/a.jpg = new",
             "sets/bio/bio1sidea.html = page"}},
        ScriptShapeCase{"AThemeFolderThatCannotBeRead",
                        {"theme/", "theme/a.jpg = A"},
                        {{"theme", fs::perms::none}},
                        scriptFor("bio", "c:\\sets\\bio", "c:\\theme"),
                        shownFor("bio", "0 File(s) copied\n"),
                        kDenied,
                        {"theme/", "theme/a.jpg = A", "sets/", "sets/bio/"}},
        ScriptShapeCase{"AnOutputFolderThatTakesNoFolder",
                        {"theme/", "theme/a.jpg = A", "sets/"},
                        {{"sets", kReadOnly}},
                        scriptFor("bio", "c:\\sets\\bio", "c:\\theme"),
                        shownFor("bio", "0 File(s) copied\n"),
                        kDenied + kPathNotFound + "Unable to create directory - c:\\sets\\bio\n",
                        {"theme/", "theme/a.jpg = A", "sets/"}},
        ScriptShapeCase{
            "ASetFolderThatCannotBeEntered",
            {"theme/", "theme/a.jpg = A", "sets/", "sets/bio/"},
            {{"sets/bio", fs::perms::none}},
            scriptFor("bio", "c:\\sets\\bio", "c:\\theme"),
            shownFor("bio", "c:\\theme\\a.jpg\n0 File(s) copied\n"),
            "A subdirectory or file c:\\sets\\bio already exists.\n" + kDenied + kDenied,
            {"theme/", "theme/a.jpg = A", "sets/", "sets/bio/"}},
        ScriptShapeCase{"LinesItDoesNotKnowAreToldAndNotRun",
                        {},
                        {},
                        "@echo off\nfrobnicate now\nmd \"made\"\n:label\nrem remark\ntempbatch\n"
                        "echo.\necho after\n",
                        "after\n",
                        notRecognized("frobnicate") + notRecognized("md") +
                            notRecognized(":label") + notRecognized("rem") +
                            notRecognized("tempbatch") + notRecognized("echo."),
                        {}},
        ScriptShapeCase{
            "ALinkInTheThemeFolderIsSkippedNotFollowed",
            {"outside.txt = private", "theme/", "theme/a.jpg = A",
             "theme/secret.jpg -> ../outside.txt"},
            {},
            scriptFor("bio", "c:\\sets\\bio", "c:\\theme"),
            shownFor("bio",
                     "c:\\theme\\a.jpg\nSkipped a link, not copied: secret.jpg\n"
                     "1 File(s) copied\n"),
            "",
            {"outside.txt = private", "theme/", "theme/a.jpg = A",
             "theme/secret.jpg -> ../outside.txt", "sets/", "sets/bio/", "sets/bio/a.jpg = A"}},
        ScriptShapeCase{"ALinkInTheSetFolderIsReplacedNotWrittenThrough",
                        {"outside.txt = private", "theme/", "theme/a.jpg = A", "sets/", "sets/bio/",
                         "sets/bio/a.jpg -> ../../outside.txt"},
                        {},
                        scriptFor("bio", "c:\\sets\\bio", "c:\\theme"),
                        shownFor("bio", "c:\\theme\\a.jpg\n1 File(s) copied\n"),
                        "A subdirectory or file c:\\sets\\bio already exists.\n",
                        {"outside.txt = private", "theme/", "theme/a.jpg = A", "sets/", "sets/bio/",
                         "sets/bio/a.jpg = A"}},
        ScriptShapeCase{"PosixFolders",
                        {"theme/", "theme/a.jpg = A"},
                        {},
                        scriptFor("bio", "{folder}/sets/bio", "{folder}/theme"),
                        shownFor("bio", "{folder}/theme\\a.jpg\n1 File(s) copied\n"),
                        "",
                        {"theme/", "theme/a.jpg = A", "sets/", "sets/bio/", "sets/bio/a.jpg = A"}},
        ScriptShapeCase{"RelativeFoldersStartWhereTheLastCdLeads",
                        {"theme/", "theme/a.jpg = A"},
                        {},
                        "@echo off\nMKDIR \"sub\"\ncd \"sub\"\nMKDIR \"inner\"\n"
                        "xcopy \"..\\theme\" \"copy\" /Y /I\ncd \"missing\"\n"
                        "cd \"..\\theme\\a.jpg\"\nMKDIR \"last\"\n",
                        "..\\theme\\a.jpg\n1 File(s) copied\n",
                        kPathNotFound + "The directory name is invalid.\n",
                        {"theme/", "theme/a.jpg = A", "sub/", "sub/inner/", "sub/copy/",
                         "sub/copy/a.jpg = A", "sub/last/"}},
        ScriptShapeCase{"WindowsLineEnds",
                        {"theme/", "theme/a.jpg = A"},
                        {},
                        withCrLf(scriptFor("bio", "c:\\sets\\bio", "c:\\theme")),
                        shownFor("bio", "c:\\theme\\a.jpg\n1 File(s) copied\n"),
                        "",
                        {"theme/", "theme/a.jpg = A", "sets/", "sets/bio/", "sets/bio/a.jpg = A"}},
        // As Windows' xcopy, the copy stops at the first file it cannot copy.
        ScriptShapeCase{
            "ACopyThatFailsStopsTheRest",
            {"theme/", "theme/a.jpg = A", "theme/b.jpg = B", "theme/c.jpg = C", "sets/",
             "sets/bio/", "sets/bio/b.jpg/", "sets/bio/b.jpg/x = X"},
            {},
            scriptFor("bio", "c:\\sets\\bio", "c:\\theme"),
            shownFor("bio", "c:\\theme\\a.jpg\nc:\\theme\\b.jpg\n1 File(s) copied\n"),
            "A subdirectory or file c:\\sets\\bio already exists.\nAccess is denied.\n",
            {"theme/", "theme/a.jpg = A", "theme/b.jpg = B", "theme/c.jpg = C", "sets/",
             "sets/bio/", "sets/bio/a.jpg = A", "sets/bio/b.jpg/", "sets/bio/b.jpg/x = X"}},
        ScriptShapeCase{"TheThemeFolderAsTheSetFolder",
                        {"theme/", "theme/a.jpg = A"},
                        {},
                        scriptFor("theme", "c:\\theme", "c:\\theme"),
                        shownFor("theme", "0 File(s) copied\n"),
                        "A subdirectory or file c:\\theme already exists.\n"
                        "File cannot be copied onto itself\n",
                        {"theme/", "theme/a.jpg = A"}},
        ScriptShapeCase{"CommandsOutOfShape",
                        {"theme/", "theme/a.jpg = A"},
                        {},
                        std::string("@echo off\nMKDIR\nMKDIR \"a\" \"b\"\ncd\nxcopy \"theme\"\n"
                                    "xcopy \"theme\" \"t2\" /Z\nMKDIR \"a") +
                            '\0' + "b\"\n",
                        "0 File(s) copied\n0 File(s) copied\n",
                        kSyntaxError + kSyntaxError + kSyntaxError +
                            "Invalid number of parameters\nInvalid switch - /Z\n"
                            "The filename, directory name, or volume label syntax is "
                            "incorrect.\n",
                        {"theme/", "theme/a.jpg = A"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixture without rows, for the test that calls the player inside the test process, where a
// change of working folder would be seen.
class ScriptPlayer : public TempFolderTest {};

// Random scripts of the player's own words, without \ / : or . so that no path can lead out of
// the folder they are played in: each ends, the process's working folder stays put, and nothing
// beside that folder changes.
TEST_F(ScriptPlayer, RandomScriptsEndAndStayInside) {
    // Holds the characters the player treats specially, whole commands, and bytes such as \xff and
    // NUL that file names and text seldom contain. NUL is built by count because "\0" as a literal
    // would give an empty string. With no slash among the pieces, xcopy's switches cannot be
    // formed, so an xcopy with a third parameter is turned away.
    const std::vector<std::string> pieces = {"echo ",     "MKDIR ", "cd ",
                                             "xcopy ",    "pause",  "@echo off",
                                             "tempbatch", "DONE!",  "%",
                                             "%%",        "^",      "\"",
                                             "&",         "|",      "<",
                                             ">",         " ",      "\r",
                                             "\n",        "@",      "a",
                                             "b",         "x y",    "off",
                                             "\t",        "(",      ")",
                                             "!",         "=",      ",",
                                             ";",         "\xff",   std::string(1, '\0')};
    // outside.txt and beside/ lie next to the folder the scripts play in, as things a stray path
    // would touch.
    makeState(folder(), {"outside.txt = outside", "beside/", "beside/b = b", "work/"});
    const std::string work = folder() + "/work";
    fs::current_path(work);
    // Read back from the system instead of using `work`, since the path it reports may differ in
    // form, as when a parent folder is a link.
    const fs::path here = fs::current_path();
    const auto outside = [&] {
        std::set<std::string> state;
        for (const std::string& entry : stateOf(folder())) {
            // rfind from position 0 can only match at the start, so this keeps what does not begin
            // with "work/": "beside/b = b" stays and "work/a/" goes. The entry "work/" itself is
            // kept, so that losing the folder would be noticed.
            if (entry == "work/" || entry.rfind("work/", 0) != 0) {
                state.insert(entry);
            }
        }
        return state;
    };
    const std::set<std::string> before = outside();
    // A fixed seed gives the same scripts on each run with the same standard library, so a failure
    // can be repeated. All rounds draw from the one generator; adding a piece or changing the
    // number of draws changes the scripts that follow.
    std::mt19937 random(20261215);
    // Both bounds are included, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 200; ++round) {
        // Each script enters a folder of its own first.
        std::string script = "MKDIR \"a\"\ncd \"a\"\n";
        // Pieces are joined with nothing between them, so "cd " and "a" make a command while
        // "pause" and "off" make an unknown word. One piece in 33 is a line feed, so forty draws
        // bring little more than one on average, and lines tend to be long.
        for (int i = 0; i < 40; ++i) {
            script += pieces[pick(random)];
        }
        // Adds the script to the report of a failure in this round, as the folder is emptied
        // between rounds.
        SCOPED_TRACE(script);
        writeFile(work + "/tempbatch.bat", script);
        // Holds no input, so a pause meets the end of the stream instead of a key.
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        // That this call returns is the check that the script ends; the texts in `out` and `err`
        // are not compared, since random lines have no expected output written down.
        playScript("tempbatch.bat", in, out, err);
        // An ASSERT ends the test at the first round that breaks the rule, so later rounds do not
        // run from a changed folder or report the same damage again.
        ASSERT_EQ(fs::current_path(), here);
        ASSERT_EQ(outside(), before);
        // Empties the folder but keeps it, as it is the process's working folder and part of what
        // `outside` compares. Without this, the next script's MKDIR "a" would find the folder
        // already there, with whatever earlier rounds had put in it.
        for (const auto& entry : fs::directory_iterator(work)) {
            fs::remove_all(entry.path());
        }
    }
}
