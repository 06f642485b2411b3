#include "pages/cards.h"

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
    const std::string digits = numberToText(number);
    name.reserve(nameofset.size() + digits.size() + 10);
    name.assign(nameofset);
    name += digits;
    name += side == 'a' ? "sidea.html" : "sideb.html";
}

std::string pageFileName(const std::string& nameofset, std::int64_t number, char side) {
    std::string name;
    putPageFileName(name, nameofset, number, side);
    return name;
}

// Shows a side's heading and question and reads its text. False when input
// has ended.
static bool askSide(RunState& state, const char* side, std::istream& in, std::ostream& out) {
    out << "\n\nCard Number " << state.card << ". Side " << side << std::endl;
    out << "\nWhat should this card say?\n\n";
    out.flush();
    return readLineAnswer(in, state.cardcontent);
}

// Names the neighbouring cards' side A pages and shows the next card's number.
static void nameNeighbours(RunState& state, std::ostream& out) {
    state.nextcardnumber = static_cast<std::int64_t>(state.card) + 1;
    state.previouscardnumber = state.card - 1;
    out << numberToText(state.nextcardnumber) << "\n";
    putPageFileName(state.nextcardname, state.nameofset, state.nextcardnumber, 'a');
    putPageFileName(state.previouscardname, state.nameofset, state.previouscardnumber, 'a');
}

// Writes the page being entered into the set folder, with its three links as
// the page holds them; a failure is told, not hidden, and the loop goes on.
static void writePage(RunState& state, const std::string& fliplink, const std::string& previouslink,
                      const std::string& nextlink, std::ostream& err) {
    // Assigned in place, so that the field's storage serves every page.
    state.currentcardlocation.assign(state.drive).append(state.currentcardname);
    // The run state keeps text as typed. The page gets text that it shows as
    // typed although the page names no character set.
    const std::string text =
        consoleTextIsUtf8() ? utf8ToCharacterReferences(state.cardcontent) : state.cardcontent;
    std::string reason;
    if (!writeCardPage(state.currentcardlocation, fliplink, text, previouslink, nextlink, reason)) {
        err << "Could not save the page " << nativePath(state.currentcardlocation) << ": "
            << reason << std::endl;
        state.pagelost = true;
    }
}

void enterCards(RunState& state, std::istream& in, std::ostream& out, std::ostream& err) {
    if (state.numberofcards < 1) {
        return;
    }
    // The run state keeps names as typed. The pages get links that a browser
    // follows to exactly those files. A card number and a side's ending never
    // need encoding, so the set name is encoded once for every link of the set.
    const std::string setlink = encodeLink(state.nameofset);
    std::string fliplink;
    std::string previouslink;
    std::string nextlink;
    for (state.card = 1;; ++state.card) {
        // No pages for answers that can never come: the set ends with the last
        // card whose side A was typed.
        if (!askSide(state, "A", in, out)) {
            err << "Input ended before card " << state.card << " was typed; the set has "
                << state.card - 1 << " card(s)." << std::endl;
            return;
        }
        nameNeighbours(state, out);
        state.currentcardnumber = numberToText(state.card);
        putPageFileName(state.currentcardname, state.nameofset, state.card, 'a');
        putPageFileName(state.currentcardnameback, state.nameofset, state.card, 'b');
        // Both sides of a card lead to the same neighbours.
        putPageFileName(previouslink, setlink, state.previouscardnumber, 'a');
        putPageFileName(nextlink, setlink, state.nextcardnumber, 'a');
        putPageFileName(fliplink, setlink, state.card, 'b');
        writePage(state, fliplink, previouslink, nextlink, err);

        // Side B is written even when input ended there, so side A's flip
        // link always leads to a page.
        askSide(state, "B", in, out);
        out << state.cardcontent;
        // Side B has side A's neighbours, and its name and flip link are side
        // A's two names swapped: only the next card's number is shown again.
        out << numberToText(state.nextcardnumber) << "\n";
        state.backlink2 = state.currentcardname;
        state.currentcardname = state.currentcardnameback;
        putPageFileName(fliplink, setlink, state.card, 'a');
        writePage(state, fliplink, previouslink, nextlink, err);

        // Stop here rather than step past the largest possible count.
        if (state.card == state.numberofcards) {
            return;
        }
    }
}
