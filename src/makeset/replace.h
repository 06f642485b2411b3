// A set made again as one whole. A run that makes a set whose folder was
// there writes every file of the new set into a stage folder first. Beside
// the set folder, the stage is given what else the set folder holds and the
// two folders then exchange their names, so that a reader finds the old set
// or the new one, never a mix. Where no stage can be beside it (the output
// folder takes no folder of the user's, or the set folder is a link), the
// stage is inside the set folder, and its files take their places one by one
// once all of them are written.
#pragma once

#include <string>

#include "makeset/cards.h"
#include "makeset/setpages.h"
#include "makeset/setplace.h"

// Finishes the switch of the set of `place` that an earlier run was stopped
// in, before anything else touches the set, as finishSwitch would have; a
// whole new set that had yet to take its place takes it first. `finished`
// says whether there was one; `removed` as finishSwitch. False, with a line
// for each failure, when it could not be finished.
bool finishStoppedSwitch(const SetPlace& place, bool& finished, std::string& removed,
                         std::string& reason);

// Makes a stage folder of the set of `place` ready for this run, beside the
// set folder where it can be, inside it otherwise, and sets `place`'s
// writefolder to it; what a run stopped before its switch left in either is
// removed, but a folder beside that is not this set's stage is left alone.
// False, with the line that says why, when no stage could be made.
bool beginStage(SetPlace& place, std::string& reason);

// Makes the new set of `cardsmade` cards, whole in the stage folder of
// `place`, the set. A stage beside the set folder is first given the
// teacher's own files and folders, the theme's images and the sheet that was
// there as the previous sheet (each a second name of the same file where the
// file system allows one, a copy elsewhere; one that cannot be given moves
// across after the switch); then its note says it is whole and the two
// folders exchange their names. A stage inside the set folder gets a note in
// the set folder that its files take their places. False, with the line that
// says why, when it could not: the set is then as it was.
bool switchSet(const SetPlace& place, int cardsmade, std::string& reason);

// Finishes the switch that switchSet began. Beside: the old set put aside
// goes, its cards past the new last with a line in `removed`, the files that
// the set folder now has too, and what only the old set's folder held (a file
// put there while the run wrote) moves into the set folder. Inside: every
// staged file takes its place (the sheet that was there kept as the previous
// sheet), the earlier set's cards past the last go, then the stage. The note
// goes last. False, with a line for each failure; the note then stays, and
// the next run finishes.
bool finishSwitch(const SetPlace& place, int cardsmade, std::string& removed, std::string& reason);

// Removes what this run wrote of the set of `place` (its cards 1 to
// `cardsmade`, its designed pages and its sheet, from `pages` and `writer`):
// the stage folder when the set folder was there before, the files in the
// set folder otherwise. The set is then as it was before the run.
void discardSet(const SetPlace& place, int cardsmade, SetPages& pages, CardWriter& writer);
