// Helpers shared by the unit tests: a fresh temporary folder per test, with
// HOME pointing at it, and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <string>

// A test that runs in a fresh temporary folder which also serves as HOME.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string& folder() const {
        return folder_;
    }

private:
    std::string folder_;
    std::string savedhome_;
    std::string savedcwd_;
};

// The whole content of a file, or empty when it cannot be read.
std::string readFile(const std::string& path);

// Replaces a file's content.
void writeFile(const std::string& path, const std::string& content);
