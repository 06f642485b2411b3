// Helpers shared by the tests: a fresh temporary folder per test, with HOME
// pointing at it; the forms of a text as files and pages hold it; and, from
// test_files.h, whole-file reads and writes and listings of a folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"

// A test that runs in a fresh temporary folder which also serves as HOME;
// HOME and the working folder are put back as they were afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string& folder() const {
        return folder_;
    }

private:
    std::string folder_;
    bool hadhome_ = false;
    std::string savedhome_;
    std::string savedcwd_;
};

// `text` with a carriage return before every line feed, as a Windows program
// writes it in text mode.
std::string withCarriageReturns(const std::string& text);

// `text` with each carriage return and line feed turned into a line feed, as
// a text written by a Windows program in text mode reads on POSIX.
std::string withLineFeeds(const std::string& text);

// How the line feeds of `text` end its lines: "CR LF" when a carriage return
// stands before every one, "LF" when none has one, "mixed" otherwise, and
// "none" when it has no line feed.
std::string lineEnds(const std::string& text);

// A relative link as the file name a browser looks for: each %XX as its byte.
std::string percentDecoded(const std::string& link);

// Appends the character `codepoint` to `text` in UTF-8.
void appendUtf8(std::string& text, char32_t codepoint);

// The page of side `side` ('a' or 'b') of card `card` holding `text`, with
// line feeds alone, its links spelled out here from `linkset`, the set name
// as the links must spell it.
std::string expectedPage(const std::string& linkset, int card, char side, const std::string& text);

// How often `text` holds `part`, the pieces counted apart.
int occurrences(const std::string& text, const std::string& part);
