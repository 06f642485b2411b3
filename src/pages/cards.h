// The card loop: the text of both sides of every card, and the names that
// link the pages into one set.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "dialogue/runstate.h"

// Plain decimal text of a card number: no padding, a minus sign only when
// negative.
std::string numberToText(std::int64_t number);

// The file name of one side of a card: the set name, the card number and
// "sidea.html" or "sideb.html" (side 'a' or 'b'), with nothing between them.
std::string pageFileName(const std::string& nameofset, std::int64_t number, char side);

// Asks for both sides of cards 1 to `numberofcards` and writes each side's page
// into the folder `drive`. Stops early when input ends before a card's side A.
// A page that cannot be written is reported on `err` and marks `pagelost`.
void enterCards(RunState& state, std::istream& in, std::ostream& out, std::ostream& err);
