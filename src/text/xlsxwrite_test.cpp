#include "text/xlsxwrite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "text/workbook.h"
#include "text/zip.h"

namespace {

// The workbook of `cards` under the headings, as the file holds it once
// written piece by piece and patched at the end.
std::string workbookOf(const std::vector<std::pair<std::string, std::string>>& cards,
                       const std::string& headinga, const std::string& headingb) {
    XlsxBook book;
    std::string file;
    startXlsx(book, headinga, headingb);
    const auto drain = [&book, &file] {
        file += book.bytes;
        book.offset += book.bytes.size();
        book.bytes.clear();
    };
    drain();
    for (const auto& card : cards) {
        addXlsxRow(book, card.first, card.second);
        drain();
    }
    std::vector<std::pair<std::uint64_t, std::string>> patches;
    std::string reason;
    EXPECT_TRUE(finishXlsx(book, patches, reason)) << reason;
    drain();
    for (const auto& patch : patches) {
        file.replace(patch.first, patch.second.size(), patch.second);
    }
    return file;
}

class XlsxWriteTest : public TempFolderTest {};

// Every card's sides come back from the written workbook as they were:
// numbers, formulas, fractions and markup as the text they are, line breaks
// as <br>, characters XML cannot hold.
TEST_F(XlsxWriteTest, SidesComeBackAsWritten) {
    const std::vector<std::pair<std::string, std::string>> cards = {
        {"007", "1.50"},
        {"10 \xE2\x82\xAC", "1/2"},
        {"=A1+1", "+49 30 1234"},
        {"line one<br>line two", "<b>bold</b> & \"quoted\""},
        {"tab\there", "bell\a and _x0041_ as typed"},
        {"", "only side B"},
        {"caf\xC3\xA9 \xD0\xBA\xD0\xBE\xD1\x82", "  spaced  "},
        {"cr\ralone", "'apostrophe"},
    };
    writeFile("set.xlsx", workbookOf(cards, "Deutsch", "English"));
    Workbook book;
    std::string reason;
    ASSERT_TRUE(openWorkbook("set.xlsx", "", book, reason)) << reason;
    // Every cell is stored as text, in the text format.
    WorkbookRows rows;
    ASSERT_TRUE(startWorkbookRows(book, rows, reason)) << reason;
    std::string text;
    while (readWorkbookRows(rows, text, reason)) {
    }
    endWorkbookRows(rows);
    ASSERT_EQ(reason, "");
    EXPECT_EQ(text,
              "Deutsch\tEnglish\n"
              "007\t1.50\n"
              "10 \xE2\x82\xAC\t1/2\n"
              "'=A1+1\t'+49 30 1234\n"
              "line one<br>line two\t\"<b>bold</b> & \"\"quoted\"\"\"\n"
              "\"tab\there\"\tbell\a and _x0041_ as typed\n"
              "\tonly side B\n"
              "caf\xC3\xA9 \xD0\xBA\xD0\xBE\xD1\x82\t  spaced  \n"
              "\"cr\ralone\"\t'apostrophe\n");
    ASSERT_EQ(book.formats.size(), 3u);
    EXPECT_EQ(book.formats[1], "@");
    EXPECT_EQ(book.formats[2], "@");
}

// The columns are as wide as their longest line (within bounds), which is
// known only at the end: the head written over keeps the archive whole.
TEST_F(XlsxWriteTest, ColumnsAsWideAsTheirLongestLine) {
    const std::string wide(30, 'w');
    const std::string file =
        workbookOf({{"short", wide + "<br>x"}, {std::string(300, 'l'), "b"}}, "Side A", "Side B");
    EXPECT_NE(file.find("<col min=\"1\" max=\"1\" width=\"080.00\""), std::string::npos);
    EXPECT_NE(file.find("<col min=\"2\" max=\"2\" width=\"032.00\""), std::string::npos);
    const std::string narrow = workbookOf({{"a", "b"}}, "A", "B");
    EXPECT_NE(narrow.find("width=\"010.00\""), std::string::npos);
    writeFile("wide.xlsx", file);
    ZipArchive zip;
    std::string reason;
    ASSERT_TRUE(openZip("wide.xlsx", zip, reason)) << reason;
    std::string sheet;
    EXPECT_TRUE(readWholeZipPart(zip, "xl/worksheets/sheet1.xml", kZipPartLimit, sheet, reason))
        << reason;
}

// The same cards make the same workbook, byte for byte.
TEST_F(XlsxWriteTest, SameCardsSameBytes) {
    EXPECT_EQ(workbookOf({{"a", "b"}}, "A", "B"), workbookOf({{"a", "b"}}, "A", "B"));
}

}  // namespace
