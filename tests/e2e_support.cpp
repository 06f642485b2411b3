#include "e2e_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The one apt-get line that installs the Windows build's compiler and Wine.
const char kWineInstall[] = "scripts/setup.sh tests";

// Where this build keeps its Wine prefixes: one booted template, shared by
// every run of the test binary, and a prefix of its own for each run.
const std::string kWineFolder = QUORVANE_WINE_FOLDER;

// The quorvane.exe to run under Wine, or empty for the native program.
std::string wineExe() {
    const char* exe = std::getenv("QUORVANE_E2E_WINE_EXE");
    return exe != nullptr ? exe : "";
}

// True when `name` is an executable file in one of the folders of PATH.
bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Runs one Wine tool in `prefix`, through `owner` when the prefix belongs to
// another user, with `home` as its home and working folder, and says what went
// wrong, or nothing.
std::string runWineTool(const std::vector<std::string>& argv, const std::string& prefix,
                        int seconds, const std::vector<std::string>& owner = {},
                        const std::string& home = kWineFolder + "/home") {
    RunLimits limits;
    limits.seconds = seconds;
    std::vector<std::string> command = owner;
    command.insert(command.end(), argv.begin(), argv.end());
    const ProgramRun run =
        runCapped(command, testEnvironment(home, kTestLocale, prefix), home, "", limits);
    if (run.status == 0) {
        return "";
    }
    return argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " failed in " + prefix + " (" +
           (run.stopped.empty() ? "status " + std::to_string(run.status) : run.stopped) +
           "): " + run.out + run.err;
}

// What is missing of the programs the runs start in `prefix`: the command
// interpreter and the xcopy its scripts run, each a whole file. Nothing when
// both are there.
std::string programsMissing(const std::string& prefix) {
    std::string missing;
    for (const char* program : {"cmd.exe", "xcopy.exe"}) {
        const fs::path path = fs::path(prefix) / "drive_c/windows/system32" / program;
        std::error_code ec;
        if (fs::file_size(path, ec) == 0 || ec) {
            missing += (missing.empty() ? "" : ", ") + path.string();
        }
    }
    return missing.empty() ? "" : "the Wine prefix lacks " + missing;
}

// Makes a new Wine prefix in `prefix` and waits until Wine has written it
// out completely. Says what went wrong, or nothing.
std::string bootPrefix(const std::string& prefix) {
    std::string problem = runWineTool({"wineboot", "--init"}, prefix, 600);
    if (problem.empty()) {
        problem = runWineTool({"wineserver", "-w"}, prefix, 120);
    }
    return problem.empty() ? programsMissing(prefix) : problem;
}

// The booted template prefix, made by the first run of the test binary that
// needs it while the others wait. Says what went wrong, or nothing.
std::string bootTemplate(const std::string& templ) {
    std::error_code ec;
    fs::create_directories(kWineFolder + "/home", ec);
    const int lock = open((kWineFolder + "/template.lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        return "cannot lock the Wine template in " + kWineFolder + ": " + std::strerror(errno);
    }
    std::string problem;
    const std::string booted = templ + "/.quorvane-booted";
    if (!fs::exists(booted)) {
        fs::remove_all(templ, ec);
        problem = bootPrefix(templ);
        if (problem.empty()) {
            writeFile(booted, "");
        }
    }
    flock(lock, LOCK_UN);
    close(lock);
    return problem;
}

// Makes `to` a prefix of its own from the booted prefix `from`. The Windows
// system files are only ever read, so they are shared as hard links where the
// file system allows; the registry, the user folders and the drive links are
// copied, so that nothing a test does reaches the template.
std::string copyPrefix(const fs::path& from, const fs::path& to) {
    const std::string shared = (from / "drive_c" / "windows").string() + "/";
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path source = it->path();
        const fs::path target = to / source.lexically_relative(from);
        if (it->is_symlink()) {
            fs::copy_symlink(source, target, ec);
        } else if (it->is_directory()) {
            fs::create_directory(target, ec);
        } else if (source.string().rfind(shared, 0) == 0) {
            fs::create_hard_link(source, target, ec);
            if (ec) {
                ec.clear();
                fs::copy_file(source, target, ec);
            }
        } else {
            fs::copy_file(source, target, ec);
        }
        if (ec) {
            return "cannot copy " + source.string() + ": " + ec.message();
        }
    }
    return ec ? "cannot read " + from.string() + ": " + ec.message() : "";
}

// A Wine machine: the one of this run of the test binary, or one that
// another user owns.
struct WineMachine {
    std::string prefix;
    std::set<std::string> fresh;     // what drive_c held when the prefix was new
    std::string problem;             // why there is no machine
    std::vector<std::string> owner;  // what runs a program as the prefix's owner, if not this user
    std::string home;                // the owner's home folder, which holds the prefix
    std::string exe;                 // the quorvane.exe that runs in it
};

// The machine of the running test that another user owns, if any.
WineMachine ownedwine;

WineMachine& wineMachine();

// Ends the Wine processes of `prefix` (run through `owner` with its `home`
// when another user owns it) and waits until its Wine server has gone. The
// server's folder is named after the prefix folder's inode, and a removed
// prefix's inode goes to the next folder made, very likely the next test's
// prefix: were the server still ending when its prefix went, that prefix's
// programs would reach the ending server, whose new processes (cmd's xcopy)
// fail to start.
void endWineServer(const std::string& prefix, const std::vector<std::string>& owner = {},
                   const std::string& home = kWineFolder + "/home") {
    runWineTool({"wineserver", "-k"}, prefix, 60, owner, home);
    runWineTool({"wineserver", "-w"}, prefix, 60, owner, home);
}

// Ends the machine's Wine processes and removes its prefix.
void removeWineMachine() {
    const std::string prefix = wineMachine().prefix;
    if (prefix.empty()) {
        return;
    }
    endWineServer(prefix);
    std::error_code ec;
    fs::remove_all(prefix, ec);
}

// Makes a prefix from the template in a new folder named after `pattern`
// (ending in XXXXXX), with drive e: as a second name for drive c:, as every
// drive letter is on the native machine.
WineMachine makeWineMachine(std::string pattern) {
    WineMachine machine;
    const std::string templ = kWineFolder + "/template";
    machine.problem = bootTemplate(templ);
    if (!machine.problem.empty()) {
        return machine;
    }
    if (mkdtemp(pattern.data()) == nullptr) {
        machine.problem = "cannot make the folder " + pattern + ": " + std::strerror(errno);
        return machine;
    }
    machine.prefix = pattern;
    machine.exe = wineExe();
    machine.problem = copyPrefix(templ, machine.prefix);
    if (machine.problem.empty()) {
        machine.problem = programsMissing(machine.prefix);
    }
    // A server of an earlier prefix with this folder's inode, one whose run
    // was ended without endWineServer, may still be ending: it goes first.
    if (machine.problem.empty()) {
        machine.problem = runWineTool({"wineserver", "-w"}, machine.prefix, 120);
    }
    std::error_code ec;
    fs::create_directory_symlink("../drive_c", machine.prefix + "/dosdevices/e:", ec);
    for (const auto& entry : fs::directory_iterator(machine.prefix + "/drive_c", ec)) {
        machine.fresh.insert(entry.path().filename().string());
    }
    return machine;
}

WineMachine& wineMachine() {
    static WineMachine machine = makeWineMachine(kWineFolder + "/run-XXXXXX");
    // Registered once the machine is made, so that it runs before the
    // machine itself is destroyed at exit.
    static const bool removedatexit = std::atexit(removeWineMachine) == 0;
    (void)removedatexit;
    return machine;
}

// The file in which Debian's Wine names the folder, under TMPDIR, where the
// Wine processes of a prefix meet; a copied prefix names the template's, which
// only the template's user may enter.
std::string meetingFile(const std::string& prefix) {
    return prefix + "/wineserver";
}

// Hands `prefix` to the user `uid` (group `gid`): everything in it but the
// Windows system files it shares with the template as hard links, which stay
// read-only to all. Says what went wrong, or nothing.
std::string handPrefixTo(const std::string& prefix, unsigned uid, unsigned gid) {
    std::error_code ec;
    fs::remove(meetingFile(prefix), ec);
    std::vector<std::string> paths = {prefix};
    for (auto it = fs::recursive_directory_iterator(prefix, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_symlink() || it->is_directory() || it->hard_link_count() == 1) {
            paths.push_back(it->path().string());
        }
    }
    if (ec) {
        return "cannot read " + prefix + ": " + ec.message();
    }
    for (const std::string& path : paths) {
        if (lchown(path.c_str(), uid, gid) != 0) {
            return "cannot hand " + path + " to user " + std::to_string(uid) + ": " +
                   std::strerror(errno);
        }
    }
    return "";
}

}  // namespace

bool underWine() {
    return !wineExe().empty();
}

std::string programMissing() {
    if (!underWine()) {
        return "";
    }
    std::string missing;
    if (!fs::exists(wineExe())) {
        missing = wineExe() + " was not built (no mingw-w64 cross compiler)";
    } else if (!onPath("wine") || !onPath("wineboot") || !onPath("wineserver")) {
        missing = "Wine is not installed";
    } else {
        return "";
    }
    return missing + "; to run the Windows tests: " + kWineInstall;
}

TestMachine freshMachine(const std::string& home) {
    if (!underWine()) {
        return {home, "", ""};
    }
    const WineMachine& machine = wineMachine();
    if (!machine.problem.empty()) {
        return {"", machine.problem, ""};
    }
    const std::string drive = machine.prefix + "/drive_c";
    // Only what Wine itself put on the drive stays.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(drive, ec)) {
        if (machine.fresh.count(entry.path().filename().string()) == 0) {
            fs::remove_all(entry.path(), ec);
        }
    }
    return {drive, "", machine.prefix};
}

TestMachine ownedMachine(const std::string& home, const std::vector<std::string>& launcher,
                         unsigned uid, unsigned gid) {
    if (!underWine()) {
        return {home, "", ""};
    }
    removeOwnedMachine();
    ownedwine = makeWineMachine(home + "/prefix-XXXXXX");
    ownedwine.owner = launcher;
    ownedwine.home = home;
    // A copy of the program in the prefix, as the owner may not reach the
    // build folder.
    std::error_code ec;
    if (ownedwine.problem.empty()) {
        ownedwine.exe = ownedwine.prefix + "/quorvane.exe";
        fs::copy_file(wineExe(), ownedwine.exe, ec);
        if (ec) {
            ownedwine.problem = "cannot copy " + wineExe() + ": " + ec.message();
        }
    }
    if (ownedwine.problem.empty()) {
        ownedwine.problem = handPrefixTo(ownedwine.prefix, uid, gid);
    }
    // The owner reaches the prefix through the home folder.
    fs::permissions(home,
                    fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::add, ec);
    if (ownedwine.problem.empty() && ec) {
        ownedwine.problem =
            "cannot open " + home + " to user " + std::to_string(uid) + ": " + ec.message();
    }
    if (!ownedwine.problem.empty()) {
        return {"", ownedwine.problem, ""};
    }
    return {ownedwine.prefix + "/drive_c", "", ownedwine.prefix};
}

void removeOwnedMachine() {
    if (ownedwine.prefix.empty()) {
        return;
    }
    endWineServer(ownedwine.prefix, ownedwine.owner, ownedwine.home);
    // The owner's Wine made its meeting folder and named it; nothing else
    // is removed by that name.
    std::string meeting = readFile(meetingFile(ownedwine.prefix));
    meeting.erase(meeting.find_last_not_of(" \n") + 1);
    std::error_code ec;
    if (meeting.rfind("wine-", 0) == 0 && meeting.find('/') == std::string::npos) {
        const char* tmp = std::getenv("TMPDIR");
        fs::remove_all(fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / meeting, ec);
    }
    fs::remove_all(ownedwine.prefix, ec);
    ownedwine = WineMachine();
}

std::string notForThisProgram() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test != nullptr ? test->test_suite_name() : "";
    if (name.rfind("WineOnly", 0) == 0 && !underWine()) {
        return "a case for the Windows build under Wine alone; CTest leaves it out of the "
               "native run (by hand: --gtest_filter=-WineOnly*)";
    }
    if (name.rfind("NativeOnly", 0) == 0 && underWine()) {
        return "a case for the native program alone; CTest leaves it out of the Wine run (by "
               "hand: --gtest_filter=-NativeOnly*)";
    }
    return "";
}

std::vector<std::string> inputFromFile(const std::string& path) {
    return {"bash", "-c", "file=$1; shift; exec \"$@\" <\"$file\"", "bash", path};
}

ProgramRun runProgram(const std::string& input, const std::string& home,
                      const std::string& workfolder, int seconds, const std::string& locale,
                      const std::vector<std::string>& launcher) {
    RunLimits limits;
    limits.seconds = seconds;
    std::vector<std::string> argv = launcher;
    if (underWine()) {
        const WineMachine& machine = ownedwine.prefix.empty() ? wineMachine() : ownedwine;
        argv.insert(argv.end(), {"wine", machine.exe});
        return runCapped(argv, testEnvironment(home, locale, machine.prefix), workfolder, input,
                         limits);
    }
    argv.push_back(QUORVANE_EXE);
    return runCapped(argv, testEnvironment(home, locale), workfolder, input, limits);
}

ProgramRun runSheetProgram(const std::vector<std::string>& arguments, const std::string& input,
                           const std::string& home, const std::string& workfolder, int seconds,
                           const std::string& locale, const std::vector<std::string>& launcher) {
    RunLimits limits;
    limits.seconds = seconds;
    std::vector<std::string> argv = launcher;
    if (underWine()) {
        const std::string exe = fs::path(wineExe()).replace_filename("quorvane-sheet.exe").string();
        argv.insert(argv.end(), {"wine", exe});
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runCapped(argv, testEnvironment(home, locale, wineMachine().prefix), workfolder,
                         input, limits);
    }
    argv.push_back(QUORVANE_SHEET_EXE);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCapped(argv, testEnvironment(home, locale), workfolder, input, limits);
}

// Starts the Windows program `exe` with `arguments` under Wine in `prefix`
// on a new pseudo-terminal, as startProgramOnTerminal starts quorvane.exe.
static TerminalRun startOnWineConsole(const std::string& exe,
                                      const std::vector<std::string>& arguments,
                                      const std::string& prefix, const std::string& home,
                                      const std::string& workfolder, const std::string& locale,
                                      bool fromconsole, const std::string& before) {
    std::vector<std::string> argv = {"wine", exe};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (fromconsole) {
        // Drive z: is the host's root.
        std::string line = "Z:" + fs::absolute(exe).string();
        std::replace(line.begin(), line.end(), '/', '\\');
        for (const std::string& argument : arguments) {
            line += " " + argument;
        }
        argv = {"wine", "cmd", "/c", before.empty() ? line : before + " & " + line};
    }
    return startOnTerminal(argv, testEnvironment(home, locale, prefix), workfolder);
}

TerminalRun startProgramOnTerminal(const std::string& home, const std::string& workfolder,
                                   const std::string& locale, bool fromconsole,
                                   const std::string& before) {
    if (underWine()) {
        const WineMachine& machine = ownedwine.prefix.empty() ? wineMachine() : ownedwine;
        return startOnWineConsole(machine.exe, {}, machine.prefix, home, workfolder, locale,
                                  fromconsole, before);
    }
    return startOnTerminal({QUORVANE_EXE}, testEnvironment(home, locale), workfolder);
}

TerminalRun startSheetOnTerminal(const std::vector<std::string>& arguments, const std::string& home,
                                 const std::string& workfolder, bool fromconsole,
                                 const std::string& locale) {
    if (underWine()) {
        const std::string exe = fs::path(wineExe()).replace_filename("quorvane-sheet.exe").string();
        return startOnWineConsole(exe, arguments, wineMachine().prefix, home, workfolder, locale,
                                  fromconsole, "");
    }
    std::vector<std::string> argv = {QUORVANE_SHEET_EXE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return startOnTerminal(argv, testEnvironment(home, locale), workfolder);
}

void FreshMachineTest::SetUp() {
    TempFolderTest::SetUp();
    const std::string missing = programMissing();
    if (!missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const std::string notforit = notForThisProgram();
    if (!notforit.empty()) {
        GTEST_SKIP() << notforit;
    }
    machine_ = owner_.empty() ? freshMachine(folder()) : ownedMachine(folder(), owner_, uid_, gid_);
    ASSERT_EQ(machine_.problem, "");
    fs::create_directory(work());
}

// `text` (a Windows program's output under Wine) without the line Wine's own
// runtime writes when a client's message to its server fails as the machine
// is busy ("wine client error:c4: sendmsg: Socket operation on non-socket"):
// the program wrote no such line, and whatever that failure cost it, the
// test's own checks of the program's work still see.
static std::string withoutWineClientErrors(const std::string& text) {
    static const std::string kStart = "wine client error:";
    static const std::string kSendFailed = ": sendmsg: Socket operation on non-socket\n";
    std::string kept;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(from, end - from);
        if (line.compare(0, kStart.size(), kStart) != 0 || line.size() < kSendFailed.size() ||
            line.compare(line.size() - kSendFailed.size(), kSendFailed.size(), kSendFailed) != 0) {
            kept += line;
        }
        from = end;
    }
    return kept;
}

ProgramRun FreshMachineTest::run(const std::string& input, int seconds, const std::string& locale,
                                 const std::vector<std::string>& launcher) const {
    ProgramRun result = runProgram(input, folder(), work(), seconds, locale, launcher);
    EXPECT_EQ(result.stopped, "");
    if (underWine()) {
        for (std::string* text : {&result.out, &result.err}) {
            *text = withoutWineClientErrors(*text);
            EXPECT_NE(lineEnds(*text), "LF") << *text;
            EXPECT_NE(lineEnds(*text), "mixed") << *text;
            *text = withLineFeeds(*text);
        }
    }
    return result;
}

ProgramRun FreshMachineTest::runSheet(const std::vector<std::string>& arguments,
                                      const std::string& input, const std::string& locale,
                                      const std::vector<std::string>& launcher) const {
    ProgramRun result = runSheetProgram(arguments, input, folder(), work(), 60, locale, launcher);
    EXPECT_EQ(result.stopped, "");
    if (underWine()) {
        for (std::string* text : {&result.out, &result.err}) {
            *text = withoutWineClientErrors(*text);
            EXPECT_NE(lineEnds(*text), "LF") << *text;
            EXPECT_NE(lineEnds(*text), "mixed") << *text;
            *text = withLineFeeds(*text);
        }
    }
    return result;
}

void FreshMachineTest::TearDown() {
    removeOwnedMachine();
    TempFolderTest::TearDown();
}

std::string systemPath(const std::string& drive, const std::string& named) {
    if (underWine()) {
        return named;
    }
    std::string path = drive + named.substr(2);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string setReadyLine(const std::string& drive, const std::string& setfolder) {
    return "The set is ready: open " + systemPath(drive, setfolder + "index.html") + "\n";
}
