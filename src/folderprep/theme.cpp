#include "folderprep/theme.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "folderprep/builtin_theme.h"
#include "platform/platform.h"

int fillMissingThemeFiles(const std::string& setfolder, std::ostream& err) {
    int written = 0;
    for (const ThemeFile& file : builtinTheme) {
        const std::string path = nativePath(setfolder + "\\" + file.name);
        // The user's own image wins: only a missing file is filled in.
        if (std::ifstream(path, std::ios::binary)) {
            continue;
        }
        errno = 0;
        std::ofstream image(path, std::ios::binary | std::ios::trunc);
        image.write(reinterpret_cast<const char*>(file.data),
                    static_cast<std::streamsize>(file.size));
        image.close();
        if (!image) {
            err << "Could not add the theme image " << path << ": "
                << (errno != 0 ? std::strerror(errno) : "write failed") << std::endl;
            continue;
        }
        ++written;
    }
    return written;
}
