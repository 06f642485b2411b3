#include "pages/cards.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>
#include <string>

#include "dialogue/answers.h"
#include "pages/page.h"
#include "pages/setpages.h"
#include "pages/text.h"
#include "platform/platform.h"

std::string numberToText(std::int64_t number) {
    // Speed: a string stream's set-up and locale, for five numbers a card, cost more than this.
    return std::to_string(number);
}

// Puts the file name of one side of a card (`side` 'a' or 'b') into `name`.
static void putPageFileName(std::string& name, const std::string& nameofset, std::int64_t number,
                            char side) {
    // Speed: built in the name's own storage, with no temporary string per page.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    name.assign(nameofset);
    name.append(digits, static_cast<std::size_t>(end.ptr - digits));
    name.append(side == 'a' ? "sidea.html" : "sideb.html", 10);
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
// them (`setlink` is the set name so spelled), and puts the next card's number
// and a line feed, which both sides show, into `nextline`.
static void nameNeighbours(RunState& state, const std::string& setlink, std::string& nextline) {
    state.nextcardnumber = static_cast<std::int64_t>(state.card) + 1;
    state.previouscardnumber = state.card - 1;
    nextline.assign(numberToText(state.nextcardnumber)).append(1, '\n');
    putPageFileName(state.nextcardname, setlink, state.nextcardnumber, 'a');
    putPageFileName(state.previouscardname, setlink, state.previouscardnumber, 'a');
}

// True when every byte of `text` is ASCII.
static bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What the flip link of an empty side shows: a no-break space, which the
// browser gives a width, so that there is something to click.
static const std::string kEmptySideText = "&nbsp;";

// The text of the side being entered as the pages hold it: the page shows
// the text as typed although it names no character set, so every character
// beyond ASCII goes in as a character reference. Speed: plain ASCII, most
// cards' text, is used as it is, without a copy into `converted`.
static const std::string& pageText(const RunState& state, std::string& converted) {
    if (state.cardcontent.empty()) {
        return kEmptySideText;
    }
    if (isAscii(state.cardcontent)) {
        return state.cardcontent;
    }
    converted = utf8ToCharacterReferences(state.cardcontent);
    return converted;
}

// Writes the page being entered, with `text`, to `currentcardlocation`, with
// `fliplink` and the neighbours' links. False, with the line that tells the
// user, when it could not be saved.
static bool writePage(const RunState& state, const std::string& fliplink, const std::string& text,
                      std::string& reason) {
    if (!writeCardPage(state.currentcardlocation, fliplink, text, state.previouscardname,
                       state.nextcardname, reason)) {
        reason = "Could not save the page " + state.currentcardlocation + ": " + reason;
        return false;
    }
    return true;
}

bool enterCards(RunState& state, const SetPlace& place, SetPages& pages, std::istream& in,
                std::ostream& out, std::ostream& err) {
    state.cardsmade = 0;
    if (state.numberofcards < 1) {
        return true;
    }
    // A card number and a side's ending never need encoding: every link of
    // the set is its link prefix and them, every page path the set folder,
    // the name and them.
    const std::string& setlink = place.linkprefix;
    const std::string pathprefix = place.folder + place.name;
    std::string prompt;
    std::string nextline;
    std::string reason;
    std::string converted;
    // Side A's text as the pages hold it, kept for the set's pages.
    std::string sidea;
    // A lost page is told at its card, so the user sees it there; the loop
    // goes on and the run's status says it.
    bool saved = true;
    for (state.card = 1;; ++state.card) {
        // With the console gone the run ends: no card could be asked for.
        if (!out) {
            return saved;
        }
        // No pages for answers that can never come: the set ends with the last
        // card whose side A was typed.
        if (!askSide(state, 'A', prompt, in, out)) {
            err << "Input ended before card " << state.card << " was typed; the set has "
                << state.card - 1 << " card(s)." << std::endl;
            return saved;
        }
        state.cardsmade = state.card;
        // Both sides of a card lead to the same neighbours.
        nameNeighbours(state, setlink, nextline);
        out << nextline;
        putPageFileName(state.currentcardnameback, setlink, state.card, 'b');
        putPageFileName(state.currentcardlocation, pathprefix, state.card, 'a');
        const std::string& pagea = pageText(state, converted);
        if (!writePage(state, state.currentcardnameback, pagea, reason)) {
            err << reason << std::endl;
            saved = false;
        }
        // The set's pages name an empty side in their own way.
        sidea = state.cardcontent.empty() ? std::string() : pagea;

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
        putPageFileName(state.backlink2, setlink, state.card, 'a');
        putPageFileName(state.currentcardlocation, pathprefix, state.card, 'b');
        const std::string& pageb = pageText(state, converted);
        if (!writePage(state, state.backlink2, pageb, reason)) {
            err << reason << std::endl;
            saved = false;
        }
        if (!addSetPagesCard(pages, state.card, sidea,
                             state.cardcontent.empty() ? state.cardcontent : pageb, reason)) {
            err << reason << std::endl;
            saved = false;
        }

        // Stop here rather than step past the largest possible count.
        if (state.card == state.numberofcards) {
            return saved;
        }
    }
}
