// The theme images of a set folder, checked against their source after the
// script's copy.
#pragma once

#include <string>

#include "text/words.h"

// What makeThemeWhole wrote.
struct ThemeWritten {
    int filled = 0;    // images that were missing, written from the built-in theme
    int repaired = 0;  // images missing or not whole, written from the theme folder, and
                       // images not whole written from the built-in theme
};

// Makes every theme image in the set folder `folder` (as the file system
// takes it, ending in a separator: SetPlace's folder) byte-equal to its source: the regular file of
// that name in `themefolder` (as themeFolder gives it; empty for none), or the built-in image where
// that folder has none. An image that is missing or differs (cut short by a full disk, say) is
// written anew from its source, whole or not at all; one that is the same is left alone. False,
// with one line for each image that could not be written or read, when any could not; every other
// image is made whole all the same.
bool makeThemeWhole(const std::string& folder, const std::string& themefolder,
                    ThemeWritten& written, std::string& reason);

// Makes the theme folder `themefolder` (as themeFolder gives it), which is
// not there yet, and puts the built-in images in it, so that a set's copy
// from it copies them. False, with the line that says why, when it could not.
bool makeThemeFolder(const std::string& themefolder, std::string& reason);

// The lines that say in `said`'s words how many images makeThemeWhole wrote,
// and why; empty when it wrote none.
std::string themeWrittenLines(const ThemeWritten& written, const PageWords& said);
