// The platform operations on POSIX systems, where no Windows command
// interpreter exists: the program plays its own script in-process
// (platform/script_player.h) and never starts another process.
#include <pwd.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/platform.h"
#include "platform/script_player.h"

// True when `out` is the program's own standard output on a terminal.
static bool writesToTerminal(const std::ostream& out) {
    return out.rdbuf() == std::cout.rdbuf() && isatty(STDOUT_FILENO);
}

// True when `in` is the program's own standard input on a terminal.
static bool readsFromTerminal(const std::istream& in) {
    return in.rdbuf() == std::cin.rdbuf() && isatty(STDIN_FILENO);
}

void clearScreen(std::ostream& out) {
    // A piped transcript stays free of control codes.
    if (writesToTerminal(out)) {
        out << "\033[H\033[2J\033[3J";
    }
    out.flush();
}

// Waits for one key straight from the terminal, without echo or line
// editing, and leaves the terminal as it found it. The interrupt key (Ctrl-C)
// still interrupts, once the terminal is back as it was.
static void waitForOneKey() {
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        return;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    unsigned char key = 0;
    const ssize_t got = read(STDIN_FILENO, &key, 1);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (got == 1 && (saved.c_lflag & ISIG) && key == saved.c_cc[VINTR]) {
        std::raise(SIGINT);
    }
}

void pauseForKey(std::istream& in, std::ostream& out) {
    out << "Press any key to continue . . . ";
    out.flush();
    // Answers piped in are left for the prompts that ask for them.
    if (readsFromTerminal(in)) {
        waitForOneKey();
    }
    out << std::endl;
}

void runCommand(const std::string& commandline, std::istream& in, std::ostream& out,
                std::ostream& err) {
    out.flush();
    // The command line is only ever the script's name.
    playScript(commandline, in, out, err);
    out.flush();
}

// The user's home folder, where a drive letter leads.
static std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

std::string nativePath(const std::string& typed) {
    std::string path = typed;
    const bool hasdrive =
        path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
    if (hasdrive) {
        std::string rest = path.substr(2);
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
            rest.insert(0, "/");
        }
        path = homeFolder() + rest;
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool folderExists(const std::string& typed) {
    std::error_code ec;
    return std::filesystem::is_directory(nativePath(typed), ec);
}

std::string typedTextAsUtf8(const std::string& typed) {
    // Terminals here send UTF-8 whatever the locale says; bytes that are not
    // well-formed UTF-8 reach the page unchanged all the same.
    return typed;
}

bool scriptCanHold(const std::string&) {
    // The interpreter built into the program reads the script's bytes as they are.
    return true;
}

std::string typedTextForScript(const std::string& typed) {
    return typed;
}

std::FILE* openFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}
