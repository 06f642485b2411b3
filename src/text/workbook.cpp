/*
 * Turns one sheet of an .xlsx or .ods workbook into lines of tab-separated text that hold the
 * first column, the second, and the first filled one after them. openWorkbook tells the kind by
 * the archive's parts and finds the sheet's part, for .xlsx along with the shared strings and
 * number formats its cells point to. startWorkbookRows opens that part, and readWorkbookRows is
 * then called until it returns false, appending a piece of text at a time; endWorkbookRows lets
 * the part go. The half-read row and cell live in WorkbookRows between calls. A line's place in
 * the text matches its row in the sheet, since blank or skipped rows before a filled one become
 * empty lines.
 */
#include "text/workbook.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "text/cellformat.h"
#include "text/sheetwrite.h"

// How big the small parts that describe a workbook may be.
static const std::uint64_t kSmallPart = std::uint64_t(64) << 20;

// How many times its archive's size a sheet's part may unpack to, past the
// size of a small part.
static const std::uint64_t kMostPacking = 256;

// How far a piece of the rows' text grows before it is handed on.
static const std::size_t kRowsPiece = std::size_t(1) << 16;

// The most columns a row may have, and spaces one text:s may stand for.
static const long kColumns = 16384;
static const long kMostSpaces = 1024;

// A start shorter than four bytes compares unequal, so an empty file gives false. An archive with
// no parts gives false too, as it begins with its end record instead.
bool startsAsZip(const std::string& start) {
    return start.compare(0, 4, "PK\x03\x04", 4) == 0;
}

// Reads the whole of the small part `name` as XML, calling `take` at each
// start of an element and `text` (when given) with the text inside it.
// False, with the reason, when the part is missing or no well-formed XML.
template <typename Take, typename Text>
static bool readSmallXml(ZipArchive& zip, const std::string& name, Take take, Text text,
                         std::string& reason) {
    const ZipPart* part = findZipPart(zip, name);
    if (part == nullptr) {
        reason = "it has no part " + name + ".";
        return false;
    }
    // The stream and `partreason` are captured by reference in the reader's callback below, so
    // both have to outlive `xml`.
    ZipStream stream;
    std::string partreason;
    if (!startZipPart(zip, *part, kSmallPart, stream, reason)) {
        return false;
    }
    XmlReader xml = startXml([&stream, &partreason](std::string& bytes) {
        return readZipPart(stream, bytes, partreason);
    });
    for (;;) {
        const XmlEvent event = nextXml(xml);
        // A failed read is looked at before the event, because the parser sees just input that
        // broke off; the archive's own reason says what really went wrong.
        if (!partreason.empty()) {
            reason = partreason;
            break;
        }
        if (event == XmlEvent::failed) {
            reason = "its part " + name + " is damaged: " + xml.reason + ".";
            break;
        }
        if (event == XmlEvent::done) {
            break;
        }
        // `text` runs at ends and starts of elements too, not just at text, and before `take` at a
        // start. It stops the reading by returning false, and has to set `reason` then, as the
        // result below rests on it.
        if (!text(event, xml, reason)) {
            break;
        }
        if (event == XmlEvent::start) {
            take(xml);
        }
    }
    // Each way out of the loop passes here, so the part is closed after a failure as well. Success
    // is judged by `reason` being empty, which is why callers hand it in empty.
    endZipPart(stream);
    return reason.empty();
}

// A number given as text in an attribute or a value; false when it is none.
static bool readNumber(const std::string& text, double& value) {
    // from_chars takes neither leading spaces nor a plus sign, so they are stepped over first. It
    // ignores the locale, so the decimal sign is a point on each machine. The whole text has to be
    // used up: "12" is a number, "12a" and an empty text are none.
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '+')) {
        ++first;
    }
    const std::from_chars_result result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

// A whole number given as text, or -1 when it is none (or too big).
static long readCount(const std::string* text) {
    // Nine digits at most keep the value at 999999999 or less, which fits a 32-bit long, so the
    // sum below cannot overflow. A missing attribute (null) gives -1 like a malformed one, which
    // lets callers pass xmlAttribute's result straight in.
    if (text == nullptr || text->empty() || text->size() > 9) {
        return -1;
    }
    long value = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Reads the .xlsx workbook's shared strings: each string item's text, its
// phonetic guides left out.
static bool readSharedStrings(Workbook& book, const std::string& name, std::string& reason) {
    // A string item may be split into several runs, each with its own t element; their texts are
    // joined into `item` until the si element ends. `intext` and `phonetic` count how deep the
    // reading is inside t and rPh, so text counts only inside a t that no rPh encloses.
    std::string item;
    bool initem = false;
    int phonetic = 0;
    int intext = 0;
    std::uint64_t total = 0;
    return readSmallXml(
        book.zip, name, [](const XmlReader&) {},
        [&](XmlEvent event, const XmlReader& xml, std::string& why) {
            if (event == XmlEvent::start) {
                initem = initem || xml.name == "si";
                item = xml.name == "si" ? std::string() : item;
                phonetic += xml.name == "rPh" ? 1 : 0;
                intext += xml.name == "t" ? 1 : 0;
            } else if (event == XmlEvent::end) {
                phonetic -= xml.name == "rPh" ? 1 : 0;
                intext -= xml.name == "t" ? 1 : 0;
                if (xml.name == "si") {
                    // The 32 added for each item stand for the cost of the string itself, so that
                    // a flood of empty items reaches the limit too: 1000 empty ones count as 32000
                    // bytes.
                    total += item.size() + 32;
                    // Items are kept in document order, empty ones included, because a cell names
                    // its string by its index in this list. Clearing `item` afterwards gives the
                    // moved-from string a known state.
                    book.shared.push_back(std::move(item));
                    item.clear();
                    initem = false;
                }
            } else if (event == XmlEvent::text && initem && intext > 0 && phonetic == 0) {
                item += xml.text;
            }
            if (total > kSharedStringBytes || item.size() > kXmlLongest) {
                why = "its shared strings are bigger than a workbook holds.";
                return false;
            }
            return true;
        },
        reason);
}

// Reads the .xlsx workbook's cell styles' number formats.
static bool readStyles(Workbook& book, const std::string& name, std::string& reason) {
    // The custom formats have to be gathered before the first xf is met, as each xf looks its code
    // up at once; a styles part lists numFmts ahead of cellXfs.
    std::vector<std::pair<long, std::string>> custom;
    bool inxfs = false;
    const auto none = [](XmlEvent, const XmlReader&, std::string&) { return true; };
    bool read = readSmallXml(
        book.zip, name,
        [&](const XmlReader& xml) {
            if (xml.name == "numFmt") {
                const std::string* code = xmlAttribute(xml, "formatCode");
                custom.emplace_back(readCount(xmlAttribute(xml, "numFmtId")),
                                    code == nullptr ? "" : *code);
            } else if (xml.name == "cellXfs") {
                // A cell's style number counts the xf elements of cellXfs alone. Those of
                // cellStyleXfs have the same name, and counting them would shift each index in
                // `formats`.
                inxfs = true;
            } else if (xml.name == "cellStyleXfs" || xml.name == "dxfs") {
                inxfs = false;
            } else if (xml.name == "xf" && inxfs && book.formats.size() < 65536) {
                const long id = readCount(xmlAttribute(xml, "numFmtId"));
                std::string code = builtinNumberFormat(static_cast<int>(id < 0 ? 0 : id));
                // A custom format with the same id wins over the built-in one, and the last of
                // several wins. An id that is missing or malformed falls back to built-in format
                // 0.
                for (const auto& format : custom) {
                    code = format.first == id ? format.second : code;
                }
                book.formats.push_back(code.empty() ? "General" : code);
            }
        },
        none, reason);
    return read;
}

// `target`, a relationship's target from xl/, as a path inside the archive.
static std::string partPath(const std::string& target) {
    // A target with a leading slash counts from the archive's root: "/xl/worksheets/sheet1.xml"
    // and "worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml".
    if (!target.empty() && target[0] == '/') {
        return target.substr(1);
    }
    return "xl/" + target;
}

// Opens the .xlsx workbook's sheet named `sheet` (its first when empty).
static bool openXlsx(Workbook& book, const std::string& sheet, std::string& reason) {
    // The workbook part gives a sheet's name and relationship id but not where its rows are; the
    // relationships part, read second, maps that id to a path. Hence two passes, the id being
    // settled between them.
    std::vector<std::pair<std::string, std::string>> sheets;  // names and relationship ids
    const auto none = [](XmlEvent, const XmlReader&, std::string&) { return true; };
    if (!readSmallXml(
            book.zip, "xl/workbook.xml",
            [&](const XmlReader& xml) {
                const std::string* name = xmlAttribute(xml, "name");
                const std::string* id = xmlAttribute(xml, "id");
                if (xml.name == "sheet" && name != nullptr && id != nullptr) {
                    sheets.emplace_back(*name, *id);
                }
                const std::string* date1904 = xmlAttribute(xml, "date1904");
                if (xml.name == "workbookPr" && date1904 != nullptr) {
                    book.from1904 = *date1904 == "1" || *date1904 == "true";
                }
            },
            none, reason)) {
        return false;
    }
    std::string id;
    std::string names;
    // The first match is kept, as `id` is no longer empty after it. The loop still runs on to
    // gather the names for the message below.
    for (const auto& named : sheets) {
        if (id.empty() && (sheet.empty() || named.first == sheet)) {
            id = named.second;
            book.sheetname = named.first;
        }
        names += (names.empty() ? "" : ", ") + named.first;
    }
    if (id.empty()) {
        reason = sheets.empty()
                     ? "it has no sheet."
                     : "it has no sheet named \"" + sheet + "\"; its sheets are " + names + ".";
        return false;
    }
    std::string shared;
    std::string styles;
    if (!readSmallXml(
            book.zip, "xl/_rels/workbook.xml.rels",
            [&](const XmlReader& xml) {
                const std::string* rid = xmlAttribute(xml, "Id");
                const std::string* target = xmlAttribute(xml, "Target");
                const std::string* type = xmlAttribute(xml, "Type");
                if (xml.name != "Relationship" || rid == nullptr || target == nullptr) {
                    return;
                }
                // When the type holds no slash, rfind gives npos, and npos + 1 wraps to 0, so the
                // whole type is taken.
                const std::string kind = type == nullptr ? "" : type->substr(type->rfind('/') + 1);
                if (*rid == id) {
                    book.sheetpart = partPath(*target);
                } else if (kind == "sharedStrings") {
                    shared = partPath(*target);
                } else if (kind == "styles") {
                    styles = partPath(*target);
                }
            },
            none, reason)) {
        return false;
    }
    if (book.sheetpart.empty() || findZipPart(book.zip, book.sheetpart) == nullptr) {
        reason = "its sheet " + book.sheetname + " has no part of its own.";
        return false;
    }
    // Both parts are optional: a workbook of numbers alone may have no shared strings, and without
    // styles its cells are shown in the General format.
    return (shared.empty() || readSharedStrings(book, shared, reason)) &&
           (styles.empty() || readStyles(book, styles, reason));
}

// Checks that the .ods workbook is a spreadsheet that is not encrypted.
static bool openOds(Workbook& book, const std::string& sheet, std::string& reason) {
    // Any archive with a mimetype part gets here, so other OpenDocument kinds, such as text
    // documents, are turned away by the comparison below. It is exact: a trailing line end would
    // fail it.
    std::string mimetype;
    if (!readWholeZipPart(book.zip, "mimetype", 256, mimetype, reason)) {
        return false;
    }
    if (mimetype != "application/vnd.oasis.opendocument.spreadsheet") {
        reason = "it is an OpenDocument file but no spreadsheet (" + mimetype + ").";
        return false;
    }
    // An encrypted document still has its content.xml, but with unreadable bytes in it. The
    // manifest is asked first so that the user hears of the password rather than of damaged XML.
    bool encrypted = false;
    const auto none = [](XmlEvent, const XmlReader&, std::string&) { return true; };
    if (findZipPart(book.zip, "META-INF/manifest.xml") != nullptr &&
        !readSmallXml(
            book.zip, "META-INF/manifest.xml",
            [&](const XmlReader& xml) { encrypted = encrypted || xml.name == "encryption-data"; },
            none, reason)) {
        return false;
    }
    if (encrypted) {
        reason = "it is encrypted (saved with a password): save it again without one.";
        return false;
    }
    book.sheetpart = "content.xml";
    // The name is only noted here. Whether the table exists comes out in readOdsRows, since
    // finding it means reading content.xml itself.
    book.sheetname = sheet;
    if (findZipPart(book.zip, book.sheetpart) == nullptr) {
        reason = "it has no part content.xml.";
        return false;
    }
    return true;
}

bool openWorkbook(const std::string& path, const std::string& sheet, Workbook& book,
                  std::string& reason) {
    // Shared strings and formats are appended to `book` and nothing in it is cleared first, so it
    // should be a fresh Workbook for each file.
    if (!openZip(path, book.zip, reason)) {
        return false;
    }
    if (findZipPart(book.zip, "mimetype") != nullptr) {
        book.kind = WorkbookKind::ods;
        return openOds(book, sheet, reason);
    }
    if (findZipPart(book.zip, "xl/workbook.xml") != nullptr) {
        book.kind = WorkbookKind::xlsx;
        return openXlsx(book, sheet, reason);
    }
    reason = "it is a zip archive, but no .xlsx or .ods workbook.";
    return false;
}

bool startWorkbookRows(Workbook& book, WorkbookRows& rows, std::string& reason) {
    // Closing what was open lets the same `rows` be started again, for a second reading from the
    // top. `rows` keeps a pointer to `book`, which therefore has to outlive the reading.
    endWorkbookRows(rows);
    rows.book = &book;
    rows.partreason.clear();
    rows.insheet = false;
    rows.done = false;
    rows.handed = 0;
    rows.blankrows = 0;
    rows.tables = 0;
    rows.row = WorkbookRow();
    rows.cell = WorkbookCell();
    // The limit grows with the archive: one of 100 KiB would be allowed 25 MiB by its size and
    // gets the 64 MiB of a small part, one of 1 MiB is allowed 256 MiB, and kZipPartLimit caps
    // them both.
    const ZipPart* part = findZipPart(book.zip, book.sheetpart);
    // A sheet's XML packs to a tenth of its size or so; one that unpacks to
    // hundreds of times its archive's size is a zip bomb, stopped there.
    const std::uint64_t limit = std::min<std::uint64_t>(
        kZipPartLimit, std::max<std::uint64_t>(kSmallPart, book.zip.filesize * kMostPacking));
    if (part == nullptr || !startZipPart(book.zip, *part, limit, rows.stream, reason)) {
        rows.done = true;
        return false;
    }
    // The callback holds `rows` by reference, so `rows` must stay where it is, neither moved nor
    // copied, until the reading ends. After a failed read it returns false at once and leaves the
    // stream alone.
    rows.xml = startXml([&rows](std::string& bytes) {
        return rows.partreason.empty() && readZipPart(rows.stream, bytes, rows.partreason);
    });
    return true;
}

void endWorkbookRows(WorkbookRows& rows) {
    // `done` and `book` stay as they were, so call startWorkbookRows before reading from `rows`
    // again.
    endZipPart(rows.stream);
    rows.xml = XmlReader();
}

// Appends `cell` to `text` as a sheet's cell parted by tabs: a line break as
// <br>, a cell that a sheet's reading would take for a guarded formula
// guarded once more, and quoted when it holds a quote, a tab or a carriage
// return.
static void appendCell(std::string& text, const std::string& cell) {
    // The order matters: line breaks are replaced first, then the result is tested for a guarded
    // formula, and quoting comes last, around the added apostrophe. A "\r\n" pair gives one <br>,
    // while a lone carriage return is kept and makes the cell quoted. The cell a "b" becomes "a
    // ""b""".
    std::string shown;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') {
            continue;
        }
        if (cell[i] == '\n') {
            shown += "<br>";
        } else {
            shown += cell[i];
        }
    }
    if (apostrophesBeforeFormula(shown) != std::string::npos) {
        shown.insert(0, 1, '\'');
    }
    if (shown.find_first_of("\"\t\r") == std::string::npos) {
        text += shown;
        return;
    }
    text += '"';
    for (const char c : shown) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    text += '"';
}

// Appends the row of `cells` to `text` as a line.
static void appendRow(std::string& text, const WorkbookRow& row) {
    appendCell(text, row.cells[0]);
    text += '\t';
    appendCell(text, row.cells[1]);
    // The third cell is left out with its tab when empty, so a line has one tab or two; the first
    // tab is written even when both cells beside it are empty.
    if (!row.cells[2].empty()) {
        text += '\t';
        appendCell(text, row.cells[2]);
    }
    text += '\n';
}

// Puts `value` in column `column` of the row.
static void putCell(WorkbookRow& row, long column, std::string&& value) {
    // The third place takes the first filled value from column C onwards: with C empty, D "x" and
    // E "y", it holds "x". `column` must not be negative, as it indexes the array directly.
    if (column < 2) {
        row.cells[column] = std::move(value);
    } else if (row.cells[2].empty()) {
        row.cells[2] = std::move(value);
    }
}

// The column of a cell reference such as "B3", counting from 0; -1 when none.
static long columnOf(const std::string& reference) {
    // The letters are digits from 1 to 26 in base 26, and 1 is taken off at the end: "B3" gives 2
    // - 1 = 1, "AA7" gives 1 * 26 + 1 - 1 = 26. Stopping after three letters keeps the number
    // small; the last column, XFD, gives 16383.
    long column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 3; ++i) {
        column = column * 26 + (reference[i] - 'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

// `text` of an .xlsx string with each character written _xHHHH_ as itself.
static std::string unescaped(const std::string& text) {
    if (text.find("_x") == std::string::npos) {
        return text;
    }
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The search for the first character that is no hex digit has to end exactly at the
        // closing underscore, which proves that four digits stand between. "_x41_" is therefore
        // left as it is.
        const bool escape = text.compare(i, 2, "_x") == 0 && i + 6 < text.size() &&
                            text[i + 6] == '_' &&
                            text.find_first_not_of("0123456789abcdefABCDEF", i + 2) == i + 6;
        if (!escape) {
            plain += text[i];
            continue;
        }
        const unsigned long code = std::stoul(text.substr(i + 2, 4), nullptr, 16);
        // The code is written as UTF-8 in one, two or three bytes; four hex digits never need a
        // fourth. "_x00E9_" gives 0xC3 0xA9.
        if (code < 0x80) {
            plain += static_cast<char>(code);
        } else if (code < 0x800) {
            plain += static_cast<char>(0xC0 | (code >> 6));
            plain += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            plain += static_cast<char>(0xE0 | (code >> 12));
            plain += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            plain += static_cast<char>(0x80 | (code & 0x3F));
        }
        // With the loop's own step this passes the seven characters of the escape, so the closing
        // underscore cannot begin another one.
        i += 6;
    }
    return plain;
}

// The text the .xlsx cell shows.
static std::string shownXlsxCell(const Workbook& book, const WorkbookCell& cell) {
    if (cell.type == "s") {
        // For this type the value is an index into the shared strings. One that is malformed or
        // past the end shows as an empty cell and does not fail the sheet.
        const long index = readCount(&cell.value);
        return index >= 0 && static_cast<std::size_t>(index) < book.shared.size()
                   ? unescaped(book.shared[static_cast<std::size_t>(index)])
                   : std::string();
    }
    if (cell.type == "inlineStr" || cell.type == "str") {
        return unescaped(cell.value);
    }
    if (cell.type == "e" || cell.type == "d") {
        return cell.value;
    }
    if (cell.type == "b") {
        return cell.value == "1" ? "TRUE" : cell.value == "0" ? "FALSE" : cell.value;
    }
    double number = 0;
    // A value that is no number is shown as it stands rather than dropped.
    if (cell.value.empty() || !readNumber(cell.value, number)) {
        return cell.value;
    }
    // The conditional gives a string by value, since one branch is a temporary; binding it to a
    // const reference keeps it alive to the end of the function.
    const std::string& code =
        cell.style >= 0 && static_cast<std::size_t>(cell.style) < book.formats.size()
            ? book.formats[static_cast<std::size_t>(cell.style)]
            : std::string("General");
    return formatCellNumber(number, code, book.from1904);
}

// True, with the reason, when the sheet's part could not be read or its XML
// broke off at `event`; the rows are then done.
static bool sheetFailed(WorkbookRows& rows, XmlEvent event, std::string& reason) {
    // To be called after each nextXml, before the event is used. The archive's reason goes first,
    // since a failed read also breaks the XML off.
    if (rows.partreason.empty() && event != XmlEvent::failed) {
        return false;
    }
    reason = !rows.partreason.empty() ? rows.partreason
                                      : "its sheet is damaged: " + rows.xml.reason + ".";
    rows.done = true;
    return true;
}

// Reads the .xlsx sheet's rows into `text` until a piece is full.
static bool readXlsxRows(WorkbookRows& rows, std::string& text, std::string& reason) {
    // These refer to state in `rows`, because a piece can fill up in the middle of a row: a gap of
    // 70000 empty lines ends the piece at the row's start, and the next call goes on with its
    // cells.
    WorkbookRow& row = rows.row;
    WorkbookCell& cell = rows.cell;
    const std::size_t before = text.size();
    while (text.size() - before < kRowsPiece) {
        const XmlEvent event = nextXml(rows.xml);
        if (sheetFailed(rows, event, reason)) {
            return false;
        }
        if (event == XmlEvent::done) {
            rows.done = true;
            break;
        }
        const std::string& name = rows.xml.name;
        if (event == XmlEvent::start && name == "row") {
            const std::string* number = xmlAttribute(rows.xml, "r");
            // A row without a number follows the last one. A malformed number gives -1 and fails
            // the check below, which also makes sure that the subtraction after it cannot go
            // negative.
            const long r = number == nullptr ? rows.handed + 1 : readCount(number);
            if (r <= rows.handed || r > kWorkbookRows) {
                reason = "its sheet's rows are out of order or past a sheet's last row.";
                rows.done = true;
                return false;
            }
            // Rows the sheet leaves out become empty lines: with 2 rows handed on and row 5 next,
            // 5 - 2 - 1 = 2 line ends stand for rows 3 and 4.
            text.append(static_cast<std::size_t>(r - rows.handed - 1), '\n');
            rows.handed = r;
            row = WorkbookRow();
        } else if (event == XmlEvent::start && name == "c") {
            const std::string* reference = xmlAttribute(rows.xml, "r");
            // A cell without a reference takes the column after the previous cell, which the end
            // of each c element leaves in `row.column`.
            const long column = reference == nullptr ? row.column : columnOf(*reference);
            if (column < 0 || column >= kColumns) {
                reason = "a cell of its sheet is out of a sheet's columns.";
                rows.done = true;
                return false;
            }
            row.column = column;
            const std::string* type = xmlAttribute(rows.xml, "t");
            cell = WorkbookCell();
            cell.type = type == nullptr ? "n" : *type;
            cell.style = readCount(xmlAttribute(rows.xml, "s"));
            cell.style = cell.style < 0 ? 0 : cell.style;
        } else if (event == XmlEvent::start && (name == "v" || name == "t")) {
            // The value is in v, or in t for an inline string. A formula's own text is in f, which
            // is not counted, so the cell shows its stored result.
            ++cell.intext;
        } else if (event == XmlEvent::start && name == "rPh") {
            ++cell.phonetic;
        } else if (event == XmlEvent::end && (name == "v" || name == "t")) {
            --cell.intext;
        } else if (event == XmlEvent::end && name == "rPh") {
            --cell.phonetic;
        } else if (event == XmlEvent::text && cell.intext > 0 && cell.phonetic == 0) {
            cell.value += rows.xml.text;
        } else if (event == XmlEvent::end && name == "c") {
            putCell(row, row.column, shownXlsxCell(*rows.book, cell));
            ++row.column;
            cell = WorkbookCell();
        } else if (event == XmlEvent::end && name == "row") {
            appendRow(text, row);
        }
    }
    // The last piece returns true if it holds text, and the call after it returns false. At an
    // ordinary end `reason` is left untouched, which tells it from a failure; after a failure
    // `text` may still hold rows from this piece.
    return text.size() > before || !rows.done;
}

// The count an .ods attribute `name` gives, at least 1.
static long repeatOf(const XmlReader& xml, const char* name) {
    const long count = readCount(xmlAttribute(xml, name));
    return count < 1 ? 1 : count;
}

// Reads the .ods table's rows into `text` until a piece is full.
static bool readOdsRows(WorkbookRows& rows, std::string& text, std::string& reason) {
    WorkbookRow& row = rows.row;
    WorkbookCell& cell = rows.cell;
    int& tables = rows.tables;
    const std::size_t before = text.size();
    const Workbook& book = *rows.book;
    while (text.size() - before < kRowsPiece) {
        const XmlEvent event = nextXml(rows.xml);
        if (sheetFailed(rows, event, reason)) {
            return false;
        }
        if (event == XmlEvent::done) {
            // `insheet` is never set back to false, so it being false here means that no table had
            // the wanted name.
            if (!rows.insheet && rows.handed == 0 && rows.blankrows == 0 &&
                !book.sheetname.empty()) {
                reason = "it has no sheet named \"" + book.sheetname + "\".";
                return false;
            }
            rows.done = true;
            break;
        }
        const std::string& name = rows.xml.name;
        if (!rows.insheet) {
            if (event == XmlEvent::start && name == "table") {
                const std::string* tablename = xmlAttribute(rows.xml, "name");
                rows.insheet = book.sheetname.empty() ||
                               (tablename != nullptr && *tablename == book.sheetname);
                tables = 0;
            }
            continue;
        }
        if (name == "table") {
            // The chosen table's own start was used up above, so a nested table goes 0, 1, 0 and
            // the chosen table's end gives -1. While the count is above 0, rows and cells belong
            // to a nested table and are passed over.
            tables += event == XmlEvent::start ? 1 : event == XmlEvent::end ? -1 : 0;
            if (tables < 0) {
                // The table read is whole: the rest of the document is not read.
                rows.done = true;
                break;
            }
            continue;
        }
        if (tables > 0) {
            continue;
        }
        if (event == XmlEvent::start && name == "table-row") {
            row = WorkbookRow();
            // A covered cell, hidden under a merged one, is read below like any other, so that the
            // cells after it keep their columns.
            row.repeated = repeatOf(rows.xml, "number-rows-repeated");
        } else if (event == XmlEvent::start &&
                   (name == "table-cell" || name == "covered-table-cell")) {
            cell = WorkbookCell();
            cell.repeated = repeatOf(rows.xml, "number-columns-repeated");
            const std::string* value = xmlAttribute(rows.xml, "value");
            const std::string* stringvalue = xmlAttribute(rows.xml, "string-value");
            // This is what the cell shows if it has no paragraph. When there is one, its text wins
            // at the cell's end, so a value of 0.5 displayed as 50% gives "50%".
            cell.value = value != nullptr ? *value : stringvalue != nullptr ? *stringvalue : "";
        } else if (event == XmlEvent::start && name == "annotation") {
            // The annotation branches stand before those for paragraphs because a note on a cell
            // has paragraphs too, which would otherwise join the cell's text.
            ++cell.annotation;
        } else if (event == XmlEvent::end && name == "annotation") {
            --cell.annotation;
        } else if (cell.annotation > 0) {
            continue;
        } else if (event == XmlEvent::start && name == "p") {
            // The first paragraph adds nothing before it and later ones add a line break, which
            // appendCell turns into <br>.
            cell.text += cell.paragraphs++ > 0 ? "\n" : "";
            ++cell.inparagraph;
        } else if (event == XmlEvent::end && name == "p") {
            --cell.inparagraph;
        } else if (event == XmlEvent::start && name == "s" && cell.inparagraph > 0) {
            // The count comes from the file and could be as high as 999999999, hence the cap; a
            // missing count means one space.
            const long count = readCount(xmlAttribute(rows.xml, "c"));
            cell.text.append(static_cast<std::size_t>(count < 1 ? 1 : std::min(count, kMostSpaces)),
                             ' ');
        } else if (event == XmlEvent::start && name == "tab" && cell.inparagraph > 0) {
            cell.text += '\t';
        } else if (event == XmlEvent::start && name == "line-break" && cell.inparagraph > 0) {
            cell.text += '\n';
        } else if (event == XmlEvent::text && cell.inparagraph > 0) {
            cell.text += rows.xml.text;
            if (cell.text.size() > kXmlLongest) {
                reason = "a cell of its sheet holds more text than a cell can.";
                rows.done = true;
                return false;
            }
        } else if (event == XmlEvent::end &&
                   (name == "table-cell" || name == "covered-table-cell")) {
            std::string shown = cell.paragraphs > 0 ? cell.text : cell.value;
            // Three copies are enough: from any column they reach at least to C, and further
            // copies of the same value would change nothing. An empty cell repeated to the sheet's
            // edge thus costs three steps.
            for (long i = 0; i < cell.repeated && i < 3; ++i) {
                putCell(row, row.column + i, std::string(shown));
            }
            row.column = std::min(row.column + cell.repeated, kColumns);
        } else if (event == XmlEvent::end && name == "table-row") {
            const bool blank = row.cells[0].empty() && row.cells[1].empty() && row.cells[2].empty();
            if (blank) {
                // Blank rows are held back until a filled one follows, so those at the end of a
                // sheet, often one row repeated to the last, are never written or counted against
                // the limit.
                rows.blankrows += row.repeated;
                continue;
            }
            if (rows.handed + rows.blankrows + row.repeated > kWorkbookRows) {
                reason = "its sheet has more rows than a sheet can.";
                rows.done = true;
                return false;
            }
            // With 1 row handed on, 3 blank ones held back and a filled row repeated twice, this
            // writes 3 line ends and 2 equal lines, and `handed` becomes 1 + 3 + 2 = 6. The
            // repeats are written in one go, so a piece may grow well past kRowsPiece.
            text.append(static_cast<std::size_t>(rows.blankrows), '\n');
            rows.handed += rows.blankrows;
            rows.blankrows = 0;
            for (long i = 0; i < row.repeated; ++i) {
                appendRow(text, row);
            }
            rows.handed += row.repeated;
        }
    }
    return text.size() > before || !rows.done;
}

bool readWorkbookRows(WorkbookRows& rows, std::string& text, std::string& reason) {
    // Once `done` is set, further calls return false without touching the reader, so a caller may
    // loop until false and then look at `reason`.
    if (rows.done || rows.book == nullptr) {
        return false;
    }
    return rows.book->kind == WorkbookKind::xlsx ? readXlsxRows(rows, text, reason)
                                                 : readOdsRows(rows, text, reason);
}
