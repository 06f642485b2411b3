#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "platform/platform.h"
#include "test_support.h"

// The path whose file the next lock of this program removes and makes anew
// just before it locks, as a run that lets the file go and a run that then
// takes it do between another's open and its lock; empty the rest of the
// time, when a lock is the system's alone.
static std::string movedbeforelock;

extern "C" int flock(int fd, int operation) noexcept {
    using Lock = int (*)(int, int);
    static const auto systemlock = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "flock"));
    if (!movedbeforelock.empty()) {
        const std::string path = movedbeforelock;
        movedbeforelock.clear();
        unlink(path.c_str());
        close(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    }
    return systemlock(fd, operation);
}

namespace {

class NativePath : public TempFolderTest {};

TEST_F(NativePath, BackslashesSeparateAndADriveIsHome) {
    const std::string home = folder();
    const std::pair<std::string, std::string> cases[] = {
        {"c:\\flashcard\\", home + "/flashcard/"},
        {"c:\\flashcard\\bio\\bio1sidea.html", home + "/flashcard/bio/bio1sidea.html"},
        {"E:\\school\\flashcards", home + "/school/flashcards"},
        {"c:", home + "/"},
        {"c:bio", home + "/bio"},
        {"/srv/cards/", "/srv/cards/"},
        {"bio\\bio1sidea.html", "bio/bio1sidea.html"},
        {"", ""},
        {"1:\\x", "1:/x"},
        {"\\", "/"},
    };
    for (const auto& [typed, native] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(nativePath(typed), native);
    }
}

TEST_F(NativePath, WithoutHomeADriveIsTheUsersHomeFolder) {
    // An empty HOME is no folder: taken as one, c:\flashcard\bio would be
    // /flashcard/bio at the root of the file system.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string home = user->pw_dir;
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "HOME empty" : "HOME unset");
        if (empty) {
            setenv("HOME", "", 1);
        } else {
            unsetenv("HOME");
        }
        EXPECT_EQ(nativePath("c:\\flashcard\\bio"), home + "/flashcard/bio");
    }
}

TEST_F(NativePath, FolderExistsFollowsTheSameRule) {
    writeFile(folder() + "/file", "x");
    EXPECT_TRUE(folderExists("c:\\"));
    EXPECT_FALSE(folderExists("c:\\file"));
    EXPECT_FALSE(folderExists("c:\\missing"));
}

// A name from a link stays in the folder it is joined to unless a part of
// it leads up or it starts at the root; a backslash is a letter here.
TEST(StaysInFolder, NoPartLeadsUpAndNothingStartsAtTheRoot) {
    const std::pair<std::string, bool> cases[] = {
        {"cell.png", true},
        {"pictures/cell.png", true},
        {"a..b.png", true},
        {"...png", true},
        {"./cell.png", true},
        {"..\\..\\private.png", true},
        {"\\\\host\\share\\x.png", true},
        {"c:\\private.png", true},
        {"", false},
        {"..", false},
        {"../private.png", false},
        {"pictures/../../private.png", false},
        {"pictures/..", false},
        {"/etc/passwd.png", false},
        {"//host/x.png", false},
        {std::string("cell.png\0../x", 13), false},
    };
    for (const auto& [name, inside] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(staysInFolder(name), inside);
    }
}

TEST(ConsoleOperations, OffTheConsoleTheyNeitherWaitNorConsume) {
    std::istringstream in("answer\n");
    std::ostringstream out;
    clearScreen(out);
    pauseForKey(in, out);
    EXPECT_EQ(out.str(), "Press any key to continue . . . \n");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "answer");
}

class SaveFile : public TempFolderTest {
protected:
    // Saves `content` at `name` in the test's folder while files may hold at
    // most `limit` bytes, as on a disk that is nearly full; returns whether
    // saveFile said it saved.
    bool saveWithLimit(const std::string& name, const std::string& content, rlim_t limit) {
        rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit cap = saved;
        cap.rlim_cur = std::min(limit, saved.rlim_max);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &cap);
        std::string reason;
        const bool ok = saveFile(folder() + "/" + name, content, true, reason);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
        return ok;
    }
    // The names in the test's folder.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
};

TEST_F(SaveFile, ANewFileOrAReplacementIsWholeOrTheOldFileStays) {
    const std::string page(4096, 'p');
    const struct {
        const char* what;
        const char* before;  // the file's content before, or null when there is none
        mode_t mode;         // the file's permissions before
        rlim_t limit;        // the most bytes a file may hold
        bool saved;
        const char* after;  // the content after, or null when there is no file
    } cases[] = {
        {"a new file", nullptr, 0, RLIM_INFINITY, true, "new"},
        {"a file replaced", "old", 0644, RLIM_INFINITY, true, "new"},
        {"a read-only file replaced keeps its mode", "old", 0444, RLIM_INFINITY, true, "new"},
        {"a private file replaced stays private", "old", 0600, RLIM_INFINITY, true, "new"},
        {"a shared file replaced stays shared", "old", 0664, RLIM_INFINITY, true, "new"},
        {"a file anyone may change stays so", "old", 0666, RLIM_INFINITY, true, "new"},
        {"a file run as its owner stays so", "old", 04755, RLIM_INFINITY, true, "new"},
        {"a new file that does not fit is removed", nullptr, 0, 1024, false, nullptr},
        {"a replacement that does not fit leaves the old file", "old", 0640, 1024, false, "old"},
    };
    // The umask would otherwise decide the mode of a file made anew.
    const mode_t umasked = umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("page.html");
        if (c.before != nullptr) {
            writeFile(folder() + "/page.html", c.before);
            chmod("page.html", c.mode);
        }
        const std::string content = c.limit == RLIM_INFINITY ? "new" : page;
        EXPECT_EQ(saveWithLimit("page.html", content, c.limit), c.saved);
        EXPECT_EQ(names(), c.after != nullptr ? std::set<std::string>{"page.html"}
                                              : std::set<std::string>{});
        if (c.after != nullptr) {
            EXPECT_EQ(readFile(folder() + "/page.html"), c.after);
            struct stat after;
            ASSERT_EQ(stat("page.html", &after), 0);
            EXPECT_EQ(after.st_mode & 07777, c.before != nullptr ? c.mode : 0644);
        }
    }
    umask(umasked);
}

TEST_F(SaveFile, ALinkAtTheNameIsReplacedNotFollowed) {
    writeFile(folder() + "/elsewhere.txt", "precious");
    std::filesystem::create_symlink(folder() + "/elsewhere.txt", folder() + "/page.html");
    std::filesystem::create_symlink(folder() + "/missing.txt", folder() + "/dangling.html");
    std::string reason;
    EXPECT_TRUE(saveFile(folder() + "/page.html", "the page", true, reason)) << reason;
    EXPECT_TRUE(saveFile(folder() + "/dangling.html", "the page", true, reason)) << reason;
    EXPECT_EQ(readFile(folder() + "/elsewhere.txt"), "precious");
    EXPECT_FALSE(std::filesystem::exists(folder() + "/missing.txt"));
    for (const char* name : {"/page.html", "/dangling.html"}) {
        EXPECT_FALSE(std::filesystem::is_symlink(folder() + name)) << name;
        EXPECT_EQ(readFile(folder() + name), "the page");
    }
}

class HeldScript : public TempFolderTest {};

// In a working folder that others may write, another program can put its own
// tempbatch.bat in place of the one this run saved, before it is played.
TEST_F(HeldScript, TheScriptPlayedIsTheOneThisRunWrote) {
    const std::string ours = "@echo off\nMKDIR \"ours\"\necho ours\n";
    std::ostringstream err;
    std::string reason;
    bool waited = false;
    const auto onwait = [&waited] { waited = true; };
    ASSERT_TRUE(lockScript(onwait, reason)) << reason;
    ASSERT_TRUE(saveScript(ours, onwait, reason)) << reason;
    EXPECT_EQ(readFile(folder() + "/tempbatch.bat"), ours);
    for (const char* how : {"replaced", "removed"}) {
        SCOPED_TRACE(how);
        writeFile(folder() + "/theirs.bat", "@echo off\nMKDIR \"theirs\"\necho theirs\n");
        std::filesystem::rename(folder() + "/theirs.bat", folder() + "/tempbatch.bat");
        if (std::string(how) == "removed") {
            std::filesystem::remove(folder() + "/tempbatch.bat");
        }
        std::filesystem::remove(folder() + "/ours");
        std::istringstream in;
        std::ostringstream played;
        runCommand("tempbatch.bat", in, played, err);
        EXPECT_EQ(played.str(), "ours\n");
        EXPECT_TRUE(std::filesystem::is_directory(folder() + "/ours"));
        EXPECT_FALSE(std::filesystem::exists(folder() + "/theirs"));
    }
    releaseScript();
    EXPECT_FALSE(waited);
    EXPECT_EQ(err.str(), "");
}

class HeldFile : public TempFolderTest {};

// A run that opened the set's hold file just as another let it go (removing
// it) and a third made it anew would lock a file of no name, and two runs
// would work on one set: the hold is the file that has the name.
TEST_F(HeldFile, TheFileHeldIsTheOneOfItsName) {
    const std::string path = folder() + "/set.hold";
    std::string reason;
    bool waited = false;
    movedbeforelock = path;
    ASSERT_EQ(holdFile(
                  path, [&waited] { waited = true; }, 1, reason),
              FileHold::held)
        << reason;
    EXPECT_TRUE(movedbeforelock.empty());
    const int other = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "the file of the name is not held";
    close(other);
    releaseFile();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(waited);
}

}  // namespace

namespace {

// The user's languages for a table of environments: each variable of the
// four that the case does not name is unset while it runs.
TEST(UserLanguages, ComeFromLanguageThenTheLocale) {
    const char* const variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    const struct {
        std::vector<std::pair<const char*, const char*>> set;
        std::vector<std::string> languages;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de-DE"}},
        {{{"LANG", "ru_RU.UTF-8"}}, {"ru-RU"}},
        {{{"LANG", "pt_BR.UTF-8"}}, {"pt-BR"}},
        {{{"LANG", "ca_ES.UTF-8@valencia"}}, {"ca-ES"}},
        {{{"LANGUAGE", "fr:de"}}, {"fr", "de"}},
        {{{"LANGUAGE", "fr:de"}, {"LANG", "it_IT.UTF-8"}}, {"fr", "de", "it-IT"}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        {{{"LANGUAGE", ""}, {"LANG", "nl_NL"}}, {"nl-NL"}},
        {{{"LC_ALL", "uk_UA.UTF-8"}, {"LC_MESSAGES", "pl_PL.UTF-8"}, {"LANG", "de_DE.UTF-8"}},
         {"uk-UA"}},
        {{{"LC_MESSAGES", "pl_PL.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {"pl-PL"}},
        {{{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, {}},
        {{{"LANG", "xx_YY.UTF-8"}}, {"xx-YY"}},
    };
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* variable : variables) {
        if (const char* value = std::getenv(variable)) {
            saved.emplace_back(variable, value);
        }
    }
    for (const auto& c : cases) {
        for (const char* variable : variables) {
            unsetenv(variable);
        }
        std::string shown;
        for (const auto& [variable, value] : c.set) {
            setenv(variable, value, 1);
            shown += std::string(variable) + "=" + value + " ";
        }
        EXPECT_EQ(userLanguages(), c.languages) << shown;
    }
    for (const char* variable : variables) {
        unsetenv(variable);
    }
    for (const auto& [variable, value] : saved) {
        setenv(variable.c_str(), value.c_str(), 1);
    }
}

}  // namespace

namespace {

// Text that is not UTF-8 is read in the ANSI code page of the user's first
// language, as Windows reads it there: the same bytes give each language's
// own letters.
TEST(AnsiCodePage, FollowsTheUsersLanguage) {
    const char* const variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    const struct {
        const char* language;  // LANGUAGE
        int codepage;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"ru_RU.UTF-8", 1251, "\xD1\xEE\xE1\xE0\xEA\xE0", "Собака"},
        {"uk", 1251, "\xB2\xE3\xEE\xF0 \xBF", "Ігор ї"},
        {"bg-BG", 1251, "\xE6\xFA\xEB\xF2", "жълт"},
        {"pl_PL.UTF-8", 1250, "\xBF\xF3\xB3w", "żółw"},
        {"cs", 1250,
         "\xE8"
         "e\x9A\xF8\x9E\xFD",
         "češřžý"},
        {"hu", 1250, "\xF5\xFB", "őű"},
        {"tr_TR.UTF-8", 1254,
         "\xFEi\xFE"
         "e \xDDngilizce \xF0",
         "şişe İngilizce ğ"},
        {"el", 1253, "\xEA\xE1\xEB\xDE", "καλή"},
        {"he", 1255, "\xF9\xEC\xE5\xED", "שלום"},
        {"ar", 1256, "\xE3\xD1\xCD\xC8\xC7", "مرحبا"},
        {"de_DE.UTF-8", 1252,
         "Gr\xF6\xDF"
         "e \x80 \x93",
         "Größe € “"},
        {"ja", 1252, "caf\xE9", "café"},
        {"", 1252, "na\xEFve \x81", "naïve \xC2\x81"},
    };
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* variable : variables) {
        if (const char* value = std::getenv(variable)) {
            saved.emplace_back(variable, value);
        }
        unsetenv(variable);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setenv("LANGUAGE", c.language, 1);
        EXPECT_EQ(ansiCodePage(), c.codepage);
        EXPECT_EQ(ansiTextAsUtf8(c.bytes), c.text);
    }
    unsetenv("LANGUAGE");
    for (const auto& [variable, value] : saved) {
        setenv(variable.c_str(), value.c_str(), 1);
    }
}

}  // namespace
