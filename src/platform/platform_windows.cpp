// The platform operations on Windows: the console and the command
// interpreter do the work, reached through the standard library's system().
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// After windows.h, whose types it uses.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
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
    const bool console = in.rdbuf() == std::cin.rdbuf() && inputIsConsole();
    std::system(console ? "pause" : "pause <NUL");
}

void pauseBeforeExit(std::istream& in, std::ostream& out) {
    // A console that no other process shares (a double-click made it)
    // closes with the program, taking its last lines with it. One started
    // from a console stays open, and redirected input has no key to give.
    DWORD processes[2];
    if (in.rdbuf() == std::cin.rdbuf() && inputIsConsole() &&
        GetConsoleProcessList(processes, 2) == 1) {
        pauseForKey(in, out);
    }
}

void runCommand(const std::string& commandline, std::istream& in, std::ostream& out,
                std::ostream& err) {
    out.flush();
    err.flush();
    // The script ends with a pause, which must not eat piped answers.
    const bool console = in.rdbuf() == std::cin.rdbuf() && inputIsConsole();
    const std::string line = console ? commandline : commandline + " <NUL";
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

// The code page of typed answers that are not UTF-8.
static UINT inputCodePage() {
    const UINT console = GetConsoleCP();
    return console != 0 ? console : GetOEMCP();
}

// The code page in which the command interpreter reads a script: the
// console's; without a console, the OEM code page.
static UINT scriptCodePage() {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
}

// Typed text as the characters the user meant: UTF-8 when it is well formed
// (an answer file from a current editor), else the console's code page.
static std::wstring typedWide(const std::string& typed) {
    std::wstring wide;
    if (!decoded(typed, CP_UTF8, MB_ERR_INVALID_CHARS, wide)) {
        decoded(typed, inputCodePage(), 0, wide);
    }
    return wide;
}

std::string typedTextAsUtf8(const std::string& typed) {
    return isAscii(typed) ? typed : encoded(typedWide(typed), CP_UTF8);
}

std::string ansiTextAsUtf8(const std::string& bytes) {
    std::wstring wide;
    decoded(bytes, CP_ACP, 0, wide);
    return encoded(wide, CP_UTF8);
}

bool scriptCanHold(const std::string& typed) {
    if (isAscii(typed)) {
        return true;
    }
    // A character the code page lacks comes back as another one (a question
    // mark, or a look-alike): the script would name another folder.
    const UINT codepage = scriptCodePage();
    const std::wstring wide = typedWide(typed);
    std::wstring back;
    decoded(encoded(wide, codepage), codepage, 0, back);
    return back == wide;
}

std::string typedTextForScript(const std::string& typed) {
    return isAscii(typed) ? typed : encoded(typedWide(typed), scriptCodePage());
}

std::string nativePath(const std::string& typed) {
    return typedTextAsUtf8(typed);
}

// A path as nativePath gives it (UTF-8) in UTF-16, for the wide file calls,
// which keep every character that no ANSI code page could.
static std::wstring widePath(const std::string& path) {
    std::wstring wide;
    decoded(path, CP_UTF8, 0, wide);
    return wide;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    const std::wstring widemode(mode, mode + std::strlen(mode));
    return _wfopen(widePath(path).c_str(), widemode.c_str());
}

// The system's reason for the failure `error` of a Windows call, worded as
// the C library words the same failure.
static std::string failureReason(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::strerror(EACCES);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::strerror(EEXIST);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::strerror(ENOSPC);
        case ERROR_FILENAME_EXCED_RANGE:
            return std::strerror(ENAMETOOLONG);
        default:
            return std::strerror(EIO);
    }
}

std::string workingFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(size, L'\0');
    wide.resize(GetCurrentDirectoryW(size, wide.data()));
    // Spelled as the script's lines and the answers typed on the console are.
    return encoded(wide, scriptCodePage());
}

bool folderPathUsable(const std::string&, std::string&) {
    return true;
}

bool folderExists(const std::string& typed) {
    const DWORD attributes = GetFileAttributesW(widePath(nativePath(typed)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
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
                 ? std::strerror(ENOTDIR)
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

// Makes `path` anew (never a file that is there) and writes `content` into
// it, in text mode when `text`; a failed write removes what it made. errno
// is EEXIST when something already has the name.
static bool writeNew(const std::wstring& path, const std::string& content, bool text,
                     std::string& reason) {
    const int fd =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | (text ? _O_TEXT : _O_BINARY),
               _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const bool written = _write(fd, content.data(), static_cast<unsigned>(content.size())) ==
                         static_cast<int>(content.size());
    const int saved = errno;
    if (_close(fd) != 0 || !written) {
        reason = std::strerror(written ? errno : saved);
        _wremove(path.c_str());
        return false;
    }
    return true;
}

bool saveFile(const std::string& path, const std::string& content, bool text, std::string& reason) {
    const std::wstring wide = widePath(path);
    if (writeNew(wide, content, text, reason)) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    // Something has the name: the new content is made whole beside it first.
    const std::wstring fresh = wide + L".new";
    DeleteFileW(fresh.c_str());
    if (!writeNew(fresh, content, text, reason)) {
        return false;
    }
    if (!MoveFileExW(fresh.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        reason = failureReason(GetLastError());
        DeleteFileW(fresh.c_str());
        return false;
    }
    return true;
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
        reason = std::strerror(errno);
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

static const wchar_t kScriptName[] = L"tempbatch.bat";

// True when another run holds the working folder's script: its handle
// shares no deletion, so an open for deletion is refused.
static bool scriptHeldElsewhere() {
    const HANDLE probe = CreateFileW(kScriptName, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(probe);
    return false;
}

// Waits while another run holds the script, saying so once (`told`).
static void waitWhileHeld(std::ostream& out, const char* notice, bool& told) {
    while (scriptHeldElsewhere()) {
        if (!told) {
            out << notice << std::endl;
            told = true;
        }
        Sleep(50);
    }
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
    const std::wstring name = L"tempbatch." + std::to_wstring(GetCurrentProcessId()) + L".new";
    // What an interrupted run with the same number left goes; a link goes
    // without its target.
    DeleteFileW(name.c_str());
    const HANDLE script = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (script == INVALID_HANDLE_VALUE) {
        reason = failureReason(GetLastError());
        return script;
    }
    // Text mode: a carriage return before every line feed.
    std::string stored;
    for (const char c : content) {
        if (c == '\n') {
            stored += '\r';
        }
        stored += c;
    }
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
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + sizeof kScriptName);
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = sizeof kScriptName - sizeof(wchar_t);
    std::memcpy(rename->FileName, kScriptName, sizeof kScriptName);
    return SetFileInformationByHandle(script, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

bool holdScript(const std::string& content, std::ostream& out, const char* notice,
                std::string& reason) {
    // The script is written whole under another name and only then takes
    // its own, so a failed write leaves the old script as it was. The open
    // handle is the hold: a file open without delete sharing cannot be
    // replaced, and the command interpreter, which shares writing and
    // deletion, can still read it.
    bool told = false;
    waitWhileHeld(out, notice, told);
    const HANDLE script = writtenScript(content, reason);
    if (script == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool retried = false;
    while (!takeScriptName(script)) {
        const DWORD error = GetLastError();
        if (scriptHeldElsewhere()) {
            // Another run took the name first.
            waitWhileHeld(out, notice, told);
            retried = false;
        } else if (!retried) {
            // Its holder may have let go between the two calls.
            retried = true;
        } else {
            reason = failureReason(error);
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

std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(encoded(wide[i], CP_UTF8));
    }
    LocalFree(wide);
    return arguments;
}
