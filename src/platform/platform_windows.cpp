// The platform operations on Windows: the console and the command
// interpreter do the work, reached through the standard library's system().
#include <windows.h>

#include <algorithm>
#include <cstdlib>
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

// `text` in code page `from`, written in code page `to`; a character that
// `to` lacks becomes a question mark, which no file name can hold.
static std::string recoded(const std::string& text, UINT from, UINT to) {
    const int size = static_cast<int>(text.size());
    const int widesize = MultiByteToWideChar(from, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(widesize), L'\0');
    MultiByteToWideChar(from, 0, text.data(), size, wide.data(), widesize);
    const int narrowsize =
        WideCharToMultiByte(to, 0, wide.data(), widesize, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(narrowsize), '\0');
    WideCharToMultiByte(to, 0, wide.data(), widesize, narrow.data(), narrowsize, nullptr, nullptr);
    return narrow;
}

std::string nativePath(const std::string& typed) {
    // A path is typed in the console's code page, and the command interpreter
    // reads the script's paths in that code page too, while the program's own
    // file calls read a path in the ANSI code page. Written in the ANSI code
    // page, a set name with an accent or an umlaut names the same folder for
    // the script and for the program. Plain ASCII is the same in both.
    const bool ascii = std::all_of(typed.begin(), typed.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 128; });
    if (ascii) {
        return typed;
    }
    const UINT console = GetConsoleOutputCP();
    return recoded(typed, console != 0 ? console : CP_OEMCP, CP_ACP);
}

bool folderExists(const std::string& typed) {
    const DWORD attributes = GetFileAttributesA(nativePath(typed).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool consoleTextIsUtf8() {
    // The console hands over text in its own code page (437, 850, 1252, ...),
    // and Wine cannot show which one a real console would use: its console
    // reports 437 yet passes the terminal's UTF-8 on. So the page keeps the
    // text as typed.
    return false;
}
