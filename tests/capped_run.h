// Runs a program that could run away (loop, hang, or write without end)
// under limits: a time limit, a cap on what it prints, and a cap on what it
// writes into one watched folder. The first limit passed stops the program
// and its process group, and says which limit it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The limits of one run.
struct RunLimits {
    int seconds = 60;                       // wall-clock time the run may take
    std::size_t outputcap = 1 << 20;        // bytes of standard output and error together
    std::string watchedfolder;              // a folder the program writes into, or empty
    std::uintmax_t watchedcap = 16u << 20;  // bytes all files below `watchedfolder` may hold
};

// What one limited run showed and how it ended.
struct CappedRun {
    std::string out;      // standard output, at most `outputcap` bytes with `err`
    std::string err;      // standard error
    int status = -1;      // exit status, or -1 when it did not exit by itself
    std::string stopped;  // which limit stopped the program; empty when none did
};

// Starts `argv` (its first word looked up on PATH) in its own process group,
// in `workfolder`, with exactly the environment `env` and `input` as its
// standard input, and waits until it ends or passes one of `limits`.
CappedRun runCapped(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& workfolder, const std::string& input,
                    const RunLimits& limits);

// The environment of this process with the variables of `set` ("NAME=value")
// put in place of their namesakes.
std::vector<std::string> thisEnvironmentWith(const std::vector<std::string>& set);
