#include "sheet/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// `text` handed over in pieces of `size` bytes, as a file's decoded text
// comes: a row, a quoted cell, a doubled quote or a CR LF may be cut anywhere.
SheetText inPieces(const std::string& text, std::size_t size) {
    return [text, size, at = std::size_t(0)](std::string& into) mutable {
        if (at == text.size()) {
            return false;
        }
        into.append(text, at, size);
        at = std::min(text.size(), at + size);
        return true;
    };
}

// The piece sizes a sheet is read in: one byte, a few, all at once.
const std::size_t kPieceSizes[] = {1, 2, 3, 7, std::string::npos};

// Rows enough to decide the separator, which is all that is read ahead.
std::string leadRows() {
    std::string lead;
    for (int i = 0; i < 20; ++i) {
        lead += "lead\n";
    }
    return lead;
}

// Every card row of `text`, read in pieces of `size` bytes, as
// "line:cells:more:sidea|sideb".
std::vector<std::string> cardsOf(const std::string& text, std::size_t size) {
    SheetCursor cursor = startSheet(inPieces(text, size));
    SheetRow row;
    std::vector<std::string> cards;
    while (nextSheetCard(cursor, row)) {
        cards.push_back(std::to_string(row.line) + ":" + std::to_string(row.cells) + ":" +
                        (row.more ? "more" : "") + ":" + row.sidea + "|" + row.sideb);
    }
    return cards;
}

TEST(SheetReading, RowsBecomeCards) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> cards;
    } cases[] = {
        {"commas, LF",
         "cell,unit of life\ndna,genes\n",
         {"1:2::cell|unit of life", "2:2::dna|genes"}},
        {"semicolons with decimal commas, CR LF",
         "3,5;three and a half\r\n4;four\r\n",
         {"1:2::3,5|three and a half", "2:2::4|four"}},
        {"tabs with commas and semicolons in the text",
         "a, b; c\td\ne\tf, g\n",
         {"1:2::a, b; c|d", "2:2::e|f, g"}},
        {"no line end at the end", "a,b", {"1:2::a|b"}},
        {"an old Mac's carriage returns", "a,b\rc,d\r", {"1:2::a|b", "2:2::c|d"}},
        {"quotes doubled, separators and spaces kept",
         "\"say \"\"hi\"\"\",\" a, b \"\n",
         {"1:2::say \"hi\"| a, b "}},
        {"line breaks in a cell become <br>, and lines still count",
         "\"one\ntwo\r\nthree\",x\nnext,y\n",
         {"1:2::one<br>two<br>three|x", "4:2::next|y"}},
        {"a carriage return alone in a quoted cell stays", "\"a\rb\",c\n", {"1:2::a\rb|c"}},
        {"blank rows, rows of separators and spaces are skipped",
         "\n,\n a,b\n\n  \n, ,\nc,d\n\n",
         {"3:2:: a|b", "7:2::c|d"}},
        {"quoted empty cells are a card", "\"\",\"\"\n", {"1:2::|"}},
        {"headings in any case are left out", "  FRONT ,back\nq,a\n", {"2:2::q|a"}},
        {"every pair of headings", "Side A;Side B\nx;y\n", {"2:2::x|y"}},
        {"term and definition", "term\tdefinition\nx\ty\n", {"2:2::x|y"}},
        {"question and answer after blank rows", "\n\nQuestion,Answer\nx,y\n", {"4:2::x|y"}},
        {"headings only on the first row", "a,b\nFront,Back\n", {"1:2::a|b", "2:2::Front|Back"}},
        {"a mismatched pair is a card", "Front,Answer\n", {"1:2::Front|Answer"}},
        {"one cell", "lonely\nx,y\n", {"1:1::lonely|", "2:2::x|y"}},
        {"a third column", "a,b,c\nd,e,\n", {"1:3:more:a|b", "2:3::d|e"}},
        {"an unclosed quote runs to the end", "\"a,b\nc", {"1:1::a,b<br>c|"}},
        {"text after a closing quote is kept", "\"a\"b,c\n", {"1:2::ab|c"}},
        {"a quote inside a cell is text", "a\"b,c\n", {"1:2::a\"b|c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cardsOf(c.text, std::string::npos), c.cards);
        // Past the rows read ahead, the text comes as the rows are read:
        // cut anywhere, it gives the same cards.
        const std::string later = leadRows() + c.text;
        for (const std::size_t size : kPieceSizes) {
            SCOPED_TRACE("after the lead, in pieces of " + std::to_string(size));
            EXPECT_EQ(cardsOf(later, size), cardsOf(later, std::string::npos));
        }
    }
}

TEST(SheetReading, TheSeparatorIsTheOneMostRowsHold) {
    const struct {
        std::string text;
        char separator;
    } cases[] = {
        {"a,b\n", ','},
        {"a;b\n", ';'},
        {"a\tb\n", '\t'},
        {"one\n", ','},
        // A quoted separator counts for nothing.
        {"\"x;y\",z\n", ','},
        {"\"x,y\";z\n", ';'},
        // More rows outvote a first row that holds the other.
        {"1,5;a\n2;b\n3;c\n", ';'},
        {"a;b,c\nd,e\nf,g\n", ','},
        // A tie goes to the tab, then the semicolon.
        {"a;b,c\n", ';'},
        {"a,b\tc\n", '\t'},
    };
    for (const auto& c : cases) {
        for (const std::size_t size : kPieceSizes) {
            SCOPED_TRACE(c.text + ", in pieces of " + std::to_string(size));
            EXPECT_EQ(startSheet(inPieces(c.text, size)).separator, c.separator);
        }
    }
}

// Any two texts written as a row are read back as they were, whatever they
// hold: separators, quotes, spaces at the ends, carriage returns, headings.
TEST(SheetWriting, RowsAreReadBackAsWritten) {
    const char alphabet[] = {'a', 'B', ' ', ',', ';', '\t', '"', '\r', '<', '&', '\xc3', '\xa9'};
    std::mt19937 random(21);
    std::string sheet = "Side A,Side B\r\n";
    std::vector<std::string> expected;
    for (int row = 0; row < 2000; ++row) {
        std::string sides[2];
        for (std::string& side : sides) {
            const int length = static_cast<int>(random() % 6);
            for (int i = 0; i < length; ++i) {
                side += alphabet[random() % sizeof alphabet];
            }
        }
        // The first row is never taken for headings.
        if (row == 0) {
            sides[0] = "Front";
            sides[1] = "Back";
        }
        const bool empty = sides[0].empty() && sides[1].empty();
        appendSheetCell(sheet, sides[0], empty);
        sheet += ',';
        appendSheetCell(sheet, sides[1], empty);
        sheet += "\r\n";
        expected.push_back(sides[0] + "|" + sides[1]);
    }
    for (const std::size_t size : kPieceSizes) {
        SCOPED_TRACE("in pieces of " + std::to_string(size));
        SheetCursor cursor = startSheet(inPieces(sheet, size));
        EXPECT_EQ(cursor.separator, ',');
        SheetRow row;
        std::vector<std::string> read;
        while (nextSheetCard(cursor, row)) {
            // Each row is one line, after the headings'.
            EXPECT_EQ(row.line, static_cast<int>(read.size()) + 2);
            read.push_back(row.sidea + "|" + row.sideb);
            EXPECT_EQ(row.cells, 2);
        }
        EXPECT_EQ(read, expected);
    }
}

TEST(SheetWriting, QuotesOnlyWhereNeeded) {
    const struct {
        const char* cell;
        bool quoteempty;
        const char* written;
    } cases[] = {
        {"plain text", false, "plain text"},
        {"", false, ""},
        {"", true, "\"\""},
        {"a,b", false, "\"a,b\""},
        {"a;b", false, "\"a;b\""},
        {"a\tb", false, "\"a\tb\""},
        {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
        {" lead", false, "\" lead\""},
        {"trail ", false, "\"trail \""},
        {"<b>caf\xc3\xa9</b>", false, "<b>caf\xc3\xa9</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        std::string row;
        appendSheetCell(row, c.cell, c.quoteempty);
        EXPECT_EQ(row, c.written);
    }
}

}  // namespace
