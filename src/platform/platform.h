// The operations that differ between Windows and POSIX. Every other part of
// the program reaches the console, the command interpreter and the file
// system only through these.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// A failing operation returns false (a null or `failed` result where it gives
// one) and puts into its `reason` the system's own words for the failure, as
// the C library words it ("No such file or directory"), or where the system
// has none a few words of the same kind ("belongs to another user"). What
// the program was doing is said by its caller.

// The system's words for the failure `error`, an errno value of the C
// library ("No such file or directory"): every reason the platform gives is
// worded here, so that both systems word a failure alike.
std::string systemWords(int error);

// The script the folder preparation writes into the working folder and runs.
inline constexpr char kScriptName[] = "tempbatch.bat";

// What a file being written beside its name has after that name, until it
// is whole and takes the name.
inline constexpr char kBesideEnding[] = ".new";

// Clears the console when `out` is the console; flushes `out` first and
// returns once the screen is clear.
void clearScreen(std::ostream& out);

// Shows "Press any key to continue . . . " and, when `in` is the console,
// waits for one key; never consumes answers that are not typed on a console.
void pauseForKey(std::istream& in, std::ostream& out);

// True when `in` is the program's standard input on a console that is its own
// (no other process shares it, as when started by a double-click or a file
// dropped on its icon); always false on POSIX, where a terminal has a shell.
bool consoleIsOwn(const std::istream& in);

// Before the program ends, waits for a key when its console is its own
// (consoleIsOwn), so its last lines stay readable; nothing otherwise.
void pauseBeforeExit(std::istream& in, std::ostream& out);

// Hands one command line to the command interpreter and waits until it ends.
// Its output goes to the console (Windows) or to `out` and `err` (POSIX). On
// POSIX the one command line is the held script's name, and the player plays
// the text this run saved (holdScript), not what the file holds by then.
void runCommand(const std::string& commandline, std::istream& in, std::ostream& out,
                std::ostream& err);

// False when the standard output was closed when the program started. A
// closed standard handle is first given the null device, so that no file the
// run opens takes its place.
bool standardOutputOpen();

// Flushes `out`. False, with the system's reason (empty when it gives none),
// when what was shown on it did not all reach it; `out` then stays failed.
bool outputFlushed(std::ostream& out, std::string& reason);

// True when `in` is the program's standard input and that is a console
// (Windows) or a terminal (POSIX): answers are then typed, and read line by
// line as they come; any other input is read whole and decoded once.
bool readsFromConsole(const std::istream& in);

// True when `in` can be read a second time from where it stands: a stream of
// the program's own, or the standard input when it is a file on disk (not a
// pipe or a device, whose reading cannot be undone).
bool inputRereadable(const std::istream& in);

// Reads one line typed on the console `in` into `line` in UTF-8, less its
// line end: on Windows through the console's wide (UTF-16) interface, so that
// no code page is involved; on POSIX in the terminal's character set, UTF-8.
// False at the end of input.
bool readConsoleLine(std::istream& in, std::string& line);

// Puts `text` (UTF-8) on `out`: on Windows, when `out` is the program's
// standard output or error output on a console, through the console's wide
// (UTF-16) interface, so that every character shows as written whatever the
// console's code page; otherwise (a file, a pipe, POSIX's terminal) as it is.
void putText(std::ostream& out, const std::string& text);

// The ANSI code page (what Notepad's "ANSI" and a spreadsheet's text export
// write) that text neither marked nor UTF-8 is read in: on Windows the
// system's; on POSIX the one Windows gives the user's first language
// (userLanguages): 1251 for Russian, Ukrainian, Bulgarian and their
// neighbours, 1250 for Polish, Czech, Hungarian and theirs, 1253 for Greek,
// 1254 for Turkish, 1255 for Hebrew, 1256 for Arabic, otherwise 1252.
int ansiCodePage();

// `bytes` read in the ANSI code page (ansiCodePage), in UTF-8.
std::string ansiTextAsUtf8(const std::string& bytes);

// The character that parts the cells of a sheet where the user's spreadsheet
// opens it: on Windows the user's list separator (a comma, a semicolon or a
// tab; a comma when the setting is another), on POSIX a comma.
char listSeparator();

// True when the command interpreter, which reads the folder-preparation script
// in the console's code page, can read every character of `text` (UTF-8)
// there, so that the script names the folder the program writes into.
// Always true on POSIX.
bool scriptCanHold(const std::string& text);

// `text` (UTF-8) as the folder-preparation script holds it: on Windows in the
// code page the command interpreter reads the script in; unchanged on POSIX.
std::string textForScript(const std::string& text);

// Turns a path as the user typed it (UTF-8) into one the file system takes:
// on POSIX a backslash is a separator and a leading drive ("c:") stands for
// the home folder; on Windows it stays as it is, UTF-8, which openFile and
// folderExists hand to the wide (UTF-16) API.
std::string nativePath(const std::string& typed);

// The program's working folder in UTF-8 (on Windows from the system's UTF-16),
// spelled as a typed folder is, so that it joins typed parts in one encoding.
std::string workingFolder();

// False, with the reason, when `typed` names nothing a folder can be made in
// on this system: on POSIX a network path (\\server\share).
bool folderPathUsable(const std::string& typed, std::string& reason);

// True when `name` (UTF-8: a link's path with its %XX escapes undone once),
// joined to a folder, names a file inside that folder as this system's file
// interface reads it: a relative path of plain names, none leading up. On
// Windows also none leading to the root, another drive or machine (`\\`, `\\?\`),
// a device (CON, NUL, COM1), a stream of a file (`:`) or a short name (a `~`
// and a digit); both `\` and `/` part names there.
bool staysInFolder(const std::string& name);

// True when `typed` (after nativePath) names an existing folder.
bool folderExists(const std::string& typed);

// True when `typed` (after nativePath) names a folder itself, not a link to
// one (nor, on Windows, a junction).
bool folderItself(const std::string& typed);

// The name of its own of the folder `typed` (after nativePath), its last
// part: on Windows its long name, which differs from the last part of
// `typed` when that is a short (8.3) name for it; elsewhere, or when nothing
// is there, the last part of `typed`.
std::string folderOwnName(const std::string& typed);

// True when `path` (as nativePath gives it) names a regular file, not
// following a link.
bool regularFileThere(const std::string& path);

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

// False, with the reason, when `typed` (after nativePath) is a folder that
// another user owns, a link that another user made, or a link to a folder of
// another user's; true when it is the user's own or nothing has the name yet.
// Always true on Windows.
bool folderIsUsers(const std::string& typed, std::string& reason);

// What readRegularFile or openRegularFile found at a path.
enum class FoundFile {
    regular,     // a regular file, read whole or opened
    missing,     // nothing has the name
    other,       // a folder, a pipe, a device (or, to readRegularFile, a link): not opened
    unreadable,  // something that could not be looked at or read; the reason says why
};

// Reads the regular file `path` (as nativePath gives it) whole into `content`,
// never following a link and never waiting on a pipe or a device. The reason
// is given with `missing` and `unreadable`.
FoundFile readRegularFile(const std::string& path, std::string& content, std::string& reason);

// Opens the file that `path` (as nativePath gives it) leads to, a link
// followed, into `file` for reading bytes as they are. What it leads to is
// looked at first, and only a regular file is opened: no pipe or device keeps
// the program waiting. On Windows the file cannot be renamed over while open.
// The reason is given with `missing` and `unreadable`.
FoundFile openRegularFile(const std::string& path, std::ifstream& file, std::string& reason);

// What an entry of a folder is: a regular file, a folder, or anything else
// (a link, to a folder or not, a device).
enum class EntryKind { regular, folder, other };

// Calls `visit` with the name of each entry directly in `folder` (as
// nativePath gives it) and what it is; a link is never entered. Entries may
// be removed or moved away while it runs. False, with the system's reason,
// when the folder cannot be read.
bool forEachEntry(const std::string& folder,
                  const std::function<void(const std::string&, EntryKind)>& visit,
                  std::string& reason);

// Removes the file `path` (as nativePath gives it); a link, not what it
// leads to. False, with the system's reason, when it could not.
bool removeFile(const std::string& path, std::string& reason);

// Gives the file or folder `from` the name `to` (both as nativePath gives
// them) in one step, replacing a file that had it, as it is. False, with the
// system's reason, when it could not.
bool moveFile(const std::string& from, const std::string& to, std::string& reason);

// Gives the file `from` (as nativePath gives it; a link is not followed) a
// second name, `to`, where nothing has that name: the same file where the
// file system lets a file have two names, a copy of it where it does not.
// False, with the system's reason, when neither could be made.
bool shareFile(const std::string& from, const std::string& to, std::string& reason);

// Gives the folder `stage` the name of the folder `folder` (both as
// nativePath gives them, in one folder). Where the system exchanges two names
// in one step, the folder that had the name `folder` then has the name
// `stage`, and no moment passes without either; elsewhere it first moves to
// `inner` (a name inside `stage`), and so ends inside the new `folder`. False,
// with the system's reason, when it could not: both are then as they were.
bool exchangeFolders(const std::string& stage, const std::string& folder, const std::string& inner,
                     std::string& reason);

// Removes the empty folder `path` (as nativePath gives it). False, with the
// system's reason, when it could not (as when it holds anything).
bool removeFolder(const std::string& path, std::string& reason);

// Writes `content` to the file `path` (as nativePath gives it), in text mode
// when `text`. Where no file is there it is written in place, and removed if
// its writing fails; where one is, the new content goes to a file beside it
// that then takes its name, so a failed write leaves the old file whole; on
// POSIX the new file keeps the old one's mode. A link at `path` is replaced,
// never followed. False, with the system's reason, when the content is not
// saved.
bool saveFile(const std::string& path, const std::string& content, bool text, std::string& reason);

// Writes `content` to the new file `path` (as nativePath gives it), in text
// mode when `text`, to take the place of the file `place` later: on POSIX
// with the mode of the regular file at `place`, if one is there. What an
// interrupted run left at `path` is replaced. False, with the system's
// reason, when it is not saved, or when a folder at `place` could never be
// replaced by it.
bool saveFileFor(const std::string& path, const std::string& place, const std::string& content,
                 bool text, std::string& reason);

// Gives the file or folder `to` (as nativePath gives it) the permission bits
// of the regular file or folder `from`, when one is there (on POSIX; nothing
// on Windows). False, with the system's reason, when it could not.
bool copyMode(const std::string& from, const std::string& to, std::string& reason);

// Gives the file beside `path` (under its name and kBesideEnding) the name
// `path` in one step, replacing what had it. True also when nothing is beside it (it has
// taken the name already); false, with the system's reason, when it could
// not.
bool takeBesideName(const std::string& path, std::string& reason);

// Makes the file `path` (as nativePath gives it) anew and opens it for
// writing, in text mode when `text`: what had the name is removed first, and
// a link there is replaced, never followed. Null, with the system's reason,
// when it cannot.
std::FILE* createFile(const std::string& path, bool text, std::string& reason);

// Gives the file `from` the name `to` (both as nativePath gives them) in
// one step, replacing what had that name; on POSIX it takes the mode of the
// regular file it replaces. False, with the system's reason, when it could not.
bool replaceFile(const std::string& from, const std::string& to, std::string& reason);

// Writes `size` bytes of `data` to `file`. False, with the system's reason,
// when not all of them were written.
bool writeBytes(std::FILE* file, const char* data, std::size_t size, std::string& reason);

// Writes what is left to read of `from` to `file`, a piece at a time,
// however large. False, with the system's reason, when a read or a write
// failed.
bool writeRest(std::istream& from, std::FILE* file, std::string& reason);

// Closes `file`, writing what it still buffers. False, with the system's
// reason, when that failed; the file is closed all the same.
bool closeFile(std::FILE* file, std::string& reason);

// Puts into `offset` where the next byte written to `file` goes. False, with
// the system's reason, when it cannot be told.
bool fileOffset(std::FILE* file, long& offset, std::string& reason);

// Makes the next byte written to `file` go `offset` bytes from its start.
// False, with the system's reason, when it cannot.
bool seekFile(std::FILE* file, long offset, std::string& reason);

// Takes this run's hold on the working folder's script, which saveScript
// then saves: on POSIX a lock on the working folder, waited for while another
// run holds it (calling `onwait` once first); on Windows nothing, as the
// script saved is its own hold. False, with the system's reason, when the
// hold cannot be taken; nothing is held then.
bool lockScript(const std::function<void()>& onwait, std::string& reason);

// Saves `content` as kScriptName in the working folder in text mode, as
// saveFile saves a file (a failed write leaves the old script whole; a link
// there is replaced), and keeps it this run's until releaseScript: on
// Windows the saved script, open without delete sharing, is the hold, waited
// for a while (calling `onwait` once first) while another run or program
// holds it. False, with the system's reason, when it is not saved; nothing
// is held then.
bool saveScript(const std::string& content, const std::function<void()>& onwait,
                std::string& reason);

// Lets other runs in the working folder have the script again.
void releaseScript();

// What holdFile found.
enum class FileHold {
    held,    // this run holds the file
    busy,    // another run held it all the while it was waited for
    failed,  // the file could not be made or held; the reason says why
};

// Holds the file `path` (as nativePath gives it) for this run, making it when
// it is missing: while another run holds it, calls `onwait` once and tries
// again for up to `seconds`. On POSIX a lock on the file (flock), on
// Windows the file open with no sharing. Held until releaseFile, which
// removes it; a run that ends without letting go lets go all the same.
FileHold holdFile(const std::string& path, const std::function<void()>& onwait, int seconds,
                  std::string& reason);

// Removes the file that holdFile holds, and lets it go.
void releaseFile();

// Opens the page `path` (as the file system takes it) in the user's web
// browser: on Windows through the shell, on POSIX by starting xdg-open
// (linked into quorvane-sheet alone, the one program that starts a process).
// False, with the system's words, when it could not be started.
bool openInBrowser(const std::string& path, std::string& reason);

// The arguments the program was started with, less its own name, in UTF-8:
// on Windows taken from the wide (UTF-16) command line, so that a file
// dropped on the program's icon is named whatever letters its name has.
std::vector<std::string> programArguments(int argc, char** argv);

// The languages the user's interface is set to, the most wanted first, as
// BCP 47 codes ("de-DE"): on Windows the user's preferred UI languages; on
// POSIX each of LANGUAGE's colon-parted list, then the locale that LC_ALL,
// LC_MESSAGES or LANG names (the first set), C and POSIX naming none. Empty
// when none is set.
std::vector<std::string> userLanguages();
