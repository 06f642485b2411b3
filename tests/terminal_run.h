// A program run on the terminal side of a pseudo-terminal, as a user at a
// console runs it: what it writes is read from the terminal, and what the
// test types reaches it as keys. Natively the program sees a terminal; under
// Wine, Wine gives it a real console on that terminal, so the console's own
// paths (cls, pause, the console's code page) run.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A program started on a pseudo-terminal, as the leader of a session and
// process group of its own.
struct TerminalRun {
    pid_t pid = -1;
    int master = -1;     // the test's side of the pseudo-terminal
    std::string screen;  // everything the program wrote so far
    int status = -1;     // its wait status once it has ended
};

// Starts `argv` (its first word looked up on the PATH of `env`) in
// `workfolder` with exactly the environment `env`, on a new pseudo-terminal
// of 80 columns and 25 rows, whose Enter key is a carriage return ("\r")
// as on a console. pid is -1 when it could not be started.
TerminalRun startOnTerminal(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, const std::string& workfolder);

// Reads what the program writes until `text` shows on the screen at `from`
// or later, or `ms` pass; true when it showed. Gives up once the screen holds
// more than a mebibyte.
bool waitFor(TerminalRun& run, const std::string& text, int ms, std::size_t from = 0);

// Sends `keys` to the program as typed keys.
void type(const TerminalRun& run, const std::string& keys);

// Reads what the program writes for `ms`, or until it ends; true when it
// still runs then. A program that ended is reaped, its wait status kept.
bool runsFor(TerminalRun& run, int ms);

// Waits for the program to end, reading what it still writes, for at most
// `seconds`; then stops it and all it started. Its wait status. The terminal
// stays open for a look at its settings.
int finish(TerminalRun& run, int seconds = 5);

// Stops what still runs of `run` and closes its terminal.
void closeTerminal(TerminalRun& run);
