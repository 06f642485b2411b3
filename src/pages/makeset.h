// The one way a set is made, whichever program's cards it takes: the place,
// the set's hold, the folder and theme, the cards, the designed pages, the
// end and the last line, each once.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "dialogue/runstate.h"
#include "pages/cards.h"
#include "pages/words.h"

// How long a run waits for another run that is making the same set.
extern const int kSetPatience;  // seconds

// Where a set's cards come from: called once the set folder, its theme and
// the set's pages are ready, it writes cards from 1 up with writeCard into
// `writer`, and at most `numberofcards` of them. True when every card it
// wrote was saved whole; a card lost is told on the error output by then.
using CardSource = std::function<bool(RunState& state, CardWriter& writer)>;

// What a program asks of makeSet beside the cards.
struct SetOrder {
    CardSource cards;
    std::string source;      // the file the cards were read from; empty when they were typed
    SetLanguages languages;  // the pages' own language and each side's, when known
    bool pause = true;       // the script waits for a key and the screen is cleared after it
    bool scripted = true;    // the script makes the set folder and copies the theme; otherwise
                             // the folder is made and the theme copied directly
};

// True when everything shown so far on `out` reached it; otherwise tells so
// on `err` with the system's reason, and the run must stop.
bool outputShown(std::ostream& out, std::ostream& err);

// Makes the set of `state` (its name allowed, its count known) with the cards
// of `order`: holds the set (waiting at most kSetPatience for another run
// that makes it, and changing nothing when it has to give up), prepares its
// folder and theme, writes the cards, the set's pages and sheet, and ends
// with the last line, which names the start page as the system names it,
// converted for the console. The exit status: 0 when the set is whole and
// all was shown, 1 otherwise, each failure told on `err`.
int makeSet(RunState& state, const SetOrder& order, std::istream& in, std::ostream& out,
            std::ostream& err);
