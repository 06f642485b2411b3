// The order of a run's phases.
#pragma once

#include <iosfwd>

#include "front/runstate.h"
#include "makeset/makeset.h"

// Runs one whole session: reads answers from `in` (line by line from a
// console, else all of them decoded at once), shows the dialogue on `out` and
// failures on `err`, writes the set. Returns the exit status: 0 when every
// page was saved; 1 when a page, a theme image, the set folder or the
// removal of an earlier set's cards was lost, when the answers
// were unreadable or ended before the set name or the count, when the count
// from a file was no number, or when `out` could not be written.
int runQuorvane(std::istream& in, std::ostream& out, std::ostream& err);

// The card loop: asks for both sides of cards 1 to `numberofcards` and hands
// each to `put`. Stops early when input ends before a card's side A (told on
// `err`), or when `out` can no longer be written. False, at once, when `put`
// could not keep a card; true otherwise.
bool enterCards(RunState& state, const PutCard& put, std::istream& in, std::ostream& out,
                std::ostream& err);
