// The platform operations on Windows: the console and the command
// interpreter do the work, reached through the standard library's system().
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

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

bool folderExists(const std::string& typed) {
    const DWORD attributes = GetFileAttributesW(widePath(nativePath(typed)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
