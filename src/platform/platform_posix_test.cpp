#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/platform.h"
#include "test_support.h"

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

}  // namespace
