// The card loop: the text of both sides of every card, and the names that
// link the pages into one set.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "dialogue/runstate.h"
#include "folderprep/setplace.h"
#include "pages/setpages.h"

// Plain decimal text of a card number: no padding, a minus sign only when
// negative.
std::string numberToText(std::int64_t number);

// Asks for both sides of cards 1 to `numberofcards`, writes each side's page
// into the set folder of `place`, with links that begin with its link prefix,
// and adds each card to `pages` after its side B; `cardsmade` counts the
// cards. An empty side shows a no-break space. Stops early when input ends
// before a card's side A, or when `out` can no longer be written. A page that
// cannot be written is told on `err` at once, and the loop goes on. True when
// every page was saved.
bool enterCards(RunState& state, const SetPlace& place, SetPages& pages, std::istream& in,
                std::ostream& out,
                std::ostream& err);
