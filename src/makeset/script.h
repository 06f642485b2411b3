// Folder preparation: the script that makes the set folder and copies the
// theme into it, and the check of the set name that comes before it.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "makeset/setplace.h"
#include "text/words.h"

// True when `name` can name a set folder on Windows and every page of the set
// fits the file system's limits in the output folder `drive` (as typed);
// otherwise false, with one line saying why in English, the dialogue's words.
bool setNameAllowed(const std::string& name, const std::string& drive, std::string& reason);

// True when `name` can name a set folder as setNameAllowed says, leaving the
// console's code page aside: a set folder made without a script never meets
// it. Why not is said in `said`'s words.
bool setNameFits(const std::string& name, const std::string& drive, const PageWords& said,
                 std::string& reason);

// The place of the set `name` whose set folder is `typedfolder` (as typed,
// absolute, UTF-8), in every form the run needs.
SetPlace placeOf(const std::string& name, const std::string& typedfolder);

// Where the set `name` goes in the output folder `drive` (as typed): its name
// and set folder in every form the run needs. A folder typed relative is
// taken from the working folder.
SetPlace setPlace(const std::string& name, const std::string& drive);

// The theme folder that the script copies from, `typed` (as typed, quotes
// and all) without quotes and taken from the working folder when relative;
// empty when none is given.
std::string themeFolder(const std::string& typed);

// The text of "tempbatch.bat" that makes the set folder of `place` and copies
// the theme folder `theme` (as typed, quotes and all) into it. Every path is
// quoted and absolute, and nothing typed can run a command. It ends with a
// pause unless `pause` is false.
std::string folderScript(const std::string& theme, const SetPlace& place, bool pause = true);

// The copy command as the dialogue shows it before the script runs: the
// theme folder `theme` and the set `name` in the output folder `drive`, all
// as typed.
std::string copyCommandShown(const std::string& theme, const std::string& drive,
                             const std::string& name);

// Checks that the set folder of `place` is one a set can go into. False,
// with one line saying why, when it cannot: a NUL in it, a network path on
// POSIX, another user's folder (on POSIX).
bool setFolderUsable(const SetPlace& place, std::string& reason);

// What a run says once when the working folder's script is held: by another
// run preparing its set, or (on Windows) by any program that has it open.
extern const std::string kScriptWaitNotice;

// Writes and runs "tempbatch.bat" for the set of `place` with the theme
// folder `theme` (as typed; waiting while another run in the working folder
// runs its own, after calling `onwait` once), notes in `place` whether the
// set folder was there before and clears the screen. The script's own
// messages go to `out` and `err`. False,
// with one line saying why, when the set folder cannot be made, is not the
// folder the script made, takes no file or is another user's (on POSIX), or
// when the script cannot be held and saved. With `pause` false (a run that
// asks nothing) the script has no pause and the screen is not cleared.
bool prepareSetFolder(SetPlace& place, const std::string& theme,
                      const std::function<void()>& onwait, std::istream& in, std::ostream& out,
                      std::ostream& err, std::string& reason, bool pause = true);

// Makes the set folder of `place` directly, without a script or a command
// interpreter (the folders above it too) and notes in `place` whether it was
// there before; the theme is copied after it by makeThemeWhole. False, with
// one line saying why, when the set folder cannot be made, takes no file or
// is another user's (on POSIX).
bool makeSetFolder(SetPlace& place, std::string& reason);
