/*
 * Builds small .xlsx and .ods archives in memory, writes them to files and compares the text that
 * the workbook reader hands on with what is expected. Each test puts together the XML parts of a
 * workbook, packs them with archiveOf and reads the file back through rowsOf, which runs the open,
 * start, read and end calls in that order. A failure at a stage whose result rowsOf checks comes
 * back as a string starting with "failed: ", so good and refused workbooks are checked alike by
 * comparing strings. One test passes the text on to the sheet reader to prove that the two agree
 * on quoting.
 */
#include "text/workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "text/sheet.h"
#include "text/zip.h"

namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

// An archive of the stored `parts`.
std::string archiveOf(const Parts& parts) {
    std::string archive;
    std::string directory;
    for (const auto& part : parts) {
        // The parts are stored without compression, so one size and one CRC-32 serve both the
        // local header and the directory entry.
        const std::uint32_t crc = zipCrc(0, part.second.data(), part.second.size());
        // The entry records where the part's local header begins, so it has to be added while
        // archive.size() is still that offset, before the header and content are appended.
        addZipDirectoryEntry(directory, part.first, part.second.size(), crc, archive.size());
        archive += zipLocalHeader(part.first, part.second.size(), crc) + part.second;
    }
    // Taken once every part is in, this is where the central directory begins; the end record
    // needs it along with the directory's size.
    const std::uint32_t start = archive.size();
    return archive + directory + zipDirectoryEnd(parts.size(), directory.size(), start);
}

const char kMain[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// An .xlsx workbook of two sheets, "Cards" with `rows` (the inside of its
// sheetData) and "Other", with the shared strings and styles given.
Parts xlsxParts(const std::string& rows, const std::string& shared, const std::string& styles) {
    // The order matters to RefusedWorkbooks, which removes or replaces sheet1.xml by its index, 5.
    // The first sheet's target is relative to xl/ and the second's starts at the archive's root,
    // so reading both sheets covers both ways of resolving a path.
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml",
         std::string("<workbook ") + kMain +
             " xmlns:r=\"r\"><workbookPr/><sheets><sheet name=\"Cards\" sheetId=\"1\" "
             "r:id=\"rId3\"/><sheet name=\"Other\" sheetId=\"2\" "
             "r:id=\"rId4\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/styles\" Target=\"styles.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId4\" Type=\"x/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
         "</Relationships>"},
        {"xl/sharedStrings.xml", std::string("<sst ") + kMain + ">" + shared + "</sst>"},
        {"xl/styles.xml", std::string("<styleSheet ") + kMain + ">" + styles + "</styleSheet>"},
        {"xl/worksheets/sheet1.xml",
         std::string("<worksheet ") + kMain + "><sheetData>" + rows + "</sheetData></worksheet>"},
        {"xl/worksheets/sheet2.xml",
         std::string("<worksheet ") + kMain +
             "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>other</t></is></c>"
             "</row></sheetData></worksheet>"},
    };
}

// The text the rows of `path`'s sheet `sheet` are handed on as; "failed: "
// and the reason when the workbook cannot be read.
std::string rowsOf(const std::string& path, const std::string& sheet = "") {
    Workbook book;
    std::string reason;
    if (!openWorkbook(path, sheet, book, reason)) {
        return "failed: " + reason;
    }
    // WorkbookRows keeps a pointer to the workbook, so `book` must outlive it.
    WorkbookRows rows;
    if (!startWorkbookRows(book, rows, reason)) {
        return "failed: " + reason;
    }
    std::string text;
    // The call itself appends to `text`, so the loop needs no body. False means either the end of
    // the rows or a failure; only `reason` tells them apart, and when it is set the rows gathered
    // so far are dropped.
    while (readWorkbookRows(rows, text, reason)) {
    }
    endWorkbookRows(rows);
    return reason.empty() ? text : "failed: " + reason;
}

class WorkbookTest : public TempFolderTest {};

// Each kind of .xlsx cell as the spreadsheet shows it, rows at their numbers.
TEST_F(WorkbookTest, XlsxCellsAsShown) {
    // Cells name these by position, from 0. String 1 is split into two runs that must be joined,
    // while its phonetic guide must not appear in the cell.
    const std::string shared =
        "<si><t>Hund</t></si>"
        "<si><r><t>two </t></r><r><rPr><b/></rPr><t>runs</t></r><rPh><t>guide</t></rPh></si>"
        "<si><t xml:space=\"preserve\">line one\nline two</t></si>"
        "<si><t>has \"quotes\"\tand a tab</t></si>"
        "<si><t>=not a formula</t></si>"
        "<si><t>ctrl_x0007_bell</t></si>";
    // A cell's s attribute counts the xf entries of cellXfs only. Were the one in cellStyleXfs
    // counted too, each style would shift by one and s="1" would lose its format 000, showing 7
    // instead of 007.
    const std::string styles =
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"000\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00\\ [$&#8364;-407]\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"10\"/><xf numFmtId=\"14\"/><xf numFmtId=\"2\"/></cellXfs>";
    // Row 2 is left out and must come back as an empty line. Row 8 has nothing in A, and its E8
    // must land in the third field, being the first filled cell past B. The last row and its cells
    // carry no r attribute, so they take the next places: row 10, columns A and B.
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>7</v></c><c r=\"B3\" s=\"2\"><v>10</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" s=\"3\"><v>0.125</v></c><c r=\"B4\" "
        "s=\"4\"><v>45292</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" s=\"5\"><f>1+0.5</f><v>1.5</v></c>"
        "<c r=\"B5\" t=\"str\"><f>A1</f><v>Hund</v></c></row>"
        "<row r=\"6\"><c r=\"A6\" t=\"b\"><v>1</v></c><c r=\"B6\" t=\"e\"><v>#DIV/0!</v></c></row>"
        "<row r=\"7\"><c r=\"A7\" t=\"s\"><v>2</v></c><c r=\"B7\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"8\"><c r=\"B8\" t=\"inlineStr\"><is><t>only B</t></is></c>"
        "<c r=\"E8\"><v>5</v></c></row>"
        "<row r=\"9\"><c r=\"A9\" t=\"s\"><v>4</v></c><c r=\"B9\" t=\"s\"><v>5</v></c></row>"
        "<row><c><v>2.5</v></c><c><v>3</v></c></row>";
    writeFile("book.xlsx", archiveOf(xlsxParts(rows, shared, styles)));
    EXPECT_EQ(rowsOf("book.xlsx"),
              "Hund\ttwo runs\n"
              "\n"
              "007\t10,00 \xE2\x82\xAC\n"
              "12.50%\t1/1/2024\n"
              "1.50\tHund\n"
              "TRUE\t#DIV/0!\n"
              "line one<br>line two\t\"has \"\"quotes\"\"\tand a tab\"\n"
              "\tonly B\t5\n"
              "'=not a formula\tctrl\abell\n"
              "2.5\t3\n");
    EXPECT_EQ(rowsOf("book.xlsx", "Other"), "other\t\n");
    EXPECT_EQ(rowsOf("book.xlsx", "Missing"),
              "failed: it has no sheet named \"Missing\"; its sheets are Cards, Other.");
}

// The rows' text reads as a sheet into the same cards, guarded cells and all.
TEST_F(WorkbookTest, RowsReadAsASheet) {
    // The apostrophe in '=x is the cell's own content, so it must still be there once the guarding
    // and quoting of the text are undone.
    const std::string rows =
        "<row r=\"1\"><c t=\"inlineStr\"><is><t>Question</t></is></c>"
        "<c t=\"inlineStr\"><is><t>Answer</t></is></c></row>"
        "<row r=\"2\"><c t=\"inlineStr\"><is><t>'=x</t></is></c>"
        "<c t=\"inlineStr\"><is><t>\"q\"\ta\nb</t></is></c></row>";
    writeFile("book.xlsx", archiveOf(xlsxParts(rows, "", "")));
    const std::string text = rowsOf("book.xlsx");
    SheetCursor cursor = startPartedSheet(
        [text, done = false](std::string& into) mutable {
            // The whole text goes out on the first call, which returns true; later calls add
            // nothing and return false. `given` has to be taken before `done` is set, or the first
            // call would already report the end.
            into += done ? "" : text;
            const bool given = !done;
            done = true;
            return given;
        },
        '\t');
    SheetRow row;
    ASSERT_TRUE(nextSheetCard(cursor, row));
    EXPECT_EQ(row.sidea, "'=x");
    EXPECT_EQ(row.sideb, "\"q\"\ta<br>b");
    EXPECT_EQ(row.line, 2);
    EXPECT_EQ(cursor.headings.sidea, "Question");
    EXPECT_FALSE(nextSheetCard(cursor, row));
}

// An .ods table: paragraphs as line breaks, repeated cells and rows, spaces,
// comments left out, blank rows at their numbers and none at the end.
TEST_F(WorkbookTest, OdsCellsAsShown) {
    // The value 1.5 is shown as "1,50", so the paragraph's text must win over office:value. In the
    // fourth row "same" fills columns A and B, the covered cell takes up C, and D becomes the
    // third field. The closing run of 1048000 blank rows must leave no lines behind.
    const std::string content =
        "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\" xmlns:text=\"x\">"
        "<office:body><office:spreadsheet>"
        "<table:table table:name=\"First\"><table:table-row><table:table-cell><text:p>one"
        "</text:p></table:table-cell></table:table-row></table:table>"
        "<table:table table:name=\"Cards\">"
        "<table:table-column table:number-columns-repeated=\"3\"/>"
        "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1.5\">"
        "<text:p>1,50</text:p></table:table-cell><table:table-cell><text:p>a<text:s "
        "text:c=\"3\"/>b</text:p><text:p>second <text:span>line</text:span></text:p>"
        "</table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-repeated=\"2\">"
        "<office:annotation><text:p>a comment</text:p></office:annotation><text:p>same</text:p>"
        "</table:table-cell><table:covered-table-cell/><table:table-cell><text:p>D</text:p>"
        "</table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell/>"
        "</table:table-row></table:table></office:spreadsheet></office:body>"
        "</office:document-content>";
    const Parts parts = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                         {"META-INF/manifest.xml", "<manifest/>"},
                         {"content.xml", content}};
    writeFile("book.ods", archiveOf(parts));
    EXPECT_EQ(rowsOf("book.ods", "Cards"), "1,50\ta   b<br>second line\n\n\nsame\tsame\tD\n");
    EXPECT_EQ(rowsOf("book.ods"), "one\t\n");
    EXPECT_EQ(rowsOf("book.ods", "None"), "failed: it has no sheet named \"None\".");
}

// Workbooks that cannot be read, each with its reason.
TEST_F(WorkbookTest, RefusedWorkbooks) {
    const std::string good = "<row r=\"1\"><c t=\"inlineStr\"><is><t>a</t></is></c></row>";
    Parts nosheet = xlsxParts(good, "", "");
    // Index 5 is sheet1.xml; the workbook and its relationships still name it.
    nosheet.erase(nosheet.begin() + 5);
    Parts entity = xlsxParts(good, "", "");
    entity[5].second = "<!DOCTYPE w [<!ENTITY a \"aaaaaaaa\">]><worksheet>&a;</worksheet>";
    Parts backwards = xlsxParts("<row r=\"5\"/><row r=\"2\"/>", "", "");
    // One row more than kWorkbookRows, 1048576.
    Parts pastlast = xlsxParts("<row r=\"1048577\"/>", "", "");
    // The content is not XML, so the reason expected here has to come from the manifest's
    // encryption-data and not from a failed parse.
    Parts encrypted = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                       {"META-INF/manifest.xml",
                        "<manifest><file-entry><encryption-data/></file-entry></manifest>"},
                       {"content.xml", "\x01\x02garbage"}};
    Parts text = {{"mimetype", "application/vnd.oasis.opendocument.text"}};
    struct Case {
        const char* what;
        std::string archive;
        const char* reason;
    };
    // The expected reasons are fragments, except the first, which is a whole sentence. The broken
    // archive keeps only its first 300 bytes and so loses the directory at its end.
    const Case cases[] = {
        {"no sheet part", archiveOf(nosheet), "its sheet Cards has no part of its own."},
        {"an entity", archiveOf(entity), "document type"},
        {"rows backwards", archiveOf(backwards), "out of order"},
        {"past the last row", archiveOf(pastlast), "past a sheet's last row"},
        {"encrypted", archiveOf(encrypted), "encrypted"},
        {"a text document", archiveOf(text), "no spreadsheet"},
        {"another zip", archiveOf({{"readme.txt", "hello"}}), "no .xlsx or .ods workbook"},
        {"broken zip", archiveOf(xlsxParts(good, "", "")).substr(0, 300), "damaged"},
    };
    for (const Case& c : cases) {
        // Each case gets the same .xlsx name, even the OpenDocument ones, so the kind must be told
        // from the archive's content.
        writeFile("case.xlsx", c.archive);
        const std::string result = rowsOf("case.xlsx");
        // rfind from position 0 can match only at the very start, so this asks whether the result
        // begins with "failed: ".
        EXPECT_EQ(result.rfind("failed: ", 0), 0u) << c.what << ": " << result;
        EXPECT_NE(result.find(c.reason), std::string::npos) << c.what << ": " << result;
    }
}

}  // namespace
