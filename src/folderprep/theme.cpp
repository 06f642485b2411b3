#include "folderprep/theme.h"

#include <cstdio>
#include <ostream>

#include "folderprep/builtin_theme.h"
#include "platform/platform.h"

bool fillMissingThemeFiles(const std::string& drive, int& filled, std::string& reason) {
    filled = 0;
    reason.clear();
    for (const ThemeFile& file : builtinTheme) {
        const std::string path = nativePath(drive + file.name);
        // The user's own image wins: only a missing file is filled in.
        if (std::FILE* present = openFile(path, "rb")) {
            std::fclose(present);
            continue;
        }
        const std::string image(reinterpret_cast<const char*>(file.data), file.size);
        std::string why;
        // One image that does not fit (a larger one) keeps no other out.
        if (!saveFile(path, image, false, why)) {
            reason += (reason.empty() ? "" : "\n") + ("Could not add the theme image " + path) +
                      ": " + why;
            continue;
        }
        ++filled;
    }
    return reason.empty();
}

void fillThemeAndTell(const std::string& drive, std::ostream& out, std::ostream& err) {
    int filled = 0;
    std::string reason;
    if (!fillMissingThemeFiles(drive, filled, reason)) {
        err << reason << std::endl;
    }
    if (filled > 0) {
        out << "Filled in " << filled << " missing theme file(s) from the built-in theme."
            << std::endl;
    }
}
