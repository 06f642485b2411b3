// Folder preparation: the script that makes the set folder and copies the
// theme into it, and the check of the set name that comes before it.
#pragma once

#include <iosfwd>
#include <string>

#include "dialogue/runstate.h"
#include "folderprep/setplace.h"

// True when `name` can name a set folder on Windows and every page of the set
// fits the file system's limits in the output folder `drive` (as typed);
// otherwise false, with one line saying why.
bool setNameAllowed(const std::string& name, const std::string& drive, std::string& reason);

// True when `name` can name a set folder as setNameAllowed says, leaving the
// console's code page aside: a set folder made without a script never meets it.
bool setNameFits(const std::string& name, const std::string& drive, std::string& reason);

// The place of the set `name` whose set folder is `typedfolder` (as typed,
// absolute, UTF-8), in every form the run needs.
SetPlace placeOf(const std::string& name, const std::string& typedfolder);

// Where the set of `state` goes: its name and set folder in every form the
// run needs. A folder typed relative is taken from the working folder.
SetPlace setPlace(const RunState& state);

// The theme folder that the script copies from, as typed but without quotes
// and taken from the working folder when relative; empty when none is given.
std::string themeFolder(const RunState& state);

// The text of "tempbatch.bat" that makes the set folder of `place` and copies
// the theme folder of `state` into it. Every path is quoted and absolute, and
// nothing typed can run a command. It ends with a pause unless `pause` is false.
std::string folderScript(const RunState& state, const SetPlace& place, bool pause = true);

// Shows the copy command when the set folder is `scripted` (made by the
// script), and checks that the set folder of `place` is one a set can go
// into. False, with one line saying why, when it cannot: a NUL in it, a
// network path on POSIX, another user's folder (on POSIX).
bool setFolderUsable(const RunState& state, const SetPlace& place, bool scripted, std::ostream& out,
                     std::string& reason);

// Writes and runs "tempbatch.bat" for the set of `place` (waiting while
// another run in the working folder runs its own), notes in `place` whether
// the set folder was there before, clears the screen and points `drive` at
// the set folder. The script's own messages go to `out` and `err`. False,
// with one line saying why, when the set folder cannot be made, is not the
// folder the script made, takes no file or is another user's (on POSIX), or
// when the script cannot be held and saved. With `pause` false (a run that
// asks nothing) the script has no pause and the screen is not cleared.
bool prepareSetFolder(RunState& state, SetPlace& place, std::istream& in, std::ostream& out,
                      std::ostream& err, std::string& reason, bool pause = true);

// Makes the set folder of `place` directly, without a script or a command
// interpreter (the folders above it too), notes in `place` whether it was
// there before and points `drive` at it; the theme is copied after it by
// makeThemeWhole. False, with one line saying why, when the set folder
// cannot be made, takes no file or is another user's (on POSIX).
bool makeSetFolder(RunState& state, SetPlace& place, std::string& reason);
