// The one way the tests start a program: in a process group of its own,
// with an environment built here, under a time limit, a cap on what it prints
// and, where asked, a cap on what it writes into one watched folder. The
// first limit passed stops the program and everything it started, and says
// which limit it was, so that a program that runs away (a loop that never
// ends, output without end) cannot stall or flood a test run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The limits of one run.
struct RunLimits {
    int seconds = 60;                       // wall-clock time the run may take
    std::size_t outputcap = 32u << 20;      // bytes of standard output and error together
    std::string watchedfolder;              // a folder the program writes into, or empty
    std::uintmax_t watchedcap = 16u << 20;  // bytes all files below `watchedfolder` may hold
};

// What one run showed and how it ended.
struct ProgramRun {
    std::string out;      // standard output, as far as it was read before any limit stopped it
    std::string err;      // standard error
    int status = -1;      // exit status, or -1 when it did not exit by itself
    std::string stopped;  // which limit stopped it, or why it could not start; empty otherwise
};

// Starts `argv` (its first word looked up on PATH) in its own process group,
// in `workfolder`, with exactly the environment `env`, writes `input` to its
// standard input (a pipe) and closes it, and waits until it ends or passes
// one of `limits`.
ProgramRun runCapped(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& workfolder, const std::string& input,
                     const RunLimits& limits);

// The locale a program under test runs in unless its test names another.
extern const char kTestLocale[];

// The environment of a program under test: this process's, with HOME set to
// `home` and the locale to `locale` (LANG and LC_ALL; no other LC_ variable
// and no LANGUAGE), so that no result depends on the machine's settings.
// With a `wineprefix`, the environment of Wine in that prefix: no debug
// chatter, no display, none of the add-ons (Mono, Gecko, menu entries) that
// Wine would offer to install or write into the home folder, and no other
// Wine setting of the machine.
std::vector<std::string> testEnvironment(const std::string& home,
                                         const std::string& locale = kTestLocale,
                                         const std::string& wineprefix = "");
