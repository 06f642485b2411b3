// The folder-preparation script over a few hundred set names, carried out by
// Wine's own cmd.exe: every name the name check accepts makes exactly one
// folder of exactly that name, shows exactly that name, and nothing else
// appears. Non-ASCII characters are typed as a Windows console in code page
// 437 sends them, so Windows reads each such byte as its code-page character.
// Runs under CTest as wine.*, in the Wine prefix of the end-to-end tests.
//
// cmd.exe and xcopy can run away (a prompt that no console answers is asked
// forever, each time printing its question into the output file), so the
// names run in batches, each under a time limit and a cap on what it may
// write; a batch that passes either is stopped with all of the prefix's
// processes, and the test fails naming the script that was running.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>

#include "capped_run.h"
#include "e2e_support.h"
#include "makeset/script.h"
#include "set_names.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The first line of `utf16` (UTF-16LE without a byte-order mark, as cmd /u
// writes), in UTF-8. Characters beyond U+FFFF never occur in code page 437.
std::string firstLineOfUtf16(const std::string& utf16) {
    std::string line;
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
        const char32_t unit = static_cast<unsigned char>(utf16[i]) |
                              static_cast<char32_t>(static_cast<unsigned char>(utf16[i + 1])) << 8;
        if (unit == '\r' || unit == '\n') {
            break;
        }
        appendUtf8(line, unit);
    }
    return line;
}

// How many names one run of cmd.exe carries out, and the limits of that run:
// each name's script prints two short lines and copies one small file.
const std::size_t kNamesPerBatch = 50;
const int kBatchSeconds = 120;
const std::uintmax_t kBatchBytes = 4u << 20;

class WineSetNameProperty : public FreshMachineTest {
protected:
    void SetUp() override {
        FreshMachineTest::SetUp();
        if (!underWine()) {
            GTEST_SKIP() << "runs only under CTest, as wine.*, where QUORVANE_E2E_WINE_EXE is set";
        }
    }
};

// The index of the last script of names[first, last) that the driver
// started: the one whose output file came last.
std::size_t lastStarted(const std::string& namesfolder, std::size_t first, std::size_t last) {
    std::size_t started = first;
    for (std::size_t i = first; i < last; ++i) {
        if (fs::exists(namesfolder + "/o" + std::to_string(i) + ".txt")) {
            started = i;
        }
    }
    return started;
}

TEST_F(WineSetNameProperty, EveryAcceptedNameMakesExactlyItsFolder) {
    std::vector<std::string> names;
    std::vector<std::string> candidates = trickySetNames();
    const std::vector<std::string> generated = generatedSetNames(400, 20261215, Typed::codepage437);
    candidates.insert(candidates.end(), generated.begin(), generated.end());
    for (const std::string& name : candidates) {
        if (std::string reason; setNameAllowed(name, "c:\\prop\\sets\\0\\", reason)) {
            names.push_back(name);
        }
    }
    const std::set<std::string> fresh = entriesOf(drive());
    // Everything the scripts read and write lies in c:\prop, whose size is
    // watched: the theme, the scripts with their output, and the sets.
    const std::string prop = drive() + "/prop";
    fs::create_directories(prop + "/theme");
    writeFile(prop + "/theme/flashcar.jpg", "the theme's top edge");
    fs::create_directories(prop + "/names");
    // Each name's script makes its set in a folder of its own (Windows names
    // ignore case, so two names could otherwise meet), its output and errors
    // caught in files of its own. /U makes cmd write its own output in
    // UTF-16, so a name's characters come out whole.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string drive = "c:\\prop\\sets\\" + std::to_string(i) + "\\";
        writeFile(prop + "/names/s" + std::to_string(i) + ".bat",
                  withCarriageReturns(folderScript("c:\\prop\\theme", setPlace(names[i], drive))));
    }
    const std::vector<std::string> env = testEnvironment(folder(), kTestLocale, wineprefix());
    const auto started = std::chrono::steady_clock::now();
    std::size_t batches = 0;
    for (std::size_t first = 0; first < names.size(); first += kNamesPerBatch, ++batches) {
        const std::size_t last = std::min(names.size(), first + kNamesPerBatch);
        std::string driver = "@echo off\n";
        for (std::size_t i = first; i < last; ++i) {
            const std::string n = std::to_string(i);
            driver += "call c:\\prop\\names\\s" + n + ".bat >c:\\prop\\names\\o" + n +
                      ".txt 2>c:\\prop\\names\\e" + n + ".txt\n";
        }
        const std::string drivername = "driver" + std::to_string(batches) + ".bat";
        writeFile(prop + "/names/" + drivername, withCarriageReturns(driver));
        RunLimits limits;
        limits.seconds = kBatchSeconds;
        limits.outputcap = 64 << 10;
        limits.watchedfolder = prop;
        limits.watchedcap = kBatchBytes;
        const ProgramRun run =
            runCapped({"wine", "cmd", "/u", "/c", "c:\\prop\\names\\" + drivername}, env, drive(),
                      "", limits);
        if (!run.stopped.empty()) {
            // What the stopped run started (xcopy, say) goes too, before
            // anything else looks at the prefix.
            RunLimits killing;
            killing.seconds = 30;
            runCapped({"wineserver", "-k"}, env, drive(), "", killing);
            const std::size_t culprit = lastStarted(prop + "/names", first, last);
            FAIL() << "cmd.exe " << run.stopped << " running s" << culprit
                   << ".bat, the script of the set name " << codepage437ToUtf8(names[culprit]);
        }
        ASSERT_EQ(run.status, 0) << drivername << ": " << run.out << run.err;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - started);

    std::set<std::string> folders;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string n = std::to_string(i);
        folders.insert(n);
        const std::string windowsname = codepage437ToUtf8(names[i]);
        SCOPED_TRACE("set name " + windowsname + " (script s" + n + ".bat)");
        EXPECT_EQ(firstLineOfUtf16(readFile(prop + "/names/o" + n + ".txt")),
                  "Making Folder " + windowsname);
        EXPECT_EQ(readFile(prop + "/names/e" + n + ".txt"), "");
        EXPECT_EQ(entriesOf(prop + "/sets/" + n), std::set<std::string>{windowsname});
        EXPECT_EQ(entriesOf(prop + "/sets/" + n + "/" + windowsname),
                  std::set<std::string>{"flashcar.jpg"});
        // One wrong name says what is wrong; hundreds more would bury it.
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_EQ(entriesOf(prop + "/sets"), folders);
    EXPECT_EQ(entriesOf(prop), (std::set<std::string>{"names", "sets", "theme"}));
    std::set<std::string> expected = fresh;
    expected.insert("prop");
    EXPECT_EQ(entriesOf(drive()), expected);
    std::cout << candidates.size() << " set names tried under Wine, " << names.size()
              << " accepted by the name check and run by cmd.exe in " << batches << " batches in "
              << seconds.count() << " s\n";
}

}  // namespace
