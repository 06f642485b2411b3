#include "folderprep/theme.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "folderprep/builtin_theme.h"
#include "platform/platform.h"

int fillMissingThemeFiles(const std::string& setfolder, std::ostream& err) {
    int written = 0;
    for (const ThemeFile& file : builtinTheme) {
        const std::string path = nativePath(setfolder + "\\" + file.name);
        // The user's own image wins: only a missing file is filled in.
        if (std::FILE* existing = openFile(path, "rb")) {
            std::fclose(existing);
            continue;
        }
        errno = 0;
        std::FILE* image = openFile(path, "wb");
        bool saved = false;
        if (image != nullptr) {
            saved = std::fwrite(file.data, 1, file.size, image) == file.size;
            saved = std::fclose(image) == 0 && saved;
        }
        if (!saved) {
            err << "Could not add the theme image " << path << ": "
                << (errno != 0 ? std::strerror(errno) : "write failed") << std::endl;
            continue;
        }
        ++written;
    }
    return written;
}
