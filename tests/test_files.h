// Files and folders as the tests read and write them: whole-file reads and
// writes and listings of a folder. Free of any test framework, so that the
// fuzz targets share them too.
#pragma once

#include <set>
#include <string>

// The whole content of a file, or empty when it cannot be read.
std::string readFile(const std::string& path);

// Replaces a file's content, making the folders it is in where they are missing.
void writeFile(const std::string& path, const std::string& content);

// Every file and folder below `root`, relative to it; folders end in '/'.
// Empty when `root` cannot be read.
std::set<std::string> treeBelow(const std::string& root);

// The names directly inside `folder`; empty when it cannot be read.
std::set<std::string> entriesOf(const std::string& folder);
