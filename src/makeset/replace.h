// A set made again as one whole: a run that makes a set whose folder was
// there writes every file of the new set into the stage folder inside it,
// and only once all of it is written do the new files take the old ones'
// places, together.
#pragma once

#include <string>

#include "makeset/cards.h"
#include "makeset/setpages.h"
#include "makeset/setplace.h"

// Switches the set of `place` to the files this run wrote in its stage
// folder, for `cardsmade` cards: first a note in the set folder that says so,
// then every new file takes its place (the sheet that was there kept as the
// previous sheet), the earlier set's cards past the last go, then the stage
// folder, and the note last. `removed` gets the line that says which earlier cards went, or
// nothing. False, with a line for each failure, when any part failed; the
// note then stays, and the next run finishes the switch.
bool switchSet(const SetPlace& place, int cardsmade, std::string& removed, std::string& reason);

// Finishes the switch of the set of `place` that an earlier run was stopped
// in, when its note is there; `finished` says whether it was. `removed` as
// switchSet. False, with a line for each failure, when it could not be
// finished.
bool finishStoppedSwitch(const SetPlace& place, bool& finished, std::string& removed,
                         std::string& reason);

// Makes the stage folder of the set of `place` ready for this run: made, or
// emptied of what a run stopped before its switch wrote there. False, with
// the line that says why, when it could not be made.
bool beginStage(const SetPlace& place, std::string& reason);

// Removes what this run wrote of the set of `place` (its cards 1 to
// `cardsmade`, its designed pages and its sheet, from `pages` and `writer`):
// the stage folder when the set folder was there before, the files in the
// set folder otherwise. The set is then as it was before the run.
void discardSet(const SetPlace& place, int cardsmade, SetPages& pages, CardWriter& writer);
