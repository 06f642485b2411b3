// The folder-preparation script over a few hundred set names, carried out by
// Wine's own cmd.exe: every name the name check accepts makes exactly one
// folder of exactly that name, shows exactly that name, and nothing else
// appears. Non-ASCII characters are typed as a Windows console in code page
// 437 sends them, so Windows reads each such byte as its code-page character.
// Runs under CTest as wine.*, in the Wine prefix of the end-to-end tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <thread>

#include "dialogue/runstate.h"
#include "e2e_support.h"
#include "folderprep/script.h"
#include "set_names.h"
#include "test_support.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// `text` with a carriage return before every line feed, as the Windows
// program writes the script in text mode.
std::string withCarriageReturns(const std::string& text) {
    std::string stored;
    for (const char c : text) {
        if (c == '\n') {
            stored += '\r';
        }
        stored += c;
    }
    return stored;
}

// The first line of `utf16` (UTF-16LE without a byte-order mark, as cmd /u
// writes), in UTF-8. Characters beyond U+FFFF never occur in code page 437.
std::string firstLineOfUtf16(const std::string& utf16) {
    std::string line;
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
        const char32_t unit = static_cast<unsigned char>(utf16[i]) |
                              static_cast<char32_t>(static_cast<unsigned char>(utf16[i + 1])) << 8;
        if (unit == '\r' || unit == '\n') {
            break;
        }
        if (unit < 0x80) {
            line += static_cast<char>(unit);
        } else if (unit < 0x800) {
            line += static_cast<char>(0xC0 | (unit >> 6));
            line += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            line += static_cast<char>(0xE0 | (unit >> 12));
            line += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            line += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return line;
}

// The names directly inside `folder`.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Runs `argv` under Wine in `prefix` and `workfolder` with no input and
// both outputs in `log`; returns the exit status, or -1 when it did not end
// within `seconds`.
int runUnderWine(std::vector<std::string> argv, const std::string& prefix,
                 const std::string& home, const std::string& workfolder, const std::string& log,
                 int seconds) {
    std::vector<std::string> env = {"HOME=" + home, "WINEPREFIX=" + prefix, "WINEDEBUG=-all",
                                    "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // No display: Wine must not try to open windows.
        if (name != "HOME" && name.rfind("WINE", 0) != 0 && name != "DISPLAY" &&
            name != "WAYLAND_DISPLAY") {
            env.push_back(text);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, workfolder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WineSetNameProperty : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        if (!underWine()) {
            GTEST_SKIP() << "runs only under CTest, as wine.*, where QUORVANE_E2E_WINE_EXE is set";
        }
        const std::string missing = programMissing();
        if (!missing.empty()) {
            GTEST_SKIP() << missing;
        }
        const TestMachine machine = freshMachine(folder());
        ASSERT_EQ(machine.problem, "");
        drive_ = machine.drive;
    }
    std::string drive_;  // the host folder that is drive c:
};

TEST_F(WineSetNameProperty, EveryAcceptedNameMakesExactlyItsFolder) {
    std::vector<std::string> names;
    std::vector<std::string> candidates = trickySetNames();
    const std::vector<std::string> generated = generatedSetNames(400, 20261215, Typed::codepage437);
    candidates.insert(candidates.end(), generated.begin(), generated.end());
    for (const std::string& name : candidates) {
        if (setNameProblem(name).empty()) {
            names.push_back(name);
        }
    }
    const std::set<std::string> fresh = entriesOf(drive_);
    fs::create_directories(drive_ + "/theme");
    writeFile(drive_ + "/theme/flashcar.jpg", "the theme's top edge");
    // One run of cmd.exe carries out every name's script in turn, each in a
    // folder of its own (Windows names ignore case, so two names could
    // otherwise meet), its output and errors caught in files of its own. /U
    // makes cmd write its own output in UTF-16, so a name's characters come
    // out whole.
    fs::create_directories(drive_ + "/names");
    std::string driver = "@echo off\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        RunState state = initialRunState();
        state.nameofset = names[i];
        state.drive = "c:\\sets\\" + std::to_string(i) + "\\";
        state.inputdrive = "c:\\theme";
        const std::string n = std::to_string(i);
        writeFile(drive_ + "/names/s" + n + ".bat", withCarriageReturns(folderScript(state)));
        driver += "call c:\\names\\s" + n + ".bat >c:\\names\\o" + n + ".txt 2>c:\\names\\e" + n +
                  ".txt\n";
    }
    writeFile(drive_ + "/names/driver.bat", withCarriageReturns(driver));
    const std::string prefix = fs::path(drive_).parent_path().string();
    const auto started = std::chrono::steady_clock::now();
    const int status = runUnderWine({"wine", "cmd", "/u", "/c", "c:\\names\\driver.bat"}, prefix,
                                    folder(), drive_, folder() + "/wine.log", 900);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - started);
    ASSERT_EQ(status, 0) << readFile(folder() + "/wine.log");

    std::set<std::string> folders;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string n = std::to_string(i);
        folders.insert(n);
        const std::string windowsname = codepage437ToUtf8(names[i]);
        SCOPED_TRACE("set name " + windowsname + " (script s" + n + ".bat)");
        EXPECT_EQ(firstLineOfUtf16(readFile(drive_ + "/names/o" + n + ".txt")),
                  "Making Folder " + windowsname);
        EXPECT_EQ(readFile(drive_ + "/names/e" + n + ".txt"), "");
        EXPECT_EQ(entriesOf(drive_ + "/sets/" + n), std::set<std::string>{windowsname});
        EXPECT_EQ(entriesOf(drive_ + "/sets/" + n + "/" + windowsname),
                  std::set<std::string>{"flashcar.jpg"});
        // One wrong name says what is wrong; hundreds more would bury it.
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_EQ(entriesOf(drive_ + "/sets"), folders);
    std::set<std::string> expected = fresh;
    expected.insert({"names", "sets", "theme"});
    EXPECT_EQ(entriesOf(drive_), expected);
    std::cout << candidates.size() << " set names tried under Wine, " << names.size()
              << " accepted by the name check and run by cmd.exe in " << seconds.count()
              << " s\n";
}

}  // namespace
