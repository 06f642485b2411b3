// The in-process command interpreter used on POSIX in place of cmd.exe. It reads lines the way
// cmd.exe reads a batch file (percent signs first, then quotes and carets, then the & operator)
// and knows only echo, md/mkdir, cd/chdir, xcopy, pause, cls, rem and running another batch file.
// Everything else is reported as an unknown command; nothing ever starts a process.
#include "interpreter_posix.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform.h"

namespace fs = std::filesystem;

namespace {

// One character of a command line after quotes and carets have been read.
struct Glyph {
    char c;
    bool bare;  // outside quotes and not escaped by a caret, so it may act as an operator
};

using Glyphs = std::vector<Glyph>;

// One command of a line, with how it is joined to the command before it.
struct Command {
    Glyphs glyphs;
    bool onlyAfterSuccess;  // joined by "&&"
};

// One argument of a command, quote marks removed.
struct Argument {
    std::string text;
    bool isSwitch;  // begins with an unquoted '/'
};

// What the interpreter carries from one line to the next.
struct Session {
    fs::path cwd;
    bool echoOn;
    int depth;        // batch files running, each started by a line of the one before
    int started;      // batch files started since the command line was given
    bool leaveBatch;  // the running batch file named another one, so it ends after this line
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// The handler of one built-in command, given what follows the command's name.
using Handler = bool (*)(Session&, const Glyphs&);

// A built-in command: its name, the characters that may follow the name with no blank between
// (as in "echo." or "cd.."), and its handler.
struct Builtin {
    const char* name;
    const char* joiners;
    Handler run;
};

// Batch files naming one another (or themselves) stop at this depth.
const int kMaxBatchDepth = 8;

// And at this many in all: a line that names batch files several times over
// would otherwise start that many to the power of the depth.
const int kMaxBatchRuns = 64;

const char* const kSyntaxError = "The syntax of the command is incorrect.";
const char* const kPathNotFound = "The system cannot find the path specified.";
const char* const kAccessDenied = "Access is denied.";
const char* const kBadName = "The filename, directory name, or volume label syntax is incorrect.";
const char* const kNothingCopied = "0 File(s) copied";

}  // namespace

// True for the blanks that separate words on a command line.
static bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Copy of `text` with ASCII letters in lower case; other bytes unchanged.
static std::string lowerAscii(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Copy of `text` without blanks at either end.
static std::string trimBlanks(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isBlank(text[first])) {
        ++first;
    }
    while (last > first && isBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// Carries out the percent signs of a batch line: "%%" is one '%', "%0" is the batch file's name
// as it was invoked, "%1".."%9" and "%*" are empty (no arguments are ever passed), and a
// "%NAME%" reference is removed. Nothing is read from the environment: the scripts this program
// writes never refer to variables, and cmd.exe removes a reference to an undefined variable in a
// batch file, so every name is treated as undefined and the output never depends on the host.
// A '%' with no closing '%' is dropped on its own, as cmd.exe does.
static std::string expandPercents(const std::string& line, const std::string& batchName) {
    std::string expanded;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '%') {
            expanded += line[i++];
            continue;
        }
        char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (next == '%') {
            expanded += '%';
            i += 2;
        } else if (next == '0') {
            expanded += batchName;
            i += 2;
        } else if ((next >= '1' && next <= '9') || next == '*') {
            i += 2;
        } else {
            size_t close = line.find('%', i + 1);
            i = close == std::string::npos ? i + 1 : close + 1;
        }
    }
    return expanded;
}

// Reads quotes and carets: text inside "..." is literal, a caret outside quotes makes the next
// character literal and disappears, and a caret ending the line is dropped. Quote marks stay in
// the result (echo shows them); the ones that open or close quoted text are marked bare.
static Glyphs readGlyphs(const std::string& line) {
    Glyphs glyphs;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            glyphs.push_back({c, c == '"'});
            quoted = c != '"';
        } else if (c == '^') {
            if (i + 1 < line.size()) {
                glyphs.push_back({line[++i], false});
            }
        } else {
            glyphs.push_back({c, true});
            quoted = c == '"';
        }
    }
    return glyphs;
}

// The glyphs of `glyphs` from `from` up to (not including) `to`.
static Glyphs slice(const Glyphs& glyphs, size_t from, size_t to) {
    to = std::min(to, glyphs.size());
    from = std::min(from, to);
    return Glyphs(glyphs.begin() + static_cast<std::ptrdiff_t>(from),
                  glyphs.begin() + static_cast<std::ptrdiff_t>(to));
}

// The characters of `glyphs` from `from` to `to`, quote marks included.
static std::string glyphText(const Glyphs& glyphs, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < glyphs.size(); ++i) {
        text += glyphs[i].c;
    }
    return text;
}

// The characters of `glyphs` without the quote marks that open or close quoted text.
static std::string unquotedText(const Glyphs& glyphs) {
    std::string text;
    for (const Glyph& g : glyphs) {
        if (!(g.bare && g.c == '"')) {
            text += g.c;
        }
    }
    return text;
}

// True when `g` is an unquoted, unescaped `c`.
static bool isBare(const Glyph& g, char c) {
    return g.bare && g.c == c;
}

// True when `g` is an unquoted operator character (& | < >).
static bool isOperator(const Glyph& g) {
    return g.bare && (g.c == '&' || g.c == '|' || g.c == '<' || g.c == '>');
}

// Index of the first glyph from `i` on that is not an unquoted blank.
static size_t skipBlanks(const Glyphs& glyphs, size_t i) {
    while (i < glyphs.size() && glyphs[i].bare && isBlank(glyphs[i].c)) {
        ++i;
    }
    return i;
}

// Index just past the word starting at `i`: it ends at an unquoted blank or operator.
static size_t wordEnd(const Glyphs& glyphs, size_t i) {
    while (i < glyphs.size() && !isOperator(glyphs[i]) &&
           !(glyphs[i].bare && isBlank(glyphs[i].c))) {
        ++i;
    }
    return i;
}

// Index of the command word in `glyphs`, after blanks and the '@' that silences a command.
static size_t commandStart(const Glyphs& glyphs) {
    size_t i = skipBlanks(glyphs, 0);
    while (i < glyphs.size() && isBare(glyphs[i], '@')) {
        i = skipBlanks(glyphs, i + 1);
    }
    return i;
}

// True when the command starting at `from` is "rem", which takes the rest of the line as it is.
static bool isRemark(const Glyphs& glyphs, size_t from) {
    Glyphs rest = slice(glyphs, from, glyphs.size());
    size_t start = commandStart(rest);
    return lowerAscii(glyphText(rest, start, wordEnd(rest, start))) == "rem";
}

// Splits a line at unquoted "&" and "&&" into `commands`. Pipes and redirection are not carried
// out, so an unquoted '|', '<' or '>' makes the whole line refused (returns false).
static bool splitCommands(const Glyphs& glyphs, std::vector<Command>& commands) {
    size_t start = 0;
    bool onlyAfterSuccess = false;
    while (start <= glyphs.size()) {
        if (isRemark(glyphs, start)) {
            commands.push_back({slice(glyphs, start, glyphs.size()), onlyAfterSuccess});
            return true;
        }
        size_t end = start;
        while (end < glyphs.size() && !isOperator(glyphs[end])) {
            ++end;
        }
        if (end < glyphs.size() && !isBare(glyphs[end], '&')) {
            return false;
        }
        commands.push_back({slice(glyphs, start, end), onlyAfterSuccess});
        if (end == glyphs.size()) {
            return true;
        }
        onlyAfterSuccess = end + 1 < glyphs.size() && isBare(glyphs[end + 1], '&');
        start = end + (onlyAfterSuccess ? 2 : 1);
    }
    return true;
}

// Splits `glyphs` at unquoted blanks into arguments; "" gives an empty argument.
static std::vector<Argument> splitArguments(const Glyphs& glyphs) {
    std::vector<Argument> arguments;
    bool inArgument = false;
    for (const Glyph& g : glyphs) {
        if (g.bare && isBlank(g.c)) {
            inArgument = false;
            continue;
        }
        if (!inArgument) {
            arguments.push_back({"", isBare(g, '/')});
            inArgument = true;
        }
        if (!isBare(g, '"')) {
            arguments.back().text += g.c;
        }
    }
    return arguments;
}

// The message cmd.exe gives when a file-system call fails with `ec`.
static const char* failureMessage(const std::error_code& ec) {
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system || ec == std::errc::is_a_directory) {
        return kAccessDenied;
    }
    if (ec == std::errc::filename_too_long) {
        return "The filename or extension is too long.";
    }
    return kPathNotFound;
}

// Resolves a path as typed in a script against the interpreter's folder, through the program's
// native-path rule; false when no file can have that name (it holds a NUL byte).
static bool resolvePath(const Session& session, const std::string& typed, fs::path& resolved) {
    if (typed.find('\0') != std::string::npos) {
        return false;
    }
    fs::path path(nativePath(typed));
    if (path.is_relative()) {
        path = session.cwd / path;
    }
    resolved = path.lexically_normal();
    if (!resolved.has_filename() && resolved.has_relative_path()) {
        resolved = resolved.parent_path();
    }
    return true;
}

// The last component of a path as typed, for messages that name only the file.
static std::string lastComponent(const std::string& typed) {
    size_t end = typed.find_last_not_of("\\/");
    if (end == std::string::npos) {
        return typed;
    }
    size_t slash = typed.find_last_of("\\/", end);
    size_t begin = slash == std::string::npos ? 0 : slash + 1;
    return typed.substr(begin, end + 1 - begin);
}

// Orders file names as a Windows folder lists them: ignoring case, then byte by byte.
static bool nameBefore(const std::string& a, const std::string& b) {
    std::string lowerA = lowerAscii(a);
    std::string lowerB = lowerAscii(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

// Names of the regular files directly inside `folder`, in listing order; `ec`
// says why the folder could not be listed.
static std::vector<std::string> regularFilesIn(const fs::path& folder, std::error_code& ec) {
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end(), nameBefore);
    return names;
}

// echo: shows its text, switches command echo with "on"/"off", or tells whether echo is on.
// The first character after the name (a blank, or one of . : / \ ( and the like) only separates.
static bool runEcho(Session& session, const Glyphs& rest) {
    std::string text = glyphText(rest, 1, rest.size());
    bool blankSeparator = rest.empty() || isBlank(rest[0].c);
    if (blankSeparator && trimBlanks(text).empty()) {
        session.out << (session.echoOn ? "ECHO is on." : "ECHO is off.") << '\n';
        return true;
    }
    std::string word = lowerAscii(trimBlanks(text));
    if (blankSeparator && (word == "on" || word == "off")) {
        session.echoOn = word == "on";
        return true;
    }
    session.out << text << '\n';
    return true;
}

// md / mkdir: makes each argument's folder, with any missing parents.
static bool runMakeFolder(Session& session, const Glyphs& rest) {
    bool anyFolder = false;
    bool allMade = true;
    for (const Argument& argument : splitArguments(rest)) {
        if (argument.text.empty()) {
            continue;
        }
        anyFolder = true;
        fs::path folder;
        if (!resolvePath(session, argument.text, folder)) {
            session.err << kBadName << '\n';
            allMade = false;
            continue;
        }
        std::error_code ec;
        if (fs::exists(fs::symlink_status(folder, ec))) {
            session.err << "A subdirectory or file " << argument.text << " already exists.\n";
            allMade = false;
            continue;
        }
        fs::create_directories(folder, ec);
        if (ec) {
            session.err << failureMessage(ec) << '\n';
            allMade = false;
        }
    }
    if (!anyFolder) {
        session.err << kSyntaxError << '\n';
    }
    return anyFolder && allMade;
}

// cd / chdir: shows the interpreter's folder, or changes it to the rest of the line taken as one
// path (quote marks removed, trailing blanks trimmed); "/d" is accepted and has nothing to do.
static bool runChangeFolder(Session& session, const Glyphs& rest) {
    size_t i = skipBlanks(rest, 0);
    if (i + 1 < rest.size() && isBare(rest[i], '/') &&
        (rest[i + 1].c == 'd' || rest[i + 1].c == 'D') &&
        (i + 2 == rest.size() || (rest[i + 2].bare && isBlank(rest[i + 2].c)))) {
        i = skipBlanks(rest, i + 2);
    }
    std::string typed = trimBlanks(unquotedText(slice(rest, i, rest.size())));
    if (typed.empty()) {
        session.out << session.cwd.string() << '\n';
        return true;
    }
    fs::path folder;
    if (!resolvePath(session, typed, folder)) {
        session.err << kBadName << '\n';
        return false;
    }
    std::error_code ec;
    fs::file_status status = fs::status(folder, ec);
    if (fs::is_directory(status)) {
        session.cwd = folder;
        return true;
    }
    session.err << (fs::exists(status) ? "The directory name is invalid." : kPathNotFound) << '\n';
    return false;
}

// Reads one xcopy switch argument such as "/Y" or "/y/q". Real xcopy asks before replacing a
// file unless given /Y; this one never reads the console for an answer, so it always replaces
// (which every script of the program asks for anyway) and /Y, /-Y and /I change nothing. /Q hides
// the file names. False, with the unknown switch in `unknown`, for any other switch.
static bool readXcopySwitches(const std::string& text, bool& quiet, std::string& unknown) {
    size_t start = 0;
    while (start < text.size()) {
        size_t next = text.find('/', start + 1);
        std::string name = text.substr(
            start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
        std::string lower = lowerAscii(name);
        if (lower == "q") {
            quiet = true;
        } else if (lower != "y" && lower != "-y" && lower != "i") {
            unknown = "/" + name;
            return false;
        }
        start = next == std::string::npos ? text.size() : next;
    }
    return true;
}

// Makes sure `folder` is a folder, creating it and its parents when missing.
static bool ensureFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(fs::status(folder, ec))) {
        fs::create_directories(folder, ec);
    }
    return fs::is_directory(fs::status(folder, ec));
}

// True when `target` already is the file `from` (copying would empty it).
static bool isSameFile(const fs::path& from, const fs::path& target) {
    std::error_code ec;
    return fs::exists(fs::status(target, ec)) && fs::equivalent(from, target, ec);
}

// Copies one file over whatever is at `target`; false, after telling why, when it cannot.
static bool copyOneFile(Session& session, const fs::path& from, const fs::path& target) {
    std::error_code ec;
    fs::copy_file(from, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        session.err << failureMessage(ec) << '\n';
        return false;
    }
    return true;
}

// xcopy SOURCE [DEST] [switches]: copies the regular files directly inside the SOURCE folder (or
// the one file SOURCE names) into the DEST folder (default: the interpreter's folder), creating it
// when missing, and lists each copied file as SOURCE\NAME the way it was typed.
static bool runXcopy(Session& session, const Glyphs& rest) {
    bool quiet = false;
    std::vector<std::string> parameters;
    for (const Argument& argument : splitArguments(rest)) {
        std::string unknown;
        if (argument.isSwitch && !readXcopySwitches(argument.text, quiet, unknown)) {
            session.err << "Invalid switch - " << unknown << '\n';
            session.out << kNothingCopied << '\n';
            return false;
        }
        if (!argument.isSwitch) {
            parameters.push_back(argument.text);
        }
    }
    if (parameters.empty() || parameters.size() > 2 || parameters[0].empty()) {
        session.err << "Invalid number of parameters\n";
        session.out << kNothingCopied << '\n';
        return false;
    }
    const std::string& sourceTyped = parameters[0];
    std::string destTyped = parameters.size() == 2 ? parameters[1] : "";
    fs::path source;
    fs::path dest = session.cwd;
    if (!resolvePath(session, sourceTyped, source) ||
        (!destTyped.empty() && !resolvePath(session, destTyped, dest))) {
        session.err << kBadName << '\n';
        session.out << kNothingCopied << '\n';
        return false;
    }
    std::error_code ec;
    fs::file_status sourceStatus = fs::status(source, ec);
    bool singleFile = fs::is_regular_file(sourceStatus);
    if (!singleFile && !fs::is_directory(sourceStatus)) {
        session.err << "File not found - " << lastComponent(sourceTyped) << '\n';
        session.out << kNothingCopied << '\n';
        return false;
    }
    bool ontoFile = singleFile && fs::is_regular_file(fs::status(dest, ec));
    if (!ontoFile && !ensureFolder(dest)) {
        session.err << "Unable to create directory - " << destTyped << '\n';
        session.out << kNothingCopied << '\n';
        return false;
    }
    std::vector<std::string> names;
    if (singleFile) {
        names.push_back(source.filename().string());
    } else {
        // A folder that cannot be listed is no empty folder: nothing copied is
        // told with the reason.
        names = regularFilesIn(source, ec);
        if (ec) {
            session.err << failureMessage(ec) << '\n';
            session.out << kNothingCopied << '\n';
            return false;
        }
    }
    bool endsInSlash = sourceTyped.back() == '\\' || sourceTyped.back() == '/';
    size_t copied = 0;
    for (const std::string& name : names) {
        fs::path from = singleFile ? source : source / name;
        fs::path target = ontoFile ? dest : dest / name;
        if (isSameFile(from, target)) {
            session.err << "File cannot be copied onto itself\n";
            break;
        }
        if (!quiet) {
            session.out << (singleFile ? sourceTyped
                                       : sourceTyped + (endsInSlash ? "" : "\\") + name)
                        << '\n';
        }
        if (!copyOneFile(session, from, target)) {
            break;
        }
        ++copied;
    }
    session.out << copied << " File(s) copied\n";
    return copied == names.size();
}

// pause: waits for a key the way the console does.
static bool runPause(Session& session, const Glyphs&) {
    pauseForKey(session.in, session.out);
    return true;
}

// cls: clears the console.
static bool runClearScreen(Session& session, const Glyphs&) {
    clearScreen(session.out);
    return true;
}

// rem: a remark; does nothing.
static bool runRemark(Session&, const Glyphs&) {
    return true;
}

// The built-in commands, by name.
const Builtin kBuiltins[] = {
    {"echo", ".:/\\([]+,;=", runEcho},
    {"md", ".\\", runMakeFolder},
    {"mkdir", ".\\", runMakeFolder},
    {"cd", ".\\/", runChangeFolder},
    {"chdir", ".\\/", runChangeFolder},
    {"xcopy", "/", runXcopy},
    {"pause", "", runPause},
    {"cls", "", runClearScreen},
    {"rem", "", runRemark},
};

// Finds the batch file a command names: it must end in .bat or .cmd, which may be left off.
static bool findBatchFile(const Session& session, const std::string& name, fs::path& file) {
    fs::path path;
    if (name.empty() || !resolvePath(session, name, path)) {
        return false;
    }
    std::string extension = lowerAscii(path.extension().string());
    std::vector<fs::path> candidates;
    if (extension == ".bat" || extension == ".cmd") {
        candidates.push_back(path);
    } else {
        for (const char* added : {".bat", ".cmd", ".BAT", ".CMD"}) {
            candidates.push_back(path.string() + added);
        }
    }
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(fs::status(candidate, ec))) {
            file = candidate;
            return true;
        }
    }
    return false;
}

// Runs a batch file; declared here because a line of one batch file may name another.
static bool runBatchFile(Session& session, const fs::path& file, const std::string& invokedAs);

// Carries out one command: a built-in, or a batch file, or reports that it is unknown.
static bool runOneCommand(Session& session, const Glyphs& glyphs) {
    size_t start = commandStart(glyphs);
    if (start == glyphs.size()) {
        return true;
    }
    size_t end = wordEnd(glyphs, start);
    std::string word = glyphText(glyphs, start, end);
    std::string lower = lowerAscii(word);
    for (const Builtin& builtin : kBuiltins) {
        std::string name = builtin.name;
        bool exact = lower == name;
        bool joined = !exact && lower.size() > name.size() &&
                      lower.compare(0, name.size(), name) == 0 &&
                      glyphs[start + name.size()].bare &&
                      std::string(builtin.joiners).find(lower[name.size()]) != std::string::npos;
        if (exact || joined) {
            size_t restStart = exact ? end : start + name.size();
            return builtin.run(session, slice(glyphs, restStart, glyphs.size()));
        }
    }
    std::string name = unquotedText(slice(glyphs, start, end));
    fs::path file;
    if (findBatchFile(session, name, file)) {
        // As in cmd.exe, a batch file naming another one without "call" does not continue once
        // the other ends; the rest of the current line still runs.
        bool fromBatch = session.depth > 0;
        bool ran = runBatchFile(session, file, name);
        session.leaveBatch = fromBatch;
        return ran;
    }
    session.err << "'" << word << "' is not recognized as an internal or external command,\n"
                << "operable program or batch file.\n";
    return false;
}

// Carries out a line's commands in order; "&&" skips a command when the one before failed.
static void runLine(Session& session, const std::string& line) {
    std::vector<Command> commands;
    if (!splitCommands(readGlyphs(line), commands)) {
        session.err << kSyntaxError << '\n';
        return;
    }
    bool lastSucceeded = true;
    for (const Command& command : commands) {
        if (command.onlyAfterSuccess && !lastSucceeded) {
            continue;
        }
        lastSucceeded = runOneCommand(session, command.glyphs);
    }
}

// Carries out one line of a batch file: percent signs, then '@' and command echo, labels
// (":name", never carried out), then the commands.
static void runBatchLine(Session& session, const std::string& raw, const std::string& batchName) {
    std::string line;
    for (char c : raw) {
        if (c != '\r') {
            line += c;
        }
    }
    line = expandPercents(line, batchName);
    size_t start = line.find_first_not_of(" \t");
    bool silenced = false;
    while (start != std::string::npos && line[start] == '@') {
        silenced = true;
        start = line.find_first_not_of(" \t", start + 1);
    }
    if (start == std::string::npos || line[start] == ':') {
        return;
    }
    line.erase(0, start);
    if (session.echoOn && !silenced) {
        session.out << '\n' << session.cwd.string() << '>' << line << '\n';
    }
    runLine(session, line);
}

// Runs a batch file's lines in order, unless batch files are already nested too deeply.
static bool runBatchFile(Session& session, const fs::path& file, const std::string& invokedAs) {
    if (session.depth >= kMaxBatchDepth) {
        session.err << "Batch files name one another too deeply; " << invokedAs << " is not run.\n";
        return false;
    }
    if (session.started >= kMaxBatchRuns) {
        session.err << "Batch files name one another too often; " << invokedAs << " is not run.\n";
        return false;
    }
    ++session.started;
    std::ifstream script(file, std::ios::binary);
    if (!script) {
        session.err << kAccessDenied << '\n';
        return false;
    }
    ++session.depth;
    session.leaveBatch = false;
    std::string line;
    while (!session.leaveBatch && std::getline(script, line)) {
        runBatchLine(session, line, invokedAs);
    }
    --session.depth;
    session.leaveBatch = false;
    return true;
}

void interpretCommand(const std::string& commandline, std::istream& in, std::ostream& out,
                      std::ostream& err) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    Session session{ec ? fs::path(".") : cwd, true, 0, 0, false, in, out, err};
    // A typed command line ends at its first line break and, unlike a batch line, keeps its
    // percent signs; it is never echoed.
    std::string line = commandline.substr(0, commandline.find_first_of("\r\n"));
    size_t start = line.find_first_not_of(" \t@");
    if (start == std::string::npos || line[start] == ':') {
        return;
    }
    runLine(session, line.substr(start));
}
