#include "folderprep/theme.h"

#include <cstdio>

#include "folderprep/builtin_theme.h"
#include "platform/platform.h"

bool fillMissingThemeFiles(const std::string& drive, int& filled, std::string& reason) {
    filled = 0;
    for (const ThemeFile& file : builtinTheme) {
        const std::string path = nativePath(drive + file.name);
        // The user's own image wins: only a missing file is filled in.
        if (std::FILE* present = openFile(path, "rb")) {
            std::fclose(present);
            continue;
        }
        const std::string image(reinterpret_cast<const char*>(file.data), file.size);
        if (!saveFile(path, image, false, reason)) {
            reason = "Could not add the theme image " + path + ": " + reason;
            return false;
        }
        ++filled;
    }
    return true;
}
