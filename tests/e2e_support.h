// Runs the built program as a user would: answers piped to its standard
// input, a fresh machine, its console output captured. The program is the
// native build, or the Windows build run under Wine when the environment
// variable QUORVANE_E2E_WINE_EXE names its quorvane.exe.
#pragma once

#include <string>
#include <vector>

// What one run of the program showed and left.
struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when it did not exit normally
    bool timedout = false;
};

// The machine one test runs the program on.
struct TestMachine {
    std::string drive;    // the host folder that is drive c: and every other drive letter
    std::string problem;  // why the machine could not be made; empty when it was
};

// True when the program under test is the Windows build run under Wine.
bool underWine();

// Why the program under test cannot run on this machine at all (the Windows
// build or Wine is not installed), with the command that installs what is
// missing; empty when it can run.
std::string programMissing();

// A fresh machine for one test whose home folder is `home`. Natively drive c:
// is the home folder. Under Wine it is drive_c of a Wine prefix made once per
// run of the test binary, emptied here of everything an earlier test left.
TestMachine freshMachine(const std::string& home);

// Sets the locale (a value of LANG, such as "de_DE.UTF-8") of the Wine runs
// that follow; Wine takes the code pages of console and files from it. A
// test binary starts with C.UTF-8 (code pages 437 and 1252); the locale of
// the machine the tests run on never reaches Wine. Native runs ignore it.
void setWineLocale(const std::string& lang);

// Starts the program in `workfolder` with HOME set to `home`, writes `input`
// to its standard input and closes it, and waits at most `seconds`.
ProgramRun runProgram(const std::string& input, const std::string& home,
                      const std::string& workfolder, int seconds = 60);
