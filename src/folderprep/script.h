// Folder preparation: the script that makes the set folder and copies the
// theme into it, and the check of the set name that comes before it.
#pragma once

#include <iosfwd>
#include <string>

#include "dialogue/runstate.h"

// True when `name` can name a set folder on Windows and every page of the set
// fits the file system's limits in the output folder `drive` (as typed);
// otherwise false, with one line saying why.
bool setNameAllowed(const std::string& name, const std::string& drive, std::string& reason);

// The text of "tempbatch.bat" for the current set name and folders. Every
// path is quoted and absolute (a folder typed relative is taken from the
// working folder), and nothing typed can run a command. It ends with a pause
// unless `pause` is false.
std::string folderScript(const RunState& state, bool pause = true);

// Shows the copy command, writes and runs "tempbatch.bat" (waiting while
// another run in the working folder runs its own), clears the screen and
// points `drive` at the set folder. The script's own messages go to `out` and
// `err`. False, with one line saying why, when the set folder cannot be made
// or takes no file. With `pause` false (a run that asks nothing) the script
// has no pause and the screen is not cleared.
bool prepareSetFolder(RunState& state, std::istream& in, std::ostream& out, std::ostream& err,
                      std::string& reason, bool pause = true);
