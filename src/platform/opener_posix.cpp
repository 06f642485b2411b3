// The one call that starts a process, apart from the rest of the POSIX
// platform so that only quorvane-sheet links it (tests/no_process_calls.sh
// checks which program imports what).
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"

extern char** environ;

bool openInBrowser(const std::string& path, std::string& reason) {
    char program[] = "xdg-open";
    std::string page = path;
    char* arguments[] = {program, &page[0], nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program, nullptr, nullptr, arguments, environ);
    if (error != 0) {
        reason = systemWords(error);
        return false;
    }
    // xdg-open hands the page to the browser and ends; its status says whether it could.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        reason = "xdg-open: status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    return true;
}
