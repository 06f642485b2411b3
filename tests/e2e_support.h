// Runs the built program as a user would: answers piped to its standard
// input, a fresh home folder, its console output captured.
#pragma once

#include <string>
#include <vector>

// What one run of the program showed and left.
struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;      // exit status, or -1 when it did not exit normally
    bool timedout = false;
};

// Starts the program in `workfolder` with HOME set to `home`, writes `input`
// to its standard input and closes it, and waits at most `seconds`.
ProgramRun runProgram(const std::string& input, const std::string& home,
                      const std::string& workfolder, int seconds = 60);
