// Runs the built program as a user would: answers piped to its standard
// input, a fresh machine, its console output captured. The program is the
// native build, or the Windows build run under Wine when the environment
// variable QUORVANE_E2E_WINE_EXE names its quorvane.exe.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "capped_run.h"
#include "terminal_run.h"
#include "test_support.h"

// What every set folder holds besides its pages: the thirteen theme images,
// the set's sheet, <set>.csv, and its workbook, <set>.xlsx.
const std::size_t kFilesBesidePages = 15;

// What a set folder made again holds besides that: the sheet of the set as
// it was, <set>.previous.csv.
const std::size_t kPreviousSheet = 1;

// The machine one test runs the program on.
struct TestMachine {
    std::string drive;       // the host folder that is drive c: and every other drive letter
    std::string problem;     // why the machine could not be made; empty when it was
    std::string wineprefix;  // under Wine the prefix whose drive_c is `drive`; empty natively
};

// The pages a set with cards has beside its card pages and theme images: the
// start, study and print pages and the two past either end of the set.
constexpr unsigned kSetPages = 5;

// True when the program under test is the Windows build run under Wine.
bool underWine();

// The path `named` (typed from drive c:, "c:\\flashcard\\bio") as the system
// names it on the machine whose drive c: is the host folder `drive`: as typed
// under Wine, the host path natively.
std::string systemPath(const std::string& drive, const std::string& named);

// The run's last line, naming the start page in `setfolder` (the set folder
// typed from drive c:, ending in a backslash) as the system names it.
std::string setReadyLine(const std::string& drive, const std::string& setfolder);

// Why the program under test cannot run on this machine at all (the Windows
// build or Wine is not installed), with the command that installs what is
// missing; empty when it can run.
std::string programMissing();

// A fresh machine for one test whose home folder is `home`. Natively drive c:
// is the home folder. Under Wine it is drive_c of a Wine prefix made once per
// run of the test binary, emptied here of everything an earlier test left.
TestMachine freshMachine(const std::string& home);

// A fresh machine for one test whose home folder is `home`, owned by the user
// `uid` (group `gid`) whom `launcher` runs programs as (setpriv, say), so that
// permission bits bind the program. Natively drive c: is the home folder, as
// freshMachine makes it. Under Wine it is drive_c of a Wine prefix of its own
// inside `home`, handed to that user, since Wine runs only in a prefix that
// its user owns; runProgram runs the program in it until
// removeOwnedMachine, which ends its Wine processes and removes it.
TestMachine ownedMachine(const std::string& home, const std::vector<std::string>& launcher,
                         unsigned uid, unsigned gid);

// Ends the Wine processes of the machine ownedMachine made and removes it, and
// with it the folder in which its Wine processes met; nothing natively.
void removeOwnedMachine();

// Why the running test does not apply to the program under test, or nothing.
// Cases that apply to one program only are named for it: a test whose name
// (for a table, its instantiation's) begins with WineOnly is only for the
// Windows build under Wine, one that begins with NativeOnly only for the
// native program. CTest's test discovery leaves each out of the other run
// (TEST_FILTER in CMakeLists.txt and cmake/WindowsTests.cmake), so this
// answers only when the test binary is run by hand without that filter.
std::string notForThisProgram();

// Starts the program in `workfolder` with HOME set to `home` and the locale
// `locale`, writes `input` to its standard input and closes it, and waits at
// most `seconds` (and stops it once it prints more than 32 MiB). The program
// is started through `launcher` when one is given: a command and its
// arguments that run the words after them (setpriv, say).
ProgramRun runProgram(const std::string& input, const std::string& home,
                      const std::string& workfolder, int seconds = 60,
                      const std::string& locale = kTestLocale,
                      const std::vector<std::string>& launcher = {});

// Starts quorvane-sheet (natively, or quorvane-sheet.exe beside quorvane.exe
// under Wine) with `arguments` as runProgram starts quorvane, its standard
// input `input`, through `launcher` when one is given.
ProgramRun runSheetProgram(const std::vector<std::string>& arguments, const std::string& input,
                           const std::string& home, const std::string& workfolder, int seconds = 60,
                           const std::string& locale = kTestLocale,
                           const std::vector<std::string>& launcher = {});

// Starts the program as runProgram does, but on a new pseudo-terminal, which
// under Wine becomes the program's console: typed keys are its input. With
// `fromconsole`, under Wine cmd.exe starts it, sharing that console with it,
// after the command `before` when one is given.
TerminalRun startProgramOnTerminal(const std::string& home, const std::string& workfolder,
                                   const std::string& locale = kTestLocale,
                                   bool fromconsole = false, const std::string& before = "");

// Starts quorvane-sheet with `arguments` (words without spaces or quotes) on
// a new pseudo-terminal, as startProgramOnTerminal starts quorvane, with the
// locale `locale`: under Wine, with `fromconsole`, from cmd.exe on that console.
TerminalRun startSheetOnTerminal(const std::vector<std::string>& arguments, const std::string& home,
                                 const std::string& workfolder, bool fromconsole = false,
                                 const std::string& locale = kTestLocale);

// A launcher (for runProgram) that gives the program the file `path` as its
// standard input, as `quorvane < answers.txt` does, in place of a pipe.
std::vector<std::string> inputFromFile(const std::string& path);

// A test of the program on a fresh machine whose home folder is the test's
// temporary folder; skipped, with what to install, where the program cannot
// run here, and, run by hand, where the test is not for this program.
class FreshMachineTest : public TempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the machine of SetUp one that the user `uid` (group `gid`) owns,
    // whom `launcher` runs programs as; called before SetUp.
    void ownMachineAs(const std::vector<std::string>& launcher, unsigned uid, unsigned gid) {
        owner_ = launcher;
        uid_ = uid;
        gid_ = gid;
    }
    // The host folder that is drive c:.
    const std::string& drive() const {
        return machine_.drive;
    }
    // The working folder on drive c: that SetUp makes and the runs start in.
    std::string work() const {
        return drive() + "/work";
    }
    // Runs the program in work() as runProgram does, and expects it to end by
    // itself. The Windows console's lines end in a carriage return and a line
    // feed (which is checked); they come back with line feeds alone, as the
    // expectations are written.
    ProgramRun run(const std::string& input, int seconds = 60,
                   const std::string& locale = kTestLocale,
                   const std::vector<std::string>& launcher = {}) const;
    // Runs quorvane-sheet with `arguments` in work() as run() runs quorvane.
    ProgramRun runSheet(const std::vector<std::string>& arguments, const std::string& input = "",
                        const std::string& locale = kTestLocale,
                        const std::vector<std::string>& launcher = {}) const;
    // Under Wine the prefix that holds drive c:; empty natively.
    const std::string& wineprefix() const {
        return machine_.wineprefix;
    }

private:
    TestMachine machine_;
    // What runs a program as the machine's owner, and who that is, when it
    // is not this process's user.
    std::vector<std::string> owner_;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
};
