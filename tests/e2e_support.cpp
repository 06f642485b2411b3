#include "e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "test_support.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The one apt-get line that installs the Windows build's compiler and Wine.
const char kWineInstall[] = "apt-get install -y wine wine64 g++-mingw-w64-x86-64";

// Where this build keeps its Wine prefixes: one booted template, shared by
// every run of the test binary, and a prefix of its own for each run.
const std::string kWineFolder = QUORVANE_WINE_FOLDER;

// The quorvane.exe to run under Wine, or empty for the native program.
std::string wineExe() {
    const char* exe = std::getenv("QUORVANE_E2E_WINE_EXE");
    return exe != nullptr ? exe : "";
}

// The environment of the test with the variables of `set` set and those
// named in `removed` left out.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& removed) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool keep = true;
        for (const auto& [setname, value] : set) {
            keep = keep && name != setname;
        }
        for (const std::string& removedname : removed) {
            keep = keep && name != removedname;
        }
        if (keep) {
            env.push_back(text);
        }
    }
    for (const auto& [name, value] : set) {
        env.push_back(name + "=" + value);
    }
    return env;
}

// The locale of the Wine runs (setWineLocale).
std::string wineLocale = "C.UTF-8";

// The environment of a Wine process in `prefix`: the locale of the test and
// none of the machine's, no debug chatter, no display, and none of the
// add-ons (Mono, Gecko, menu entries) that Wine would otherwise offer to
// install or write into the home folder.
std::vector<std::string> wineEnvironment(const std::string& prefix, const std::string& home) {
    return environmentWith({{"HOME", home},
                            {"WINEPREFIX", prefix},
                            {"WINEDEBUG", "-all"},
                            {"WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe=d"},
                            {"LANG", wineLocale}},
                           {"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_CTYPE", "LANGUAGE"});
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

// Seconds on a clock that only moves forward.
double secondsNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Starts `argv` (its first word looked up on PATH) in `workfolder` with the
// environment `env`, writes `input` to its standard input and closes it, and
// waits at most `seconds`.
ProgramRun runProcess(std::vector<std::string> argv, std::vector<std::string> env,
                      const std::string& workfolder, const std::string& input, int seconds) {
    ProgramRun run;
    int inpipe[2], outpipe[2], errpipe[2];
    if (pipe(inpipe) != 0 || pipe(outpipe) != 0 || pipe(errpipe) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inpipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outpipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errpipe[1], 2);
    for (int fd : {inpipe[0], inpipe[1], outpipe[0], outpipe[1], errpipe[0], errpipe[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    posix_spawn_file_actions_addchdir_np(&actions, workfolder.c_str());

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
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(inpipe[0]);
    close(outpipe[1]);
    close(errpipe[1]);
    if (spawned != 0) {
        close(inpipe[1]);
        close(outpipe[0]);
        close(errpipe[0]);
        return run;
    }

    // Feed the answers and drain both outputs together, so that neither side
    // can stall on a full pipe.
    signal(SIGPIPE, SIG_IGN);
    fcntl(inpipe[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    int infd = inpipe[1];
    if (input.empty()) {
        close(infd);
        infd = -1;
    }
    int outfd = outpipe[0], errfd = errpipe[0];
    const double deadline = secondsNow() + seconds;
    while (outfd >= 0 || errfd >= 0) {
        const double left = deadline - secondsNow();
        if (left <= 0) {
            run.timedout = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3] = {{infd, POLLOUT, 0}, {outfd, POLLIN, 0}, {errfd, POLLIN, 0}};
        if (poll(fds, 3, static_cast<int>(left * 1000) + 1) < 0 && errno != EINTR) {
            break;
        }
        if (infd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(infd, input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            if (n < 0 && errno != EAGAIN) {
                written = input.size();
            }
            if (written == input.size()) {
                close(infd);
                infd = -1;
            }
        }
        for (int i = 1; i < 3; ++i) {
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[65536];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                std::string& text = i == 1 ? run.out : run.err;
                if (n > 0) {
                    text.append(buffer, static_cast<std::size_t>(n));
                } else {
                    close(fds[i].fd);
                    (i == 1 ? outfd : errfd) = -1;
                }
            }
        }
    }
    for (int fd : {infd, outfd, errfd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    int waitstatus = 0;
    waitpid(pid, &waitstatus, 0);
    if (WIFEXITED(waitstatus)) {
        run.status = WEXITSTATUS(waitstatus);
    }
    return run;
}

// Runs one Wine tool in `prefix` and says what went wrong, or nothing.
std::string runWineTool(const std::vector<std::string>& argv, const std::string& prefix,
                        int seconds) {
    const ProgramRun run =
        runProcess(argv, wineEnvironment(prefix, kWineFolder + "/home"), kWineFolder, "", seconds);
    if (run.status == 0 && !run.timedout) {
        return "";
    }
    return argv[0] + " " + (argv.size() > 1 ? argv[1] : "") + " failed in " + prefix +
           (run.timedout ? " (timed out)" : " (status " + std::to_string(run.status) + ")") + ": " +
           run.out + run.err;
}

// Makes a new Wine prefix in `prefix` and waits until Wine has written it
// out completely. Says what went wrong, or nothing.
std::string bootPrefix(const std::string& prefix) {
    std::string problem = runWineTool({"wineboot", "--init"}, prefix, 600);
    if (problem.empty()) {
        problem = runWineTool({"wineserver", "-w"}, prefix, 120);
    }
    if (problem.empty() && !fs::exists(prefix + "/drive_c/windows/system32/cmd.exe")) {
        problem = "wineboot left no cmd.exe in " + prefix;
    }
    return problem;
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

// The Wine machine of this run of the test binary.
struct WineMachine {
    std::string prefix;
    std::set<std::string> fresh;  // what drive_c held when the prefix was new
    std::string problem;          // why there is no machine
};

WineMachine& wineMachine();

// Ends the machine's Wine processes and removes its prefix.
void removeWineMachine() {
    const std::string prefix = wineMachine().prefix;
    if (prefix.empty()) {
        return;
    }
    runWineTool({"wineserver", "-k"}, prefix, 60);
    std::error_code ec;
    fs::remove_all(prefix, ec);
}

// Makes the prefix of this run from the template, with drive e: as a second
// name for drive c:, as every drive letter is on the native machine.
WineMachine makeWineMachine() {
    WineMachine machine;
    const std::string templ = kWineFolder + "/template";
    machine.problem = bootTemplate(templ);
    if (!machine.problem.empty()) {
        return machine;
    }
    std::string pattern = kWineFolder + "/run-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        machine.problem = "cannot make a folder in " + kWineFolder + ": " + std::strerror(errno);
        return machine;
    }
    machine.prefix = pattern;
    machine.problem = copyPrefix(templ, machine.prefix);
    std::error_code ec;
    fs::create_directory_symlink("../drive_c", machine.prefix + "/dosdevices/e:", ec);
    for (const auto& entry : fs::directory_iterator(machine.prefix + "/drive_c", ec)) {
        machine.fresh.insert(entry.path().filename().string());
    }
    return machine;
}

WineMachine& wineMachine() {
    static WineMachine machine = makeWineMachine();
    // Registered once the machine is made, so that it runs before the
    // machine itself is destroyed at exit.
    static const bool removedatexit = std::atexit(removeWineMachine) == 0;
    (void)removedatexit;
    return machine;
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
        return {home, ""};
    }
    const WineMachine& machine = wineMachine();
    if (!machine.problem.empty()) {
        return {"", machine.problem};
    }
    const std::string drive = machine.prefix + "/drive_c";
    // Only what Wine itself put on the drive stays.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(drive, ec)) {
        if (machine.fresh.count(entry.path().filename().string()) == 0) {
            fs::remove_all(entry.path(), ec);
        }
    }
    return {drive, ""};
}

void setWineLocale(const std::string& lang) {
    wineLocale = lang;
}

ProgramRun runProgram(const std::string& input, const std::string& home,
                      const std::string& workfolder, int seconds) {
    if (underWine()) {
        return runProcess({"wine", wineExe()}, wineEnvironment(wineMachine().prefix, home),
                          workfolder, input, seconds);
    }
    return runProcess({QUORVANE_EXE}, environmentWith({{"HOME", home}}, {}), workfolder, input,
                      seconds);
}
