#include <gtest/gtest.h>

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
        EXPECT_EQ(nativePath(typed), native) << typed;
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
