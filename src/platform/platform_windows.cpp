// The platform operations on Windows: the console and the command
// interpreter do the work, reached through the standard library's system().
#include <windows.h>

#include <cstdlib>
#include <iostream>

#include "platform/platform.h"

// True when the program's standard input is a console, not a pipe or a file.
static bool inputIsConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void clearScreen(std::ostream& out) {
    out.flush();
    if (out.rdbuf() == std::cout.rdbuf()) {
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

std::string nativePath(const std::string& typed) {
    return typed;
}

bool folderExists(const std::string& typed) {
    // The narrow-character call reads the path in the code page that the
    // page files are opened with.
    const DWORD attributes = GetFileAttributesA(typed.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
