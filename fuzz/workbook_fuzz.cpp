// A workbook's reading on arbitrary bytes: as the sheet of an .xlsx, as the
// content of an .ods (each put in a whole archive, so that the XML is what
// is fuzzed), or, when they start as a zip does, as the archive itself. The
// reading ends, with a reason or with rows; the rows read as a sheet with
// at most three cells each, on lines that only grow; and the XML's starts
// and ends are balanced whenever the document is read to its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sandbox.h"
#include "text/sheet.h"
#include "text/workbook.h"
#include "text/xmlread.h"
#include "text/zip.h"

static FuzzFolder folder;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    folder = enterFuzzFolder(argc, argv);
    return 0;
}

// An archive of the stored `parts`.
static std::string archiveOf(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::string archive;
    std::string directory;
    for (const auto& part : parts) {
        const std::uint32_t crc = zipCrc(0, part.second.data(), part.second.size());
        addZipDirectoryEntry(directory, part.first, static_cast<std::uint32_t>(part.second.size()),
                             crc, static_cast<std::uint32_t>(archive.size()));
        archive += zipLocalHeader(part.first, static_cast<std::uint32_t>(part.second.size()), crc) +
                   part.second;
    }
    const std::uint32_t start = static_cast<std::uint32_t>(archive.size());
    return archive + directory +
           zipDirectoryEnd(static_cast<std::uint16_t>(parts.size()),
                           static_cast<std::uint32_t>(directory.size()), start);
}

// Checks that the XML reader's events on `document` are balanced.
static void checkBalanced(const std::string& document) {
    XmlReader reader = startXml([document, given = false](std::string& bytes) mutable {
        bytes += given ? "" : document;
        const bool was = given;
        given = true;
        return !was;
    });
    long depth = 0;
    for (;;) {
        const XmlEvent event = nextXml(reader);
        depth += event == XmlEvent::start ? 1 : event == XmlEvent::end ? -1 : 0;
        requirePromise(depth >= 0 && static_cast<std::size_t>(depth) <= kXmlDeepest,
                       "elements nest within bounds and never close more than opened", document);
        if (event == XmlEvent::done) {
            requirePromise(depth == 0, "a document read to its end closes every element", document);
            return;
        }
        if (event == XmlEvent::failed) {
            requirePromise(!reader.reason.empty(), "a failure says why", document);
            return;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string archive;
    if (startsAsZip(input)) {
        archive = input;
    } else if (size > 0 && data[0] % 2 == 0) {
        checkBalanced(input.substr(1));
        archive = archiveOf(
            {{"xl/workbook.xml",
              "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels",
              "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
              "</Relationships>"},
             {"xl/worksheets/sheet1.xml", input.substr(1)}});
    } else {
        archive = archiveOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                             {"content.xml", input.substr(size > 0 ? 1 : 0)}});
    }
    resetFuzzFolder(folder);
    writeFile("book", archive);
    Workbook book;
    std::string reason;
    if (!openWorkbook("book", "", book, reason)) {
        requirePromise(!reason.empty(), "a workbook that cannot be opened says why", input);
        return 0;
    }
    WorkbookRows rows;
    std::string failed;
    if (!startWorkbookRows(book, rows, failed)) {
        return 0;
    }
    SheetCursor cursor = startPartedSheet(
        [&rows, &failed](std::string& text) { return readWorkbookRows(rows, text, failed); }, '\t');
    SheetRow row;
    int line = 0;
    while (nextSheetCard(cursor, row)) {
        requirePromise(row.line > line, "each row is on a later line than the one before", input);
        requirePromise(row.cells <= 3, "a row hands on at most three cells", input);
        line = row.line;
    }
    requirePromise(cursor.unclosed == 0, "the rows' text quotes every cell it opens", input);
    endWorkbookRows(rows);
    return 0;
}
