// Folder preparation: the script that makes the set folder and copies the
// theme into it, and the check of the set name that comes before it.
#pragma once

#include <iosfwd>
#include <string>

#include "dialogue/runstate.h"

// Why `name` cannot be the name of a set folder on Windows (one line), or an
// empty text when it can.
std::string setNameProblem(const std::string& name);

// The set folder as the script names it: the output folder without quotes
// followed by the set name, or "." when both are empty.
std::string setFolder(const RunState& state);

// The text of "tempbatch.bat" for the current set name and folders. Every
// path is quoted and nothing typed can run a command.
std::string folderScript(const RunState& state);

// Shows the copy command, writes and runs "tempbatch.bat", clears the screen
// and points `drive` at the set folder. Returns false, after saying so on
// `err`, when the set folder does not exist afterwards.
bool prepareSetFolder(RunState& state, std::istream& in, std::ostream& out, std::ostream& err);
