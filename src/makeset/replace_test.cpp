#include "makeset/replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "makeset/script.h"
#include "test_support.h"
#include "text/pagename.h"

namespace fs = std::filesystem;

namespace {

class StoppedSwitch : public TempFolderTest {};

// The files of a set of `count` cards whose contents say `kind`.
std::map<std::string, std::string> setFiles(const std::string& kind, int count) {
    std::map<std::string, std::string> files;
    for (int card = 0; card <= count + 1; ++card) {
        const std::string n = std::to_string(card);
        files["bio" + n + "sidea.html"] = kind + " " + n + "a";
        if (card > 0 && card <= count) {
            files["bio" + n + "sideb.html"] = kind + " " + n + "b";
        }
    }
    for (const char* page : {"index.html", "study.html", "print.html", "bio.csv"}) {
        files[page] = kind + " " + page;
    }
    return files;
}

// A switch from a set of five cards to one of three, stopped after `taken`
// of the new files had taken their places (in the order of their names):
// whatever the moment, the run that finds its note makes the new set whole,
// keeps the old sheet as the previous one and removes the old cards past
// the new last.
TEST_F(StoppedSwitch, IsFinishedWhereverItStopped) {
    const std::map<std::string, std::string> old = setFiles("old", 5);
    const std::map<std::string, std::string> fresh = setFiles("new", 3);
    for (std::size_t taken = 0; taken <= fresh.size(); taken += 3) {
        SCOPED_TRACE(taken);
        const std::string folder = this->folder() + "/set" + std::to_string(taken);
        fs::create_directories(folder);
        for (const auto& [name, content] : old) {
            writeFile(folder + "/" + name, content);
        }
        writeFile(folder + "/notes.txt", "the teacher's own");
        const std::string stage = folder + "/" + kStageFolder + "/";
        fs::create_directories(stage);
        std::size_t i = 0;
        for (const auto& [name, content] : fresh) {
            const bool took = i++ < taken;
            if (took && name == "bio.csv") {
                fs::rename(folder + "/bio.csv", folder + "/bio.previous.csv");
            }
            writeFile((took ? folder + "/" : stage) + name, content);
        }
        writeFile(folder + "/bio.quorvane-switch", "3\n");
        SetPlace place = placeOf("bio", folder);
        place.existed = true;
        bool finished = false;
        std::string removed;
        std::string reason;
        EXPECT_TRUE(finishStoppedSwitch(place, finished, removed, reason)) << reason;
        EXPECT_TRUE(finished);
        std::map<std::string, std::string> expected = fresh;
        expected["bio.previous.csv"] = old.at("bio.csv");
        expected["notes.txt"] = "the teacher's own";
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            found[name] = readFile(folder + "/" + name);
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(removed, "Removed card(s) 4 to 5 of the earlier set: this set has 3 card(s).");
    }
}

// Without a note there is nothing to finish, and nothing is touched; a note
// that no longer says how far is named, and nothing is touched either.
TEST_F(StoppedSwitch, WithoutANoteOrWithABrokenOneNothingIsTouched) {
    for (const char* note : {"", "three\n"}) {
        SCOPED_TRACE(note);
        const std::string folder = this->folder() + "/set";
        fs::remove_all(folder);
        fs::create_directories(folder);
        writeFile(folder + "/bio1sidea.html", "old");
        writeFile(folder + "/bio1sidea.html.new", "new");
        if (*note != '\0') {
            writeFile(folder + "/bio.quorvane-switch", note);
        }
        SetPlace place = placeOf("bio", folder);
        place.existed = true;
        bool finished = true;
        std::string removed;
        std::string reason;
        EXPECT_EQ(finishStoppedSwitch(place, finished, removed, reason), *note == '\0');
        EXPECT_FALSE(finished);
        EXPECT_EQ(reason.find("no longer says how far") != std::string::npos, *note != '\0')
            << reason;
        EXPECT_EQ(readFile(folder + "/bio1sidea.html"), "old");
        EXPECT_EQ(readFile(folder + "/bio1sidea.html.new"), "new");
    }
}

}  // namespace
