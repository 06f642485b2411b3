// Workbooks in a spreadsheet's own format, .xlsx (Excel, Google Sheets,
// Numbers' export) and .ods (LibreOffice): one sheet's rows read as the
// spreadsheet shows them, handed on as the text of a sheet (text/sheet.h)
// with its cells parted by tabs, one line a row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/xmlread.h"
#include "text/zip.h"

// What kind of workbook a file is.
enum class WorkbookKind { xlsx, ods };

// A workbook open for reading its sheet.
struct Workbook {
    ZipArchive zip;  // its archive
    WorkbookKind kind = WorkbookKind::xlsx;
    std::string sheetpart;             // the part that holds the sheet's rows
    std::string sheetname;             // the sheet read, for .ods the table's name
    std::vector<std::string> shared;   // .xlsx: the shared strings
    std::vector<std::string> formats;  // .xlsx: each cell style's number format code
    bool from1904 = false;             // .xlsx: dates count from 1904
};

// The row being read: its first two cells, and the first past them that
// holds something.
struct WorkbookRow {
    std::string cells[3];
    long column = 0;    // the next cell's column, counting from 0
    long repeated = 1;  // .ods: the rows it stands for
};

// The cell being read.
struct WorkbookCell {
    std::string type;     // .xlsx: its t attribute
    long style = 0;       // .xlsx: its s attribute
    std::string value;    // .xlsx: its v, or its inline string's text; .ods: its office:value
    std::string text;     // .ods: its paragraphs' text, parted by line breaks
    int intext = 0;       // .xlsx: inside v, or an inline string's t
    int phonetic = 0;     // .xlsx: inside a phonetic guide
    int paragraphs = 0;   // .ods: the paragraphs begun
    int inparagraph = 0;  // .ods: inside a paragraph
    int annotation = 0;   // .ods: inside a comment, whose text is not the cell's
    long repeated = 1;    // .ods: the columns it stands for
};

// Where the reading of a workbook's rows stands.
struct WorkbookRows {
    Workbook* book = nullptr;
    ZipStream stream;        // the sheet's part, being unpacked
    XmlReader xml;           // the sheet's XML, being read
    std::string partreason;  // why unpacking the part failed
    bool insheet = false;    // .ods: inside the table being read
    bool done = false;       // the sheet's rows are all handed on
    long handed = 0;         // the rows handed on, blank ones as empty lines
    long blankrows = 0;      // .ods: blank rows not yet handed on
    int tables = 0;          // .ods: tables open inside the one read
    WorkbookRow row;         // the row being read
    WorkbookCell cell;       // the cell being read
};

// The most rows and the most bytes of shared strings a workbook may have.
const long kWorkbookRows = 1048576;
const std::uint64_t kSharedStringBytes = std::uint64_t(64) << 20;

// True when `start`, a file's first bytes, begin a zip archive.
bool startsAsZip(const std::string& start);

// Opens the workbook `path` and finds its sheet named `sheet` (its first when
// empty), reading what its cells need (.xlsx: shared strings, number
// formats). False, with the reason that ends "the workbook ... cannot be
// read: ", when it is damaged, encrypted, no workbook, or has no such sheet.
bool openWorkbook(const std::string& path, const std::string& sheet, Workbook& book,
                  std::string& reason);

// Starts reading the sheet's rows of `book` from its first. False, with the
// reason, when its part cannot be read.
bool startWorkbookRows(Workbook& book, WorkbookRows& rows, std::string& reason);

// Appends the next rows of the sheet to `text`: each row a line, its first
// two cells and a third when any cell past them holds something, parted by
// tabs; a cell quoted as a sheet quotes it when it holds a quote, a tab or a
// carriage return; a line break inside a cell as <br>. Blank rows are empty
// lines, so that a row's line is its number in the spreadsheet. False when
// no row is left; `reason` then says why when the sheet is damaged or too big.
bool readWorkbookRows(WorkbookRows& rows, std::string& text, std::string& reason);

// Lets go of what the reading holds.
void endWorkbookRows(WorkbookRows& rows);
