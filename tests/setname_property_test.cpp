// The folder-preparation script over thousands of set names, carried out by
// the script player built into the program: every name the name check accepts
// makes exactly one folder of exactly that name, shows exactly that name, and
// nothing else appears.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

#include "makeset/script.h"
#include "platform/script_player.h"
#include "set_names.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// `name` with every byte outside printable ASCII written as \xNN, for messages.
std::string printable(const std::string& name) {
    static const char kHex[] = "0123456789abcdef";
    std::string text = "\"";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            text += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0x0f];
        } else {
            text += c;
        }
    }
    return text + "\"";
}

// The scripts run in the test's own folder, which is also drive c:, with a
// theme folder of one image.
class SetNameProperty : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        fs::create_directory(folder() + "/theme");
        writeFile(folder() + "/theme/flashcar.jpg", "the theme's top edge");
    }
    // Writes the script for the set `name` and lets the built-in player
    // play it as the program does; returns what it showed and what it said
    // went wrong.
    std::pair<std::string, std::string> runScriptFor(const std::string& name) {
        writeFile(folder() + "/tempbatch.bat",
                  folderScript("c:\\theme", setPlace(name, "c:\\sets\\")));
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        playScript("tempbatch.bat", in, out, err);
        return {out.str(), err.str()};
    }
};

TEST_F(SetNameProperty, EveryAcceptedNameMakesExactlyItsFolder) {
    std::vector<std::string> names = trickySetNames();
    const std::vector<std::string> generated = generatedSetNames(6000, 20261215, Typed::utf8);
    names.insert(names.end(), generated.begin(), generated.end());
    std::size_t accepted = 0;
    for (const std::string& name : names) {
        if (std::string reason; !setNameAllowed(name, "c:\\sets\\", reason)) {
            continue;
        }
        ++accepted;
        SCOPED_TRACE("set name " + printable(name));
        const auto [out, err] = runScriptFor(name);
        EXPECT_EQ(out, "Making Folder " + name +
                           "\nNow Copying files to new folder\nc:\\theme\\flashcar.jpg\n"
                           "1 File(s) copied\nDONE!\nPress any key to continue . . . \n");
        EXPECT_EQ(err, "");
        const std::set<std::string> expected = {
            "tempbatch.bat",      "theme/",
            "theme/flashcar.jpg", "sets/",
            "sets/" + name + "/", "sets/" + name + "/flashcar.jpg"};
        EXPECT_EQ(treeBelow(folder()), expected);
        EXPECT_EQ(readFile(folder() + "/sets/" + name + "/flashcar.jpg"), "the theme's top edge");
        fs::remove_all(folder() + "/sets");
        // One wrong name says what is wrong; thousands more would bury it.
        if (HasFailure()) {
            break;
        }
    }
    std::cout << names.size() << " set names tried, " << accepted
              << " accepted by the name check and run\n";
    EXPECT_GT(accepted, names.size() / 4) << "the generator makes too few acceptable names";
}

}  // namespace
