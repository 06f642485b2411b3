// The built-in theme as the fallback for images the theme folder lacks.
#pragma once

#include <string>

// Writes into the set folder `folder` (as the file system takes it, ending in
// a separator: SetPlace's folder) each
// built-in theme file that is not there yet; a file already there is never
// replaced. `filled` counts the files written. False, with one line for
// each file that could not be written, when any could not; every other file
// is written all the same.
bool fillMissingThemeFiles(const std::string& folder, int& filled, std::string& reason);
