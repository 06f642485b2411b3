#include "text/xlsxwrite.h"

#include <algorithm>
#include <cstdio>

#include "text/sheetwrite.h"
#include "text/zip.h"

static const char kXmlDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
static const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
static const char kRelationships[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The workbook's fixed parts, in the order they are written.
static const char* const kFixedParts[][2] = {
    {"[Content_Types].xml",
     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
     "<Default Extension=\"rels\" "
     "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
     "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
     "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
     "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
     "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
     "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
     "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
     "</Types>"},
    {"_rels/.rels",
     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
     "relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
     "</Relationships>"},
    {"xl/workbook.xml", nullptr},
    {"xl/_rels/workbook.xml.rels",
     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
     "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
     "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
     "relationships/styles\" Target=\"styles.xml\"/>"
     "</Relationships>"},
    // Style 1 is text (number format 49, "@"), top-aligned and wrapped; style 2
    // is that in bold, for the headings.
    {"xl/styles.xml", nullptr},
};

// The workbook's part that names its one sheet.
static std::string workbookPart() {
    return std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationships +
           "\"><sheets><sheet name=\"Cards\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// The workbook's styles.
static std::string stylesPart() {
    const std::string text =
        "<xf numFmtId=\"49\" fontId=\"%d\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyNumberFormat=\"1\" applyFont=\"1\" applyAlignment=\"1\"><alignment "
        "vertical=\"top\" wrapText=\"1\"/></xf>";
    std::string plain = text;
    plain.replace(plain.find("%d"), 2, "0");
    std::string bold = text;
    bold.replace(bold.find("%d"), 2, "1");
    return std::string("<styleSheet xmlns=\"") + kMain +
           "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" "
           "fillId=\"0\" borderId=\"0\" xfId=\"0\"/>" +
           plain + bold +
           "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
           "builtinId=\"0\"/></cellStyles></styleSheet>";
}

// Appends a whole stored part to the workbook.
static void addPart(XlsxBook& book, const std::string& name, const std::string& content) {
    const std::uint32_t crc = zipCrc(0, content.data(), content.size());
    const std::uint32_t size = static_cast<std::uint32_t>(content.size());
    addZipDirectoryEntry(book.directory, name, size, crc,
                         static_cast<std::uint32_t>(book.offset + book.bytes.size()));
    book.bytes += zipLocalHeader(name, size, crc);
    book.bytes += content;
    ++book.parts;
}

// How wide a column is at least and at most, in characters; longer lines wrap.
static const std::size_t kNarrowest = 10;
static const std::size_t kWidest = 80;

// The sheet's head, up to its rows: the columns' widths as wide as
// `widths` ask, written in a fixed number of characters, so that the head
// written first with no widths is written over with them at the end.
static std::string sheetHead(const std::size_t widths[2]) {
    std::string head = kXmlDeclaration;
    head += std::string("<worksheet xmlns=\"") + kMain +
            "\"><sheetViews><sheetView "
            "workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
            "state=\"frozen\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
            "<cols>";
    for (int column = 0; column < 2; ++column) {
        const std::size_t width = std::min(std::max(widths[column] + 2, kNarrowest), kWidest);
        char text[16];
        std::snprintf(text, sizeof text, "%03u.00", static_cast<unsigned>(width));
        const std::string number = std::to_string(column + 1);
        // New cells typed in the two columns are text too.
        head += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" + text +
                "\" style=\"1\" customWidth=\"1\"/>";
    }
    return head + "</cols><sheetData>";
}

// True when the character `c` of a text is written as more than itself in
// XML text (appendXmlText says how).
static bool xmlSpecial(unsigned char c) {
    return c == '&' || c == '<' || c == '>' || c == '_' || (c < 0x20 && c != '\t' && c != '\n');
}

// Appends `text` to `xml` as an XML text: the characters XML reserves as
// references, a carriage return kept as one, and a control character no XML
// may hold written as a spreadsheet writes it, _xHHHH_ (and a text that
// looks so with its underscore so written).
static void appendXmlText(std::string& xml, const std::string& text) {
    // Speed: the characters written as themselves go in runs.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!xmlSpecial(c)) {
            continue;
        }
        xml.append(text, run, i - run);
        run = i + 1;
        if (c == '&') {
            xml += "&amp;";
        } else if (c == '<') {
            xml += "&lt;";
        } else if (c == '>') {
            xml += "&gt;";
        } else if (c == '\r') {
            xml += "&#13;";
        } else if (c != '_' || (i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
                                text.find_first_not_of("0123456789abcdefABCDEF", i + 2) == i + 6)) {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "_x%04X_", c);
            xml += escaped;
        } else {
            xml += '_';
        }
    }
    xml.append(text, run, std::string::npos);
}

// The number of characters of the longest line of `text`.
static std::size_t longestLine(const std::string& text) {
    std::size_t longest = 0;
    std::size_t line = 0;
    for (const char c : text) {
        if (c == '\n') {
            line = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            longest = std::max(longest, ++line);
        }
    }
    return longest;
}

// Appends the row of two cells to the sheet, in style `style`.
static void addRow(XlsxBook& book, const std::string& first, const std::string& second,
                   char style) {
    // Speed: written straight into the bytes to hand on, with no row of its own.
    std::string& xml = book.bytes;
    const std::size_t start = xml.size();
    const std::string row = std::to_string(++book.rows);
    xml.append("<row r=\"").append(row).append("\">");
    const std::string* cells[2] = {&first, &second};
    std::string broken;
    for (int column = 0; column < 2; ++column) {
        // A cell without a line break, most of them, is written from its own storage.
        const bool breaks = holdsLineBreak(*cells[column]);
        if (breaks) {
            broken = withLineBreaks(*cells[column]);
        }
        const std::string& text = breaks ? broken : *cells[column];
        book.widths[column] = std::max(book.widths[column], longestLine(text));
        xml.append("<c r=\"").append(1, static_cast<char>('A' + column)).append(row);
        xml.append("\" s=\"").append(1, style).append(
            "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
        appendXmlText(xml, text);
        xml.append("</t></is></c>");
    }
    xml.append("</row>");
    book.restcrc = zipCrc(book.restcrc, xml.data() + start, xml.size() - start);
    book.restsize += xml.size() - start;
}

// The sheet's part's name.
static const char kSheetPart[] = "xl/worksheets/sheet1.xml";

void startXlsx(XlsxBook& book, const std::string& headinga, const std::string& headingb) {
    book = XlsxBook();
    for (const auto& part : kFixedParts) {
        const std::string name = part[0];
        const std::string body = part[1] != nullptr          ? part[1]
                                 : name == "xl/workbook.xml" ? workbookPart()
                                                             : stylesPart();
        addPart(book, name, kXmlDeclaration + body);
    }
    // The sheet's part, its size and CRC-32 written over at the end.
    book.sheetheader = book.offset + book.bytes.size();
    book.bytes += zipLocalHeader(kSheetPart, 0, 0);
    book.sheetstart = book.offset + book.bytes.size();
    book.bytes += sheetHead(book.widths);
    addRow(book, headinga, headingb, '2');
}

void addXlsxRow(XlsxBook& book, const std::string& sidea, const std::string& sideb) {
    addRow(book, sidea, sideb, '1');
}

bool finishXlsx(XlsxBook& book, std::vector<std::pair<std::uint64_t, std::string>>& patches,
                std::string& reason) {
    static const char kEnd[] = "</sheetData></worksheet>";
    book.restcrc = zipCrc(book.restcrc, kEnd, sizeof kEnd - 1);
    book.restsize += sizeof kEnd - 1;
    book.bytes += kEnd;
    const std::string head = sheetHead(book.widths);
    const std::uint64_t size = head.size() + book.restsize;
    const std::uint64_t directory = book.offset + book.bytes.size();
    if (size > 0xFFFFFFF0u || directory > 0xFFFFFFF0u) {
        reason = "it holds more than a workbook of this kind can (4 GiB).";
        return false;
    }
    const std::uint32_t crc =
        zipCrcCombine(zipCrc(0, head.data(), head.size()), book.restcrc, book.restsize);
    addZipDirectoryEntry(book.directory, kSheetPart, static_cast<std::uint32_t>(size), crc,
                         static_cast<std::uint32_t>(book.sheetheader));
    ++book.parts;
    book.bytes += book.directory;
    book.bytes += zipDirectoryEnd(book.parts, static_cast<std::uint32_t>(book.directory.size()),
                                  static_cast<std::uint32_t>(directory));
    patches.clear();
    patches.emplace_back(book.sheetheader,
                         zipLocalHeader(kSheetPart, static_cast<std::uint32_t>(size), crc));
    patches.emplace_back(book.sheetstart, head);
    return true;
}
