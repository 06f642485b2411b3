#include "makeset/setpages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "makeset/setpages_text.h"
#include "platform/platform.h"
#include "text/pagename.h"
#include "text/sides.h"
#include "text/text.h"

// The file the study page's list of cards grows in (beside its name, as a
// growing page does) until it goes into the page.
static const char kStudyList[] = "study.html.list";

// The largest count of cards the start page leaves room for: ten digits.
static const long long kLargestCount = 9999999999LL;

// Writes `text` to `page`; the first failure's reason is kept.
static void put(GrowingFile& page, const std::string& text) {
    grow(page, text.data(), text.size());
}

static void put(GrowingFile& page, const char* text) {
    grow(page, text, std::strlen(text));
}

std::string pageLost(const PageWords& said, const std::string& path, const std::string& why) {
    return wordFilled(said, "sheet.pagelost", {{"page", path}, {"reason", why}});
}

// The link to side A of card `card`.
static std::string cardLink(const SetPages& pages, long long card) {
    return pageFileName(pages.setlink, card, 'a');
}

// Writes a page's head up to its heading: its title, the shared style and
// its own `style`, then the set name as its heading.
static void putHead(GrowingFile& page, const SetPages& pages, const std::string& title,
                    const char* style) {
    put(page, pages.text.head);
    put(page, pages.setshown);
    put(page, title);
    put(page, kSetPageStyle);
    put(page, style);
    put(page, kSetPageBody);
    put(page, pages.setshown);
}

// Opens `page`, named `name` in `folder` (the folder the run writes in, as
// the file system takes it), for writing beside its name. False, with the
// line that tells the user in `pages`' words, when it cannot.
// The study page's list is told as the study page.
static bool openPage(GrowingFile& page, const SetPages& pages, const std::string& folder,
                     const char* name, std::string& reason) {
    const bool list = &page == &pages.studylist;
    if (!beginGrowing(page, folder + name, !list, reason)) {
        reason = pageLost(pages.said, list ? folder + kStudyPage : page.path, reason);
        return false;
    }
    return true;
}

void dropSetPages(SetPages& pages) {
    for (GrowingFile* page : {&pages.index, &pages.study, &pages.print, &pages.studylist}) {
        dropGrowing(*page);
    }
    pages.open = false;
    pages.whole = false;
}

// False, with the line that tells the user, when a write to one of the
// growing pages has failed; the pages are then given up.
static bool pagesWritten(SetPages& pages, std::string& reason) {
    for (GrowingFile* page : {&pages.index, &pages.study, &pages.print, &pages.studylist}) {
        if (!page->failure.empty()) {
            const std::string& path = page == &pages.studylist ? pages.study.path : page->path;
            reason = pageLost(pages.said, path, page->failure);
            dropSetPages(pages);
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

// The note that the print page is printed in `parts` parts, a link to the
// list of them.
static std::string partsNote(const PageWords& words, long long parts) {
    return kPrintPartsNote + wordWithNumber(words, "print.inparts", parts) + kPrintPartsNoteEnd;
}

// Fills in the slots of the pages' fixed text for this run.
static void fillPageText(SetPages& pages) {
    const PageWords& words = pages.words;
    const SetLanguages& languages = pages.languages;
    SetPageText& text = pages.text;
    text.head = fillSlots(kSetPageHead, words, languages, 0);
    text.indextitle = fillSlots(kIndexTitle, words, languages, 0);
    text.indexcards = fillSlots(kIndexBeforeCards, words, languages, 0);
    text.indextext = fillSlots(kIndexCardText, words, languages, 'a');
    text.indexbeside = fillSlots(kIndexCardBeside, words, languages, 'a');
    // Speed: the words of every card's links are looked up and escaped once.
    const auto escaped = [&words](const char* key) {
        const auto found = words.texts.find(key);
        return markupEscaped(found == words.texts.end() ? std::string() : found->second);
    };
    text.indexcard = escaped("index.card");
    text.indexcardpage = escaped("index.cardpage");
    text.studytitle = fillSlots(kStudyTitle, words, languages, 0);
    text.studycards = fillSlots(kStudyBeforeCards, words, languages, 0);
    text.studycarda = fillSlots(kStudyCardA, words, languages, 'a');
    text.studycardb = fillSlots(kStudyCardB, words, languages, 'b');
    text.printtitle = fillSlots(kPrintTitle, words, languages, 0);
    text.printsheets = fillSlots(kPrintBeforeSheets, words, languages, 0);
    text.printafter = fillSlots(kPrintAfterParts, words, languages, 0);
    text.printparts = fillSlots(kPrintParts, words, languages, 0);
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

// The fingerprint (FNV-1a, 32 bits) `hash` taken on over the UTF-8 `text`
// as a script reads it: UTF-16 code units.
static std::uint32_t fingerprintOn(std::uint32_t hash, const std::string& text) {
    const auto unit = [&hash](std::uint32_t value) { hash = (hash ^ value) * 0x01000193u; };
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        if (length == 1 || at + length > text.size()) {
            unit(lead);
            ++at;
            continue;
        }
        std::uint32_t letter = lead & (0x7fu >> length);
        for (std::size_t next = 1; next < length; ++next) {
            letter = letter << 6 | (static_cast<unsigned char>(text[at + next]) & 0x3fu);
        }
        if (letter > 0xffff) {
            unit(0xd800 + ((letter - 0x10000) >> 10));
            unit(0xdc00 + ((letter - 0x10000) & 0x3ff));
        } else {
            unit(letter);
        }
        at += length;
    }
    return hash;
}

std::string cardName(const std::string& sidea, const std::string& sideb,
                     const std::string& between) {
    std::uint32_t hash = 0x811c9dc5u;
    hash = fingerprintOn(fingerprintOn(fingerprintOn(hash, sidea), between), sideb);
    static const char kHex[] = "0123456789abcdef";
    std::string name(8, '0');
    for (int place = 7; place >= 0; --place, hash >>= 4) {
        name[static_cast<std::size_t>(place)] = kHex[hash & 15];
    }
    return name;
}

std::string cardNameBetween(const std::string& langb) {
    // The marks are U+241F and U+241E.
    return "<!--\xe2\x90\x9f--></div><div" +
           (langb.empty() ? std::string() : " lang=\"" + langb + "\"") +
           " dir=\"auto\"><!--\xe2\x90\x9e-->";
}

bool beginSetPages(SetPages& pages, const SetPlace& place, const SetLanguages& languages,
                   const PageWords& said, std::string& reason) {
    const std::string& setfolder = place.writefolder;
    pages = SetPages();
    pages.said = said;
    pages.setfolder = place.folder;
    pages.setprefix = place.writefolder + place.name;
    pages.placeprefix = place.writefolder == place.folder ? std::string() : place.pathprefix;
    pages.setlink = place.linkprefix;
    pages.setshown = place.shownname;
    pages.languages = languages;
    pages.words = pageWords(languages.page);
    fillPageText(pages);
    pages.namebetween = cardNameBetween(languages.sideb);
    if (!openPage(pages.index, pages, setfolder, kIndexPage, reason) ||
        !openPage(pages.study, pages, setfolder, kStudyPage, reason) ||
        !openPage(pages.print, pages, setfolder, kPrintPage, reason) ||
        !openPage(pages.studylist, pages, setfolder, kStudyList, reason)) {
        dropSetPages(pages);
        return false;
    }
    pages.open = true;

    putHead(pages.index, pages, pages.text.indextitle, kIndexStyle);
    put(pages.index, kIndexBeforeCount);
    // The number of cards is known at the end; its room is filled in then.
    pages.countat = growingOffset(pages.index);
    put(pages.index, countRoom(pages.words));
    put(pages.index, pages.text.indexcards);

    putHead(pages.study, pages, pages.text.studytitle, kStudyStyle);
    put(pages.study, pages.text.studycards);

    putHead(pages.print, pages, pages.text.printtitle, kPrintStyle);
    put(pages.print, pages.text.printsheets);
    // Whether the print page comes in parts is known at the end; the room
    // for its note is filled in then.
    pages.partsat = growingOffset(pages.print);
    put(pages.print, std::string(partsNote(pages.words, kLargestCount).size(), ' '));
    put(pages.print, pages.text.printafter);
    return pagesWritten(pages, reason);
}

// Writes one side of a card into the print page: its number, `before` (the
// side's filled kPrintCardText), its text.
static void putPrintedSide(GrowingFile& page, const std::string& number, const std::string& before,
                           const std::string& text) {
    put(page, kPrintCardNumber);
    put(page, number);
    put(page, before);
    put(page, text);
    put(page, kPrintCardEnd);
}

// Ends the print page's sheet of fronts and writes the sheet of their backs,
// each row mirrored, so that printed on the other side of the paper each
// back lies behind its front.
static void putBackSheet(SetPages& pages) {
    GrowingFile& file = pages.print;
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

// Writes `text` into `page` as the inside of a JSON string in a script
// element: nothing in it ends the string or the element, and no "<!--"
// makes the browser read past the element's end.
static void putJsonText(GrowingFile& page, const std::string& text) {
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char letter = static_cast<unsigned char>(text[at]);
        const bool tag =
            letter == '<' && at + 1 < text.size() && (text[at + 1] == '/' || text[at + 1] == '!');
        if (letter != '"' && letter != '\\' && letter >= 0x20 && !tag) {
            continue;
        }
        grow(page, text.data() + from, at - from);
        from = at + 1;
        if (letter == '"' || letter == '\\') {
            const char escaped[] = {'\\', static_cast<char>(letter)};
            grow(page, escaped, sizeof escaped);
        } else {
            static const char kHex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', kHex[letter >> 4], kHex[letter & 15]};
            grow(page, escaped, sizeof escaped);
        }
    }
    grow(page, text.data() + from, text.size() - from);
}

// A side that shows nothing, as these pages are given it.
static const std::string kNothing;

bool addSetPagesCard(SetPages& pages, int card, const std::string& sidea, const std::string& sideb,
                     std::string& reason) {
    if (!pages.open) {
        return true;
    }
    const std::string link = cardLink(pages, card);
    const std::string number = std::to_string(card);
    // No card's markup reaches past its side, nor can it run, load from the
    // network, or take the page over.
    MarkupFacts factsa;
    MarkupFacts factsb;
    const std::string& safea = safeMarkup(sidea, pages.safesidea, factsa);
    const std::string& safeb = safeMarkup(sideb, pages.safesideb, factsb);
    const std::string& showna = factsa.showsnothing ? kNothing : safea;
    const std::string& shownb = factsb.showsnothing ? kNothing : safeb;

    // Each card on the start page opens the study page at that card; its
    // own page is a second link.
    GrowingFile& index = pages.index;
    if (card > 1 && (card - 1) % QUORVANE_INDEX_BLOCK_CARDS == 0) {
        put(index, kIndexBlock);
        put(index, number);
        put(index, kIndexBlockStart);
    }
    put(index, kIndexCardLink);
    put(index, number);
    if (factsa.showsnothing || factsa.haslink) {
        // A link needs a name, and holds no other link: such a side A
        // names the card by its number, and shows beside it.
        put(index, kIndexCardNumber);
        put(index, numberFilled(pages.text.indexcard, card));
        if (factsa.showsnothing) {
            put(index, kIndexCardEnd);
        } else {
            put(index, pages.text.indexbeside);
            put(index, showna);
            put(index, kIndexCardBesideEnd);
        }
    } else {
        put(index, pages.text.indextext);
        put(index, showna);
        put(index, kIndexCardEnd);
    }
    put(index, kIndexCardPage);
    put(index, link);
    put(index, kIndexPageName);
    put(index, numberFilled(pages.text.indexcardpage, card));
    put(index, kIndexPageEnd);

    // The study page travels alone: the pictures go inside it. Speed: a
    // side without markup names none.
    const std::string studya = showna.find('<') == std::string::npos
                                   ? showna
                                   : withPicturesInside(pages.setfolder, showna);
    const std::string studyb = shownb.find('<') == std::string::npos
                                   ? shownb
                                   : withPicturesInside(pages.setfolder, shownb);
    GrowingFile& study = pages.study;
    if (card > 1) {
        put(study, kStudyDataNext);
    }
    put(study, kStudyDataCard);
    putJsonText(study, studya);
    put(study, kStudyDataSides);
    putJsonText(study, studyb);
    put(study, kStudyDataName);
    put(study, cardName(studya, studyb, pages.namebetween));
    put(study, kStudyDataCardEnd);
    GrowingFile& list = pages.studylist;
    if (card > 1 && (card - 1) % QUORVANE_STUDY_BLOCK_CARDS == 0) {
        put(list, kStudyBlock);
        put(list, number);
        put(list, kStudyBlockStart);
    }
    // The list names the pictures by their files: only the data carries
    // them inside, so that the page does not hold each one twice.
    put(list, pages.text.studycarda);
    put(list, showna);
    put(list, pages.text.studycardb);
    put(list, shownb);
    put(list, kStudyCardEnd);

    GrowingFile& print = pages.print;
    if (pages.sheetcards == 0) {
        ++pages.sheets;
        if (pages.sheets > 1 && (pages.sheets - 1) % QUORVANE_PART_SHEETS == 0) {
            const int part = (pages.sheets - 1) / QUORVANE_PART_SHEETS + 1;
            if (part > 2) {
                put(print, kPrintPartEnd);
            }
            put(print, kPrintPart);
            put(print, std::to_string(part));
            put(print, kPrintPartStart);
        }
        put(print, pages.text.printheading);
        put(print, std::to_string(pages.sheets));
        put(print, pages.text.printfronts);
    }
    putPrintedSide(print, number + "A", pages.text.printtexta, showna);
    pages.backs[static_cast<std::size_t>(pages.sheetcards)] = shownb;
    if (++pages.sheetcards == QUORVANE_CARDS_PER_SHEET) {
        putBackSheet(pages);
    }
    return pagesWritten(pages, reason);
}

// Closes `page` and gives it its name. False, with the line that tells the
// user in `pages`' words, when it could not be saved; its half-written file
// is then removed.
static bool closePage(GrowingFile& page, const SetPages& pages, std::string& reason) {
    if (finishGrowing(page, reason)) {
        return true;
    }
    reason = pageLost(pages.said, page.path, reason);
    return false;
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

// Ends the print page after its last sheet: a page in parts ends its last
// part, lists the parts and says, in the room left for it, that it is in
// parts.
static void putPrintEnd(SetPages& pages) {
    GrowingFile& print = pages.print;
    const int parts = pages.sheets > 0 ? (pages.sheets - 1) / QUORVANE_PART_SHEETS + 1 : 1;
    if (parts > 1) {
        put(print, kPrintPartEnd);
    }
    put(print, kPrintEnd);
    if (parts > 1) {
        put(print, pages.text.printparts);
        put(print, wordWithNumber(pages.words, "print.part", 1));
        for (int part = 2; part <= parts; ++part) {
            put(print, kPrintPartLink);
            put(print, std::to_string(part));
            put(print, kPrintPartName);
            put(print, wordWithNumber(pages.words, "print.part", part));
        }
        put(print, kPrintPartsEnd);
    }
    put(print, kPrintScript);
    if (parts > 1) {
        growAt(print, pages.partsat, partsNote(pages.words, parts));
    }
}

bool finishSetPages(SetPages& pages, int cards, std::string& reason) {
    reason.clear();
    std::string failure;
    if (pages.open) {
        if (pages.sheetcards > 0) {
            putBackSheet(pages);
        }
        put(pages.index, kIndexEnd);
        // The list follows the data and the script.
        put(pages.study, kStudyAfterData);
        growFrom(pages.study, pages.studylist);
        put(pages.study, kStudyEnd);
        putPrintEnd(pages);
        // The number of cards goes into the room left for it.
        const std::string count = cardCount(pages.words, cards);
        growAt(pages.index, pages.countat, count);
        pages.open = false;
        for (GrowingFile* page : {&pages.index, &pages.study, &pages.print}) {
            if (!closePage(*page, pages, failure)) {
                addLine(reason, failure);
                pages.whole = false;
            }
        }
    }
    // The ends of a set without cards would name pages that are not there.
    if (cards > 0) {
        for (const bool start : {true, false}) {
            const long long card = start ? 0LL : cards + 1LL;
            const std::string path = pageFileName(pages.setprefix, card, 'a');
            const std::string page = endPage(pages, start, cards);
            // A page to take its place later has the mode of the one there.
            const std::string place = pages.placeprefix.empty()
                                          ? std::string()
                                          : pageFileName(pages.placeprefix, card, 'a');
            if (!(place.empty() ? saveFile(path, page, true, failure)
                                : saveFileFor(path, place, page, true, failure))) {
                addLine(reason, pageLost(pages.said, place.empty() ? path : place, failure));
                pages.whole = false;
            }
        }
    }
    return pages.whole;
}
