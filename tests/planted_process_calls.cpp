// Calls that start a process, linked into a copy of the program that is never
// run, to show that the no-process check finds them among its imports.
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int plantedProcessCalls(char* const argv[]) {
    pid_t pid = 0;
    std::FILE* pipe = popen("true", "r");
    return std::system("true") + (pipe != nullptr) + fork() + execvp(argv[0], argv) +
           posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, nullptr);
}
