// The card loop: the text of both sides of every card, and the names that
// link the pages into one set.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>

#include "dialogue/runstate.h"
#include "folderprep/setplace.h"
#include "pages/setpages.h"

// Plain decimal text of a card number: no padding, a minus sign only when
// negative.
std::string numberToText(std::int64_t number);

// A set's pages as its cards are written into its folder, and its sheet
// `<set>.csv`, written as the cards come.
struct CardWriter {
    std::string setlink;         // the set name as the pages' links spell it
    std::string pathprefix;      // the set folder and name, as the file system takes them
    SetPages* pages = nullptr;   // the set's pages that hold every card
    std::string sheetpath;       // the set's sheet, as the file system takes it
    std::FILE* sheet = nullptr;  // the sheet being written beside its place; null when lost
    std::string row;             // the sheet's row being put together
    std::string markupsidea;     // side A with each '<' that begins no tag as "&lt;"
    std::string markupsideb;     // side B so
    char separator = ',';        // what parts the sheet's cells: the user's list separator
    std::string convertedsidea;  // side A as the pages hold it, when not ASCII
    std::string convertedsideb;  // side B so
    std::string sheetfailure;    // why a write to the sheet failed; empty while none has
    std::string reason;          // why a page was lost
    bool saved = true;           // false once the sheet is lost
};

// Starts writing the set of `place` into its set folder: the names its pages
// share, `pages` (begun) to add each card to, and its
// sheet beside its place, with its headings. A sheet that cannot be started
// is told on `err`.
void beginCards(CardWriter& writer, const SetPlace& place, SetPages& pages, std::ostream& err);

// Writes both pages of card `state.card`, showing `sidea` and `sideb` (UTF-8,
// as typed: a '<' that begins no tag is shown as the character; a side that
// shows nothing as a no-break space), adds the card to the set's pages and its row to the sheet,
// and counts it in `cardsmade`. A page that cannot be saved is told on `err`, and the result is
// false.
bool writeCard(CardWriter& writer, RunState& state, const std::string& sidea,
               const std::string& sideb, std::ostream& err);

// Ends the set after its last card: the sheet takes its name, replacing the
// one that was there. False, told on `err`, when the sheet was lost.
bool finishCards(CardWriter& writer, std::ostream& err);

// Ends the set of `place` after its last card (`cardsmade`): removes what an
// earlier, longer set left there, then writes the start, study and print
// pages whole and the pages past either end. False, told on `err`, when
// anything of the set was lost.
bool finishSet(const SetPlace& place, SetPages& pages, int cardsmade, std::ostream& out,
               std::ostream& err);

// Asks for both sides of cards 1 to `numberofcards` and writes each card with
// writeCard into `writer`; `cardsmade` counts the cards. Stops early when
// input ends before a card's side A, or when `out` can no longer be written.
// A page that cannot be written is told on `err` at once, and the loop goes
// on. True when every card's pages were saved.
bool enterCards(RunState& state, CardWriter& writer, std::istream& in, std::ostream& out,
                std::ostream& err);
