#include "pages/cards.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>
#include <string>

#include "dialogue/answers.h"
#include "pages/link.h"
#include "pages/page.h"
#include "pages/text.h"
#include "platform/platform.h"

std::string numberToText(std::int64_t number) {
    // The same digits a string stream gives, without setting up a stream and
    // its locale for every number: a card takes five of them.
    return std::to_string(number);
}

// Puts the file name of one side of a card into `name`, in the storage it
// already has: the loop names eight pages and links per card, and without
// this each of them would cost an allocation and a release.
static void putPageFileName(std::string& name, const std::string& nameofset, std::int64_t number,
                            char side) {
    // The digits go straight from a buffer on the stack into the name.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    name.assign(nameofset);
    name.append(digits, static_cast<std::size_t>(end.ptr - digits));
    name.append(side == 'a' ? "sidea.html" : "sideb.html", 10);
}

std::string pageFileName(const std::string& nameofset, std::int64_t number, char side) {
    std::string name;
    putPageFileName(name, nameofset, number, side);
    return name;
}

// Shows side `side` ('A' or 'B') of the card with its question and reads its
// text. False when input has ended.
static bool askSide(RunState& state, char side, std::string& prompt, std::istream& in,
                    std::ostream& out) {
    // Put together in storage that serves every side, and sent in one piece:
    // each piece given to a stream costs more than joining it here. No flush:
    // the reader flushes the console before it waits for the answer, and
    // answers piped in need none.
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

// Writes the page being entered to `currentcardlocation`, with `fliplink`
// and the neighbours' links; a failure is told, not hidden, and the loop goes
// on.
static void writePage(RunState& state, const std::string& fliplink, std::ostream& err) {
    // The run state keeps text as typed. The page gets text that it shows as
    // typed although the page names no character set: every character beyond
    // ASCII as a character reference. Plain ASCII, the text of most cards, is
    // that already and goes in without a copy.
    const bool asis = isAscii(state.cardcontent);
    const std::string converted =
        asis ? std::string() : utf8ToCharacterReferences(typedTextAsUtf8(state.cardcontent));
    const std::string& text = asis ? state.cardcontent : converted;
    std::string reason;
    if (!writeCardPage(state.currentcardlocation, fliplink, text, state.previouscardname,
                       state.nextcardname, reason)) {
        err << "Could not save the page " << state.currentcardlocation << ": " << reason
            << std::endl;
        state.pagelost = true;
    }
}

void enterCards(RunState& state, std::istream& in, std::ostream& out, std::ostream& err) {
    if (state.numberofcards < 1) {
        return;
    }
    // The run state keeps names as typed. The pages get links that a browser
    // follows to exactly those files: the name's UTF-8, escaped, the same on
    // every platform. A card number and a side's ending never need encoding,
    // so the set name is encoded once for every link of the set.
    const std::string setlink = encodeLink(typedTextAsUtf8(state.nameofset));
    // A page's path is the set folder and the set name as the file system
    // takes them, then the card number and the side, which are ASCII that no
    // system changes: the costly part is worked out once for every page.
    const std::string pathprefix = nativePath(state.drive + state.nameofset);
    std::string prompt;
    std::string nextline;
    for (state.card = 1;; ++state.card) {
        // No pages for answers that can never come: the set ends with the last
        // card whose side A was typed.
        if (!askSide(state, 'A', prompt, in, out)) {
            err << "Input ended before card " << state.card << " was typed; the set has "
                << state.card - 1 << " card(s)." << std::endl;
            return;
        }
        // Both sides of a card lead to the same neighbours.
        nameNeighbours(state, setlink, nextline);
        out << nextline;
        putPageFileName(state.currentcardnameback, setlink, state.card, 'b');
        putPageFileName(state.currentcardlocation, pathprefix, state.card, 'a');
        writePage(state, state.currentcardnameback, err);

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
        writePage(state, state.backlink2, err);

        // Stop here rather than step past the largest possible count.
        if (state.card == state.numberofcards) {
            return;
        }
    }
}
