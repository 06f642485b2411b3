#include "front/flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "makeset/cards.h"
#include "makeset/page.h"
#include "makeset/script.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Runs the card loop on `input` for `count` cards of the set `set` in `folder`.
struct LoopRun {
    RunState state;
    int cardsmade = 0;
    bool saved = false;
    std::string out;
    std::string err;
};

// Runs the card loop as a set's making runs it: the writer begun in `place`,
// the cards entered and written, what was lost told on `err`, the sheet
// finished. `cardsmade` gets the cards written.
bool enterAll(RunState& state, const SetPlace& place, std::istream& in, std::ostream& out,
              std::ostream& err, int& cardsmade) {
    SetPages pages;
    CardWriter writer;
    std::string reason;
    bool saved = beginCards(writer, place, pages, reason);
    const PutCard put = [&](int card, const std::string& sidea, const std::string& sideb) {
        const bool whole = writeCard(writer, card, sidea, sideb, reason);
        if (!whole) {
            err << reason << "\n";
        }
        return whole;
    };
    saved = enterCards(state, put, in, out, err) && saved;
    if (!finishCards(writer, reason)) {
        err << reason << "\n";
        saved = false;
    }
    cardsmade = writer.cardsmade;
    return saved;
}

LoopRun runLoop(const std::string& folder, const std::string& set, int count,
                const std::string& input) {
    LoopRun run;
    run.state.nameofset = set;
    run.state.drive = folder + "/";
    run.state.numberofcards = count;
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    run.saved = enterAll(run.state, placeOf(set, folder), in, out, err, run.cardsmade);
    run.out = out.str();
    run.err = err.str();
    return run;
}

class CardLoop : public TempFolderTest {};

TEST_F(CardLoop, WritesEveryCardsLinkedPages) {
    std::string input;
    for (int card = 1; card <= 12; ++card) {
        input += "front " + std::to_string(card) + "\nback <b>" + std::to_string(card) + "</b>\n";
    }
    const LoopRun run = runLoop(folder(), "bio", 12, input);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.saved);
    for (int card = 1; card <= 12; ++card) {
        SCOPED_TRACE(card);
        const std::string n = std::to_string(card);
        EXPECT_EQ(readFile(folder() + "/bio" + n + "sidea.html"),
                  expectedPage("bio", card, 'a', "front " + n));
        EXPECT_EQ(readFile(folder() + "/bio" + n + "sideb.html"),
                  expectedPage("bio", card, 'b', "back <b>" + n + "</b>"));
    }
    // The links past either end name pages that are never written.
    EXPECT_FALSE(fs::exists(folder() + "/bio0sidea.html"));
    EXPECT_FALSE(fs::exists(folder() + "/bio13sidea.html"));
    // Beside the pages, the set's sheet and workbook.
    EXPECT_TRUE(fs::exists(folder() + "/bio.csv"));
    EXPECT_TRUE(fs::exists(folder() + "/bio.xlsx"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 26);
}

TEST_F(CardLoop, LinksLeadToTheFilesAndTextShowsAsTyped) {
    const struct {
        const char* set;
        const char* linkset;
    } cases[] = {
        {"Unit #3", "Unit%20%233"},
        {"50% quiz", "50%25%20quiz"},
        {"Q&A", "Q%26A"},
        {"K\xc3\xbcnste", "K%C3%BCnste"},
    };
    const std::string typed = "K\xc3\xbcnste \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
    const std::string ascharacterreferences = "K&#252;nste &#8211; &#26085;&#26412;&#35486;";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const fs::path set = fs::path(folder()) / c.linkset;
        fs::create_directory(set);
        const LoopRun run =
            runLoop(set.string(), c.set, 2, typed + "\n<b>1</b> caf\xe9\na2\n" + typed + "\n");
        EXPECT_EQ(run.err, "");
        // The files carry the name as typed; only the links spell it out.
        const std::string first = std::string(c.set) + "1side";
        EXPECT_EQ(readFile((set / (first + "a.html")).string()),
                  expectedPage(c.linkset, 1, 'a', ascharacterreferences));
        EXPECT_EQ(readFile((set / (first + "b.html")).string()),
                  expectedPage(c.linkset, 1, 'b', "<b>1</b> caf\xe9"));
        EXPECT_EQ(readFile((set / (std::string(c.set) + "2sideb.html")).string()),
                  expectedPage(c.linkset, 2, 'b', ascharacterreferences));
        // The console echoes side B exactly as typed.
        EXPECT_NE(run.out.find("\n\n" + typed + "3\n"), std::string::npos) << run.out;
    }
}

TEST_F(CardLoop, ASideThatShowsNothingShowsANoBreakSpaceToClick) {
    // A side a browser shows nothing of (blanks, a break, markup without
    // text) gets the space; any other text goes in as typed, a '<' that
    // begins no tag as the character.
    const struct {
        std::string typed;
        std::string shown;
    } cases[] = {
        {"", "&nbsp;"},
        {" ", "&nbsp;"},
        {"\t", "&nbsp;"},
        {"<br>", "&nbsp;"},
        {"<b> </b>", "&nbsp;"},
        {"<!-- x -->", "&nbsp;"},
        {"&nbsp;", "&nbsp;"},
        {"0", "0"},
        {"x<y", "x&lt;y"},
        {"<i>x</i>", "<i>x</i>"},
        {"<img src=a.png>", "<img src=a.png>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.typed + "]");
        fs::remove_all(folder() + "/set");
        fs::create_directory(folder() + "/set");
        const LoopRun run =
            runLoop(folder() + "/set", "bio", 2, c.typed + "\nback\nfront\n" + c.typed + "\n");
        EXPECT_EQ(readFile(folder() + "/set/bio1sidea.html"), expectedPage("bio", 1, 'a', c.shown));
        EXPECT_EQ(readFile(folder() + "/set/bio1sideb.html"), expectedPage("bio", 1, 'b', "back"));
        EXPECT_EQ(readFile(folder() + "/set/bio2sidea.html"), expectedPage("bio", 2, 'a', "front"));
        EXPECT_EQ(readFile(folder() + "/set/bio2sideb.html"), expectedPage("bio", 2, 'b', c.shown));
        // The console echoes side B as typed.
        EXPECT_NE(run.out.find("\n\n" + c.typed + "3\n"), std::string::npos) << run.out;
    }
}

TEST_F(CardLoop, PagesGoToTheSetFolderAsTyped) {
    // A drive stands for the home folder, here the test's folder, and a
    // backslash separates; a folder without a drive is taken from the working
    // folder, here the test's folder too.
    const struct {
        const char* drive;
        const char* folder;
    } cases[] = {
        {"c:\\typed\\", "typed"},
        {"C:drive\\deep\\", "drive/deep"},
        {"plain\\", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive);
        const fs::path set = fs::path(folder()) / c.folder / "a b";
        fs::create_directories(set);
        RunState state;
        state.nameofset = "a b";
        state.drive = c.drive;
        state.numberofcards = 2;
        std::istringstream in("one\nuno\ntwo\ndos\n");
        std::ostringstream out;
        std::ostringstream err;
        int cardsmade = 0;
        enterAll(state, setPlace(state.nameofset, state.drive), in, out, err, cardsmade);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(readFile((set / "a b1sidea.html").string()),
                  expectedPage("a%20b", 1, 'a', "one"));
        EXPECT_EQ(readFile((set / "a b2sideb.html").string()),
                  expectedPage("a%20b", 2, 'b', "dos"));
        EXPECT_EQ(readFile((set / "a b.csv").string()),
                  "\xEF\xBB\xBFSide A,Side B\r\none,uno\r\ntwo,dos\r\n");
        EXPECT_TRUE(fs::exists(set / "a b.xlsx"));
        EXPECT_EQ(std::distance(fs::directory_iterator(set), fs::directory_iterator()), 6);
    }
}

TEST_F(CardLoop, ShowsPromptsNumbersAndTheEchoedSideB) {
    const LoopRun run = runLoop(folder(), "bio", 2, "cell\nunit of life\natom\n\n");
    EXPECT_EQ(run.out,
              "\n\nCard Number 1. Side A\n\nWhat should this card say?\n\n2\n"
              "\n\nCard Number 1. Side B\n\nWhat should this card say?\n\nunit of life2\n"
              "\n\nCard Number 2. Side A\n\nWhat should this card say?\n\n3\n"
              "\n\nCard Number 2. Side B\n\nWhat should this card say?\n\n3\n");
}

TEST_F(CardLoop, EndOfInputEndsTheSet) {
    const struct {
        const char* what;
        int count;
        std::string input;
        int pagesets;  // cards whose two pages are written
        const char* lastsideb;
        bool emptyside;     // whether the user is told of a side B left empty
        const char* sheet;  // the set's sheet's rows below its headings
    } cases[] = {
        // Far more cards than typed, yet few enough that a loop which goes
        // on to the count writes megabytes, not gigabytes.
        {"before a side A", 1000, "one\nuno\ntwo\ndos\n", 2, "dos", false,
         "one,uno\r\ntwo,dos\r\n"},
        {"at a side B", 5, "one\n", 1, "&nbsp;", true, "one,\r\n"},
        {"with nothing typed", 3, "", 0, "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path set = fs::path(folder()) / c.what;
        fs::create_directory(set);
        const LoopRun run = runLoop(set.string(), "s", c.count, c.input);
        EXPECT_EQ(run.cardsmade, c.pagesets);
        EXPECT_EQ(std::distance(fs::directory_iterator(set), fs::directory_iterator()),
                  2 * c.pagesets + 2);
        EXPECT_EQ(readFile((set / "s.csv").string()),
                  std::string("\xEF\xBB\xBFSide A,Side B\r\n") + c.sheet);
        if (c.pagesets > 0) {
            const std::string n = std::to_string(c.pagesets);
            EXPECT_EQ(readFile((set / ("s" + n + "sideb.html")).string()),
                      expectedPage("s", c.pagesets, 'b', c.lastsideb));
        }
        EXPECT_NE(run.err.find("Input ended before card"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Input ended before side B of card 1 was typed; that side is left "
                               "empty.\n") != std::string::npos,
                  c.emptyside)
            << run.err;
        EXPECT_TRUE(run.saved);
    }
}

// A sheet that cannot take its name is told once, and the run's status says
// so; the pages are all there and nothing half written is left beside it.
TEST_F(CardLoop, ASheetThatCannotBeSavedIsTold) {
    fs::create_directory(folder() + "/bio.csv");
    const LoopRun run = runLoop(folder(), "bio", 2, "a1\nb1\na2\nb2\n");
    EXPECT_FALSE(run.saved);
    EXPECT_EQ(run.err, "Could not save the sheet " + folder() + "/bio.csv: Is a directory\n");
    EXPECT_EQ(readFile(folder() + "/bio2sideb.html"), expectedPage("bio", 2, 'b', "b2"));
    EXPECT_FALSE(fs::exists(folder() + "/bio.csv.new"));
    EXPECT_TRUE(fs::is_directory(folder() + "/bio.csv"));
}

TEST_F(CardLoop, NoCountMakesNoCards) {
    for (const int count : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(count);
        const LoopRun run = runLoop(folder(), "bio", count, "unread\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        // The set's sheet and workbook alone, with their headings: no card.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 2);
        EXPECT_EQ(readFile(folder() + "/bio.csv"), "\xEF\xBB\xBFSide A,Side B\r\n");
    }
}

TEST_F(CardLoop, LeavesPagesOfALargerEarlierSetAlone) {
    writeFile(folder() + "/bio3sidea.html", "earlier card 3");
    runLoop(folder(), "bio", 2, "a1\nb1\na2\nb2\n");
    EXPECT_EQ(readFile(folder() + "/bio3sidea.html"), "earlier card 3");
    EXPECT_EQ(readFile(folder() + "/bio2sideb.html"), expectedPage("bio", 2, 'b', "b2"));
}

}  // namespace
