#include "capped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace fs = std::filesystem;

const char kTestLocale[] = "C.UTF-8";

namespace {

// How long one wait for the program may last before the limits are looked
// at again, and so how often the watched folder is measured.
const int kPollMilliseconds = 100;

// The bytes of all files below `folder`; a file that goes while it is
// measured counts for nothing.
std::uintmax_t bytesBelow(const std::string& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeec;
        if (it->is_regular_file(sizeec)) {
            const std::uintmax_t size = it->file_size(sizeec);
            total += sizeec ? 0 : size;
        }
    }
    return total;
}

// `strings` as the null-ended array of pointers that exec takes.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// True when the variable of the entry `entry` ("NAME=value") is one the test
// environment sets itself: HOME, the locale, and with Wine every Wine setting
// and the display.
bool setByTheTest(const std::string& entry, bool wine) {
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "HOME" || name == "LANG" || name == "LANGUAGE" || name.rfind("LC_", 0) == 0) {
        return true;
    }
    return wine && (name.rfind("WINE", 0) == 0 || name == "DISPLAY" || name == "WAYLAND_DISPLAY");
}

// A descriptor that becomes readable when `pid` ends, or -1 where the kernel
// has none; the wait then falls back to looking every kPollMilliseconds.
int exitDescriptor(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

std::vector<std::string> testEnvironment(const std::string& home, const std::string& locale,
                                         const std::string& wineprefix) {
    const bool wine = !wineprefix.empty();
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!setByTheTest(*entry, wine)) {
            env.push_back(*entry);
        }
    }
    env.insert(env.end(), {"HOME=" + home, "LANG=" + locale, "LC_ALL=" + locale});
    if (wine) {
        env.insert(env.end(), {"WINEPREFIX=" + wineprefix, "WINEDEBUG=-all",
                               "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"});
    }
    return env;
}

ProgramRun runCapped(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& workfolder, const std::string& input,
                     const RunLimits& limits) {
    ProgramRun run;
    // Close-on-exec, so that no program started by another test keeps these
    // pipes open; the copies made as the child's 0, 1 and 2 stay open.
    int inpipe[2], outpipe[2], errpipe[2];
    if (pipe2(inpipe, O_CLOEXEC) != 0 || pipe2(outpipe, O_CLOEXEC) != 0 ||
        pipe2(errpipe, O_CLOEXEC) != 0) {
        run.stopped = std::string("could not start: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inpipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outpipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errpipe[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, workfolder.c_str());
    // A group of its own, so that whatever the program starts is stopped with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = env;
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0].c_str(), &actions, &attributes,
                                     pointersTo(args).data(), pointersTo(envs).data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (int fd : {inpipe[0], outpipe[1], errpipe[1]}) {
        close(fd);
    }
    if (spawned != 0) {
        for (int fd : {inpipe[1], outpipe[0], errpipe[0]}) {
            close(fd);
        }
        run.stopped = "could not start " + args[0] + ": " + std::strerror(spawned);
        return run;
    }

    // Feed the input and drain both outputs together, so that neither side
    // can stall on a full pipe; a program that stops reading ends the feed.
    signal(SIGPIPE, SIG_IGN);
    fcntl(inpipe[1], F_SETFL, O_NONBLOCK);
    int infd = inpipe[1];
    std::size_t written = 0;
    if (input.empty()) {
        close(infd);
        infd = -1;
    }
    int outfds[2] = {outpipe[0], errpipe[0]};
    const int exitfd = exitDescriptor(pid);
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(limits.seconds);
    auto nextmeasure = started;
    int waitstatus = 0;
    bool exited = false;
    while (run.stopped.empty() && !(exited && outfds[0] < 0 && outfds[1] < 0)) {
        pollfd polled[4] = {{infd, POLLOUT, 0},
                            {outfds[0], POLLIN, 0},
                            {outfds[1], POLLIN, 0},
                            {exited ? -1 : exitfd, POLLIN, 0}};
        poll(polled, 4, kPollMilliseconds);
        if (infd >= 0 && (polled[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(infd, input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<std::size_t>(n) : 0;
            if (written == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(infd);
                infd = -1;
            }
        }
        for (int i = 0; i < 2; ++i) {
            if (outfds[i] >= 0 && (polled[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[65536];
                const ssize_t n = read(outfds[i], buffer, sizeof buffer);
                if (n > 0) {
                    (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    close(outfds[i]);
                    outfds[i] = -1;
                }
            }
        }
        exited = exited || waitpid(pid, &waitstatus, WNOHANG) == pid;
        const auto now = std::chrono::steady_clock::now();
        if (run.out.size() + run.err.size() > limits.outputcap) {
            run.stopped = "printed more than " + std::to_string(limits.outputcap) + " bytes";
        } else if (now > deadline) {
            run.stopped = "ran longer than " + std::to_string(limits.seconds) + " s";
        } else if (!limits.watchedfolder.empty() && now >= nextmeasure) {
            nextmeasure = now + std::chrono::milliseconds(kPollMilliseconds);
            if (bytesBelow(limits.watchedfolder) > limits.watchedcap) {
                run.stopped = "wrote more than " + std::to_string(limits.watchedcap) +
                              " bytes into " + limits.watchedfolder;
            }
        }
    }
    if (!run.stopped.empty()) {
        kill(-pid, SIGKILL);
    }
    for (int fd : {infd, outfds[0], outfds[1], exitfd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (!exited) {
        waitpid(pid, &waitstatus, 0);
    }
    if (run.stopped.empty() && WIFEXITED(waitstatus)) {
        run.status = WEXITSTATUS(waitstatus);
    }
    return run;
}
