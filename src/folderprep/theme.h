// The built-in theme as the fallback for images the theme folder lacks.
#pragma once

#include <iosfwd>
#include <string>

// Writes into the set folder `drive` (as typed, ending in a backslash) each
// built-in theme file that is not there yet; a file already there is never
// replaced. `filled` counts the files written. False, with one line for
// each file that could not be written, when any could not; every other file
// is written all the same.
bool fillMissingThemeFiles(const std::string& drive, int& filled, std::string& reason);

// Fills in the set folder `drive` as fillMissingThemeFiles does, and says on
// `out` how many files it wrote and on `err` each that it could not.
void fillThemeAndTell(const std::string& drive, std::ostream& out, std::ostream& err);
