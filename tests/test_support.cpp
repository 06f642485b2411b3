#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void TempFolderTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "quorvane-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    const char* home = std::getenv("HOME");
    savedhome_ = home != nullptr ? home : "";
    savedcwd_ = fs::current_path().string();
    setenv("HOME", folder_.c_str(), 1);
    fs::current_path(folder_);
}

void TempFolderTest::TearDown() {
    fs::current_path(savedcwd_);
    setenv("HOME", savedhome_.c_str(), 1);
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}
