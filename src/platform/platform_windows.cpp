// The platform operations on Windows: the console and the command
// interpreter do the work, reached through the standard library's system().
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/platform.h"

// True when the standard handle `which` is a console, not a pipe or a file.
static bool isConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// True when the program's standard input is a console, not a pipe or a file.
static bool inputIsConsole() {
    return isConsole(STD_INPUT_HANDLE);
}

void clearScreen(std::ostream& out) {
    out.flush();
    // Sent to a pipe or a file, "cls" would only add a form feed to the text.
    if (out.rdbuf() == std::cout.rdbuf() && isConsole(STD_OUTPUT_HANDLE)) {
        std::system("cls");
    }
}

void pauseForKey(std::istream& in, std::ostream& out) {
    out.flush();
    if (out.rdbuf() != std::cout.rdbuf()) {
        out << "Press any key to continue . . . " << std::endl;
        return;
    }
    // The interpreter's pause reads from standard input; piped answers are
    // left for the prompts that ask for them.
    std::system(readsFromConsole(in) ? "pause" : "pause <NUL");
}

bool consoleIsOwn(const std::istream& in) {
    DWORD processes[2];
    return in.rdbuf() == std::cin.rdbuf() && inputIsConsole() &&
           GetConsoleProcessList(processes, 2) == 1;
}

void pauseBeforeExit(std::istream& in, std::ostream& out) {
    // A console that no other process shares (a double-click made it)
    // closes with the program, taking its last lines with it. One started
    // from a console stays open, and redirected input has no key to give.
    if (consoleIsOwn(in)) {
        pauseForKey(in, out);
    }
}

void runCommand(const std::string& commandline, std::istream& in, std::ostream& out,
                std::ostream& err) {
    out.flush();
    err.flush();
    // The script ends with a pause, which must not eat piped answers.
    const std::string line = readsFromConsole(in) ? commandline : commandline + " <NUL";
    std::system(line.c_str());
}

// True when every byte of `text` is ASCII, which every code page the console
// uses and UTF-8 hold alike.
static bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// `text` read in code page `codepage` into `wide`; false when `flags` ask for
// well-formed text and `text` is not.
static bool decoded(const std::string& text, UINT codepage, DWORD flags, std::wstring& wide) {
    wide.clear();
    if (text.empty()) {
        return true;
    }
    const int size = static_cast<int>(text.size());
    const int widesize = MultiByteToWideChar(codepage, flags, text.data(), size, nullptr, 0);
    if (widesize <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(widesize));
    MultiByteToWideChar(codepage, flags, text.data(), size, wide.data(), widesize);
    return true;
}

// `wide` written in code page `codepage`; a character the code page lacks
// becomes whatever stands in for it there.
static std::string encoded(const std::wstring& wide, UINT codepage) {
    if (wide.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(wide.size());
    const int narrowsize =
        WideCharToMultiByte(codepage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(narrowsize, 0)), '\0');
    WideCharToMultiByte(codepage, 0, wide.data(), size, narrow.data(), narrowsize, nullptr,
                        nullptr);
    return narrow;
}

// The code page in which the command interpreter reads a script: the
// console's; without a console, the OEM code page.
static UINT scriptCodePage() {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
}

// UTF-8 text, which every answer is once read, in UTF-16.
static std::wstring utf8Wide(const std::string& text) {
    std::wstring wide;
    decoded(text, CP_UTF8, 0, wide);
    return wide;
}

bool standardOutputOpen() {
    // The C runtime gives a handle that was closed no descriptor; a file the
    // run opens could then take descriptor 1 and receive the dialogue.
    if (_get_osfhandle(1) != -1) {
        return true;
    }
    const int null = _open("NUL", _O_WRONLY);
    if (null >= 0 && null != 1) {
        _dup2(null, 1);
        _close(null);
    }
    return false;
}

void putText(std::ostream& out, const std::string& text) {
    const DWORD which = out.rdbuf() == std::cout.rdbuf()   ? STD_OUTPUT_HANDLE
                        : out.rdbuf() == std::cerr.rdbuf() ? STD_ERROR_HANDLE
                                                           : 0;
    if (isAscii(text) || which == 0 || !isConsole(which)) {
        out << text;
        return;
    }
    // What the stream holds goes first, so that the lines keep their order.
    out.flush();
    const std::wstring wide = utf8Wide(text);
    DWORD written = 0;
    if (!WriteConsoleW(GetStdHandle(which), wide.data(), static_cast<DWORD>(wide.size()), &written,
                       nullptr)) {
        out << encoded(wide, GetConsoleOutputCP());
    }
}

bool readsFromConsole(const std::istream& in) {
    return in.rdbuf() == std::cin.rdbuf() && inputIsConsole();
}

bool inputRereadable(const std::istream& in) {
    return in.rdbuf() != std::cin.rdbuf() ||
           GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK;
}

bool readConsoleLine(std::istream&, std::string& line) {
    // Read in UTF-16 whatever the console's code page: no character that
    // was typed is lost to a guess.
    const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring wide;
    wchar_t buffer[256];
    for (;;) {
        DWORD got = 0;
        if (!ReadConsoleW(console, buffer, 256, &got, nullptr) || got == 0) {
            break;
        }
        wide.append(buffer, got);
        if (wide.back() == L'\n') {
            break;
        }
    }
    // Ctrl-Z at the start of a line ends the input, as it does for cmd's own programs.
    if (wide.empty() || wide[0] == L'\x1A') {
        line.clear();
        return false;
    }
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r')) {
        wide.pop_back();
    }
    line = encoded(wide, CP_UTF8);
    return true;
}

char listSeparator() {
    wchar_t setting[4] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SLIST, setting, 4) == 0) {
        return ',';
    }
    // A spreadsheet reads a sheet parted by a character of these alone.
    return setting[0] == L';' ? ';' : setting[0] == L'\t' ? '\t' : ',';
}

int ansiCodePage() {
    return static_cast<int>(GetACP());
}

std::string ansiTextAsUtf8(const std::string& bytes) {
    std::wstring wide;
    decoded(bytes, CP_ACP, 0, wide);
    return encoded(wide, CP_UTF8);
}

bool scriptCanHold(const std::string& text) {
    if (isAscii(text)) {
        return true;
    }
    // A character the code page lacks comes back as another one (a question
    // mark, or a look-alike): the script would name another folder.
    const UINT codepage = scriptCodePage();
    const std::wstring wide = utf8Wide(text);
    std::wstring back;
    decoded(encoded(wide, codepage), codepage, 0, back);
    return back == wide;
}

std::string textForScript(const std::string& text) {
    return isAscii(text) ? text : encoded(utf8Wide(text), scriptCodePage());
}

std::string nativePath(const std::string& typed) {
    return typed;
}

// A path as nativePath gives it (UTF-8) in UTF-16, for the wide file calls,
// which keep every character that no ANSI code page could.
static std::wstring widePath(const std::string& path) {
    return utf8Wide(path);
}

// Puts the system's words for `error` (an errno value) into `reason`; false,
// for a failing call to return.
static bool failWith(std::string& reason, int error) {
    reason = systemWords(error);
    return false;
}

// The errno value of the C library that stands for the failure `error` of a
// Windows call.
static int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

// The system's reason for the failure `error` of a Windows call, worded as
// the C library words the same failure.
static std::string failureReason(DWORD error) {
    return systemWords(errnoOf(error));
}

bool folderIsUsers(const std::string&, std::string&) {
    // A folder's owner does not keep others out on Windows; its access list does.
    return true;
}

// True when the attributes `attributes` are those of a regular file: no
// folder, no link or other reparse point, no device.
static bool regularAttributes(DWORD attributes) {
    return (attributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// What the last failure to look at or open a path says of it, with the
// system's reason: nothing has the name, or it could not be looked at.
static FoundFile lookupFailure(std::string& reason) {
    const DWORD error = GetLastError();
    reason = failureReason(error);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FoundFile::missing
                                                                          : FoundFile::unreadable;
}

FoundFile readRegularFile(const std::string& path, std::string& content, std::string& reason) {
    content.clear();
    const std::wstring wide = widePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lookupFailure(reason);
    }
    if (!regularAttributes(attributes)) {
        return FoundFile::other;
    }
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = failureReason(GetLastError());
        return FoundFile::unreadable;
    }
    // Only a file on a disk is read: a device or a pipe could keep the read waiting.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return FoundFile::other;
    }
    char buffer[65536];
    DWORD got = 0;
    bool read = true;
    while ((read = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) {
        content.append(buffer, got);
    }
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!read) {
        reason = failureReason(error);
        return FoundFile::unreadable;
    }
    return FoundFile::regular;
}

FoundFile openRegularFile(const std::string& path, std::ifstream& file, std::string& reason) {
    const std::wstring wide = widePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lookupFailure(reason);
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return FoundFile::other;
    }
    // What a link leads to is looked at through a handle that reads nothing,
    // so that nothing waits on it.
    const HANDLE probe = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return lookupFailure(reason);
    }
    BY_HANDLE_FILE_INFORMATION target;
    const bool regular = GetFileType(probe) == FILE_TYPE_DISK &&
                         GetFileInformationByHandle(probe, &target) != 0 &&
                         (target.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(probe);
    if (!regular) {
        return FoundFile::other;
    }
    // The stream gives no reason of its own: the file is opened as the
    // stream would open it, to learn why it cannot be.
    file.open(std::filesystem::path(wide), std::ios_base::in | std::ios_base::binary);
    if (!file.is_open()) {
        const HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return lookupFailure(reason);
        }
        CloseHandle(opened);
        failWith(reason, EIO);
        return FoundFile::unreadable;
    }
    return FoundFile::regular;
}

std::string workingFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(size, L'\0');
    wide.resize(GetCurrentDirectoryW(size, wide.data()));
    // In UTF-8, as every answer is: the two join in one encoding.
    return encoded(wide, CP_UTF8);
}

bool folderPathUsable(const std::string&, std::string&) {
    return true;
}

// The names of devices that a file name with any ending reaches, in upper
// case; the superscript digits in UTF-8.
static const char* const kDeviceNames[] = {
    "CON",         "PRN",         "AUX",         "NUL",         "CONIN$",      "CONOUT$",
    "CLOCK$",      "COM0",        "COM1",        "COM2",        "COM3",        "COM4",
    "COM5",        "COM6",        "COM7",        "COM8",        "COM9",        "LPT0",
    "LPT1",        "LPT2",        "LPT3",        "LPT4",        "LPT5",        "LPT6",
    "LPT7",        "LPT8",        "LPT9",        "COM\xC2\xB9", "COM\xC2\xB2", "COM\xC2\xB3",
    "LPT\xC2\xB9", "LPT\xC2\xB2", "LPT\xC2\xB3",
};

// True when `part`, one name of a path, is a plain name of a file or folder:
// not "." or ".." (nor those with dots or spaces after, which Windows drops),
// no device, no short name.
static bool plainName(const std::string& part) {
    if (part.empty() || part.back() == '.' || part.back() == ' ') {
        return false;
    }
    // A short name (PROGRA~1) may stand for any long one.
    for (std::size_t tilde = part.find('~'); tilde != std::string::npos;
         tilde = part.find('~', tilde + 1)) {
        if (tilde + 1 < part.size() && part[tilde + 1] >= '0' && part[tilde + 1] <= '9') {
            return false;
        }
    }
    // A device keeps its name whatever ending or spaces follow it.
    std::string stem = part.substr(0, part.find('.'));
    stem.erase(stem.find_last_not_of(' ') + 1);
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return std::none_of(std::begin(kDeviceNames), std::end(kDeviceNames),
                        [&](const char* device) { return stem == device; });
}

bool staysInFolder(const std::string& name) {
    // A leading separator is the root, two a machine or a device path
    // (\\server, \\?\, \\.\); a ':' a drive or a file's stream.
    if (name.empty() || name[0] == '\\' || name[0] == '/') {
        return false;
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < ' ' || std::strchr(":*?\"<>|", c) != nullptr) {
            return false;
        }
    }
    for (std::size_t start = 0;;) {
        const std::size_t separator = name.find_first_of("\\/", start);
        if (!plainName(name.substr(start, separator - start))) {
            return false;
        }
        if (separator == std::string::npos) {
            return true;
        }
        start = separator + 1;
    }
}

bool folderExists(const std::string& typed) {
    const DWORD attributes = GetFileAttributesW(widePath(typed).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool folderItself(const std::string& typed) {
    const DWORD attributes = GetFileAttributesW(widePath(typed).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
               FILE_ATTRIBUTE_DIRECTORY;
}

std::string folderOwnName(const std::string& typed) {
    const std::wstring wide = widePath(typed);
    const DWORD size = GetLongPathNameW(wide.c_str(), nullptr, 0);
    std::wstring full(size, L'\0');
    const DWORD got = size == 0 ? 0 : GetLongPathNameW(wide.c_str(), full.data(), size);
    const std::string name =
        got == 0 || got >= size ? typed : encoded(full.substr(0, got), CP_UTF8);
    const std::size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool regularFileThere(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && regularAttributes(attributes);
}

// Makes the folder `path` and every missing one above it, as the script's md
// does; false, with the Windows error in `error`, when it could not.
static bool madeWithParents(const std::wstring& path, DWORD& error) {
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        return true;
    }
    error = GetLastError();
    // Below a drive's root ("Q:\x", "\\server\share\x") only a missing
    // folder above is made first; the root itself is never made.
    const std::size_t cut = path.find_last_of(L"\\/");
    if (error != ERROR_PATH_NOT_FOUND || cut == std::wstring::npos || cut < 3 ||
        (path.compare(0, 2, L"\\\\") == 0 && path.find_first_of(L"\\/", 2) >= cut)) {
        return false;
    }
    DWORD above = 0;
    if (!madeWithParents(path.substr(0, cut), above) && above != ERROR_ALREADY_EXISTS) {
        error = above;
        return false;
    }
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        return true;
    }
    error = GetLastError();
    return false;
}

bool makeFolder(const std::string& typed, std::string& reason) {
    std::wstring wide = widePath(nativePath(typed));
    while (wide.size() > 3 && (wide.back() == L'\\' || wide.back() == L'/')) {
        wide.pop_back();
    }
    DWORD error = 0;
    if (madeWithParents(wide, error) || folderExists(typed)) {
        return true;
    }
    // A file where a folder above should be: the path leads through no folder.
    const std::size_t cut = wide.find_last_of(L"\\/");
    const DWORD above = cut == std::wstring::npos ? INVALID_FILE_ATTRIBUTES
                                                  : GetFileAttributesW(wide.substr(0, cut).c_str());
    reason = error == ERROR_PATH_NOT_FOUND && above != INVALID_FILE_ATTRIBUTES &&
                     (above & FILE_ATTRIBUTE_DIRECTORY) == 0
                 ? systemWords(ENOTDIR)
                 : failureReason(error);
    return false;
}

// A name may have 255 characters; a whole path, without long-path support,
// MAX_PATH less its terminating NUL.
const std::size_t kLongestName = 255;
const std::size_t kLongestPath = MAX_PATH - 1;
const char kPathLengthUnit[] = "characters";

std::size_t pathLength(const std::string& path) {
    return widePath(path).size();
}

bool removeFile(const std::string& path, std::string& reason) {
    if (!DeleteFileW(widePath(path).c_str())) {
        reason = failureReason(GetLastError());
        return false;
    }
    return true;
}

bool moveFile(const std::string& from, const std::string& to, std::string& reason) {
    if (!MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        reason = failureReason(GetLastError());
        return false;
    }
    return true;
}

bool forEachEntry(const std::string& folder,
                  const std::function<void(const std::string&, EntryKind)>& visit,
                  std::string& reason) {
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    WIN32_FIND_DATAW found;
    const HANDLE listing =
        FindFirstFileW(widePath(folder + (separated ? "*" : "\\*")).c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) {
        reason = failureReason(GetLastError());
        return false;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            const DWORD attributes = found.dwFileAttributes;
            // A junction or a link to a folder is never entered.
            visit(encoded(name, CP_UTF8),
                  regularAttributes(attributes) ? EntryKind::regular
                  : (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                          FILE_ATTRIBUTE_DIRECTORY
                      ? EntryKind::folder
                      : EntryKind::other);
        }
    } while (FindNextFileW(listing, &found));
    const DWORD error = GetLastError();
    FindClose(listing);
    if (error != ERROR_NO_MORE_FILES) {
        reason = failureReason(error);
        return false;
    }
    return true;
}

bool shareFile(const std::string& from, const std::string& to, std::string& reason) {
    const std::wstring source = widePath(from);
    const std::wstring target = widePath(to);
    // FAT, as on USB sticks, has no second names: the file is copied there.
    if (CreateHardLinkW(target.c_str(), source.c_str(), nullptr) ||
        CopyFileW(source.c_str(), target.c_str(), TRUE)) {
        return true;
    }
    reason = failureReason(GetLastError());
    return false;
}

bool exchangeFolders(const std::string& stage, const std::string& folder, const std::string& inner,
                     std::string& reason) {
    // Windows cannot exchange two names: the old folder goes into the new
    // one first, and the new one takes its name.
    if (!MoveFileExW(widePath(folder).c_str(), widePath(inner).c_str(), 0)) {
        reason = failureReason(GetLastError());
        return false;
    }
    if (!MoveFileExW(widePath(stage).c_str(), widePath(folder).c_str(), 0)) {
        reason = failureReason(GetLastError());
        MoveFileExW(widePath(inner).c_str(), widePath(folder).c_str(), 0);
        return false;
    }
    return true;
}

bool removeFolder(const std::string& path, std::string& reason) {
    if (!RemoveDirectoryW(widePath(path).c_str())) {
        reason = failureReason(GetLastError());
        return false;
    }
    return true;
}

// `text` as a file in text mode holds it: a carriage return before every
// line feed.
static std::string withCarriageReturns(const std::string& text) {
    std::string stored;
    stored.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') {
            stored += '\r';
        }
        stored += c;
    }
    return stored;
}

// Makes `path` anew (never a file that is there) and writes `content` into
// it, in text mode when `text`; a failed write removes what it made. The
// failure's errno value (EEXIST when something already has the name, which
// callers answer without a message); 0 when the file is written.
static int writeNew(const std::wstring& path, const std::string& content, bool text) {
    const int fd =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return errno;
    }
    // The line ends are made here, so that a page goes down in one write:
    // the C library's text mode writes it in pieces of a few KiB.
    const std::string stored = text ? withCarriageReturns(content) : std::string();
    const std::string& bytes = text ? stored : content;
    const bool written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                         static_cast<int>(bytes.size());
    const int writeerror = errno;
    const bool closed = _close(fd) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeerror;
        _wremove(path.c_str());
        return error;
    }
    return 0;
}

bool saveFile(const std::string& path, const std::string& content, bool text, std::string& reason) {
    const std::wstring wide = widePath(path);
    int error = writeNew(wide, content, text);
    if (error != EEXIST) {
        return error == 0 || failWith(reason, error);
    }
    // Something has the name: the new content is made whole beside it first.
    // What an interrupted run left at the new name goes only when it is
    // found there: looking for a name that is not there makes Wine read the
    // whole folder, once for every page of a rerun.
    const std::wstring fresh = wide + utf8Wide(kBesideEnding);
    error = writeNew(fresh, content, text);
    if (error == EEXIST) {
        if (!DeleteFileW(fresh.c_str())) {
            reason = failureReason(GetLastError());
            return false;
        }
        error = writeNew(fresh, content, text);
    }
    if (error != 0) {
        return failWith(reason, error);
    }
    if (!MoveFileExW(fresh.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        reason = failureReason(GetLastError());
        DeleteFileW(fresh.c_str());
        return false;
    }
    return true;
}

bool saveFileFor(const std::string& path, const std::string& place, const std::string& content,
                 bool text, std::string& reason) {
    // A folder is never replaced by a file: Windows refuses access to it.
    const DWORD attributes = GetFileAttributesW(widePath(place).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return failWith(reason, EACCES);
    }
    const std::wstring fresh = widePath(path);
    int error = writeNew(fresh, content, text);
    if (error == EEXIST) {
        if (!DeleteFileW(fresh.c_str())) {
            reason = failureReason(GetLastError());
            return false;
        }
        error = writeNew(fresh, content, text);
    }
    return error == 0 || failWith(reason, error);
}

bool copyMode(const std::string&, const std::string&, std::string&) {
    // A file's access on Windows comes from its folder's list, not its own bits.
    return true;
}

bool takeBesideName(const std::string& path, std::string& reason) {
    const std::wstring wide = widePath(path);
    const std::wstring fresh = wide + utf8Wide(kBesideEnding);
    if (MoveFileExW(fresh.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
        return true;
    }
    reason = failureReason(error);
    return false;
}

std::FILE* createFile(const std::string& path, bool text, std::string& reason) {
    const std::wstring wide = widePath(path);
    if (!DeleteFileW(wide.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        reason = failureReason(GetLastError());
        return nullptr;
    }
    const int fd =
        _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | (text ? _O_TEXT : _O_BINARY),
               _S_IREAD | _S_IWRITE);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, text ? "wt" : "wb");
    if (file == nullptr) {
        failWith(reason, errno);
        if (fd >= 0) {
            _close(fd);
            _wremove(wide.c_str());
        }
    }
    return file;
}

bool replaceFile(const std::string& from, const std::string& to, std::string& reason) {
    if (!MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        reason = failureReason(GetLastError());
        return false;
    }
    return true;
}

// The working folder's script, held open without delete sharing while this
// run prepares its set; INVALID_HANDLE_VALUE when it holds none.
static HANDLE scripthandle = INVALID_HANDLE_VALUE;

// The script's name, as the wide file calls take it.
static const std::wstring kWideScriptName = utf8Wide(kScriptName);

// True when another run holds the working folder's script: its handle
// shares no deletion, so an open for deletion is refused.
static bool scriptHeldElsewhere() {
    const HANDLE probe =
        CreateFileW(kWideScriptName.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(probe);
    return false;
}

// How long a run waits for the script to be let go: another run's script
// ends within seconds, while a program that keeps the file open (an editor)
// may never let it go.
static const ULONGLONG kScriptPatience = 10000;  // milliseconds
static const char kScriptPatienceTold[] = "10 seconds";

// Waits a moment for the script, calling `onwait` once (`told`); false, with
// the reason, once the wait that began at `since` has lasted too long.
static bool waitForScript(const std::function<void()>& onwait, bool& told, ULONGLONG since,
                          std::string& reason) {
    if (!told) {
        onwait();
        told = true;
    }
    if (GetTickCount64() - since > kScriptPatience) {
        reason = std::string("another run or program has held it for ") + kScriptPatienceTold +
                 "; close that program, or let that run end, and start again";
        return false;
    }
    Sleep(50);
    return true;
}

// True when the script's name could not be taken (with `error`) because an
// interpreter still reads the old script (one whose run was ended before its
// script): a file that is open cannot be replaced. A read-only script, or a
// folder at its name, is no such wait.
static bool scriptStillPlayed(DWORD error) {
    const DWORD attributes = GetFileAttributesW(kWideScriptName.c_str());
    return (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) &&
           attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// Closes `file`, removing it first.
static void discardFile(HANDLE file) {
    FILE_DISPOSITION_INFO remove = {TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    CloseHandle(file);
}

// A new file under a name of this run's own, holding `content` whole in text
// mode and kept open (its writing and deletion shared with no one);
// INVALID_HANDLE_VALUE, with the system's reason, when it could not be made.
static HANDLE writtenScript(const std::string& content, std::string& reason) {
    const std::wstring name =
        kWideScriptName + L"." + std::to_wstring(GetCurrentProcessId()) + utf8Wide(kBesideEnding);
    // What an interrupted run with the same number left goes; a link goes
    // without its target.
    DeleteFileW(name.c_str());
    const HANDLE script = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (script == INVALID_HANDLE_VALUE) {
        reason = failureReason(GetLastError());
        return script;
    }
    const std::string stored = withCarriageReturns(content);
    DWORD wrote = 0;
    if (!WriteFile(script, stored.data(), static_cast<DWORD>(stored.size()), &wrote, nullptr) ||
        wrote != stored.size()) {
        reason = failureReason(GetLastError());
        discardFile(script);
        return INVALID_HANDLE_VALUE;
    }
    return script;
}

// Gives the open file `script` the script's name, in place of whatever had
// it (a link included, which is replaced, not followed).
static bool takeScriptName(HANDLE script) {
    // The structure ends in the name; a name without a folder keeps the
    // file in its own folder.
    const std::size_t size = (kWideScriptName.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + size);
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(size - sizeof(wchar_t));
    std::memcpy(rename->FileName, kWideScriptName.c_str(), size);
    return SetFileInformationByHandle(script, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

bool lockScript(const std::function<void()>&, std::string&) {
    // The script saved, open without delete sharing, is the hold.
    return true;
}

bool saveScript(const std::string& content, const std::function<void()>& onwait,
                std::string& reason) {
    // The script is written whole under another name and only then takes
    // its own, so a failed write leaves the old script as it was. The open
    // handle is the hold: a file open without delete sharing cannot be
    // replaced, and the command interpreter, which shares writing and
    // deletion, can still read it.
    bool told = false;
    const ULONGLONG since = GetTickCount64();
    while (scriptHeldElsewhere()) {
        if (!waitForScript(onwait, told, since, reason)) {
            return false;
        }
    }
    const HANDLE script = writtenScript(content, reason);
    if (script == INVALID_HANDLE_VALUE) {
        return false;
    }
    // Another run may take the name first, or an interpreter still read the
    // old script: both are waited for, a while.
    while (!takeScriptName(script)) {
        const DWORD error = GetLastError();
        if (!scriptHeldElsewhere() && !scriptStillPlayed(error)) {
            reason = failureReason(error);
            discardFile(script);
            return false;
        }
        if (!waitForScript(onwait, told, since, reason)) {
            discardFile(script);
            return false;
        }
    }
    scripthandle = script;
    return true;
}

void releaseScript() {
    if (scripthandle != INVALID_HANDLE_VALUE) {
        CloseHandle(scripthandle);
        scripthandle = INVALID_HANDLE_VALUE;
    }
}

// The shell's splitting of a command line, CommandLineToArgvW.
using SplitCommandLine = LPWSTR*(WINAPI*)(LPCWSTR, int*);

std::vector<std::string> programArguments(int, char**) {
    // The shell's library is loaded here, not linked: it brings the window
    // and font machinery with it, which costs a run of quorvane, which takes
    // no arguments, a second's start under Wine.
    const HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const SplitCommandLine split =
        shell == nullptr ? nullptr
                         : reinterpret_cast<SplitCommandLine>(reinterpret_cast<void (*)()>(
                               GetProcAddress(shell, "CommandLineToArgvW")));
    int count = 0;
    wchar_t** wide = split == nullptr ? nullptr : split(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(encoded(wide[i], CP_UTF8));
    }
    LocalFree(wide);
    if (shell != nullptr) {
        FreeLibrary(shell);
    }
    return arguments;
}

std::vector<std::string> userLanguages() {
    std::vector<std::string> languages;
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) {
        return languages;
    }
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
        return languages;
    }
    // The names follow one another, each ending in a NUL, the list in a second.
    for (const wchar_t* name = names.c_str(); *name != L'\0'; name += std::wcslen(name) + 1) {
        languages.push_back(encoded(name, CP_UTF8));
    }
    return languages;
}

// The file this run holds (holdFile), open without sharing; none when invalid.
static HANDLE heldfile = INVALID_HANDLE_VALUE;

FileHold holdFile(const std::string& path, const std::function<void()>& onwait, int seconds,
                  std::string& reason) {
    const std::wstring wide = widePath(path);
    const ULONGLONG since = GetTickCount64();
    bool told = false;
    for (;;) {
        // Open with no sharing, the file is this run's alone until its
        // handle closes, which removes it, when the run ends in any way.
        const HANDLE file =
            CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            heldfile = file;
            return FileHold::held;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION) {
            reason = failureReason(error);
            return FileHold::failed;
        }
        if (GetTickCount64() - since >= static_cast<ULONGLONG>(seconds) * 1000) {
            return FileHold::busy;
        }
        if (!told) {
            onwait();
            told = true;
        }
        Sleep(50);
    }
}

void releaseFile() {
    if (heldfile != INVALID_HANDLE_VALUE) {
        CloseHandle(heldfile);
        heldfile = INVALID_HANDLE_VALUE;
    }
}

bool openInBrowser(const std::string& path, std::string& reason) {
    const std::wstring wide = utf8Wide(path);
    const INT_PTR result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        return failWith(reason, errnoOf(GetLastError()));
    }
    return true;
}
