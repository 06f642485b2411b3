#include "makeset/theme.h"

#include "makeset/builtin_theme.h"
#include "platform/platform.h"
#include "text/text.h"

// The image `name` as it must be in the set folder: the theme folder's
// regular file of that name, or `builtin`. A link, a folder or a file that
// cannot be read there is no image of the theme folder's: the copy skipped
// or could not read it too.
static std::string sourceImage(const std::string& themefolder, const ThemeFile& builtin,
                               bool& frombuiltin) {
    std::string content;
    std::string why;
    frombuiltin = themefolder.empty() ||
                  readRegularFile(nativePath(themefolder + "\\" + builtin.name), content, why) !=
                      FoundFile::regular;
    if (frombuiltin) {
        content.assign(reinterpret_cast<const char*>(builtin.data), builtin.size);
    }
    return content;
}

bool makeThemeWhole(const std::string& folder, const std::string& themefolder,
                    ThemeWritten& written, std::string& reason) {
    written = ThemeWritten();
    reason.clear();
    for (const ThemeFile& file : builtinTheme) {
        const std::string path = folder + file.name;
        bool frombuiltin = false;
        const std::string source = sourceImage(themefolder, file, frombuiltin);
        std::string present;
        std::string why;
        const FoundFile found = readRegularFile(path, present, why);
        if (found == FoundFile::regular && present == source) {
            continue;
        }
        // An image that cannot be read cannot be checked; it stays as it is
        // (it may be someone else's) and is named.
        if (found == FoundFile::unreadable) {
            addLine(reason, "Could not check the theme image " + path + ": " + why);
            continue;
        }
        // A link, a pipe or anything else at the name is replaced, never
        // followed or opened.
        const bool missing = found == FoundFile::missing;
        if (!saveFile(path, source, false, why)) {
            addLine(reason, (missing ? "Could not add the theme image " + path
                                     : "Could not replace the theme image " + path +
                                           ", which differs from its source") +
                                ": " + why);
            continue;
        }
        ++(missing && frombuiltin ? written.filled : written.repaired);
    }
    return reason.empty();
}

bool makeThemeFolder(const std::string& themefolder, std::string& reason) {
    std::string why;
    bool made = makeFolder(themefolder, why);
    for (const ThemeFile& file : builtinTheme) {
        if (made) {
            const std::string content(reinterpret_cast<const char*>(file.data), file.size);
            made = saveFile(nativePath(themefolder + "\\" + file.name), content, false, why);
        }
    }
    if (!made) {
        reason =
            "Could not make the theme folder " + themefolder + " with the built-in theme: " + why;
    }
    return made;
}

std::string themeWrittenLines(const ThemeWritten& written, const PageWords& said) {
    std::string lines;
    if (written.filled > 0) {
        lines = countFilled(said, "sheet.themefilled", written.filled, {});
    }
    if (written.repaired > 0) {
        addLine(lines, countFilled(said, "sheet.themerepaired", written.repaired, {}));
    }
    return lines;
}
