#include "capped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// How often the watched folder is measured while the program runs.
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

// A file descriptor holding `input` from its start, for a child's standard
// input: it never blocks the writer, whatever the size.
int inputDescriptor(const std::string& input) {
    const int fd = memfd_create("input", 0);
    if (fd < 0) {
        return -1;
    }
    for (std::size_t written = 0; written < input.size();) {
        const ssize_t n = write(fd, input.data() + written, input.size() - written);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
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

}  // namespace

std::vector<std::string> thisEnvironmentWith(const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& setting : set) {
            replaced = replaced || text.substr(0, text.find('=') + 1) ==
                                       setting.substr(0, setting.find('=') + 1);
        }
        if (!replaced) {
            env.push_back(text);
        }
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

CappedRun runCapped(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& workfolder, const std::string& input,
                    const RunLimits& limits) {
    CappedRun run;
    int outpipe[2], errpipe[2];
    const int infd = inputDescriptor(input);
    if (infd < 0 || pipe(outpipe) != 0 || pipe(errpipe) != 0) {
        run.stopped = std::string("could not start: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, infd, 0);
    posix_spawn_file_actions_adddup2(&actions, outpipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errpipe[1], 2);
    for (int fd : {infd, outpipe[0], outpipe[1], errpipe[0], errpipe[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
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
    for (int fd : {infd, outpipe[1], errpipe[1]}) {
        close(fd);
    }
    if (spawned != 0) {
        close(outpipe[0]);
        close(errpipe[0]);
        run.stopped = "could not start " + args[0] + ": " + std::strerror(spawned);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    int fds[2] = {outpipe[0], errpipe[0]};
    int waitstatus = 0;
    bool exited = false;
    while (run.stopped.empty() && !(exited && fds[0] < 0 && fds[1] < 0)) {
        pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        poll(polled, 2, kPollMilliseconds);
        for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0 && (polled[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[65536];
                const ssize_t n = read(fds[i], buffer, sizeof buffer);
                if (n > 0) {
                    (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    close(fds[i]);
                    fds[i] = -1;
                }
            }
        }
        exited = exited || waitpid(pid, &waitstatus, WNOHANG) == pid;
        if (run.out.size() + run.err.size() > limits.outputcap) {
            run.stopped = "printed more than " + std::to_string(limits.outputcap) + " bytes";
        } else if (!limits.watchedfolder.empty() &&
                   bytesBelow(limits.watchedfolder) > limits.watchedcap) {
            run.stopped = "wrote more than " + std::to_string(limits.watchedcap) + " bytes into " +
                          limits.watchedfolder;
        } else if (std::chrono::steady_clock::now() > deadline) {
            run.stopped = "ran longer than " + std::to_string(limits.seconds) + " s";
        }
    }
    if (!run.stopped.empty()) {
        kill(-pid, SIGKILL);
    }
    for (int fd : fds) {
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
