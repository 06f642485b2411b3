#include "folderprep/script.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "folderprep/theme.h"
#include "platform/platform.h"

// The names Windows keeps for devices, whatever follows them after a dot.
static const char* const kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1",   "COM2",
                                           "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8",
                                           "COM9", "LPT1", "LPT2", "LPT3", "LPT4",   "LPT5",
                                           "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$"};

// The part of a name that Windows compares with its device names.
static std::string deviceStem(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    for (char& c : stem) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return stem;
}

std::string setNameProblem(const std::string& name) {
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 32) {
            return "A set name can't hold control characters such as tabs.";
        }
        if (std::strchr("\\/:*?\"<>|", c) != nullptr) {
            return "A set name can't hold any of \\ / : * ? \" < > |";
        }
    }
    const std::string stem = deviceStem(name);
    for (const char* device : kDeviceNames) {
        if (stem == device) {
            return "\"" + stem + "\" is a name Windows keeps for a device.";
        }
    }
    if (!name.empty() && name.find_first_not_of('.') == std::string::npos) {
        return "A set name can't be made of dots alone.";
    }
    // Windows drops dots and spaces from the end of a folder name, and cd
    // drops the spaces: the folder would not have the name that was typed.
    if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        return "A set name can't end in a dot or a space.";
    }
    if (!scriptCanHold(name)) {
        return "A set name can't hold letters that the console's code page lacks.";
    }
    return "";
}

// A path typed with or without its own quotes, without them.
static std::string withoutQuotes(const std::string& path) {
    std::string bare;
    for (const char c : path) {
        if (c != '"') {
            bare += c;
        }
    }
    return bare;
}

std::string setFolder(const RunState& state) {
    const std::string folder = withoutQuotes(state.drive) + state.nameofset;
    // With no folder and no name the set is made in the working folder, not
    // at the root of the drive.
    return folder.empty() ? "." : folder;
}

// Text as a script line must hold it so that the interpreter reads it back
// unchanged: a percent sign doubled, and outside quotes each of the
// interpreter's special characters behind a caret.
static std::string scriptText(const std::string& text, bool quoted) {
    std::string line;
    for (const char c : text) {
        if (c == '%') {
            line += '%';
        } else if (!quoted && std::strchr("^&|<>()", c) != nullptr) {
            line += '^';
        }
        line += c;
    }
    return line;
}

// A folder as one quoted argument of a script command. A trailing backslash
// is left off, as a program reading its arguments would take a backslash
// before the closing quote as a quote of its own.
static std::string scriptFolder(const std::string& folder) {
    std::string bare = withoutQuotes(folder);
    while (bare.size() > 1 && bare.back() == '\\' && bare[bare.size() - 2] != ':') {
        bare.pop_back();
    }
    return "\"" + scriptText(bare, true) + "\"";
}

std::string folderScript(const RunState& state) {
    // The interpreter reads the script in its own code page, into which
    // each typed value is put (the concatenation of output folder and name
    // is read as nativePath reads it, so both name the same folder).
    const std::string target = scriptFolder(typedTextForScript(setFolder(state)));
    std::string script = "@echo off\n";
    script += "echo Making Folder " + scriptText(typedTextForScript(state.nameofset), false) + "\n";
    script += "MKDIR " + target + "\n";
    script += "echo Now Copying files to new folder\n";
    script += "cd " + target + "\n";
    // /Y replaces the images of an earlier run without asking. /I takes the
    // target for a folder even when it is missing: without it the copy would
    // ask "file or directory?" and, reading no console, ask forever.
    script +=
        "xcopy " + scriptFolder(typedTextForScript(state.inputdrive)) + " " + target + " /Y /I\n";
    script += "echo DONE!\npause\n";
    return script;
}

// Writes the script into the working folder. False, with the reason on
// `err`, when it could not be written.
static bool writeScript(const RunState& state, std::ostream& err) {
    const std::string script = folderScript(state);
    errno = 0;
    std::FILE* windircreate = openFile("tempbatch.bat", "w");
    bool written = false;
    if (windircreate != nullptr) {
        // Unbuffered, so that the one write reports a full disk itself:
        // under Wine the C library did not report it on closing.
        std::setvbuf(windircreate, nullptr, _IONBF, 0);
        written = std::fwrite(script.data(), 1, script.size(), windircreate) == script.size();
        written = std::fclose(windircreate) == 0 && written;
    }
    if (!written) {
        err << "Could not write tempbatch.bat in the working folder: "
            << (errno != 0 ? std::strerror(errno) : "write failed") << std::endl;
        return false;
    }
    return true;
}

bool prepareSetFolder(RunState& state, std::istream& in, std::ostream& out, std::ostream& err) {
    out << "xcopy " << state.inputdrive << " " << state.drive << state.nameofset << "\n";
    // A script left from an earlier run is never run in place of this one.
    if (writeScript(state, err)) {
        runCommand("tempbatch.bat", in, out, err);
    }
    clearScreen(out);
    const std::string folder = setFolder(state);
    // From here on the pages go into the set folder.
    state.drive = folder + "\\";
    if (!folderExists(folder)) {
        err << "The set folder " << nativePath(folder)
            << " could not be made, so no card could be saved there." << std::endl;
        return false;
    }
    // Images the theme folder did not provide come from the built-in theme,
    // so that every page shows a whole card.
    const int filled = fillMissingThemeFiles(folder, err);
    if (filled > 0) {
        out << "Filled in " << filled << " missing theme file(s) from the built-in theme."
            << std::endl;
    }
    return true;
}
