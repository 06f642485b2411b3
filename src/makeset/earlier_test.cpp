/*
 * Runs removeEarlierCards on real folders and compares what is left on disk with a table of cases.
 * Each case gets a folder of its own, filled with files, folders and links under chosen names, and
 * then one call is made with the set's name and the number of cards made. The test checks the line
 * returned, the names still in the folder and the contents of the files that stay. A single file
 * outside the case folders is the target of the links and is checked once all cases have run.
 */
#include "makeset/earlier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A set folder before, the cards made this run, and what is left and said.
struct EarlierCase {
    // Names the case in a failure and is also the name of its folder, so it must be unique and
    // valid as a file name.
    const char* what;
    // Passed as the prefix; when it is empty, pages are named by number and side alone, such as
    // "2sideb.html".
    std::string nameofset;
    std::set<std::string> files;    // regular files in the set folder
    // Named like pages or leftovers, so that only their kind keeps them from being removed.
    std::set<std::string> folders;  // folders in it
    std::set<std::string> links;    // links in it, to a file beside the folder
    int cardsmade;
    // Taken away from the names put in the folder to get those that must be left.
    std::set<std::string> removed;  // what goes
    // Ends in a line end, which the test adds to the returned line before comparing.
    std::string told;               // the line on the console, or none
};

const std::string kTold = "Removed card(s) ";

class EarlierCards : public TempFolderTest {};

TEST_F(EarlierCards, OnlyTheSetsPagesBeyondTheCountAndLeftOversGo) {
    // With 2 cards made, bio3sideb and bio4sidea go because 3 and 4 are above 2, while bio3sidea
    // is spared as number 2 + 1 on side A. Only removed B sides count as cards in the line, so
    // bio4sidea alone goes unmentioned. Numbers in a row are joined: 5, 6 and 7 read "5 to 7", and
    // the last group follows "and". A ".new" file goes whatever its number, so bio1sidea.html.new
    // is removed even with 1 card made.
    const EarlierCase cases[] = {
        {"a longer earlier set",
         "bio",
         {"bio1sidea.html", "bio1sideb.html", "bio2sidea.html", "bio2sideb.html", "bio3sidea.html",
          "bio3sideb.html", "bio4sidea.html", "bio4sideb.html", "flashcar.jpg"},
         {},
         {},
         2,
         // Side A of card 3 stays: it becomes the set's end, in place.
         {"bio3sideb.html", "bio4sidea.html", "bio4sideb.html"},
         kTold + "3 to 4 of the earlier set: this set has 2 card(s).\n"},
        {"names that are not exactly the set's pages stay",
         "bio",
         {"bio3sideb.html", "bio03sidea.html", "bio3sidea.htm", "bio3sidec.html",
          "bio3sidea.html.bak", "xbio3sidea.html", "bio-3sidea.html", "biology3sidea.html",
          "Bio3sidea.html", "bio3 sidea.html", "bio2147483648sidea.html", "bio0sidea.html",
          "bio99999999999sideb.html", "notes.txt"},
         {"bio5sidea.html"},
         {"bio6sidea.html"},
         2,
         {"bio3sideb.html"},
         kTold + "3 of the earlier set: this set has 2 card(s).\n"},
        {"the page past an earlier set's end goes but is no card",
         "bio",
         {"bio2sideb.html", "bio3sidea.html", "bio3sideb.html", "bio4sidea.html"},
         {},
         {},
         2,
         {"bio3sideb.html", "bio4sidea.html"},
         kTold + "3 of the earlier set: this set has 2 card(s).\n"},
        {"cards with gaps",
         "bio",
         {"bio1sidea.html", "bio3sideb.html", "bio5sideb.html", "bio6sideb.html", "bio7sideb.html",
          "bio10sideb.html", "bio2147483647sideb.html"},
         {},
         {},
         1,
         {"bio3sideb.html", "bio5sideb.html", "bio6sideb.html", "bio7sideb.html", "bio10sideb.html",
          "bio2147483647sideb.html"},
         kTold + "3, 5 to 7, 10 and 2147483647 of the earlier set: this set has 1 card(s).\n"},
        {"the number of a card made stays",
         "bio",
         {"bio1sidea.html", "bio9sidea.html", "bio10sidea.html", "bio11sideb.html"},
         {},
         {},
         10,
         {"bio11sideb.html"},
         kTold + "11 of the earlier set: this set has 10 card(s).\n"},
        {"what an interrupted run left beside its pages and images",
         "bio",
         {"bio1sidea.html.new", "bio9sideb.html.new", "flashcar.jpg.new", "spacer00.gif.new",
          "notes.txt.new", "tempbatch.bat.new", "bio1sidea.html", "bio03sidea.html.new",
          "other1sidea.html.new"},
         {"flashcas.jpg.new"},
         {},
         1,
         {"bio1sidea.html.new", "bio9sideb.html.new", "flashcar.jpg.new", "spacer00.gif.new"},
         ""},
        {"no card made touches nothing",
         "bio",
         {"bio1sidea.html", "bio2sideb.html", "bio1sidea.html.new"},
         {},
         {},
         0,
         {},
         ""},
        {"an empty set name",
         "",
         {"1sidea.html", "2sideb.html", "3sideb.html", "x1sidea.html", "flashcar.jpg"},
         {},
         {},
         1,
         {"2sideb.html", "3sideb.html"},
         kTold + "2 to 3 of the earlier set: this set has 1 card(s).\n"},
        {"a name with spaces and signs",
         "Q&A 100% ",
         {"Q&A 100% 1sidea.html", "Q&A 100% 2sideb.html", "Q&A 100%2sideb.html"},
         {},
         {},
         1,
         {"Q&A 100% 2sideb.html"},
         kTold + "2 of the earlier set: this set has 1 card(s).\n"},
    };
    writeFile(folder() + "/target.html", "what a link leads to");
    for (const EarlierCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string set = folder() + "/" + c.what;
        fs::create_directory(set);
        // Collects every name put in the folder, of all three kinds.
        std::set<std::string> before;
        for (const std::string& name : c.files) {
            writeFile(set + "/" + name, "earlier " + name);
            before.insert(name);
        }
        for (const std::string& name : c.folders) {
            fs::create_directory(set + "/" + name);
            before.insert(name);
        }
        for (const std::string& name : c.links) {
            fs::create_symlink(folder() + "/target.html", set + "/" + name);
            before.insert(name);
        }
        // Both strings start empty for each case, because the call sets the first only when a card
        // went and adds to the second only on a failure.
        std::string removed;
        std::string reason;
        // The separator is added here because the call joins folder and file name directly.
        EXPECT_TRUE(removeEarlierCards(set + "/", c.nameofset, c.cardsmade, removed, reason));
        EXPECT_EQ(removed.empty() ? removed : removed + "\n", c.told);
        EXPECT_EQ(reason, "");
        std::set<std::string> left;
        for (const std::string& name : before) {
            if (c.removed.count(name) == 0) {
                left.insert(name);
            }
        }
        // Comparing whole sets catches a name wrongly removed as well as one wrongly kept or newly
        // made.
        EXPECT_EQ(entriesOf(set), left);
        // A file that kept its name must also keep its contents.
        for (const std::string& name : c.files) {
            if (left.count(name) != 0) {
                EXPECT_EQ(readFile(set + "/" + name), "earlier " + name);
            }
        }
    }
    // Fails if handling a link reached the file it leads to.
    EXPECT_EQ(readFile(folder() + "/target.html"), "what a link leads to");
}

}  // namespace
