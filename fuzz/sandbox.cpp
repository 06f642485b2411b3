#include "sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

// The largest file the process may write: far above any page or theme image
// of a fuzzed run, far below what would fill a disk.
static const rlim_t kLargestFile = 16 << 20;

// Stops the process before any input has run, with the reason.
[[noreturn]] static void refuse(const std::string& reason, int status) {
    std::fprintf(stderr, "fuzz target: %s\n", reason.c_str());
    std::exit(status);
}

// Every right that changes the file system, for the Landlock ABI `abi`.
static std::uint64_t writeRights(long abi) {
    std::uint64_t rights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                           LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                           LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                           LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                           LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    // Moving or linking a file between folders is a right of its own from ABI 2 on.
    if (abi >= 2) {
        rights |= LANDLOCK_ACCESS_FS_REFER;
    }
    return rights;
}

// Grants `rights` below `path` (or on the file `path`) in `ruleset`.
static void allowBelow(int ruleset, const std::string& path, std::uint64_t rights) {
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        refuse("cannot open " + path + ": " + std::strerror(errno), 1);
    }
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = fd;
    if (syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0) {
        refuse("cannot allow writes in " + path + ": " + std::strerror(errno), 1);
    }
    close(fd);
}

// libFuzzer's arguments with their paths made absolute, for the whole run.
static std::vector<std::string> gArguments;
static std::vector<char*> gArgv;

// The flags whose value is a path.
static const char* const kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict="};

// Makes the paths among libFuzzer's arguments absolute, as the process leaves
// the folder it started in before libFuzzer reads them, and sends crash files
// to that folder when no -artifact_prefix names one.
static void anchorArguments(int* argc, char*** argv) {
    const std::string start = fs::current_path().string();
    bool artifactsnamed = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        if (i > 0 && !arg.empty() && arg[0] != '-') {
            arg = fs::absolute(arg).string();
        }
        for (const char* flag : kPathFlags) {
            const std::string value = arg.rfind(flag, 0) == 0 ? arg.substr(std::strlen(flag)) : "";
            if (!value.empty()) {
                arg = flag + fs::absolute(value).string();
                artifactsnamed = artifactsnamed || flag != kPathFlags[2];
            }
        }
        gArguments.push_back(arg);
    }
    if (!artifactsnamed) {
        gArguments.push_back("-artifact_prefix=" + start + "/");
    }
    for (std::string& arg : gArguments) {
        gArgv.push_back(arg.data());
    }
    gArgv.push_back(nullptr);
    *argc = static_cast<int>(gArguments.size());
    *argv = gArgv.data();
}

// The folders in which libFuzzer itself writes, as the anchored arguments
// name them: the first corpus folder, which receives new inputs, and the
// folder that crash files go to.
static std::vector<std::string> fuzzerFolders() {
    std::vector<std::string> folders;
    bool corpusfound = false;
    for (std::size_t i = 1; i < gArguments.size(); ++i) {
        const std::string& arg = gArguments[i];
        if (arg.rfind(kPathFlags[0], 0) == 0 || arg.rfind(kPathFlags[1], 0) == 0) {
            // A prefix ending in '/' names the folder itself.
            folders.push_back(fs::path(arg.substr(arg.find('=') + 1)).parent_path().string());
        } else if (!corpusfound && arg[0] != '-' && fs::is_directory(arg)) {
            // Only the first corpus folder is written to; later ones are read.
            folders.push_back(arg);
            corpusfound = true;
        }
    }
    return folders;
}

// Lets the process write only below `root` and libFuzzer's own folders, for
// good: no right can be taken back once it is given up.
static void guardWrites(const std::string& root, const std::vector<std::string>& fuzzerfolders) {
    const long abi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) {
        refuse(std::string("the kernel offers no Landlock (") + std::strerror(errno) +
                   "), and a fuzzed path could then write anywhere; not fuzzing",
               77);
    }
    const std::uint64_t rights = writeRights(abi);
    landlock_ruleset_attr attr{};
    attr.handled_access_fs = rights;
    const int ruleset = static_cast<int>(
        syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, std::uint32_t{0}));
    if (ruleset < 0) {
        refuse(std::string("cannot make a Landlock ruleset: ") + std::strerror(errno), 1);
    }
    allowBelow(ruleset, root, rights);
    for (const std::string& folder : fuzzerfolders) {
        allowBelow(ruleset, folder, rights);
    }
    allowBelow(ruleset, "/dev/null", LANDLOCK_ACCESS_FS_WRITE_FILE);
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        syscall(SYS_landlock_restrict_self, ruleset, std::uint32_t{0}) != 0) {
        refuse(std::string("cannot enforce the Landlock ruleset: ") + std::strerror(errno), 1);
    }
    close(ruleset);
}

// Caps every file the process writes, so that a fuzzed copy of something huge
// (a file under /proc, say) fails instead of filling the disk.
static void capFileSize() {
    // The write past the cap then fails with EFBIG rather than ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{kLargestFile, kLargestFile};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        refuse(std::string("cannot cap the file size: ") + std::strerror(errno), 1);
    }
}

// The folder of this run, emptied when the run ends normally.
static std::string gRoot;

// Empties the run's folder at exit; the empty folder itself stays, since the
// guard lets nothing be removed from the folder around it.
static void emptyRoot() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(gRoot, ec)) {
        fs::remove_all(entry.path(), ec);
    }
}

// Refuses to start when one of libFuzzer's folders holds `tmp`, where the
// fuzz folder goes: a fuzzed "..\\" could then write beside the fuzz folder,
// where no check looks.
static void refuseFoldersAround(const std::string& tmp, const std::vector<std::string>& folders) {
    const std::string inner = fs::canonical(tmp).string();
    for (const std::string& folder : folders) {
        const std::string around = fs::canonical(folder).string();
        if (around == "/" || inner == around || inner.rfind(around + "/", 0) == 0) {
            refuse(folder + " holds the temporary folder " + tmp +
                       "; give the corpus, -artifact_prefix and TMPDIR folders of their own",
                   1);
        }
    }
}

FuzzFolder enterFuzzFolder(int* argc, char*** argv) {
    anchorArguments(argc, argv);
    const std::vector<std::string> fuzzerfolders = fuzzerFolders();
    refuseFoldersAround(fs::temp_directory_path().string(), fuzzerfolders);
    std::string pattern = (fs::temp_directory_path() / "quorvane-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        refuse("cannot make a temporary folder: " + std::string(std::strerror(errno)), 1);
    }
    const FuzzFolder folder{pattern, pattern + "/c", pattern + "/c/work"};
    gRoot = folder.root;
    std::atexit(emptyRoot);
    guardWrites(folder.root, fuzzerfolders);
    capFileSize();
    setenv("HOME", folder.home.c_str(), 1);
    resetFuzzFolder(folder);
    return folder;
}

void resetFuzzFolder(const FuzzFolder& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.root, ec)) {
        fs::remove_all(entry.path(), ec);
    }
    fs::create_directories(folder.work, ec);
    fs::current_path(folder.work, ec);
    requirePromise(!ec, "the fuzz folder can be made afresh", folder.work + ": " + ec.message());
}

void requirePromise(bool holds, const char* promise, const std::string& detail) {
    if (holds) {
        return;
    }
    std::fprintf(stderr, "\nBROKEN PROMISE: %s\n%s\n", promise, detail.c_str());
    std::abort();
}
