#include "pages/sides.h"

#include <gtest/gtest.h>

#include <sstream>

#include "folderprep/script.h"
#include "pages/cards.h"
#include "test_support.h"

namespace {

class SidesTest : public TempFolderTest {};

// A picture named by a side goes inside the page when it is a file of the
// set folder that a page can show; every other source stays as typed.
TEST_F(SidesTest, PicturesOfTheSetFolderGoInside) {
    writeFile(folder() + "/cell.png", "PNG\x01");
    writeFile(folder() + "/my cell.JPG", "ab");
    writeFile(folder() + "/notes.txt", "text");
    const std::string cell = "data:image/png;base64,UE5HAQ==";
    const struct {
        const char* side;
        std::string inside;
    } cases[] = {
        {"<img src=\"cell.png\" alt=\"A cell\">", "<img src=\"" + cell + "\" alt=\"A cell\">"},
        {"<IMG alt='x' SRC = 'cell.png'>", "<IMG alt='x' SRC = '" + cell + "'>"},
        {"a <img src=cell.png> b <img src=\"cell.png\">",
         "a <img src=" + cell + "> b <img src=\"" + cell + "\">"},
        {"<img src=\"my%20cell.JPG\">", "<img src=\"data:image/jpeg;base64,YWI=\">"},
        {"<img src=\"missing.png\">", "<img src=\"missing.png\">"},
        {"<img src=\"notes.txt\">", "<img src=\"notes.txt\">"},
        {"<img src=\"https://example.org/cell.png\">",
         "<img src=\"https://example.org/cell.png\">"},
        {"<img src=\"../cell.png\">", "<img src=\"../cell.png\">"},
        {"<img src=\"/cell.png\">", "<img src=\"/cell.png\">"},
        {"<img data-src=\"cell.png\">", "<img data-src=\"cell.png\">"},
        {"<img src=\"cell.png", "<img src=\"cell.png"},
        {"src=\"cell.png\" and no picture", "src=\"cell.png\" and no picture"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withPicturesInside(folder() + "/", c.side), c.inside) << c.side;
    }
}

// What a printed card holds is counted in letters, markup aside.
TEST_F(SidesTest, PrintedLettersCountWhatShows) {
    const struct {
        std::string side;
        int letters;
    } cases[] = {
        {"The cell", 8},    {"<b>The</b> cell", 8},       {"caf&#233; &amp; tea", 10},
        {"caf\xc3\xa9", 4}, {"a<br>b", 2 + 30},           {"<img src=\"cell.png\">", 300},
        {"a < b", 5},       {std::string(700, 'x'), 700},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printedLetters(c.side), c.letters) << c.side;
    }
}

// A side too long for its printed card is named when the set is made, one
// line for each such side; a side that fits says nothing.
TEST_F(SidesTest, ASideTooLongToPrintIsNamed) {
    const std::string sentence = "The cell is the smallest unit of life. ";
    std::string longside;
    while (static_cast<int>(longside.size()) <= kPrintedCardLetters) {
        longside += sentence;
    }
    const std::string fits(kPrintedCardLetters, 'x');
    RunState state;
    state.nameofset = "bio";
    state.drive = folder() + "/";
    state.numberofcards = 3;
    std::istringstream in("short\n" + fits + "\n" + longside + "\nshort\nshort\n" + longside +
                          "<br>" + longside + "\n");
    std::ostringstream out;
    std::ostringstream err;
    SetPages pages;
    std::string reason;
    const SetPlace place = placeOf("bio", folder() + "/");
    ASSERT_TRUE(beginSetPages(pages, place, SetLanguages(), reason)) << reason;
    CardWriter writer;
    beginCards(writer, place, pages, err);
    EXPECT_TRUE(enterCards(state, writer, in, out, err));
    EXPECT_TRUE(finishCards(writer, err));
    EXPECT_TRUE(finishSetPages(pages, state.cardsmade, reason)) << reason;
    const std::string tail =
        ", is too long to print whole on its card, even in the smallest letters: the print page "
        "cuts it short.\n";
    EXPECT_EQ(err.str(), "Card 2, side A" + tail + "Card 3, side B" + tail);
}

}  // namespace
