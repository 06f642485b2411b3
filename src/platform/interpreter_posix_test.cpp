// Tests of the in-process command interpreter: each runs a script in a fresh temporary folder
// that is also $HOME, so "c:\..." paths land inside it too.
#include "interpreter_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Error texts that several suites expect word for word, line end included. They are plain
// character pointers, so an expectation that strings several together must wrap the first in
// std::string before using +.
const char* const kPathNotFound = "The system cannot find the path specified.\n";
const char* const kSyntaxError = "The syntax of the command is incorrect.\n";

// The two lines cmd.exe prints for a command it cannot find.
std::string notRecognized(const std::string& word) {
    return "'" + word +
           "' is not recognized as an internal or external command,\n"
           "operable program or batch file.\n";
}

// Replaces every "{cwd}" in `text` with `cwd`.
std::string withCwd(std::string text, const std::string& cwd) {
    const std::string mark = "{cwd}";
    // The search resumes behind the inserted folder, so a folder whose own name held the mark
    // could not be replaced again without end. With cwd "/tmp/x", the mark in "\n{cwd}>md sub" is
    // found at 1, and the next search starts at 7, on the ">".
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), cwd);
        at += cwd.size();
    }
    return text;
}

// A fresh temporary folder that is the process's working folder and $HOME during a test.
class InterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "interpreter-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer,
        // and `pattern` holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Resolves links in the path of the temporary folder. The process's working folder is
        // reported with links resolved, and expected prompts are compared with root_ as text, so
        // both must have the same spelling.
        root_ = fs::canonical(pattern);
        const char* home = std::getenv("HOME");
        hadHome_ = home != nullptr;
        // The value is copied before setenv below, which may invalidate the pointer getenv
        // returned. hadHome_ separately records whether there was a value at all.
        oldHome_ = hadHome_ ? home : "";
        // A leading drive stands for the home folder on POSIX, so with HOME set here
        // "c:\flashcard" lands in root_/flashcard. It has to be set before a script runs.
        setenv("HOME", root_.c_str(), 1);
        oldCwd_ = fs::current_path();
        fs::current_path(root_);
    }

    void TearDown() override {
        // The process leaves the temporary folder before it is deleted, so no later test starts in
        // a working folder that is gone.
        fs::current_path(oldCwd_);
        if (hadHome_) {
            setenv("HOME", oldHome_.c_str(), 1);
        } else {
            // A HOME that was unset is unset again; setting it to an empty string would be a
            // different environment for whatever runs next.
            unsetenv("HOME");
        }
        std::error_code ec;
        // The error code form keeps a failed clean-up from throwing; it does not fail the test.
        fs::remove_all(root_, ec);
    }

    // Writes `content` to `relative` under the temporary folder, making its folders.
    void writeFile(const std::string& relative, const std::string& content) {
        fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        // Opening truncates, so writing the same name again replaces the content; runScript and
        // the two-round theme test depend on that. The unnamed stream closes at the end of the
        // statement, so the bytes are in the file before the interpreter reads it.
        std::ofstream(path, std::ios::binary) << content;
    }

    // Reads the file at `relative` under the temporary folder.
    std::string readFile(const std::string& relative) {
        std::ifstream file(root_ / relative, std::ios::binary);
        std::ostringstream content;
        // A file that cannot be opened gives an empty string, just as an empty file does, so
        // compare with non-empty content or check that the file exists.
        content << file.rdbuf();
        return content.str();
    }

    // Hands `commandline` to the interpreter, keeping what it printed in out_ and err_.
    void run(const std::string& commandline) {
        // Input is an empty string stream and not the console, so a script's pause has no key to
        // wait for and the tests cannot hang on it.
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        interpretCommand(commandline, in, out, err);
        // Both results are replaced on every call: after two runs in one test, only what the
        // second printed can be checked.
        out_ = out.str();
        err_ = err.str();
    }

    // Writes `script` as tempbatch.bat and runs it the way the program does.
    void runScript(const std::string& script) {
        writeFile("tempbatch.bat", script);
        // The bare file name is enough because the interpreter starts in the process's working
        // folder, which SetUp made root_, where the script was just written.
        run("tempbatch.bat");
    }

    // Every entry under the temporary folder but the script, folders ending in '/', sorted.
    std::vector<std::string> tree() {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            std::string relative = entry.path().lexically_relative(root_).string();
            // Leaves out only the script at the top; a file of that name in a subfolder would be
            // listed. Folders get their "/" before sorting, so "sub" with "inner" in it gives
            // "sub/" and "sub/inner/".
            if (relative != "tempbatch.bat") {
                entries.push_back(relative + (entry.is_directory() ? "/" : ""));
            }
        }
        // Directory iteration has no set order. This sort is by byte, which puts capitals first:
        // "src/B.txt" comes before "src/a.txt". Expected trees must be written in that order.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    fs::path root_;
    fs::path oldCwd_;
    bool hadHome_ = false;
    std::string oldHome_;
    std::string out_;
    std::string err_;
};

// A script, the files present before it runs, and what it must print and leave behind.
struct ScriptCase {
    // Also becomes part of the test's name through the lambda at the end of each suite, so it must
    // be unique within its suite and hold only letters, digits and underscores.
    const char* name;
    // A std::string and not a character pointer, so that a script can hold a NUL byte, as
    // NulInName does.
    std::string script;
    std::vector<std::pair<std::string, std::string>> givenFiles;
    std::string expectedOut;  // "{cwd}" stands for the temporary folder
    std::string expectedErr;
    // The full list of entries in tree() order, given files included; an empty list means that the
    // script must leave nothing behind.
    std::vector<std::string> expectedTree;
};

// Names a script case in test output.
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class InterpreterScriptTest : public InterpreterTest,
                              public ::testing::WithParamInterface<ScriptCase> {};

// Runs once for each ScriptCase of each suite below, with a fresh folder every time. Output and
// errors are compared separately, so how the two interleave is not checked. The tree comparison is
// exact, so an unwanted folder such as "pwned" fails the case. File contents are not compared
// here; ThemeFolderIsCopiedThenReplaced does that for copies.
TEST_P(InterpreterScriptTest, PrintsAndLeavesExpected) {
    const ScriptCase& c = GetParam();
    for (const auto& [path, content] : c.givenFiles) {
        writeFile(path, content);
    }
    runScript(c.script);
    EXPECT_EQ(out_, withCwd(c.expectedOut, root_.string()));
    EXPECT_EQ(err_, withCwd(c.expectedErr, root_.string()));
    EXPECT_EQ(tree(), c.expectedTree);
}

// The capital in "B.txt" tells the two possible orders apart: a listing that ignores case gives a,
// B, c, while byte order gives B, a, c. The file in "sub" shows that xcopy without a switch for
// subfolders leaves them out, so three files are copied and not four.
const std::vector<std::pair<std::string, std::string>> kSourceFiles = {{"src/a.txt", "alpha"},
                                                                       {"src/B.txt", "bravo"},
                                                                       {"src/c.txt", "charlie"},
                                                                       {"src/sub/d.txt", "delta"}};

// What kSourceFiles looks like through tree(), for the cases where nothing may be copied. A change
// to either list must be made in both.
const std::vector<std::string> kSourceTree = {"src/",      "src/B.txt", "src/a.txt",
                                              "src/c.txt", "src/sub/",  "src/sub/d.txt"};

// kSourceTree plus `extra`, sorted as tree() sorts.
std::vector<std::string> sourceTreeWith(std::vector<std::string> extra) {
    extra.insert(extra.end(), kSourceTree.begin(), kSourceTree.end());
    // Sorting after the join lets a case name its extra entries in whatever order reads best.
    std::sort(extra.begin(), extra.end());
    return extra;
}

// Echo drops one separator after its name and keeps all other blanks, so two spaces before "two"
// print as one. With nothing but blanks behind it, it reports its state. While echoing is on, each
// line without "@" is shown after an empty line and the prompt, in the folder current at that
// moment. In a script "%%" becomes "%", an undefined variable or missing argument becomes nothing,
// and a lone "%" disappears: "50%% %undefined% x %lone" prints "50%  x lone". Inside quotes,
// carets and operators are plain text.
INSTANTIATE_TEST_SUITE_P(
    Echo, InterpreterScriptTest,
    ::testing::Values(
        ScriptCase{"Text", "@echo off\necho hello world\n", {}, "hello world\n", "", {}},
        ScriptCase{"JoinedSeparators",
                   "@echo off\necho.\necho:colon\necho(paren\n",
                   {},
                   "\ncolon\nparen\n",
                   "",
                   {}},
        ScriptCase{"KeepsInnerAndTrailingBlanks",
                   "@echo off\necho  two  spaces \n",
                   {},
                   " two  spaces \n",
                   "",
                   {}},
        ScriptCase{"State",
                   "@echo off\necho\necho on\n@echo   \n",
                   {},
                   "ECHO is off.\nECHO is on.\n",
                   "",
                   {}},
        ScriptCase{"OnShowsPromptAndLine",
                   "echo hi\n@echo quiet\necho off\necho x\n",
                   {},
                   "\n{cwd}>echo hi\nhi\nquiet\n\n{cwd}>echo off\nx\n",
                   "",
                   {}},
        ScriptCase{"PromptFollowsCd",
                   "md sub\ncd sub\necho x\n",
                   {},
                   "\n{cwd}>md sub\n\n{cwd}>cd sub\n\n{cwd}/sub>echo x\nx\n",
                   "",
                   {"sub/"}},
        ScriptCase{"CaretEscapesAmpersand",
                   "@echo off\necho Making Folder a ^& mkdir pwned 100%%\n",
                   {},
                   "Making Folder a & mkdir pwned 100%\n",
                   "",
                   {}},
        ScriptCase{"QuotesAreLiteral",
                   "@echo off\necho \"a & b ^& c | d\"\n",
                   {},
                   "\"a & b ^& c | d\"\n",
                   "",
                   {}},
        ScriptCase{"Carets", "@echo off\necho a^^b ^<c^> ^|^|\n", {}, "a^b <c> ||\n", "", {}},
        ScriptCase{
            "CaretAtEndDropped", "@echo off\necho end^\necho next\n", {}, "end\nnext\n", "", {}},
        ScriptCase{"Percents",
                   "@echo off\necho 50%% %undefined% x %lone\necho [%1%9%*]\n",
                   {},
                   "50%  x lone\n[]\n",
                   "",
                   {}},
        ScriptCase{"PercentZeroIsBatchName", "@echo off\necho %0\n", {}, "tempbatch.bat\n", "", {}},
        ScriptCase{
            "CrLfLines", "@echo off\r\necho crlf\r\n\r\necho x\r\n", {}, "crlf\nx\n", "", {}},
        ScriptCase{"LastLineWithoutLineEnd", "@echo off\necho last", {}, "last\n", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown command is reported and the script goes on. "&" runs the next command regardless, and
// the blank before it belongs to echo's text, hence "b " with its space. "&&" needs success: the
// second "md x" fails, so "no" is not printed, while "md y" succeeds and prints "yes". A line with
// an unquoted pipe, redirection or "||" is refused whole before any part runs, so four such lines
// give four syntax errors, no output and no folder. After rem, operators are part of the remark.
INSTANTIATE_TEST_SUITE_P(
    Lines, InterpreterScriptTest,
    ::testing::Values(
        ScriptCase{"LabelsAndRemarks",
                   "@echo off\n:label\n::md x\nrem md nope & md nope2 | x > y\nREM\n",
                   {},
                   "",
                   "",
                   {}},
        ScriptCase{"UnknownCommand",
                   "@echo off\nfrobnicate now\necho after\n",
                   {},
                   "after\n",
                   notRecognized("frobnicate"),
                   {}},
        ScriptCase{"ProgramsAreNeverRun",
                   "@echo off\nls -la\nsh -c \"md pwned\"\n",
                   {},
                   "",
                   notRecognized("ls") + notRecognized("sh"),
                   {}},
        ScriptCase{"NamesIgnoreCase",
                   "@EcHo OFF\nMD One\nmKdIr Two\nECHO done\n",
                   {},
                   "done\n",
                   "",
                   {"One/", "Two/"}},
        ScriptCase{
            "AmpersandSeparates", "@echo off\necho a& echo b &echo c\n", {}, "a\nb \nc\n", "", {}},
        ScriptCase{"DoubleAmpersandNeedsSuccess",
                   "@echo off\nmd x\nmd x && echo no\nmd y && echo yes\n",
                   {},
                   "yes\n",
                   "A subdirectory or file x already exists.\n",
                   {"x/", "y/"}},
        ScriptCase{"PipesAndRedirectionRefused",
                   "@echo off\necho a | md piped\necho b > file.txt\nmd c < in\necho a || md d\n",
                   {},
                   "",
                   std::string(kSyntaxError) + kSyntaxError + kSyntaxError + kSyntaxError,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Quotes keep "&" and blanks in a name, and "%%" is still reduced to "%" inside them. Missing
// parents are made along the way: "four\five" gives both folders. An existing file causes the same
// message as an existing folder, and the name is shown without its quotes. An empty quoted name
// counts as no argument. The NUL is appended as a single character because a string built from a
// literal would end there; the name must be refused, not cut to "a".
INSTANTIATE_TEST_SUITE_P(
    MakeFolder, InterpreterScriptTest,
    ::testing::Values(ScriptCase{"QuotedOperatorsStayInName",
                                 "@echo off\nMKDIR \"c:\\flashcard\\a & mkdir pwned 100%%\"\n",
                                 {},
                                 "",
                                 "",
                                 {"flashcard/", "flashcard/a & mkdir pwned 100%/"}},
                      ScriptCase{"SeveralWithParents",
                                 "@echo off\nmd one \"two three\" four\\five\n",
                                 {},
                                 "",
                                 "",
                                 {"four/", "four/five/", "one/", "two three/"}},
                      ScriptCase{"AlreadyExists",
                                 "@echo off\nmd x\nmd \"x\"\nmd f.txt\n",
                                 {{"f.txt", "f"}},
                                 "",
                                 "A subdirectory or file x already exists.\n"
                                 "A subdirectory or file f.txt already exists.\n",
                                 {"f.txt", "x/"}},
                      ScriptCase{"UnderAFile",
                                 "@echo off\nmd f.txt\\sub\n",
                                 {{"f.txt", "f"}},
                                 "",
                                 kPathNotFound,
                                 {"f.txt"}},
                      ScriptCase{"NoArgument",
                                 "@echo off\nmd\nmkdir \"\"\n",
                                 {},
                                 "",
                                 std::string(kSyntaxError) + kSyntaxError,
                                 {}},
                      ScriptCase{
                          "NulInName",
                          std::string("@echo off\nmd a") + '\0' + "b\n",
                          {},
                          "",
                          "The filename, directory name, or volume label syntax is incorrect.\n",
                          {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bare cd prints the current folder, which shows where the earlier steps led. In IntoAndBack,
// "md deep" after two steps down must make sub/inner/deep, and "..\.." then returns to the start.
// An unquoted name may contain blanks, and those at its end are dropped. After a failed cd the
// folder stays as it was, so Missing still prints the starting folder.
INSTANTIATE_TEST_SUITE_P(
    ChangeFolder, InterpreterScriptTest,
    ::testing::Values(
        ScriptCase{"IntoAndBack",
                   "@echo off\nmd sub\\inner\ncd sub\ncd\ncd inner\nmd deep\ncd ..\\..\ncd\n",
                   {},
                   "{cwd}/sub\n{cwd}\n",
                   "",
                   {"sub/", "sub/inner/", "sub/inner/deep/"}},
        ScriptCase{"JoinedDots",
                   "@echo off\nmd a\\b\ncd a\\b\ncd..\ncd\n",
                   {},
                   "{cwd}/a\n",
                   "",
                   {"a/", "a/b/"}},
        ScriptCase{"SpacesQuotedOrNot",
                   "@echo off\nmd \"a b\"\ncd a b  \nmd in\ncd ..\ncd \"a b\"\ncd\n",
                   {},
                   "{cwd}/a b\n",
                   "",
                   {"a b/", "a b/in/"}},
        ScriptCase{"DriveAndSwitch",
                   "@echo off\nmd c:\\home1\ncd /d c:\\home1\ncd\n",
                   {},
                   "{cwd}/home1\n",
                   "",
                   {"home1/"}},
        ScriptCase{"Missing", "@echo off\ncd nowhere\ncd\n", {}, "{cwd}\n", kPathNotFound, {}},
        ScriptCase{"ToAFile",
                   "@echo off\ncd f.txt\n",
                   {{"f.txt", "f"}},
                   "",
                   "The directory name is invalid.\n",
                   {"f.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each copied file is listed as the source was typed, a backslash and the name; "src\" does not
// get a second backslash. /Q drops the list but keeps the count. Every refusal still prints "0
// File(s) copied" as output, puts its reason in the errors and makes no destination folder. A
// single parameter copies into the interpreter's current folder. An empty quoted parameter is not
// counted, so `"" "dst"` has too few. A missing source is named by its last part alone:
// "c:\nothere" is reported as "nothere".
INSTANTIATE_TEST_SUITE_P(
    Xcopy, InterpreterScriptTest,
    ::testing::Values(
        ScriptCase{"FilesOfAFolderInNameOrder", "@echo off\nxcopy src dst /Y\n", kSourceFiles,
                   "src\\a.txt\nsrc\\B.txt\nsrc\\c.txt\n3 File(s) copied\n", "",
                   sourceTreeWith({"dst/", "dst/B.txt", "dst/a.txt", "dst/c.txt"})},
        ScriptCase{"SwitchFirstAndTrailingBackslash",
                   "@echo off\nxcopy /y \"src\\\" \"new dst\"\n",
                   {{"src/a.txt", "alpha"}},
                   "src\\a.txt\n1 File(s) copied\n",
                   "",
                   {"new dst/", "new dst/a.txt", "src/", "src/a.txt"}},
        ScriptCase{"Quiet",
                   "@echo off\nxcopy src dst /Q/Y\n",
                   {{"src/a.txt", "alpha"}},
                   "1 File(s) copied\n",
                   "",
                   {"dst/", "dst/a.txt", "src/", "src/a.txt"}},
        ScriptCase{"OneFile", "@echo off\nxcopy src\\a.txt dst /Y\n", kSourceFiles,
                   "src\\a.txt\n1 File(s) copied\n", "", sourceTreeWith({"dst/", "dst/a.txt"})},
        ScriptCase{"OneParameterCopiesHere",
                   "@echo off\nmd here\ncd here\nxcopy ..\\src\n",
                   {{"src/a.txt", "alpha"}},
                   "..\\src\\a.txt\n1 File(s) copied\n",
                   "",
                   {"here/", "here/a.txt", "src/", "src/a.txt"}},
        ScriptCase{"InvalidSwitch", "@echo off\nxcopy src dst /Y /Z\n", kSourceFiles,
                   "0 File(s) copied\n", "Invalid switch - /Z\n", kSourceTree},
        ScriptCase{"MissingSource",
                   "@echo off\nxcopy \"c:\\nothere\" dst /Y\n",
                   {},
                   "0 File(s) copied\n",
                   "File not found - nothere\n",
                   {}},
        ScriptCase{"WrongParameterCount",
                   "@echo off\nxcopy \"\" \"dst\"\nxcopy /Y\nxcopy src dst other\n", kSourceFiles,
                   "0 File(s) copied\n0 File(s) copied\n0 File(s) copied\n",
                   "Invalid number of parameters\nInvalid number of parameters\n"
                   "Invalid number of parameters\n",
                   kSourceTree},
        ScriptCase{"OntoItself", "@echo off\nxcopy src src /Y\n", kSourceFiles,
                   "0 File(s) copied\n", "File cannot be copied onto itself\n", kSourceTree}),
    [](const auto& info) { return std::string(info.param.name); });

// Naming a batch file from a batch file hands control over for good: the rest of the same line
// still runs, but the caller's later lines do not, so "not reached" is missing from the output. A
// name without an extension finds a .bat or .cmd file. A .txt file is not run under its full name
// or its bare one; if it were, its "md x" would show up in the tree.
INSTANTIATE_TEST_SUITE_P(
    BatchFiles, InterpreterScriptTest,
    ::testing::Values(ScriptCase{"NamedBatchRunsAndCallerEnds",
                                 "@echo off\nsecond & echo same line\necho not reached\n",
                                 {{"second.bat", "@echo off\necho in second\n"}},
                                 "in second\nsame line\n",
                                 "",
                                 {"second.bat"}},
                      ScriptCase{"QuotedWithExtension",
                                 "@echo off\n\"second.bat\"\n",
                                 {{"second.bat", "@echo off\necho in second\n"}},
                                 "in second\n",
                                 "",
                                 {"second.bat"}},
                      ScriptCase{"CmdExtension",
                                 "@echo off\nthird\n",
                                 {{"third.cmd", "@echo off\necho in third\n"}},
                                 "in third\n",
                                 "",
                                 {"third.cmd"}},
                      ScriptCase{"OtherFilesAreNotRun",
                                 "@echo off\nnotes.txt\nnotes\n",
                                 {{"notes.txt", "md x\n"}},
                                 "",
                                 notRecognized("notes.txt") + notRecognized("notes"),
                                 {"notes.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A command line typed to the interpreter, and what it must print.
struct LineCase {
    const char* name;
    std::string commandline;
    std::string expectedOut;
    // Both expected texts are compared as they stand; "{cwd}" is not replaced in these cases.
    std::string expectedErr;
};

// Names a command-line case in test output.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class InterpreterCommandLineTest : public InterpreterTest,
                                   public ::testing::WithParamInterface<LineCase> {};

// Hands the line over directly, with no batch file around it, so the rules for typed lines apply
// and not those for scripts.
TEST_P(InterpreterCommandLineTest, Prints) {
    const LineCase& c = GetParam();
    run(c.commandline);
    EXPECT_EQ(out_, c.expectedOut);
    EXPECT_EQ(err_, c.expectedErr);
}

// A typed line differs from a script line in two ways: it is not shown again although echoing
// starts on, and its percent signs stay, so "5%% %x%" prints unchanged where a script would print
// "5% ". Text after the first line break is ignored, so "echo b" does not run.
INSTANTIATE_TEST_SUITE_P(
    Typed, InterpreterCommandLineTest,
    ::testing::Values(LineCase{"IsNotEchoed", "echo hi", "hi\n", ""},
                      LineCase{"KeepsPercents", "echo 5%% %x%", "5%% %x%\n", ""},
                      LineCase{"AtSign", "@echo quiet", "quiet\n", ""},
                      LineCase{"Empty", "", "", ""},
                      LineCase{"EndsAtLineBreak", "echo a\necho b", "a\n", ""},
                      LineCase{"Unknown", "unknown_thing now", "", notRecognized("unknown_thing")},
                      LineCase{"MissingBatch", "missing.bat", "", notRecognized("missing.bat")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterpreterTest, CdChangesOnlyTheInterpretersFolder) {
    fs::path before = fs::current_path();
    runScript("@echo off\nmd sub\ncd sub\nmd inner\ncd inner\n");
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_TRUE(fs::is_directory(root_ / "sub" / "inner"));
    EXPECT_FALSE(fs::exists(root_ / "inner"));
    // Succeeds only if this call starts in root_ again. Had the folder of the previous run been
    // kept, the line would look for "sub" inside sub/inner, where there is none, and err_ would
    // not be empty.
    run("cd sub");
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(err_, "");
}

TEST_F(InterpreterTest, ThemeFolderIsCopiedThenReplaced) {
    std::vector<std::string> names;
    for (int i = 1; i <= 13; ++i) {
        // Adding 100 and dropping the first digit pads the number to two places: 1 gives "01" and
        // 13 gives "13". Odd numbers get .html and even ones .css, so the list starts with
        // card01.html and card02.css.
        names.push_back("card" + std::to_string(100 + i).substr(1) + (i % 2 ? ".html" : ".css"));
    }
    // The expected listing is in name order. All names are in lower case, so sorting by byte
    // agrees with the interpreter's order, which ignores case.
    std::sort(names.begin(), names.end());
    const std::string script =
        "@echo off\nMKDIR \"c:\\flashcard\\bio\"\nxcopy \"c:\\flashcardfiles\" "
        "\"c:\\flashcard\\bio\" /Y\n";
    std::string listing;
    for (const std::string& name : names) {
        listing += "c:\\flashcardfiles\\" + name + "\n";
    }
    listing += "13 File(s) copied\n";

    // The second round finds the folder and its files already there. mkdir then fails, but xcopy
    // stands on its own line and still runs, and /Y lets it replace the files.
    for (const std::string round : {"first", "second"}) {
        SCOPED_TRACE(round);
        for (const std::string& name : names) {
            // The round is part of the content, so a file left from the first round would read
            // "first card01.html" where "second card01.html" is expected.
            writeFile("flashcardfiles/" + name, round + " " + name);
        }
        runScript(script);
        EXPECT_EQ(out_, listing);
        // The message repeats the path as the script typed it, drive and backslashes included, not
        // the path it stands for under root_.
        EXPECT_EQ(err_, round == "first" ? ""
                                         : "A subdirectory or file c:\\flashcard\\bio already "
                                           "exists.\n");
        for (const std::string& name : names) {
            EXPECT_EQ(readFile("flashcard/bio/" + name), round + " " + name) << name;
        }
    }
}

TEST_F(InterpreterTest, PauseWaitsThroughThePlatformAndGoesOn) {
    runScript("@echo off\npause\necho after\n");
    EXPECT_NE(out_.find("Press any key to continue"), std::string::npos);
    // "after\n" is six characters long, so this compares the end of the output: the script must go
    // on past the pause, whatever surrounds the prompt.
    EXPECT_EQ(out_.substr(out_.size() - 6), "after\n");
    EXPECT_EQ(err_, "");
}

TEST_F(InterpreterTest, ClsIsKnown) {
    runScript("@echo off\ncls\nCLS\necho after\n");
    // Only the end of the output is checked, because clearing may itself put something on the
    // stream. The empty err_ below shows that both spellings were recognised.
    EXPECT_EQ(out_.substr(out_.size() - 6), "after\n");
    EXPECT_EQ(err_, "");
}

TEST_F(InterpreterTest, SelfNamingBatchEnds) {
    runScript("@echo off\necho loop\ntempbatch\n");
    // More than one "loop" line proves that the batch really started itself again and was not
    // refused at the first attempt.
    EXPECT_GT(out_.size(), std::string("loop\n").size());
    std::string repeated;
    // Builds whole "loop" lines until they are at least as long as the output. The comparison then
    // holds only if the output is nothing but complete lines: 15 characters must be exactly three
    // of them.
    while (repeated.size() < out_.size()) {
        repeated += "loop\n";
    }
    EXPECT_EQ(out_, repeated);
    EXPECT_NE(err_.find("tempbatch"), std::string::npos);
}

TEST_F(InterpreterTest, BatchFilesNamingEachOtherEnd) {
    writeFile("a.bat", "@echo off\necho a\nb\n");
    writeFile("b.bat", "@echo off\necho b\na\n");
    run("a");
    // Stops the test here if there is too little output. The first four characters are one line
    // from each file, so more than four means that control came back to a.bat at least once.
    ASSERT_GT(out_.size(), 4u);
    EXPECT_EQ(out_.substr(0, 4), "a\nb\n");
    EXPECT_NE(err_, "");
}

// A line that names the batch file several times over branches at every
// level: 3 names and 8 levels would be 3^8 runs, 10 names a hundred million.
// The interpreter starts 64 batch files at most, then tells why it stops.
TEST_F(InterpreterTest, BatchFilesNamedOverAndOverEndSoon) {
    runScript("@echo off\necho run\ntempbatch & tempbatch & tempbatch\n");
    std::size_t runs = 0;
    for (std::size_t at = out_.find("run\n"); at != std::string::npos;
         at = out_.find("run\n", at + 1)) {
        // Each run of the batch prints "run" once, so the lines count the runs, including the
        // first one that runScript typed.
        ++runs;
    }
    EXPECT_EQ(runs, 64u);
    EXPECT_NE(err_.find("Batch files name one another too often; tempbatch is not run.\n"),
              std::string::npos);
}

TEST_F(InterpreterTest, LockedFolderIsAccessDenied) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind root";
    }
    fs::create_directory(root_ / "locked");
    // Without write permission nothing can be made in the folder, but it can still be entered and
    // listed, so the failure comes from making "x" and not from reaching it.
    fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    runScript("@echo off\nmd locked\\x\n");
    fs::permissions(root_ / "locked", fs::perms::owner_all);
    EXPECT_EQ(err_, "Access is denied.\n");
    EXPECT_FALSE(fs::exists(root_ / "locked" / "x"));
}

// A theme folder that cannot be listed is not taken for an empty one. (Run as
// root, the end-to-end suite checks the same as the user nobody.)
TEST_F(InterpreterTest, UnreadableSourceFolderIsAccessDenied) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind root";
    }
    writeFile("theme/flashcar.jpg", "slice");
    // Without read permission the folder cannot be listed, though a file in it could still be
    // opened by name. The copy must therefore report the failed listing and not a folder with no
    // files.
    fs::permissions(root_ / "theme", fs::perms::owner_write | fs::perms::owner_exec);
    runScript("@echo off\nxcopy theme set /Y /I\n");
    // Given back before the checks and before TearDown, which could not list the folder to delete
    // the file in it.
    fs::permissions(root_ / "theme", fs::perms::owner_all);
    EXPECT_EQ(err_, "Access is denied.\n");
    EXPECT_EQ(out_, "0 File(s) copied\n");
    EXPECT_FALSE(fs::exists(root_ / "set" / "flashcar.jpg"));
}

// Random scripts made of the interpreter's own tokens (no '\\', '/', '.' or ':', so every path
// stays inside the temporary folder) must end without touching the process's folder.
TEST_F(InterpreterTest, RandomScriptsEndAndStayInside) {
    // The NUL piece is built by count because the literal "\0" would convert to an empty string.
    // "\xff" is a byte that cannot occur in UTF-8, and the lone quotes, carets and percent signs
    // produce unfinished constructs.
    const std::vector<std::string> pieces = {"echo ",
                                             "md ",
                                             "mkdir ",
                                             "cd ",
                                             "xcopy ",
                                             "rem ",
                                             "pause",
                                             "cls",
                                             "tempbatch",
                                             "%",
                                             "%%",
                                             "%0",
                                             "^",
                                             "\"",
                                             "&",
                                             "&&",
                                             "|",
                                             "<",
                                             ">",
                                             " ",
                                             "\r",
                                             "\n",
                                             "@",
                                             "a",
                                             "b",
                                             "x y",
                                             "on",
                                             "off",
                                             std::string(1, '\0'),
                                             "\xff",
                                             "(",
                                             ")",
                                             "\t",
                                             "!",
                                             "=",
                                             ",",
                                             ";"};
    // A fixed seed gives the same scripts on every run with a given standard library, so a failure
    // can be repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    fs::path before = fs::current_path();
    for (int round = 0; round < 200; ++round) {
        // Each round strings 40 random pieces together. The temporary folder is not emptied
        // between rounds, so later scripts also meet folders that earlier ones made.
        std::string script;
        for (int i = 0; i < 40; ++i) {
            script += pieces[pick(random)];
        }
        // Puts the script into the failure message, the only record of what was run, as each round
        // overwrites the batch file.
        SCOPED_TRACE(script);
        runScript(script);
        // What a script prints is not checked: returning at all and leaving the working folder
        // alone is the whole test. It stops at the first change, since later rounds would look for
        // their script in the wrong folder.
        ASSERT_EQ(fs::current_path(), before);
    }
}

}  // namespace
