// The operations that differ between Windows and POSIX. Every other part of
// the program reaches the console, the command interpreter and the file
// system's path rules only through these.
#pragma once

#include <iosfwd>
#include <string>

// Clears the console when `out` is the console; flushes `out` first and
// returns once the screen is clear.
void clearScreen(std::ostream& out);

// Shows "Press any key to continue . . . " and, when `in` is the console,
// waits for one key; never consumes answers that are not typed on a console.
void pauseForKey(std::istream& in, std::ostream& out);

// Hands one command line to the command interpreter and waits until it ends.
// Its output goes to the console (Windows) or to `out` and `err` (POSIX).
void runCommand(const std::string& commandline, std::istream& in, std::ostream& out,
                std::ostream& err);

// Turns a path as the user typed it into one the file system takes: on POSIX a
// backslash is a separator and a leading drive ("c:") stands for the home
// folder; on Windows the path is moved from the console's code page, in which
// it was typed, to the ANSI code page of the program's file calls.
std::string nativePath(const std::string& typed);

// True when `typed` (after nativePath) names an existing folder.
bool folderExists(const std::string& typed);

// True when text typed on the console reaches the program as UTF-8, so that a
// page may write its non-ASCII characters as character references.
bool consoleTextIsUtf8();
