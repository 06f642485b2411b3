#include "pages/cards.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "dialogue/answers.h"
#include "pages/earlier.h"
#include "pages/markup.h"
#include "pages/page.h"
#include "pages/pagename.h"
#include "pages/setpages.h"
#include "pages/sides.h"
#include "pages/text.h"
#include "platform/platform.h"
#include "sheet/sheet.h"

std::string numberToText(std::int64_t number) {
    // Speed: a string stream's set-up and locale, for five numbers a card, cost more than this.
    return std::to_string(number);
}

// Shows side `side` ('A' or 'B') of the card with its question and reads its
// text. False when input has ended.
static bool askSide(RunState& state, char side, std::string& prompt, std::istream& in,
                    std::ostream& out) {
    // Speed: joined in storage reused by every side and sent in one piece, unflushed.
    prompt.assign("\n\nCard Number ").append(numberToText(state.card)).append(". Side ");
    prompt.append(1, side).append("\n\nWhat should this card say?\n\n");
    out << prompt;
    return readLineAnswer(in, state.cardcontent);
}

// Names the neighbouring cards' side A pages as the links of the set spell
// them (`setlink` is the set name so spelled).
static void nameNeighbours(RunState& state, const std::string& setlink) {
    state.nextcardnumber = static_cast<std::int64_t>(state.card) + 1;
    state.previouscardnumber = state.card - 1;
    putPageFileName(state.nextcardname, setlink, state.nextcardnumber, 'a');
    putPageFileName(state.previouscardname, setlink, state.previouscardnumber, 'a');
}

// True when every byte of `text` is ASCII.
static bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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

// Writes the page being entered, with `text`, to `currentcardlocation`, with
// `fliplink` and the neighbours' links. False, with the line that tells the
// user, when it could not be saved.
static bool writePage(const RunState& state, const std::string& fliplink, const std::string& text,
                      std::string& reason) {
    if (!writeCardPage(state.currentcardlocation, fliplink, text, state.previouscardname,
                       state.nextcardname, reason)) {
        reason = pageLost(state.currentcardlocation, reason);
        return false;
    }
    return true;
}

// The mark that tells a spreadsheet that the set's sheet is UTF-8, and the
// headings of its two columns where their languages are not named.
static const char kSheetMark[] = "\xEF\xBB\xBF";
static const char kSheetHeadingA[] = "Side A";
static const char kSheetHeadingB[] = "Side B";

// Says on `err` that the set's sheet could not be saved, and why.
static void tellSheetLost(CardWriter& writer, const std::string& reason, std::ostream& err) {
    err << "Could not save the sheet " << writer.sheetpath << ": " << reason << std::endl;
    writer.saved = false;
}

// Writes `size` bytes of `data` to the set's sheet; the first failure's
// reason is kept, and the sheet is lost.
static void putSheet(CardWriter& writer, const char* data, std::size_t size) {
    if (writer.sheetfailure.empty() && std::fwrite(data, 1, size, writer.sheet) != size) {
        writer.sheetfailure = std::strerror(errno);
    }
}

void beginCards(CardWriter& writer, const SetPlace& place, SetPages& pages, std::ostream& err) {
    // A card number and a side's ending never need encoding: every link of
    // the set is its link prefix and them, every page path the set folder,
    // the name and them.
    writer.setlink = place.linkprefix;
    writer.pathprefix = place.pathprefix;
    writer.pages = &pages;
    writer.saved = true;
    writer.sheetfailure.clear();
    // The sheet is written beside its place as the cards come, and takes
    // its name only when whole: a sheet that is there (the one this set is
    // being made from, say) stays whole until then.
    writer.sheetpath = place.sheetpath;
    std::string reason;
    writer.sheet = createFile(writer.sheetpath + kBesideEnding, false, reason);
    if (writer.sheet == nullptr) {
        tellSheetLost(writer, reason, err);
        return;
    }
    // The sheet opens in the user's spreadsheet with a double-click as two
    // columns: its cells are parted as the user's settings part a list.
    writer.separator = listSeparator();
    // A side whose language is known is headed by its name, so that a set
    // made again from the sheet keeps it.
    const std::string headinga = headingOfLanguage(pages.languages.sidea);
    const std::string headingb = headingOfLanguage(pages.languages.sideb);
    const std::string start = std::string(kSheetMark) +
                              (headinga.empty() ? kSheetHeadingA : headinga) + writer.separator +
                              (headingb.empty() ? kSheetHeadingB : headingb) + "\r\n";
    putSheet(writer, start.data(), start.size());
}

bool writeCard(CardWriter& writer, RunState& state, const std::string& sidea,
               const std::string& sideb, std::ostream& err) {
    bool saved = true;
    // Both sides of a card lead to the same neighbours.
    nameNeighbours(state, writer.setlink);
    putPageFileName(state.currentcardnameback, writer.setlink, state.card, 'b');
    putPageFileName(state.currentcardlocation, writer.pathprefix, state.card, 'a');
    bool showsa = true;
    bool showsb = true;
    const std::string& pagea = pageText(sidea, writer.markupsidea, writer.convertedsidea, showsa);
    if (!writePage(state, state.currentcardnameback, pagea, writer.reason)) {
        err << writer.reason << std::endl;
        saved = false;
    }
    putPageFileName(state.backlink2, writer.setlink, state.card, 'a');
    putPageFileName(state.currentcardlocation, writer.pathprefix, state.card, 'b');
    const std::string& pageb = pageText(sideb, writer.markupsideb, writer.convertedsideb, showsb);
    if (!writePage(state, state.backlink2, pageb, writer.reason)) {
        err << writer.reason << std::endl;
        saved = false;
    }
    state.cardsmade = state.card;
    // The set's pages name a side that shows nothing in their own way.
    if (!addSetPagesCard(*writer.pages, state.card, showsa ? pagea : kNoText,
                         showsb ? pageb : kNoText, writer.reason)) {
        err << writer.reason << std::endl;
        saved = false;
    }
    for (const bool front : {true, false}) {
        // Speed: a side without markup shows no more letters than its bytes.
        const std::string& side = front ? pagea : pageb;
        if ((side.size() > static_cast<std::size_t>(kPrintedCardLetters) ||
             side.find('<') != std::string::npos) &&
            printedLetters(side) > kPrintedCardLetters) {
            err << "Card " << state.card << ", side " << (front ? 'A' : 'B')
                << ", is too long to print whole on its card, even in the smallest letters: "
                   "the print page cuts it short."
                << std::endl;
        }
    }
    if (writer.sheet != nullptr) {
        // Both sides empty make a row that no reader takes for a blank one.
        const bool empty = sidea.empty() && sideb.empty();
        writer.row.clear();
        appendSheetCell(writer.row, sidea, empty);
        writer.row += writer.separator;
        appendSheetCell(writer.row, sideb, empty);
        writer.row += "\r\n";
        putSheet(writer, writer.row.data(), writer.row.size());
    }
    return saved;
}

bool finishCards(CardWriter& writer, std::ostream& err) {
    if (writer.sheet == nullptr) {
        return writer.saved;
    }
    const std::string fresh = writer.sheetpath + kBesideEnding;
    std::string reason;
    // What is still buffered is written by the close, which says why it failed.
    if (std::fclose(writer.sheet) != 0 && writer.sheetfailure.empty()) {
        writer.sheetfailure = std::strerror(errno);
    }
    if (!writer.sheetfailure.empty()) {
        tellSheetLost(writer, writer.sheetfailure, err);
        removeFile(fresh, reason);
    } else if (!replaceFile(fresh, writer.sheetpath, reason)) {
        tellSheetLost(writer, reason, err);
        removeFile(fresh, reason);
    }
    writer.sheet = nullptr;
    return writer.saved;
}

bool finishSet(const SetPlace& place, SetPages& pages, int cardsmade, std::ostream& out,
               std::ostream& err) {
    // A set holds the cards of its last run alone; the pages past its ends
    // come after, in place of what an earlier, longer set had there. Speed:
    // a set folder the script made anew holds nothing earlier, and is not
    // listed.
    bool whole =
        !place.existed || removeEarlierCards(place.folder, place.name, cardsmade, out, err);
    std::string reason;
    if (!finishSetPages(pages, cardsmade, reason)) {
        if (!reason.empty()) {
            err << reason << std::endl;
        }
        whole = false;
    }
    return whole;
}

bool enterCards(RunState& state, CardWriter& writer, std::istream& in, std::ostream& out,
                std::ostream& err) {
    std::string prompt;
    std::string nextline;
    std::string sidea;
    // A lost page is told at its card, so the user sees it there; the loop
    // goes on and the run's status says it.
    bool saved = true;
    for (state.card = 1; state.card <= state.numberofcards; ++state.card) {
        // With the console gone the run ends: no card could be asked for.
        if (!out) {
            break;
        }
        // No pages for answers that can never come: the set ends with the last
        // card whose side A was typed.
        if (!askSide(state, 'A', prompt, in, out)) {
            err << "Input ended before card " << state.card << " was typed; the set has "
                << state.card - 1 << " card(s)." << std::endl;
            break;
        }
        // Both sides show the next card's number and a line feed.
        nextline.assign(numberToText(static_cast<std::int64_t>(state.card) + 1)).append(1, '\n');
        out << nextline;
        sidea.swap(state.cardcontent);

        // Side B is written even when input ended there, so side A's flip
        // link always leads to a page; the user is told that it is empty.
        if (!askSide(state, 'B', prompt, in, out)) {
            err << "Input ended before side B of card " << state.card
                << " was typed; that side is left empty." << std::endl;
        }
        // Only the next card's number is shown again.
        // Speed: plain ASCII, most cards' text, is shown as it is.
        if (isAscii(state.cardcontent)) {
            out << state.cardcontent << nextline;
        } else {
            out << textForConsole(out, state.cardcontent) << nextline;
        }
        if (!writeCard(writer, state, sidea, state.cardcontent, err)) {
            saved = false;
        }

        // Stop here rather than step past the largest possible count.
        if (state.card == state.numberofcards) {
            break;
        }
    }
    return saved;
}
