#include "pages/cards.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "dialogue/answers.h"
#include "pages/page.h"
#include "platform/platform.h"

std::string numberToText(std::int64_t number) {
    std::ostringstream text;
    text << number;
    return text.str();
}

std::string pageFileName(const std::string& nameofset, std::int64_t number, char side) {
    return nameofset + numberToText(number) + (side == 'a' ? "sidea.html" : "sideb.html");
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
    state.nextcardname = pageFileName(state.nameofset, state.nextcardnumber, 'a');
    state.previouscardname = pageFileName(state.nameofset, state.previouscardnumber, 'a');
}

// Writes the page being entered into the set folder; a failure is told, not
// hidden, and the loop goes on.
static void writePage(RunState& state, const std::string& fliplink, std::ostream& err) {
    state.currentcardlocation = state.drive + state.currentcardname;
    std::string reason;
    if (!writeCardPage(state.currentcardlocation, fliplink, state.cardcontent,
                       state.previouscardname, state.nextcardname, reason)) {
        err << "Could not save the page " << nativePath(state.currentcardlocation) << ": "
            << reason << std::endl;
        state.pagelost = true;
    }
}

void enterCards(RunState& state, std::istream& in, std::ostream& out, std::ostream& err) {
    if (state.numberofcards < 1) {
        return;
    }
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
        state.currentcardname = pageFileName(state.nameofset, state.card, 'a');
        state.currentcardnameback = pageFileName(state.nameofset, state.card, 'b');
        writePage(state, state.currentcardnameback, err);

        // Side B is written even when input ended there, so side A's flip
        // link always leads to a page.
        askSide(state, "B", in, out);
        out << state.cardcontent;
        nameNeighbours(state, out);
        state.currentcardnumber = numberToText(state.card);
        state.currentcardname = pageFileName(state.nameofset, state.card, 'b');
        state.backlink2 = pageFileName(state.nameofset, state.card, 'a');
        writePage(state, state.backlink2, err);

        // Stop here rather than step past the largest possible count.
        if (state.card == state.numberofcards) {
            return;
        }
    }
}
