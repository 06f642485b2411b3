// The theme copy as a user meets it: a symbolic link in the theme folder (to
// someone's private file, say) is skipped and named, never followed, so what
// it points to is not published in the set folder. For the native program
// alone (NativeOnly): under Wine the Windows build copies with cmd.exe's own
// xcopy.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

class NativeOnlyThemeCopy : public FreshMachineTest {};

TEST_F(NativeOnlyThemeCopy, ALinkInTheThemeFolderIsSkippedAndNamed) {
    const std::string theme = drive() + "/flashcardfiles";
    fs::create_directories(theme);
    writeFile(drive() + "/private.txt", "someone's private file");
    writeFile(theme + "/flashcar.jpg", "the user's image");
    fs::create_symlink(drive() + "/private.txt", theme + "/secret.jpg");

    const ProgramRun result = run("bio\n1\na1\nb1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("\nc:\\flashcardfiles\\flashcar.jpg\n"
                              "Skipped a link, not copied: secret.jpg\n1 File(s) copied\n"),
              std::string::npos)
        << result.out;
    const std::string set = drive() + "/flashcard/bio";
    EXPECT_EQ(readFile(set + "/flashcar.jpg"), "the user's image");
    EXPECT_FALSE(fs::exists(fs::symlink_status(set + "/secret.jpg")));
    EXPECT_EQ(readFile(drive() + "/private.txt"), "someone's private file");
}
