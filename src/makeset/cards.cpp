#include "makeset/cards.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "makeset/page.h"
#include "makeset/setpages.h"
#include "platform/platform.h"
#include "text/headings.h"
#include "text/markup.h"
#include "text/pagename.h"
#include "text/sheetwrite.h"
#include "text/sides.h"
#include "text/text.h"
#include "text/xlsxwrite.h"

// Names the neighbouring cards' side A pages as the links of the set spell
// them (`setlink` is the set name so spelled).
static void nameNeighbours(CardLinks& links, int card, const std::string& setlink) {
    links.nextcardnumber = static_cast<std::int64_t>(card) + 1;
    links.previouscardnumber = card - 1;
    putPageFileName(links.nextcardname, setlink, links.nextcardnumber, 'a');
    putPageFileName(links.previouscardname, setlink, links.previouscardnumber, 'a');
}

// What the flip link of a side that shows nothing shows: a no-break space,
// which the browser gives a width, so that there is something to click.
static const std::string kEmptySideText = "&nbsp;";

// A side that shows nothing, as the set's pages are given it.
static const std::string kNoText;

// `text` as the card pages hold it: each '<' that begins no tag written as
// "&lt;", so that the page shows it; and as the page shows the text as typed
// although it names no character set, every character beyond ASCII as a
// character reference. A side that shows nothing in a browser (white space,
// markup without text) is the no-break space, and `shows` is false. Speed:
// plain ASCII, most cards' text, is used as it is, without a copy.
static const std::string& pageText(const std::string& text, std::string& markup,
                                   std::string& converted, bool& shows) {
    const std::string& marked = cardMarkup(text, markup);
    shows = !showsNothing(marked);
    if (!shows) {
        return kEmptySideText;
    }
    if (isAscii(marked)) {
        return marked;
    }
    converted = utf8ToCharacterReferences(marked);
    return converted;
}

// Writes the page being entered, with `text`, to the writer's
// `currentcardlocation`, with `fliplink` and the neighbours' links; where it
// is to take a place in the set folder later (`currentcardplace`), with the
// mode of the page there. False, with the line that tells the user added to
// `reason`, when it could not be saved, or when a folder holds that place,
// which it could then never take.
static bool writePage(const CardWriter& writer, const std::string& fliplink,
                      const std::string& text, std::string& reason) {
    const CardLinks& links = writer.links;
    std::string why;
    const bool later = !links.currentcardplace.empty();
    const bool saved = later ? saveFileFor(links.currentcardlocation, links.currentcardplace,
                                           renderCardPage(fliplink, text, links.previouscardname,
                                                          links.nextcardname),
                                           true, why)
                             : writeCardPage(links.currentcardlocation, fliplink, text,
                                             links.previouscardname, links.nextcardname, why);
    if (!saved) {
        addLine(reason, pageLost(writer.pages->said,
                                 later ? links.currentcardplace : links.currentcardlocation, why));
    }
    return saved;
}

// The mark that tells a spreadsheet that the set's sheet is UTF-8, and the
// headings of its two columns where their languages are not named.
static const char kSheetMark[] = "\xEF\xBB\xBF";
static const char kSheetHeadingA[] = "Side A";
static const char kSheetHeadingB[] = "Side B";

// Appends what the workbook's writing put together to its file.
static void growWorkbook(CardWriter& writer) {
    XlsxBook& book = writer.xlsx;
    grow(writer.workbook, book.bytes.data(), book.bytes.size());
    book.offset += book.bytes.size();
    book.bytes.clear();
}

// The line that says in `said`'s words that the set's sheet `path` could not
// be saved, and why.
static std::string sheetLost(const PageWords& said, const std::string& path,
                             const std::string& why) {
    return wordFilled(said, "sheet.sheetlost", {{"file", path}, {"reason", why}});
}

bool beginCards(CardWriter& writer, const SetPlace& place, SetPages& pages, std::string& reason) {
    // A card number and a side's ending never need encoding: every link of
    // the set is its link prefix and them, every page path the folder the
    // run writes in, the name and them.
    writer.setlink = place.linkprefix;
    writer.pathprefix = place.writefolder + place.name;
    writer.placeprefix = place.writefolder == place.folder ? std::string() : place.pathprefix;
    writer.pages = &pages;
    writer.cardsmade = 0;
    // The sheet is written beside its place as the cards come, and takes
    // its name only when whole: a sheet that is there (the one this set is
    // being made from, say) stays whole until then.
    std::string why;
    const std::string workbookpath = writer.pathprefix + kWorkbookEnding;
    const std::string sheetpath = writer.pathprefix + kSheetEnding;
    bool begun = true;
    if (!beginGrowing(writer.workbook, workbookpath, false, why)) {
        reason = sheetLost(pages.said, workbookpath, why);
        begun = false;
    }
    if (!beginGrowing(writer.sheet, sheetpath, false, why)) {
        addLine(reason, sheetLost(pages.said, sheetpath, why));
        dropGrowing(writer.workbook);
        return false;
    }
    // The sheet opens in the user's spreadsheet with a double-click as two
    // columns: its cells are parted as the user's settings part a list.
    writer.separator = listSeparator();
    // A side whose language is known is headed by it, so that a set made
    // again from the sheet keeps it.
    const std::string headinga = headingOfLanguage(pages.languages.sidea, kSheetHeadingA);
    const std::string headingb = headingOfLanguage(pages.languages.sideb, kSheetHeadingB);
    const std::string start =
        std::string(kSheetMark) + headinga + writer.separator + headingb + "\r\n";
    grow(writer.sheet, start.data(), start.size());
    if (writer.workbook.file != nullptr) {
        startXlsx(writer.xlsx, headinga, headingb);
        growWorkbook(writer);
    }
    return begun;
}

bool writeCard(CardWriter& writer, int card, const std::string& sidea, const std::string& sideb,
               std::string& reason) {
    CardLinks& links = writer.links;
    // Both sides of a card lead to the same neighbours.
    nameNeighbours(links, card, writer.setlink);
    putPageFileName(links.currentcardnameback, writer.setlink, card, 'b');
    putPageFileName(links.currentcardlocation, writer.pathprefix, card, 'a');
    if (!writer.placeprefix.empty()) {
        putPageFileName(links.currentcardplace, writer.placeprefix, card, 'a');
    }
    bool showsa = true;
    bool showsb = true;
    const std::string& pagea = pageText(sidea, writer.markupsidea, writer.convertedsidea, showsa);
    bool saved = writePage(writer, links.currentcardnameback, pagea, reason);
    putPageFileName(links.backlink2, writer.setlink, card, 'a');
    putPageFileName(links.currentcardlocation, writer.pathprefix, card, 'b');
    if (!writer.placeprefix.empty()) {
        putPageFileName(links.currentcardplace, writer.placeprefix, card, 'b');
    }
    const std::string& pageb = pageText(sideb, writer.markupsideb, writer.convertedsideb, showsb);
    saved = saved && writePage(writer, links.backlink2, pageb, reason);
    writer.cardsmade = card;
    // The first page lost stops the set: it alone is told.
    if (!saved) {
        return false;
    }
    // The set's pages name a side that shows nothing in their own way.
    std::string why;
    if (!addSetPagesCard(*writer.pages, card, showsa ? pagea : kNoText, showsb ? pageb : kNoText,
                         why)) {
        addLine(reason, why);
        saved = false;
    }
    // Speed: a side without markup shows no more letters than its bytes.
    const auto cutshort = [](const std::string& side) {
        return (side.size() > static_cast<std::size_t>(kPrintedCardLines * kPrintedLineLetters) ||
                side.find('<') != std::string::npos) &&
               printedLines(side) > kPrintedCardLines;
    };
    writer.cutshorta = cutshort(pagea);
    writer.cutshortb = cutshort(pageb);
    if (writer.sheet.file != nullptr) {
        // Both sides empty make a row that no reader takes for a blank one.
        const bool empty = sidea.empty() && sideb.empty();
        writer.row.clear();
        appendSheetCell(writer.row, sidea, empty);
        writer.row += writer.separator;
        appendSheetCell(writer.row, sideb, empty);
        writer.row += "\r\n";
        grow(writer.sheet, writer.row.data(), writer.row.size());
    }
    if (writer.workbook.file != nullptr) {
        addXlsxRow(writer.xlsx, sidea, sideb);
        growWorkbook(writer);
    }
    return saved;
}

bool finishCards(CardWriter& writer, std::string& reason) {
    std::string why;
    bool whole = true;
    if (!finishGrowing(writer.sheet, why)) {
        reason = sheetLost(writer.pages->said, writer.sheet.path, why);
        whole = false;
    }
    if (writer.workbook.file != nullptr) {
        std::vector<std::pair<std::uint64_t, std::string>> patches;
        if (!finishXlsx(writer.xlsx, patches, why)) {
            dropGrowing(writer.workbook);
            addLine(reason, sheetLost(writer.pages->said, writer.workbook.path, why));
            return false;
        }
        growWorkbook(writer);
        for (const auto& patch : patches) {
            growAt(writer.workbook, static_cast<long>(patch.first), patch.second);
        }
        if (!finishGrowing(writer.workbook, why)) {
            addLine(reason, sheetLost(writer.pages->said, writer.workbook.path, why));
            whole = false;
        }
    }
    return whole;
}
