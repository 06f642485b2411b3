#include "e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// The environment of the test, with HOME replaced.
std::vector<std::string> environmentWithHome(const std::string& home) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "HOME=", 5) != 0) {
            env.emplace_back(*entry);
        }
    }
    env.push_back("HOME=" + home);
    return env;
}

double secondsNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

ProgramRun runProgram(const std::string& input, const std::string& home,
                      const std::string& workfolder, int seconds) {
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

    std::vector<std::string> env = environmentWithHome(home);
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string exe = QUORVANE_EXE;
    char* argv[] = {exe.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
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
