/*
 * Carries file content byte for byte in binary mode and gathers folder listings into sorted sets,
 * so a comparison does not depend on the order the filesystem reports.
 */
#include "test_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
}

std::set<std::string> treeBelow(const std::string& root) {
    std::set<std::string> tree;
    std::error_code ec;
    // A failed step sets ec instead of throwing, and the walk ends with what it has gathered.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string relative = it->path().lexically_relative(root).string();
        // is_directory() follows links, so a linked folder is told apart here and gets no '/'.
        tree.insert(it->is_directory() && !it->is_symlink() ? relative + "/" : relative);
    }
    return tree;
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}
