#include "text/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/sheetwrite.h"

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

// Every card row of `text`, read in pieces of `size` bytes with the first
// row taken as `firstrow` says, as "line:cells:more:sidea|sideb"; then
// "doubt:N" for a first row on line N that may be headings, and "unclosed:N"
// for a quote opened on line N that never closes.
std::vector<std::string> cardsOf(const std::string& text, std::size_t size,
                                 FirstRow firstrow = FirstRow::judged) {
    SheetCursor cursor = startSheet(inPieces(text, size));
    cursor.firstrow = firstrow;
    SheetRow row;
    std::vector<std::string> cards;
    while (nextSheetCard(cursor, row)) {
        cards.push_back(std::to_string(row.line) + ":" + std::to_string(row.cells) + ":" +
                        (row.more ? "more" : "") + ":" + row.sidea + "|" + row.sideb);
    }
    if (cursor.doubtline != 0) {
        cards.push_back("doubt:" + std::to_string(cursor.doubtline));
    }
    if (cursor.unclosed != 0) {
        cards.push_back("unclosed:" + std::to_string(cursor.unclosed));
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
        {"any two heading words are headings", "Front,Answer\nq,a\n", {"2:2::q|a"}},
        {"German headings", "Frage;Antwort\nq;a\n", {"2:2::q|a"}},
        {"German side names",
         "Vorderseite;R\xc3\xbc"
         "ckseite\nq;a\n",
         {"2:2::q|a"}},
        {"language names", "Deutsch;Englisch\nHund;dog\n", {"2:2::Hund|dog"}},
        {"French headings", "Question;R\xc3\xa9ponse\nq;a\n", {"2:2::q|a"}},
        {"Russian headings in capitals",
         "\xd0\xa1\xd0\x9b\xd0\x9e\xd0\x92\xd0\x9e;"
         "\xd0\x9f\xd0\x95\xd0\xa0\xd0\x95\xd0\x92\xd0\x9e\xd0\x94\nq;a\n",
         {"2:2::q|a"}},
        {"a title of one cell above headings",
         "Unit 3: animals;\n\nGerman;English\nHund;dog\n",
         {"4:2::Hund|dog"}},
        {"a title with no headings under it is a card",
         "Unit 3\nHund;dog\n",
         {"1:1::Unit 3|", "2:2::Hund|dog"}},
        {"one heading cell and one other: kept, in doubt",
         "Deutsch;Haus\nHund;dog\n",
         {"1:2::Deutsch|Haus", "2:2::Hund|dog", "doubt:1"}},
        {"sep= names the separator and is passed", "sep=;\r\na,b;c\r\n", {"2:2::a,b|c"}},
        {"a second mark is dropped",
         "\xef\xbb\xbf"
         "a,b\n",
         {"1:2::a|b"}},
        {"a quote inside an unquoted cell is text, separators judged with it",
         "5\" nail;Nagel\nhammer;Hammer\nsaw;Saege\n",
         {"1:2::5\" nail|Nagel", "2:2::hammer|Hammer", "3:2::saw|Saege"}},
        {"an apostrophe guarding a formula is dropped, one of two kept",
         "'=1+1,'-5\n''@x,'plain\n",
         {"1:2::=1+1|-5", "2:2::'@x|'plain"}},
        {"one cell", "lonely\nx,y\n", {"1:1::lonely|", "2:2::x|y"}},
        {"a third column", "a,b,c\nd,e,\n", {"1:3:more:a|b", "2:3::d|e"}},
        {"an unclosed quote stops the reading at its line",
         "a,b\n\"c,d\ne,f\ng,h\n",
         {"1:2::a|b", "unclosed:2"}},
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
        // A quote inside an unquoted cell opens nothing.
        {"5\" nail;Nagel\nhammer;Hammer\n", ';'},
        {"a\"b,c\nd,e\n", ','},
        // A tie goes to the one that gives two cells, then to the tab, then
        // the semicolon.
        {"a;b,c,d\n", ';'},
        {"a,b;c;d\n", ','},
        {"a;b,c\n", ';'},
        {"a,b\tc\n", '\t'},
        // Excel's first line names it.
        {"sep=,\na;b\n", ','},
        {"SEP=\t\r\na;b\n", '\t'},
    };
    for (const auto& c : cases) {
        for (const std::size_t size : kPieceSizes) {
            SCOPED_TRACE(c.text + ", in pieces of " + std::to_string(size));
            EXPECT_EQ(startSheet(inPieces(c.text, size)).separator, c.separator);
        }
    }
}

// Any two texts written as a row are read back as they were, whatever they
// hold: separators, quotes, spaces at the ends, carriage returns, line
// breaks, headings, what a spreadsheet takes for a formula.
TEST(SheetWriting, RowsAreReadBackAsWritten) {
    const std::string alphabet[] = {"a", "B", " ", ",", ";", "\t", "\"",   "\r",   "<",
                                    "&", "=", "+", "-", "@", "'",  "<br>", "\xc3", "\xa9"};
    std::mt19937 random(21);
    std::string sheet = "Side A,Side B\r\n";
    std::vector<std::string> expected;
    std::vector<int> lines;
    for (int row = 0; row < 2000; ++row) {
        std::string sides[2];
        for (std::string& side : sides) {
            const int length = static_cast<int>(random() % 6);
            for (int i = 0; i < length; ++i) {
                side += alphabet[random() % (sizeof alphabet / sizeof alphabet[0])];
            }
        }
        // The first row is never taken for headings.
        if (row == 0) {
            sides[0] = "Front";
            sides[1] = "Back";
        }
        const bool empty = sides[0].empty() && sides[1].empty();
        lines.push_back(1 + static_cast<int>(std::count(sheet.begin(), sheet.end(), '\n')));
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
            // Each row starts on the line it was written on.
            ASSERT_LT(read.size(), lines.size());
            EXPECT_EQ(row.line, lines[read.size()]);
            read.push_back(row.sidea + "|" + row.sideb);
            EXPECT_EQ(row.cells, 2);
        }
        EXPECT_EQ(read, expected);
    }
}

TEST(SheetHeadings, TheOptionsDecideTheFirstRow) {
    const std::string sheet = "Deutsch;Haus\nHund;dog\n";
    EXPECT_EQ(cardsOf(sheet, std::string::npos, FirstRow::headings),
              std::vector<std::string>{"2:2::Hund|dog"});
    EXPECT_EQ(cardsOf(sheet, std::string::npos, FirstRow::card),
              (std::vector<std::string>{"1:2::Deutsch|Haus", "2:2::Hund|dog"}));
    EXPECT_EQ(cardsOf("Front;Back\nq;a\n", std::string::npos, FirstRow::card),
              (std::vector<std::string>{"1:2::Front|Back", "2:2::q|a"}));
    EXPECT_EQ(cardsOf("Title\nWort;Haus\nq;a\n", std::string::npos, FirstRow::headings),
              std::vector<std::string>{"3:2::q|a"});
}

// A quote that opens a cell and never closes holds no more than what is
// read ahead, however long the sheet after it: the text read is let go as
// the reading passes it.
TEST(SheetReading, AnUnclosedQuoteHoldsLittle) {
    std::string rest;
    for (int i = 0; i < 200000; ++i) {
        rest += "word,word\n";
    }
    const std::string text = leadRows() + "\"open," + rest;
    std::size_t held = 0;
    std::size_t at = 0;
    SheetCursor cursor = startSheet([&](std::string& into) {
        if (at == text.size()) {
            return false;
        }
        into.append(text, at, 4096);
        at = std::min(text.size(), at + 4096);
        held = std::max(held, into.size());
        return true;
    });
    cursor.keepcells = false;
    SheetRow row;
    int cards = 0;
    while (nextSheetCard(cursor, row)) {
        ++cards;
    }
    EXPECT_EQ(cards, 20);
    EXPECT_EQ(cursor.unclosed, 21);
    EXPECT_LT(held, std::size_t(1) << 18);
}

}  // namespace
