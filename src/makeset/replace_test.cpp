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

// The files directly in `folder`, by name, with their contents ("/" for a folder).
std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        found[name] = entry.is_directory() ? "/" : readFile(folder + "/" + name);
    }
    return found;
}

// A switch from a set of five cards to one of three, staged beside the set
// folder, stopped at each moment of it: the run that comes next makes the new
// set whole in the set folder, with the teacher's files, the old sheet as the
// previous one and the old cards past the new last gone, and nothing beside
// it; a stage still being written is left for the next stage to replace.
TEST_F(StoppedSwitch, AStageBesideIsFinishedWhereverItStopped) {
    const std::map<std::string, std::string> old = setFiles("old", 5);
    const std::map<std::string, std::string> fresh = setFiles("new", 3);
    const struct {
        const char* when;
        const char* stagenote;  // the stage's note as the run left it
        bool exchanged;         // the two folders had exchanged their names
        bool oldinside;         // the old set was put inside the stage (two steps)
        bool stageinplace;      // and the stage had taken the set folder's name
        bool finished;          // the next run finds a switch to finish
    } moments[] = {
        {"while the stage was written", "", false, false, false, false},
        {"once the stage was whole", "3\n", false, false, false, true},
        {"between the two steps of a switch", "3\n", false, true, false, true},
        {"after a switch in two steps", "3\n", false, true, true, true},
        {"after the folders exchanged their names", "3\n", true, false, false, true},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.when);
        const std::string root = this->folder() + "/" + moment.when;
        const std::string set = root + "/bio";
        const std::string stage = set + kStageFolder;
        for (const auto& [name, content] : old) {
            writeFile(set + "/" + name, content);
        }
        writeFile(set + "/notes.txt", "the teacher's own");
        writeFile(set + "/pictures/cell.png", "the teacher's picture");
        for (const auto& [name, content] : fresh) {
            writeFile(stage + "/" + name, content);
        }
        // What the stage was given of the set folder before its note said whole.
        writeFile(stage + "/notes.txt", "the teacher's own");
        writeFile(stage + "/pictures/cell.png", "the teacher's picture");
        writeFile(stage + "/bio.previous.csv", old.at("bio.csv"));
        writeFile(stage + "/bio.quorvane-stage", moment.stagenote);
        if (moment.exchanged) {
            fs::rename(set, root + "/aside");
            fs::rename(stage, set);
            fs::rename(root + "/aside", stage);
        } else if (moment.oldinside) {
            fs::rename(set, stage + "/" + kStageFolder);
            if (moment.stageinplace) {
                fs::rename(stage, set);
            }
        }
        // A file the teacher put in the set folder while the run wrote is
        // only in the old one.
        const std::string oldfolder = moment.exchanged      ? stage
                                      : moment.stageinplace ? set + "/" + kStageFolder
                                      : moment.oldinside    ? stage + "/" + kStageFolder
                                                            : set;
        writeFile(oldfolder + "/late.txt", "put there while the run wrote");
        SetPlace place = placeOf("bio", set);
        bool finished = false;
        std::string removed;
        std::string reason;
        EXPECT_TRUE(finishStoppedSwitch(place, finished, removed, reason)) << reason;
        EXPECT_EQ(finished, moment.finished);
        std::map<std::string, std::string> expected = moment.finished ? fresh : old;
        expected["notes.txt"] = "the teacher's own";
        expected["pictures"] = "/";
        expected["late.txt"] = "put there while the run wrote";
        if (moment.finished) {
            expected["bio.previous.csv"] = old.at("bio.csv");
        }
        EXPECT_EQ(filesIn(set), expected);
        EXPECT_EQ(readFile(set + "/pictures/cell.png"), "the teacher's picture");
        EXPECT_EQ(fs::exists(stage), !moment.finished);
        EXPECT_EQ(removed, moment.finished ? "Removed card(s) 4 to 5 of the earlier set: this set "
                                             "has 3 card(s)."
                                           : "");
    }
}

}  // namespace
