#include "pages/setpages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pages/link.h"
#include "pages/sides.h"
#include "pages/text.h"
#include "platform/platform.h"

// The largest count of cards the start page leaves room for: ten digits.
static const long long kLargestCount = 9999999999LL;

// Writes `text` to `file`; a failure shows in the file's error state.
static void put(std::FILE* file, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
}

static void put(std::FILE* file, const char* text) {
    std::fputs(text, file);
}

// The set name as a page shows it: the characters that markup gives a
// meaning written as references, every character beyond ASCII too.
static std::string shownName(const std::string& nameofset) {
    std::string escaped;
    for (const char c : nameofset) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return utf8ToCharacterReferences(escaped);
}

// The link to side A of card `card`.
static std::string cardLink(const SetPages& pages, long long card) {
    return pages.setlink + std::to_string(card) + "sidea.html";
}

// Writes a page's head up to its heading: its title, the shared style and
// its own `style`, then the set name as its heading.
static void putHead(std::FILE* file, const SetPages& pages, const std::string& title,
                    const char* style) {
    put(file, pages.text.head);
    put(file, pages.setshown);
    put(file, title);
    put(file, kSetPageStyle);
    put(file, style);
    put(file, kSetPageBody);
    put(file, pages.setshown);
}

// Opens `page`, named `name` in the set folder `setfolder` (as the file
// system takes it), for writing beside its name. False, with the line that
// tells the user, when it cannot.
static bool openPage(GrowingPage& page, const std::string& setfolder, const char* name,
                     std::string& reason) {
    page.path = setfolder + name;
    page.fresh = page.path + ".new";
    page.file = createFile(page.fresh, true, reason);
    if (page.file == nullptr) {
        reason = "Could not save the page " + page.path + ": " + reason;
        return false;
    }
    // Speed: one write to the file system for many cards.
    std::setvbuf(page.file, nullptr, _IOFBF, 1 << 16);
    return true;
}

// Closes the three growing pages and removes their half-written files.
static void giveUp(SetPages& pages) {
    for (GrowingPage* page : {&pages.index, &pages.study, &pages.print}) {
        if (page->file != nullptr) {
            std::fclose(page->file);
            page->file = nullptr;
            std::string ignored;
            removeFile(page->fresh, ignored);
        }
    }
    pages.open = false;
    pages.whole = false;
}

// False, with the line that tells the user, when a write to one of the
// growing pages has failed; the pages are then given up.
static bool pagesWritten(SetPages& pages, std::string& reason) {
    for (GrowingPage* page : {&pages.index, &pages.study, &pages.print}) {
        if (std::ferror(page->file)) {
            reason = "Could not save the page " + page->path + ": " + std::strerror(errno);
            giveUp(pages);
            return false;
        }
    }
    return true;
}

// Room in the start page for "N cards" in the page language, N up to
// kLargestCount; the spaces left over are white space the browser does not
// show.
static std::string countRoom(const PageWords& words) {
    std::size_t room = 0;
    for (const auto& entry : words.texts) {
        if (entry.first.compare(0, 6, "count.") == 0) {
            room = std::max(room, wordWithNumber(words, entry.first, kLargestCount).size());
        }
    }
    return std::string(room, ' ');
}

// Fills in the slots of the pages' fixed text for this run.
static void fillPageText(SetPages& pages) {
    const PageWords& words = pages.words;
    const SetLanguages& languages = pages.languages;
    SetPageText& text = pages.text;
    text.head = fillSlots(kSetPageHead, words, languages, 0);
    text.indextitle = fillSlots(kIndexTitle, words, languages, 0);
    text.indexcards = fillSlots(kIndexBeforeCards, words, languages, 0);
    text.indexlink = fillSlots(kIndexCardLink, words, languages, 'a');
    text.studytitle = fillSlots(kStudyTitle, words, languages, 0);
    text.studycards = fillSlots(kStudyBeforeCards, words, languages, 0);
    text.studycarda = fillSlots(kStudyCardA, words, languages, 'a');
    text.studycardb = fillSlots(kStudyCardB, words, languages, 'b');
    text.printtitle = fillSlots(kPrintTitle, words, languages, 0);
    text.printsheets = fillSlots(kPrintBeforeSheets, words, languages, 0);
    text.printheading = fillSlots(kPrintSheetHeading, words, languages, 0);
    text.printfronts = fillSlots(kPrintFronts, words, languages, 0);
    text.printbacks = fillSlots(kPrintBacks, words, languages, 0);
    text.printtexta = fillSlots(kPrintCardText, words, languages, 'a');
    text.printtextb = fillSlots(kPrintCardText, words, languages, 'b');
    text.starttitle = fillSlots(kStartTitle, words, languages, 0);
    text.endtitle = fillSlots(kEndTitle, words, languages, 0);
    text.startsays = fillSlots(kStartSays, words, languages, 0);
    text.endsays = fillSlots(kEndSays, words, languages, 0);
    text.lastlink = fillSlots(kEndLastLink, words, languages, 0);
    text.afterlinks = fillSlots(kEndAfterLinks, words, languages, 0);
}

bool beginSetPages(SetPages& pages, const SetPlace& place, const SetLanguages& languages,
                   std::string& reason) {
    const std::string& setfolder = place.folder;
    pages = SetPages();
    pages.setfolder = place.folder;
    pages.setprefix = place.folder + place.name;
    pages.setlink = place.linkprefix;
    pages.setshown = shownName(place.name);
    pages.languages = languages;
    pages.words = pageWords(languages.page);
    fillPageText(pages);
    if (!openPage(pages.index, setfolder, "index.html", reason) ||
        !openPage(pages.study, setfolder, "study.html", reason) ||
        !openPage(pages.print, setfolder, "print.html", reason)) {
        giveUp(pages);
        return false;
    }
    pages.open = true;

    putHead(pages.index.file, pages, pages.text.indextitle, kIndexStyle);
    put(pages.index.file, kIndexBeforeCount);
    // The number of cards is known at the end; its room is filled in then.
    pages.countat = std::ftell(pages.index.file);
    put(pages.index.file, countRoom(pages.words));
    put(pages.index.file, pages.text.indexcards);

    putHead(pages.study.file, pages, pages.text.studytitle, kStudyStyle);
    put(pages.study.file, pages.text.studycards);

    putHead(pages.print.file, pages, pages.text.printtitle, kPrintStyle);
    put(pages.print.file, pages.text.printsheets);
    return pagesWritten(pages, reason);
}

// Writes one side of a card into the print page: its number, `before` (the
// side's filled kPrintCardText), its text.
static void putPrintedSide(std::FILE* file, const std::string& number, const std::string& before,
                           const std::string& text) {
    put(file, kPrintCardNumber);
    put(file, number);
    put(file, before);
    put(file, text);
    put(file, kPrintCardEnd);
}

// Ends the print page's sheet of fronts and writes the sheet of their backs,
// each row mirrored, so that printed on the other side of the paper each
// back lies behind its front.
static void putBackSheet(SetPages& pages) {
    std::FILE* file = pages.print.file;
    put(file, kPrintSheetEnd);
    put(file, pages.text.printheading);
    put(file, std::to_string(pages.sheets));
    put(file, pages.text.printbacks);
    const int firstcard = (pages.sheets - 1) * QUORVANE_CARDS_PER_SHEET + 1;
    for (int row = 0; row * QUORVANE_SHEET_COLUMNS < pages.sheetcards; ++row) {
        for (int column = QUORVANE_SHEET_COLUMNS - 1; column >= 0; --column) {
            const int place = row * QUORVANE_SHEET_COLUMNS + column;
            if (place < pages.sheetcards) {
                putPrintedSide(file, std::to_string(firstcard + place) + "B", pages.text.printtextb,
                               pages.backs[place]);
            } else {
                put(file, kPrintBlank);
            }
        }
    }
    put(file, kPrintSheetEnd);
    pages.sheetcards = 0;
}

bool addSetPagesCard(SetPages& pages, int card, const std::string& sidea, const std::string& sideb,
                     std::string& reason) {
    if (!pages.open) {
        return true;
    }
    const std::string link = cardLink(pages, card);
    const std::string number = std::to_string(card);

    std::FILE* index = pages.index.file;
    put(index, pages.text.indexlink);
    put(index, link);
    put(index, kIndexCardText);
    // A link needs a name: side A left empty is named by its number.
    put(index, sidea.empty() ? wordWithNumber(pages.words, "index.card", card) : sidea);
    put(index, kIndexCardEnd);

    std::FILE* study = pages.study.file;
    // The study page travels alone: the pictures go inside it. Speed: a
    // side without markup names none.
    put(study, pages.text.studycarda);
    put(study,
        sidea.find('<') == std::string::npos ? sidea : withPicturesInside(pages.setfolder, sidea));
    put(study, pages.text.studycardb);
    put(study,
        sideb.find('<') == std::string::npos ? sideb : withPicturesInside(pages.setfolder, sideb));
    put(study, kStudyCardEnd);

    std::FILE* print = pages.print.file;
    if (pages.sheetcards == 0) {
        ++pages.sheets;
        put(print, pages.text.printheading);
        put(print, std::to_string(pages.sheets));
        put(print, pages.text.printfronts);
    }
    putPrintedSide(print, number + "A", pages.text.printtexta, sidea);
    pages.backs[static_cast<std::size_t>(pages.sheetcards)] = sideb;
    if (++pages.sheetcards == QUORVANE_CARDS_PER_SHEET) {
        putBackSheet(pages);
    }
    return pagesWritten(pages, reason);
}

// Closes `page` and gives it its name. False, with the line that tells the
// user, when it could not be saved.
static bool closePage(GrowingPage& page, std::string& reason) {
    const bool written = !std::ferror(page.file);
    const int writeerror = errno;
    const bool closed = std::fclose(page.file) == 0;
    page.file = nullptr;
    if (!written || !closed) {
        reason = std::strerror(written ? errno : writeerror);
    }
    if (!written || !closed || !replaceFile(page.fresh, page.path, reason)) {
        std::string ignored;
        removeFile(page.fresh, ignored);
        reason = "Could not save the page " + page.path + ": " + reason;
        return false;
    }
    return true;
}

// The page past one end of a set of `cards` cards: the set starts there
// (`start`) or ends there.
static std::string endPage(const SetPages& pages, bool start, int cards) {
    const SetPageText& text = pages.text;
    std::string page = text.head;
    page += pages.setshown;
    page += start ? text.starttitle : text.endtitle;
    page += kSetPageStyle;
    page += kSetPageBody;
    page += pages.setshown;
    std::string says = start ? text.startsays : text.endsays;
    says.replace(says.find("{n}"), 3, std::to_string(start ? 1 : cards));
    page += says;
    page += kEndFirstLink;
    page += cardLink(pages, 1);
    page += text.lastlink;
    page += cardLink(pages, cards);
    page += text.afterlinks;
    return page;
}

// Adds the line that tells of a lost page to `reason`.
static void tell(std::string& reason, const std::string& line) {
    reason += reason.empty() ? line : "\n" + line;
}

bool finishSetPages(SetPages& pages, int cards, std::string& reason) {
    reason.clear();
    std::string failure;
    if (pages.open) {
        if (pages.sheetcards > 0) {
            putBackSheet(pages);
        }
        put(pages.index.file, kIndexEnd);
        put(pages.study.file, kStudyEnd);
        put(pages.print.file, kPrintEnd);
        // The number of cards goes into the room left for it.
        const std::string count = cardCount(pages.words, cards);
        if (std::fseek(pages.index.file, pages.countat, SEEK_SET) == 0) {
            put(pages.index.file, count);
        }
        pages.open = false;
        for (GrowingPage* page : {&pages.index, &pages.study, &pages.print}) {
            if (!closePage(*page, failure)) {
                tell(reason, failure);
                pages.whole = false;
            }
        }
    }
    // The ends of a set without cards would name pages that are not there.
    if (cards > 0) {
        for (const bool start : {true, false}) {
            const std::string path =
                pages.setprefix + std::to_string(start ? 0LL : cards + 1LL) + "sidea.html";
            if (!saveFile(path, endPage(pages, start, cards), true, failure)) {
                tell(reason, "Could not save the page " + path + ": " + failure);
                pages.whole = false;
            }
        }
    }
    return pages.whole;
}
