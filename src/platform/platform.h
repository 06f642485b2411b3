// The operations that differ between Windows and POSIX. Every other part of
// the program reaches the console, the command interpreter and the file
// system only through these.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

// Clears the console when `out` is the console; flushes `out` first and
// returns once the screen is clear.
void clearScreen(std::ostream& out);

// Shows "Press any key to continue . . . " and, when `in` is the console,
// waits for one key; never consumes answers that are not typed on a console.
void pauseForKey(std::istream& in, std::ostream& out);

// Before the program ends, waits for a key when its console is its own (no other process shares
// it, as when started by a double-click), so its last lines stay readable; nothing otherwise.
void pauseBeforeExit(std::istream& in, std::ostream& out);

// Hands one command line to the command interpreter and waits until it ends.
// Its output goes to the console (Windows) or to `out` and `err` (POSIX).
void runCommand(const std::string& commandline, std::istream& in, std::ostream& out,
                std::ostream& err);

// Text as typed (a set name, a folder, a card's text) in UTF-8. On Windows an
// answer that is well-formed UTF-8 is taken as it is, and any other is read in
// the console's input code page (the OEM code page when there is no console);
// on POSIX the text is returned unchanged.
std::string typedTextAsUtf8(const std::string& typed);

// `bytes` read in the code page of text that is neither marked nor UTF-8, in
// UTF-8: on Windows the ANSI code page (what Notepad's "ANSI" and a
// spreadsheet's text export write), on POSIX Windows-1252.
std::string ansiTextAsUtf8(const std::string& bytes);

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

// The program's working folder, spelled as a folder typed on the console
// would be (on Windows in the console's code page), so that a script line
// and nativePath read it as they read what the user types.
std::string workingFolder();

// False, with the reason, when `typed` names nothing a folder can be made in
// on this system: on POSIX a network path (\\server\share).
bool folderPathUsable(const std::string& typed, std::string& reason);

// True when `typed` (after nativePath) names an existing folder.
bool folderExists(const std::string& typed);

// Makes the folder `typed` (after nativePath) and every missing folder above
// it. False, with the system's reason, when it could not be made.
bool makeFolder(const std::string& typed, std::string& reason);

// The longest name of one file or folder, and the longest whole path, that
// the file system takes, both counted as pathLength counts.
extern const std::size_t kLongestName;
extern const std::size_t kLongestPath;
// What pathLength counts, as a message names it.
extern const char kPathLengthUnit[];

// How long `path` (as nativePath gives it) is in the units the file system's
// limits count: bytes on POSIX, UTF-16 code units on Windows.
std::size_t pathLength(const std::string& path);

// Opens `path` (as nativePath gives it) with the C library's `mode`; on
// Windows through the wide (UTF-16) API.
std::FILE* openFile(const std::string& path, const char* mode);

// Removes the file `path` (as nativePath gives it). False, with the system's
// reason, when it could not.
bool removeFile(const std::string& path, std::string& reason);

// Writes `content` to the file `path` (as nativePath gives it), in text mode
// when `text`. Where no file is there it is written in place, and removed if
// its writing fails; where one is, the new content goes to a file beside it
// that then takes its name, so a failed write leaves the old file whole. A
// link at `path` is replaced, never followed. False, with the system's
// reason, when the content is not saved.
bool saveFile(const std::string& path, const std::string& content, bool text, std::string& reason);

// Makes the file `path` (as nativePath gives it) anew and opens it for
// writing, in text mode when `text`: what had the name is removed first, and
// a link there is replaced, never followed. Null, with the system's reason,
// when it cannot.
std::FILE* createFile(const std::string& path, bool text, std::string& reason);

// Gives the file `from` the name `to` (both as nativePath gives them) in
// one step, replacing what had that name. False, with the system's reason,
// when it could not.
bool replaceFile(const std::string& from, const std::string& to, std::string& reason);

// Holds the working folder's script for this run: while another run in the
// same folder holds it, shows `notice` on `out` once and waits; then saves
// `content` as "tempbatch.bat" in text mode, as saveFile saves a file (a
// failed write leaves the old script whole; a link there is replaced), and
// keeps it until releaseScript. False, with the system's reason, when the
// script could not be saved; nothing is held then.
bool holdScript(const std::string& content, std::ostream& out, const char* notice,
                std::string& reason);

// Lets other runs in the working folder have the script again.
void releaseScript();

// The arguments the program was started with, less its own name, in UTF-8:
// on Windows taken from the wide (UTF-16) command line, so that a file
// dropped on the program's icon is named whatever letters its name has.
std::vector<std::string> programArguments(int argc, char** argv);
