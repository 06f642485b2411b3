// The operations that differ between Windows and POSIX. Every other part of
// the program reaches the console, the command interpreter and the file
// system's path rules only through these.
#pragma once

#include <cstdio>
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

// Text as typed (a set name, a folder, a card's text) in UTF-8. On Windows an
// answer that is well-formed UTF-8 is taken as it is, and any other is read in
// the console's input code page (the OEM code page when there is no console);
// on POSIX the text is returned unchanged.
std::string typedTextAsUtf8(const std::string& typed);

// True when the command interpreter, which reads the folder-preparation script
// in the console's code page, can read every character of `typed` there, so
// that the script names the folder the program writes into. Always true on POSIX.
bool scriptCanHold(const std::string& typed);

// `typed` as the folder-preparation script holds it: on Windows in the code
// page the command interpreter reads the script in; unchanged on POSIX.
std::string typedTextForScript(const std::string& typed);

// Turns a path as the user typed it into one the file system takes: on POSIX a
// backslash is a separator and a leading drive ("c:") stands for the home
// folder; on Windows the path is read as typedTextAsUtf8 reads it and given
// in UTF-8, which openFile and folderExists hand to the wide (UTF-16) API.
std::string nativePath(const std::string& typed);

// Opens `path` (as nativePath gives it) with the C library's `mode`; on Windows through the wide
// (UTF-16) API.
std::FILE* openFile(const std::string& path, const char* mode);

// True when `typed` (after nativePath) names an existing folder.
bool folderExists(const std::string& typed);
