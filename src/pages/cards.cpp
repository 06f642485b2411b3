#include "pages/cards.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>
#include <string>

#include "dialogue/answers.h"
#include "pages/link.h"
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

// The text of the side being entered as the pages hold it: the page shows
// the text as typed although it names no character set, so every character
// beyond ASCII goes in as a character reference. Speed: plain ASCII, most
// cards' text, is used as it is, without a copy into `converted`.
static const std::string& pageText(const RunState& state, std::string& converted) {
    if (isAscii(state.cardcontent)) {
        return state.cardcontent;
    }
    converted = utf8ToCharacterReferences(typedTextAsUtf8(state.cardcontent));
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

bool enterCards(RunState& state, SetPages& pages, std::istream& in, std::ostream& out,
                std::ostream& err) {
    state.cardsmade = 0;
    if (state.numberofcards < 1) {
        return true;
    }
    // The run state keeps names as typed. The pages get links that a browser
    // follows to exactly those files: the name's UTF-8, escaped, the same on
    // every platform. A card number and a side's ending never need encoding,
    // so the set name is encoded once for every link of the set.
    const std::string setlink = encodeLink(typedTextAsUtf8(state.nameofset));
    // Speed: the native path of folder and name once a set; number and side are ASCII.
    const std::string pathprefix = nativePath(state.drive + state.nameofset);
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
        // No pages for answers that can never come: the set ends with the last
        // card whose side A was typed.
        if (!askSide(state, 'A', prompt, in, out)) {
            err << "Input ended before card " << state.card << " was typed; the set has "
                << state.card - 1 << " card(s)." << std::endl;
            return saved;
        }
        // Both sides of a card lead to the same neighbours.
        nameNeighbours(state, setlink, nextline);
        out << nextline;
        putPageFileName(state.currentcardnameback, setlink, state.card, 'b');
        putPageFileName(state.currentcardlocation, pathprefix, state.card, 'a');
        sidea = pageText(state, converted);
        if (!writePage(state, state.currentcardnameback, sidea, reason)) {
            err << reason << std::endl;
            saved = false;
        }

        // Side B is written even when input ended there, so side A's flip
        // link always leads to a page; the user is told that it is empty.
        if (!askSide(state, 'B', prompt, in, out)) {
            err << "Input ended before side B of card " << state.card
                << " was typed; that side is left empty." << std::endl;
        }
        // Only the next card's number is shown again.
        out << state.cardcontent << nextline;
        putPageFileName(state.backlink2, setlink, state.card, 'a');
        putPageFileName(state.currentcardlocation, pathprefix, state.card, 'b');
        const std::string& sideb = pageText(state, converted);
        if (!writePage(state, state.backlink2, sideb, reason)) {
            err << reason << std::endl;
            saved = false;
        }
        state.cardsmade = state.card;
        if (!addSetPagesCard(pages, state.card, sidea, sideb, reason)) {
            err << reason << std::endl;
            saved = false;
        }

        // Stop here rather than step past the largest possible count.
        if (state.card == state.numberofcards) {
            return saved;
        }
    }
}
