// A set made again as one whole: a run that makes a set whose folder was
// there writes every file of the new set beside the old one's, and only once
// all of it is written do the new files take their names, together.
#pragma once

#include <string>

#include "makeset/cards.h"
#include "makeset/setpages.h"
#include "makeset/setplace.h"

// Switches the set of `place` to the files this run wrote beside its old
// ones, for `cardsmade` cards: first a note in the set folder that says so,
// then every new file takes its name (the sheet that was there kept as the
// previous sheet), the earlier set's cards past the last go, and the note
// last. `removed` gets the line that says which earlier cards went, or
// nothing. False, with a line for each failure, when any part failed; the
// note then stays, and the next run finishes the switch.
bool switchSet(const SetPlace& place, int cardsmade, std::string& removed, std::string& reason);

// Finishes the switch of the set of `place` that an earlier run was stopped
// in, when its note is there; `finished` says whether it was. `removed` as
// switchSet. False, with a line for each failure, when it could not be
// finished.
bool finishStoppedSwitch(const SetPlace& place, bool& finished, std::string& removed,
                         std::string& reason);

// Removes what this run wrote of the set of `place` (its cards 1 to
// `cardsmade`, its designed pages and its sheet, from `pages` and `writer`):
// beside the old set's files when the set folder was there before, in the
// set folder otherwise. The set is then as it was before the run.
void discardSet(const SetPlace& place, int cardsmade, SetPages& pages, CardWriter& writer);
