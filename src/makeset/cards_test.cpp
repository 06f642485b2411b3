#include "makeset/cards.h"

#include <gtest/gtest.h>

#include "makeset/script.h"
#include "test_support.h"
#include "text/sides.h"

namespace {

class CardWriterTest : public TempFolderTest {};

// A side too long for its printed card is noted as the card is written, for
// each such side; a side that fits is not, whatever its markup.
TEST_F(CardWriterTest, ASideTooLongToPrintIsNoted) {
    const std::string sentence = "The cell is the smallest unit of life. ";
    std::string longside;
    while (static_cast<int>(longside.size()) <= kPrintedCardLines * kPrintedLineLetters) {
        longside += sentence;
    }
    const std::string fits(kPrintedCardLines * kPrintedLineLetters, 'x');
    // Thirteen short lines fit, fourteen do not.
    std::string thirteen = "LINE 1";
    for (int line = 2; line <= 13; ++line) {
        thirteen += "<br>LINE " + std::to_string(line);
    }
    const std::string fourteen = thirteen + "<br>LINE 14";
    // A picture leaves room for three short lines below it, not four.
    const std::string picture = "<img src=\"cell.png\" alt=\"a cell\">";
    const std::string threelines = picture + "<br>LINE 1 of 3<br>LINE 2 of 3<br>LINE 3 of 3";
    const std::string fourlines =
        picture + "<br>LINE 1 of 4<br>LINE 2 of 4<br>LINE 3 of 4<br>LINE 4 of 4";
    const struct {
        std::string sidea;
        std::string sideb;
        bool cutshorta;
        bool cutshortb;
    } cases[] = {
        {"short", fits, false, false},     {"<b>" + fits + "</b>", "short", false, false},
        {longside, "short", true, false},  {"short", longside + "<br>" + longside, false, true},
        {longside, longside, true, true},  {threelines, fourlines, false, true},
        {thirteen, fourteen, false, true},
    };
    SetPages pages;
    std::string reason;
    const SetPlace place = placeOf("bio", folder() + "/");
    ASSERT_TRUE(beginSetPages(pages, place, SetLanguages(), pageWords("en"), reason)) << reason;
    CardWriter writer;
    ASSERT_TRUE(beginCards(writer, place, pages, reason)) << reason;
    int card = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(++card);
        EXPECT_TRUE(writeCard(writer, card, c.sidea, c.sideb, reason)) << reason;
        EXPECT_EQ(writer.cutshorta, c.cutshorta);
        EXPECT_EQ(writer.cutshortb, c.cutshortb);
    }
    EXPECT_TRUE(finishCards(writer, reason)) << reason;
}

}  // namespace
