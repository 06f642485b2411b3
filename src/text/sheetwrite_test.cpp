/*
 * Checks the exact bytes appendSheetCell writes for single cells, covering quoting, line breaks
 * and the formula guard.
 */
#include "text/sheetwrite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SheetWriting, QuotesOnlyWhereNeeded) {
    const struct {
        const char* cell;
        // True only for the empty cell expected as two quotes; the same cell with false writes
        // nothing.
        bool quoteempty;
        // The guard goes inside the quotes: a tab and x become quote, apostrophe, tab, x, quote,
        // while +1 needs no quotes.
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
        // A line break is one in the cell, which is then quoted.
        {"one<br>two", false, "\"one\ntwo\""},
        {"a\r<br>b", false, "\"a\r<br>b\""},
        // What a spreadsheet would run as a formula is guarded.
        {"=HYPERLINK(\"x\")", false, "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", false, "'+1"},
        {"-ness", false, "'-ness"},
        {"@home", false, "'@home"},
        {"\tx", false, "\"'\tx\""},
        {"'=x", false, "''=x"},
        {"it's", false, "it's"},
        {"a=b", false, "a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // Starts empty for each case, since appendSheetCell adds to what the row already holds.
        std::string row;
        appendSheetCell(row, c.cell, c.quoteempty);
        EXPECT_EQ(row, c.written);
    }
}

}  // namespace
