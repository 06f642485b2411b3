// The one way a set is made, whichever program's cards it takes: the place,
// the set's hold, the folder and theme, the cards, the designed pages, the
// end and the last line, each once.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "text/words.h"

// How long a run waits for another run that is making the same set, unless
// the environment variable QUORVANE_SET_PATIENCE says otherwise.
extern const int kSetPatience;  // seconds

// The seconds a run waits for another run that is making the same set, for
// `value`, the value of QUORVANE_SET_PATIENCE (null when it is not set): a
// whole number of seconds from 1 to 3600 as digits alone, or else kSetPatience.
int setPatience(const char* value);

// Writes card `card` (counting from 1) with its two sides into the set. False
// when any of it was lost; makeSet has told what by then.
using PutCard = std::function<bool(int card, const std::string& sidea, const std::string& sideb)>;

// Where a set's cards come from: called once the set folder, its theme and
// the set's pages are ready, it hands cards from 1 up to `put`, at most the
// request's `count` of them. True when every card it put was saved whole and
// nothing it read was lost; what it lost is told on the error output by then.
using CardSource = std::function<bool(const PutCard& put)>;

// What a program asks of makeSet.
struct SetRequest {
    std::string name;        // the set name, allowed (setNameAllowed or setNameFits)
    std::string drive;       // the output folder the set folder goes into, as typed
    std::string theme;       // the theme folder the images are copied from, as typed
    int count = 0;           // how many cards at most; below one a set without cards
    CardSource cards;        // where the cards come from
    std::string source;      // the file the cards were read from; empty when they were typed
    SetLanguages languages;  // the pages' own language and each side's, when known
    PageWords said;          // the words the run's lines are said in (the dialogue's: English)
    bool pause = true;       // the script waits for a key and the screen is cleared after it
    bool scripted = true;    // the script makes the set folder and copies the theme; otherwise
                             // the folder is made and the theme copied directly
};

// True when everything shown so far on `out` reached it; otherwise tells so
// on `err` in `said`'s words with the system's reason, and the run must stop.
bool outputShown(std::ostream& out, std::ostream& err, const PageWords& said);

// Makes the set of `request`: holds the set (waiting at most setPatience for
// another run that makes it, and changing nothing when it has to give up),
// prepares its folder and theme, writes the cards, the set's pages and sheet,
// and ends with the last line, which names the start page as the system
// names it, converted for the console; every line in the words of
// `request.said`. The exit status: 0 when the set is whole and all was
// shown, 1 otherwise, each failure told on `err`.
int makeSet(const SetRequest& request, std::istream& in, std::ostream& out, std::ostream& err);
