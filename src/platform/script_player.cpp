// The script player. A line is read as cmd.exe reads a batch line: percent
// signs first, then quotes and carets; then its first word names the command.
#include "platform/script_player.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"

namespace fs = std::filesystem;

// One line after its percent signs, carets and quotes are read.
struct ScriptLine {
    std::string shown;               // the line as echo shows it: carets gone, quotes kept
    std::vector<std::string> words;  // the command's name and parameters, without quotes
    bool operators = false;          // holds an unquoted, unescaped & | < or >
};

static const char* const kSyntaxError = "The syntax of the command is incorrect.";
static const char* const kPathNotFound = "The system cannot find the path specified.";

// Copy of `text` with ASCII letters in lower case.
static std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The line with "%%" read as one percent sign and carriage returns gone. Any other percent sign
// is dropped: the script names no variable, and a '%' the writer failed to double must not
// come out as one, as it would not under cmd.exe.
static std::string readPercents(const std::string& raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 1 < raw.size() && raw[i + 1] == '%') {
            text += raw[++i];
        } else if (raw[i] != '%' && raw[i] != '\r') {
            text += raw[i];
        }
    }
    return text;
}

// Reads quotes and carets: text inside "..." is literal; outside, a caret makes the next
// character literal and goes (one ending the line just goes), and a blank ends a word.
static ScriptLine readLine(const std::string& text) {
    ScriptLine line;
    bool quoted = false;
    bool inword = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        const bool blank = !quoted && (c == ' ' || c == '\t');
        if (!blank && !inword) {
            line.words.emplace_back();
        }
        inword = !blank;
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '^') {
            if (++i == text.size()) {
                break;
            }
            c = text[i];
            line.words.back() += c;
        } else if (!blank) {
            line.operators = line.operators || (!quoted && std::strchr("&|<>", c) != nullptr);
            line.words.back() += c;
        }
        line.shown += c;
    }
    return line;
}

// Tells that `word` names no command that the player knows, in cmd.exe's words.
static void tellUnknown(const std::string& word, std::ostream& err) {
    err << "'" << word << "' is not recognized as an internal or external command,\n"
        << "operable program or batch file.\n";
}

// The message cmd.exe gives when a file-system call fails with `ec`.
static const char* failureMessage(const std::error_code& ec) {
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system || ec == std::errc::is_a_directory) {
        return "Access is denied.";
    }
    if (ec == std::errc::filename_too_long) {
        return "The filename or extension is too long.";
    }
    if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large) {
        return "There is not enough space on the disk.";
    }
    return kPathNotFound;
}

// The path a script names, through nativePath (so "c:\x" and "/x" both work), from the player's
// folder; false, with the reason, when no file can have that name.
static bool resolvePath(const fs::path& folder, const std::string& named, fs::path& resolved,
                        std::string& reason) {
    if (named.find('\0') != std::string::npos) {
        reason = "The filename, directory name, or volume label syntax is incorrect.";
        return false;
    }
    resolved = (folder / nativePath(named)).lexically_normal();
    if (!resolved.has_filename() && resolved.has_relative_path()) {
        resolved = resolved.parent_path();
    }
    return true;
}

// The one folder that MKDIR and cd take; false, with the reason, for any other parameters.
static bool oneFolder(const ScriptLine& line, const fs::path& folder, fs::path& target,
                      std::string& reason) {
    if (line.words.size() != 2) {
        reason = kSyntaxError;
        return false;
    }
    return resolvePath(folder, line.words[1], target, reason);
}

// MKDIR "folder": makes the folder and any missing parents.
static void makeFolder(const ScriptLine& line, const fs::path& folder, std::ostream& err) {
    fs::path target;
    std::string reason;
    std::error_code ec;
    if (!oneFolder(line, folder, target, reason)) {
        err << reason << '\n';
    } else if (fs::exists(fs::symlink_status(target, ec))) {
        err << "A subdirectory or file " << line.words[1] << " already exists.\n";
    } else if (!fs::create_directories(target, ec) && ec) {
        err << failureMessage(ec) << '\n';
    }
}

// cd "folder": the folder that the later lines' relative paths start from.
static void enterFolder(const ScriptLine& line, fs::path& folder, std::ostream& err) {
    fs::path target;
    std::string reason;
    if (!oneFolder(line, folder, target, reason)) {
        err << reason << '\n';
        return;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (!fs::is_directory(status)) {
        err << (fs::exists(status) ? "The directory name is invalid." : kPathNotFound) << '\n';
    } else if (access(target.c_str(), X_OK) != 0) {
        err << failureMessage(std::error_code(errno, std::generic_category())) << '\n';
    } else {
        folder = target;
    }
}

// Orders file names as a Windows folder lists them: ignoring case, then byte by byte.
static bool nameBefore(const std::string& a, const std::string& b) {
    const std::string lowera = lowerAscii(a);
    const std::string lowerb = lowerAscii(b);
    return lowera != lowerb ? lowera < lowerb : a < b;
}

// Readies the copy of xcopy "source" "target" /Y /I: the two folders (the target made when
// missing) and the names in the source folder, in listing order. False, with the reason, when
// nothing can be copied.
static bool readyCopy(const ScriptLine& line, const fs::path& folder, fs::path& source,
                      fs::path& target, std::vector<std::string>& names, std::string& reason) {
    if (line.words.size() < 3 || line.words[1].empty()) {
        reason = "Invalid number of parameters";
        return false;
    }
    for (std::size_t i = 3; i < line.words.size(); ++i) {
        const std::string flag = lowerAscii(line.words[i]);
        if (flag != "/y" && flag != "/i") {
            reason = "Invalid switch - " + line.words[i];
            return false;
        }
    }
    if (!resolvePath(folder, line.words[1], source, reason) ||
        !resolvePath(folder, line.words[2], target, reason)) {
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(fs::status(source, ec))) {
        reason = "File not found - " + source.filename().string();
        return false;
    }
    fs::create_directories(target, ec);
    if (!fs::is_directory(fs::status(target, ec))) {
        reason = "Unable to create directory - " + line.words[2];
        return false;
    }
    // A folder that cannot be listed is no empty folder.
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    if (ec) {
        reason = failureMessage(ec);
        return false;
    }
    std::sort(names.begin(), names.end(), nameBefore);
    return true;
}

// Copies the regular file `from` over `to` as saveFile saves a file: whole beside it first, so
// that a copy that does not fit leaves the old file whole; a file already at `to` keeps its
// permissions. Neither name is followed if it is a link, and a pipe that took the file's place
// since it was listed is not waited on. False, with the failure in `ec`, when it cannot.
static bool copyFile(const fs::path& from, const fs::path& to, std::error_code& ec) {
    std::string content;
    int error = 0;
    const FoundFile found = readRegularFileErrno(from.string(), content, error);
    if (found != FoundFile::regular) {
        ec.assign(found == FoundFile::unreadable ? error : EACCES, std::generic_category());
        return false;
    }
    if (!saveFileErrno(to.string(), content, error)) {
        ec.assign(error, std::generic_category());
        return false;
    }
    ec.clear();
    return true;
}

// xcopy "source" "target" /Y /I: copies the regular files directly inside the source folder
// over those of the same name in the target folder, listing each as the source was named. A
// symbolic link is never followed: it is skipped, and the output says so.
static void copyFolder(const ScriptLine& line, const fs::path& folder, std::ostream& out,
                       std::ostream& err) {
    fs::path source;
    fs::path target;
    std::vector<std::string> names;
    std::string reason;
    if (!readyCopy(line, folder, source, target, names, reason)) {
        err << reason << '\n';
        out << "0 File(s) copied\n";
        return;
    }
    const std::string& named = line.words[1];
    const bool endsinslash = named.back() == '\\' || named.back() == '/';
    int copied = 0;
    for (const std::string& name : names) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(source / name, ec);
        if (fs::is_symlink(status)) {
            out << "Skipped a link, not copied: " << name << '\n';
            continue;
        }
        if (!fs::is_regular_file(status)) {
            continue;
        }
        // A link at the copy's name is replaced, not written through, so it is no copy of itself.
        const fs::file_status copystatus = fs::symlink_status(target / name, ec);
        if (fs::is_regular_file(copystatus) && fs::equivalent(source / name, target / name, ec)) {
            err << "File cannot be copied onto itself\n";
            break;
        }
        out << named << (endsinslash ? "" : "\\") << name << '\n';
        if (!copyFile(source / name, target / name, ec)) {
            err << failureMessage(ec) << '\n';
            break;
        }
        ++copied;
    }
    out << copied << " File(s) copied\n";
}

// Carries out one line of the script.
static void playLine(const std::string& raw, fs::path& folder, std::istream& in, std::ostream& out,
                     std::ostream& err) {
    const std::string text = readPercents(raw);
    // An '@' before a command only keeps cmd.exe from echoing it, and the player echoes none.
    const std::size_t start = text.find_first_not_of(" \t@");
    if (start == std::string::npos) {
        return;
    }
    const ScriptLine line = readLine(text.substr(start));
    if (line.operators) {
        err << kSyntaxError << '\n';
        return;
    }
    if (line.words.empty()) {
        return;
    }
    const std::string command = lowerAscii(line.words[0]);
    const std::size_t wordend = std::min(line.shown.find_first_of(" \t"), line.shown.size());
    const std::string echoed = line.shown.substr(std::min(wordend + 1, line.shown.size()));
    if (command == "echo") {
        if (lowerAscii(echoed) != "off") {
            out << echoed << '\n';
        }
    } else if (command == "mkdir") {
        makeFolder(line, folder, err);
    } else if (command == "cd") {
        enterFolder(line, folder, err);
    } else if (command == "xcopy") {
        copyFolder(line, folder, out, err);
    } else if (command == "pause") {
        pauseForKey(in, out);
    } else {
        tellUnknown(line.shown.substr(0, wordend), err);
    }
}

void playScriptText(const std::string& script, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    std::error_code ec;
    fs::path folder = fs::current_path(ec);
    std::istringstream lines(script);
    std::string raw;
    while (std::getline(lines, raw)) {
        playLine(raw, folder, in, out, err);
    }
}

void playScript(const std::string& file, std::istream& in, std::ostream& out, std::ostream& err) {
    std::ifstream script(file, std::ios::binary);
    if (!script) {
        tellUnknown(file, err);
        return;
    }
    std::ostringstream text;
    text << script.rdbuf();
    playScriptText(text.str(), in, out, err);
}
