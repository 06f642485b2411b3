// The built-in theme as the fallback for images the theme folder lacks.
#pragma once

#include <iosfwd>
#include <string>

// Writes into `setfolder` (a path as typed) each built-in theme file that is
// not there yet; a file already there is never replaced. Returns how many
// were written; one that cannot be written is told on `err`.
int fillMissingThemeFiles(const std::string& setfolder, std::ostream& err);
