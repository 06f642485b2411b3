// The platform operations on POSIX systems, where no Windows command
// interpreter exists: the program plays its own script in-process
// (platform/script_player.h) and never starts another process.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/codepages.h"
#include "platform/platform.h"
#include "platform/script_player.h"

// Puts the system's words for `error` into `reason`; false, for a failing
// call to return.
static bool failWith(std::string& reason, int error) {
    reason = systemWords(error);
    return false;
}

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

// The terminal's modes from before the pause, which a signal that ends the
// program during the pause puts back.
static termios modesbeforepause;

// The signals that end the program at the pause: sent by another process
// (kill), or by the terminal as it hangs up.
static const int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Puts the terminal back as it was and lets `signal` end the program as it
// would have. Only calls that are safe in a signal handler.
static void restoreTerminalAndEnd(int signal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &modesbeforepause);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Waits for one key straight from the terminal, without echo or line
// editing, and leaves the terminal as it found it, also when a signal ends
// the program meanwhile. The interrupt key (Ctrl-C) still interrupts, once
// the terminal is back as it was.
static void waitForOneKey() {
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        return;
    }
    modesbeforepause = saved;
    struct sigaction restore = {};
    restore.sa_handler = restoreTerminalAndEnd;
    sigemptyset(&restore.sa_mask);
    struct sigaction before[std::size(kEndingSignals)];
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], &restore, &before[i]);
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    unsigned char key = 0;
    const ssize_t got = read(STDIN_FILENO, &key, 1);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], &before[i], nullptr);
    }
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

bool consoleIsOwn(const std::istream&) {
    return false;
}

void pauseBeforeExit(std::istream&, std::ostream&) {
    // A terminal outlives the program: its last lines stay without a key.
}

// The text of the script this run holds, as it saved it; empty when it holds none.
static std::string heldscript;

void runCommand(const std::string&, std::istream& in, std::ostream& out, std::ostream& err) {
    out.flush();
    // The command line is only ever the held script's name. In a working
    // folder that others may write, another program could put its own file
    // there in the meantime: the text played is the one this run wrote.
    playScriptText(heldscript, in, out, err);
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

std::string workingFolder() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? std::string(".") : folder.string();
}

bool folderPathUsable(const std::string& typed, std::string& reason) {
    // Two separators lead a network path on Windows; here they would only
    // name the root of the file system.
    const bool network = typed.size() >= 2 && (typed[0] == '\\' || typed[0] == '/') &&
                         (typed[1] == '\\' || typed[1] == '/');
    if (network) {
        reason = "a network path (\\\\server\\share) names no folder on this system";
        return false;
    }
    return true;
}

bool staysInFolder(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    // Only '/' parts names here; a backslash is a letter of one.
    for (std::size_t start = 0;;) {
        const std::size_t slash = name.find('/', start);
        if (name.compare(start, slash - start, "..") == 0) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

bool folderExists(const std::string& typed) {
    std::error_code ec;
    return std::filesystem::is_directory(nativePath(typed), ec);
}

bool folderItself(const std::string& typed) {
    struct stat entry;
    return lstat(nativePath(typed).c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

std::string folderOwnName(const std::string& typed) {
    // A folder here has one name.
    const std::size_t cut = typed.find_last_of("\\/");
    return cut == std::string::npos ? typed : typed.substr(cut + 1);
}

bool regularFileThere(const std::string& path) {
    struct stat entry;
    return lstat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

bool makeFolder(const std::string& typed, std::string& reason) {
    std::error_code ec;
    std::filesystem::create_directories(nativePath(typed), ec);
    if (ec) {
        return failWith(reason, ec.value());
    }
    return true;
}

const std::size_t kLongestName = NAME_MAX;
const std::size_t kLongestPath = PATH_MAX - 1;
const char kPathLengthUnit[] = "bytes";

std::size_t pathLength(const std::string& path) {
    return path.size();
}

bool folderIsUsers(const std::string& typed, std::string& reason) {
    const std::string path = nativePath(typed);
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) {
        // Nothing there yet (or nothing that can be looked at): the script
        // makes the folder, or says why it cannot.
        return true;
    }
    const uid_t user = geteuid();
    if (!S_ISLNK(entry.st_mode)) {
        if (entry.st_uid != user) {
            reason = "belongs to another user";
            return false;
        }
        return true;
    }
    if (entry.st_uid != user) {
        reason = "is a link that another user made";
        return false;
    }
    struct stat target;
    if (stat(path.c_str(), &target) == 0 && target.st_uid != user) {
        reason = "is a link to a folder of another user's";
        return false;
    }
    return true;
}

// What a failure `error` to look at a path says of it, with the system's
// reason: nothing has the name, or it could not be looked at.
static FoundFile lookupFailure(int error, std::string& reason) {
    reason = systemWords(error);
    return error == ENOENT || error == ENOTDIR ? FoundFile::missing : FoundFile::unreadable;
}

FoundFile readRegularFile(const std::string& path, std::string& content, std::string& reason) {
    int error = 0;
    const FoundFile found = readRegularFileErrno(path, content, error);
    if (found == FoundFile::unreadable || found == FoundFile::missing) {
        reason = systemWords(error);
    }
    return found;
}

FoundFile readRegularFileErrno(const std::string& path, std::string& content, int& error) {
    content.clear();
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) {
        error = errno;
        return error == ENOENT || error == ENOTDIR ? FoundFile::missing : FoundFile::unreadable;
    }
    if (!S_ISREG(entry.st_mode)) {
        return FoundFile::other;
    }
    // Should a pipe or a link have taken the file's place since it was looked
    // at, the open neither waits for a writer nor follows the link.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return error == ELOOP ? FoundFile::other : FoundFile::unreadable;
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return FoundFile::other;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = errno;
            close(fd);
            return FoundFile::unreadable;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return FoundFile::regular;
}

FoundFile openRegularFile(const std::string& path, std::ifstream& file, std::string& reason) {
    struct stat target;
    if (stat(path.c_str(), &target) != 0) {
        return lookupFailure(errno, reason);
    }
    if (!S_ISREG(target.st_mode)) {
        return FoundFile::other;
    }
    // The stream gives no reason of its own: the file is opened as the
    // stream would open it, to learn why it cannot be.
    file.open(path, std::ios_base::in | std::ios_base::binary);
    if (!file.is_open()) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const int error = fd < 0 ? errno : EIO;
        if (fd >= 0) {
            close(fd);
        }
        return lookupFailure(error, reason);
    }
    return FoundFile::regular;
}

bool removeFile(const std::string& path, std::string& reason) {
    return unlink(path.c_str()) == 0 || failWith(reason, errno);
}

// What the listing's `entry` in `listing` is. Some file systems do not say
// the kind in the listing: the entry itself is looked at then.
static EntryKind entryKind(DIR* listing, const dirent& entry) {
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat found;
        if (fstatat(dirfd(listing), entry.d_name, &found, AT_SYMLINK_NOFOLLOW) != 0) {
            return EntryKind::other;
        }
        type = S_ISREG(found.st_mode) ? DT_REG : S_ISDIR(found.st_mode) ? DT_DIR : DT_UNKNOWN;
    }
    return type == DT_REG   ? EntryKind::regular
           : type == DT_DIR ? EntryKind::folder
                            : EntryKind::other;
}

bool forEachEntry(const std::string& folder,
                  const std::function<void(const std::string&, EntryKind)>& visit,
                  std::string& reason) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return failWith(reason, errno);
    }
    for (errno = 0; const dirent* entry = readdir(listing); errno = 0) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            visit(name, entryKind(listing, *entry));
        }
    }
    const int failure = errno;
    closedir(listing);
    return failure == 0 || failWith(reason, failure);
}

// Copies the regular file `from` to the new file `to`, with its mode. The
// errno value of the failure; 0 when it is copied. A copy cut short is removed.
static int copyRegularFile(const std::string& from, const std::string& to) {
    const int source = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        return errno;
    }
    struct stat found {};
    // Only a regular file is copied: what else has the name stays where it is.
    const int looked = fstat(source, &found) != 0 ? errno : (S_ISREG(found.st_mode) ? 0 : EINVAL);
    if (looked != 0) {
        close(source);
        return looked;
    }
    const int copy =
        open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, found.st_mode & 07777);
    if (copy < 0) {
        const int error = errno;
        close(source);
        return error;
    }
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t wrote = write(copy, buffer + done, static_cast<std::size_t>(got - done));
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            error = wrote < 0 ? errno : (wrote == 0 ? ENOSPC : 0);
            done += wrote > 0 ? wrote : 0;
        }
        if (error != 0) {
            break;
        }
    }
    close(source);
    if (close(copy) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(to.c_str());
    }
    return error;
}

bool shareFile(const std::string& from, const std::string& to, std::string& reason) {
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
        return true;
    }
    // A file system without second names (FAT, as on USB sticks) gets a copy.
    const int error = errno;
    if (error != EPERM && error != EMLINK && error != EOPNOTSUPP && error != EXDEV &&
        error != ENOSYS) {
        return failWith(reason, error);
    }
    const int copied = copyRegularFile(from, to);
    return copied == 0 || failWith(reason, copied);
}

bool exchangeFolders(const std::string& stage, const std::string& folder, const std::string& inner,
                     std::string& reason) {
    if (renameat2(AT_FDCWD, stage.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        return true;
    }
    // A file system that cannot exchange two names takes two steps.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return failWith(reason, errno);
    }
    if (rename(folder.c_str(), inner.c_str()) != 0) {
        return failWith(reason, errno);
    }
    if (rename(stage.c_str(), folder.c_str()) != 0) {
        const int error = errno;
        rename(inner.c_str(), folder.c_str());
        return failWith(reason, error);
    }
    return true;
}

bool removeFolder(const std::string& path, std::string& reason) {
    return rmdir(path.c_str()) == 0 || failWith(reason, errno);
}

bool moveFile(const std::string& from, const std::string& to, std::string& reason) {
    return rename(from.c_str(), to.c_str()) == 0 || failWith(reason, errno);
}

// Writes all of `content` to `fd` and closes it. The failure's errno value
// when a write or the close failed; 0 when all is written.
static int writeAndClose(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : ENOSPC;
            close(fd);
            return error;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Closing can fail too, as it does on some file systems when the disk is full.
    return close(fd) == 0 ? 0 : errno;
}

// The process's umask, read once: it takes bits from the mode a file is made with.
static mode_t processUmask() {
    static const mode_t mask = [] {
        const mode_t found = umask(0);
        umask(found);
        return found;
    }();
    return mask;
}

// Makes `path` anew and writes `content` into it, with the permission bits
// `mode` when it is not -1 (the umask's otherwise); O_EXCL neither follows a
// link nor opens a file that is there. A failed write removes what it made.
// The failure's errno value (EEXIST when something already has the name,
// which callers answer without a message); 0 when the file is written.
static int writeNew(const std::string& path, const std::string& content, mode_t mode) {
    const bool keep = mode != static_cast<mode_t>(-1);
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keep ? mode & 0777 : 0666);
    if (fd < 0) {
        return errno;
    }
    // Speed: the mode is set apart only where the umask took bits from it.
    const bool unmasked = !keep || ((mode & 07000) == 0 && (mode & processUmask()) == 0);
    int error = !unmasked && fchmod(fd, mode) != 0 ? errno : 0;
    if (error != 0) {
        close(fd);
    } else {
        error = writeAndClose(fd, content);
    }
    if (error != 0) {
        unlink(path.c_str());
    }
    return error;
}

bool saveFile(const std::string& path, const std::string& content, bool, std::string& reason) {
    int error = 0;
    return saveFileErrno(path, content, error) || failWith(reason, error);
}

bool saveFileErrno(const std::string& path, const std::string& content, int& error) {
    error = writeNew(path, content, static_cast<mode_t>(-1));
    if (error != EEXIST) {
        return error == 0;
    }
    // Something has the name: the new content is made whole beside it first
    // (in place of what an interrupted run may have left there). It keeps the
    // mode of the file it replaces (a page made read-only stays so); a link
    // or anything else gets the umask's.
    struct stat old;
    const mode_t mode = lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? old.st_mode & 07777
                            : static_cast<mode_t>(-1);
    const std::string fresh = path + kBesideEnding;
    error = writeNew(fresh, content, mode);
    if (error == EEXIST) {
        error = unlink(fresh.c_str()) != 0 ? errno : writeNew(fresh, content, mode);
    }
    if (error != 0) {
        return false;
    }
    if (rename(fresh.c_str(), path.c_str()) != 0) {
        error = errno;
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

bool saveFileFor(const std::string& path, const std::string& place, const std::string& content,
                 bool, std::string& reason) {
    struct stat old;
    const bool there = lstat(place.c_str(), &old) == 0;
    if (there && S_ISDIR(old.st_mode)) {
        return failWith(reason, EISDIR);
    }
    const mode_t mode =
        there && S_ISREG(old.st_mode) ? old.st_mode & 07777 : static_cast<mode_t>(-1);
    int error = writeNew(path, content, mode);
    if (error == EEXIST) {
        error = unlink(path.c_str()) != 0 ? errno : writeNew(path, content, mode);
    }
    return error == 0 || failWith(reason, error);
}

bool copyMode(const std::string& from, const std::string& to, std::string& reason) {
    struct stat old;
    if (lstat(from.c_str(), &old) != 0 || !(S_ISREG(old.st_mode) || S_ISDIR(old.st_mode))) {
        return true;
    }
    return chmod(to.c_str(), old.st_mode & 07777) == 0 || failWith(reason, errno);
}

bool takeBesideName(const std::string& path, std::string& reason) {
    const std::string fresh = path + kBesideEnding;
    return rename(fresh.c_str(), path.c_str()) == 0 || errno == ENOENT || failWith(reason, errno);
}

std::FILE* createFile(const std::string& path, bool, std::string& reason) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        failWith(reason, errno);
        return nullptr;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "w");
    if (file == nullptr) {
        failWith(reason, errno);
        if (fd >= 0) {
            close(fd);
            unlink(path.c_str());
        }
    }
    return file;
}

bool replaceFile(const std::string& from, const std::string& to, std::string& reason) {
    // The file keeps the mode of the one it replaces, as saveFile's do.
    struct stat old;
    if (lstat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        chmod(from.c_str(), old.st_mode & 07777) != 0) {
        return failWith(reason, errno);
    }
    return rename(from.c_str(), to.c_str()) == 0 || failWith(reason, errno);
}

// The working folder, opened and locked while this run holds its script; -1
// when it holds none.
static int scriptlock = -1;

bool lockScript(const std::function<void()>& onwait, std::string& reason) {
    // Every run locks the folder before it touches the script: the lock stays
    // on one thing while the script itself is replaced. The lock needs the
    // folder open for reading, which a folder that others may only write and
    // enter (mode 0333) refuses.
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return failWith(reason, errno);
    }
    if (flock(folder, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            onwait();
        }
        while (flock(folder, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                close(folder);
                return failWith(reason, error);
            }
        }
    }
    scriptlock = folder;
    return true;
}

bool saveScript(const std::string& content, const std::function<void()>&, std::string& reason) {
    if (!saveFile(kScriptName, content, true, reason)) {
        releaseScript();
        return false;
    }
    heldscript = content;
    return true;
}

void releaseScript() {
    if (scriptlock >= 0) {
        close(scriptlock);
        scriptlock = -1;
        heldscript.clear();
    }
}

// The file this run holds (holdFile), open and locked, and its path; -1 when none.
static int heldfile = -1;
static std::string heldpath;

// True when `fd` is the file that has the name `path`, not one that another
// run removed as it let it go.
static bool stillNamed(int fd, const std::string& path) {
    struct stat open;
    struct stat named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

FileHold holdFile(const std::string& path, const std::function<void()>& onwait, int seconds,
                  std::string& reason) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool told = false;
    for (;;) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            failWith(reason, errno);
            return FileHold::failed;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (stillNamed(fd, path)) {
                heldfile = fd;
                heldpath = path;
                return FileHold::held;
            }
            close(fd);
            continue;
        }
        const int error = errno;
        close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            failWith(reason, error);
            return FileHold::failed;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return FileHold::busy;
        }
        if (!told) {
            onwait();
            told = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void releaseFile() {
    if (heldfile >= 0) {
        // Removed while still held: a run waiting for it then finds it gone
        // and makes it anew.
        unlink(heldpath.c_str());
        close(heldfile);
        heldfile = -1;
        heldpath.clear();
    }
}

bool scriptCanHold(const std::string&) {
    // The interpreter built into the program reads the script's bytes as they are.
    return true;
}

std::string textForScript(const std::string& text) {
    return text;
}

bool standardOutputOpen() {
    // A closed descriptor would be the next file's: a page opened as 1
    // would receive the dialogue. Each gets the null device in its place.
    bool outputopen = true;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0) {
            continue;
        }
        outputopen = outputopen && fd != 1;
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
    return outputopen;
}

void putText(std::ostream& out, const std::string& text) {
    // A terminal here shows UTF-8.
    out << text;
}

bool readsFromConsole(const std::istream& in) {
    return readsFromTerminal(in);
}

bool inputRereadable(const std::istream& in) {
    struct stat file;
    return in.rdbuf() != std::cin.rdbuf() ||
           (fstat(STDIN_FILENO, &file) == 0 && S_ISREG(file.st_mode));
}

bool readConsoleLine(std::istream& in, std::string& line) {
    // The terminal sends its own character set, UTF-8 almost everywhere.
    return static_cast<bool>(std::getline(in, line));
}

// The ANSI code page Windows gives each language that does not write in
// Windows-1252, by its primary subtag.
static const struct {
    const char* language;
    int codepage;
} kLanguageCodePages[] = {
    {"ru", 1251}, {"uk", 1251}, {"bg", 1251}, {"be", 1251}, {"mk", 1251}, {"sr", 1251},
    {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250}, {"sl", 1250}, {"hr", 1250},
    {"ro", 1250}, {"bs", 1250}, {"tr", 1254}, {"az", 1254}, {"el", 1253}, {"he", 1255},
    {"ar", 1256}, {"fa", 1256}, {"ur", 1256},
};

int ansiCodePage() {
    const std::vector<std::string> languages = userLanguages();
    std::string primary = languages.empty() ? "" : languages[0].substr(0, languages[0].find('-'));
    std::transform(primary.begin(), primary.end(), primary.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (const auto& entry : kLanguageCodePages) {
        if (primary == entry.language) {
            return entry.codepage;
        }
    }
    return 1252;
}

char listSeparator() {
    return ',';
}

std::string ansiTextAsUtf8(const std::string& bytes) {
    const int number = ansiCodePage();
    const CodePageHalf* page = &kCodePages[0];
    for (const CodePageHalf& each : kCodePages) {
        page = each.number == number ? &each : page;
    }
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            const char16_t unit = page->high[byte - 0x80];
            if (unit < 0x800) {
                text += static_cast<char>(0xC0 | (unit >> 6));
            } else {
                text += static_cast<char>(0xE0 | (unit >> 12));
                text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            }
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return text;
}

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// The language of the locale `locale` ("de_DE.UTF-8@euro") as a BCP 47 code
// ("de-DE"); empty for C, POSIX and what names no language.
static std::string localeLanguage(const std::string& locale) {
    std::string code = locale.substr(0, locale.find_first_of(".@"));
    if (code == "C" || code == "POSIX" || code.size() < 2 || code[0] < 'a' || code[0] > 'z') {
        return "";
    }
    std::replace(code.begin(), code.end(), '_', '-');
    return code;
}

std::vector<std::string> userLanguages() {
    std::vector<std::string> languages;
    const char* list = std::getenv("LANGUAGE");
    std::string rest = list == nullptr ? "" : list;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string code = localeLanguage(rest.substr(0, colon));
        if (!code.empty()) {
            languages.push_back(code);
        }
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = std::getenv(variable);
        if (locale != nullptr && *locale != '\0') {
            const std::string code = localeLanguage(locale);
            if (!code.empty()) {
                languages.push_back(code);
            }
            break;
        }
    }
    return languages;
}
