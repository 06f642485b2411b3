#include "text/sides.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

#include "platform/platform.h"

// What a picture counts as on a printed card: it is kept to 40 mm of the
// 48 mm a side has, and below it, at the smallest size, the card holds
// three short lines, and a fourth is cut off.
static const int kPictureLines = 10;

// Whether `word` (lower case) stands in `text` at `at`, whatever its case.
static bool standsAt(const std::string& text, std::size_t at, const char* word) {
    std::size_t n = 0;
    for (; word[n] != '\0'; ++n) {
        if (at + n >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + n])) != word[n]) {
            return false;
        }
    }
    return true;
}

// Where `word` (lower case) begins in `text` from `from` and before `to`,
// whatever its case; npos when nowhere.
static std::size_t findNoCase(const std::string& text, const char* word, std::size_t from,
                              std::size_t to = std::string::npos) {
    for (std::size_t at = from; at < std::min(to, text.size()); ++at) {
        if (standsAt(text, at, word)) {
            return at;
        }
    }
    return std::string::npos;
}

// The picture kind a page takes for the file `name`, by its ending; empty
// for another kind.
static std::string pictureType(const std::string& name) {
    static const char* const kTypes[][2] = {
        {".png", "image/png"}, {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},
        {".gif", "image/gif"}, {".webp", "image/webp"}, {".svg", "image/svg+xml"},
        {".bmp", "image/bmp"}, {".avif", "image/avif"},
    };
    for (const auto& type : kTypes) {
        const std::string ending(type[0]);
        if (name.size() > ending.size() &&
            findNoCase(name, type[0], name.size() - ending.size()) != std::string::npos) {
            return type[1];
        }
    }
    return "";
}

// The file in the set folder that the link `source` leads to, its %XX
// escapes undone once; empty when it leads to another site, holds what a
// file name in a link does not, or is not inside the folder as the file
// system reads it.
static std::string linkedFile(const std::string& source) {
    // A browser reads a backslash as '/'; ':' begins a scheme, '?' and '#' end
    // the path.
    if (source.empty() || source.find_first_of(":?#&\\") != std::string::npos || source[0] == '/') {
        return "";
    }
    std::string name;
    for (std::size_t at = 0; at < source.size(); ++at) {
        if (source[at] == '%' && at + 2 < source.size() &&
            std::isxdigit(static_cast<unsigned char>(source[at + 1])) &&
            std::isxdigit(static_cast<unsigned char>(source[at + 2]))) {
            name += static_cast<char>(std::stoi(source.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            name += source[at];
        }
    }
    return staysInFolder(name) ? name : "";
}

// `bytes` in base 64.
static std::string base64(const std::string& bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        unsigned long group = static_cast<unsigned char>(bytes[at]) << 16;
        if (left > 1) {
            group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        }
        if (left > 2) {
            group |= static_cast<unsigned char>(bytes[at + 2]);
        }
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
    return out;
}

std::string withPicturesInside(const std::string& setfolder, const std::string& side) {
    std::string out;
    std::size_t done = 0;
    // Speed: each tag is read once, and the next looked for after it, so
    // that a side is read in linear time whatever it holds.
    for (std::size_t tag = findNoCase(side, "<img", 0), end = 0; tag != std::string::npos;
         tag = findNoCase(side, "<img", std::max(end, done))) {
        end = side.find('>', tag);
        if (end == std::string::npos) {
            break;
        }
        // The src attribute: its name after a space, then =, then the value
        // in double or single quotes or bare.
        std::size_t name = findNoCase(side, "src", tag + 4, end);
        while (name != std::string::npos &&
               !std::isspace(static_cast<unsigned char>(side[name - 1]))) {
            name = findNoCase(side, "src", name + 3, end);
        }
        if (name == std::string::npos) {
            continue;
        }
        std::size_t at = name + 3;
        while (at < end && std::isspace(static_cast<unsigned char>(side[at]))) {
            ++at;
        }
        if (at >= end || side[at] != '=') {
            continue;
        }
        ++at;
        while (at < end && std::isspace(static_cast<unsigned char>(side[at]))) {
            ++at;
        }
        std::size_t first = at;
        std::size_t last = at;
        if (at < end && (side[at] == '"' || side[at] == '\'')) {
            first = at + 1;
            last = side.find(side[at], first);
            if (last == std::string::npos) {
                break;
            }
        } else {
            while (last < end && !std::isspace(static_cast<unsigned char>(side[last]))) {
                ++last;
            }
        }
        end = std::max(end, last);
        const std::string file = linkedFile(side.substr(first, last - first));
        const std::string type = pictureType(file);
        std::string content;
        std::string reason;
        if (type.empty() ||
            readRegularFile(setfolder + file, content, reason) != FoundFile::regular) {
            continue;
        }
        out.append(side, done, first - done);
        out += "data:" + type + ";base64," + base64(content);
        done = last;
    }
    out.append(side, done, std::string::npos);
    return out;
}

int printedLines(const std::string& side) {
    int lines = 0;
    // The line being counted: its letters, and whether it holds a picture.
    int letters = 0;
    bool picture = false;
    const auto endLine = [&](bool empty) {
        const int need = (letters + kPrintedLineLetters - 1) / kPrintedLineLetters;
        if (picture) {
            lines += kPictureLines + std::max(0, need - 1);
        } else if (letters > 0 || empty) {
            lines += std::max(1, need);
        }
        letters = 0;
        picture = false;
    };
    // Speed: each search stops where it must, so that the count is one
    // pass over the side: a '>' missing once is missing for every later '<',
    // and a reference's ';' is looked for only as far as a reference reaches.
    bool closes = true;
    for (std::size_t at = 0; at < side.size(); ++at) {
        const char c = side[at];
        if (c == '<' && closes) {
            const std::size_t end = side.find('>', at);
            closes = end != std::string::npos;
            if (closes) {
                if (standsAt(side, at, "<br")) {
                    endLine(true);
                } else if (standsAt(side, at, "<p") || standsAt(side, at, "<li") ||
                           standsAt(side, at, "<div") || standsAt(side, at, "<tr")) {
                    endLine(false);
                } else if (standsAt(side, at, "<img")) {
                    // A second picture on a line is counted below the first.
                    if (picture) {
                        lines += kPictureLines;
                    }
                    picture = true;
                }
                at = end;
                continue;
            }
        }
        if (c == '&') {
            const std::size_t reach = std::min<std::size_t>(side.size() - at, 11);
            const void* end = std::memchr(side.data() + at, ';', reach);
            if (end != nullptr) {
                at = static_cast<std::size_t>(static_cast<const char*>(end) - side.data());
            }
        }
        // A byte that continues a UTF-8 letter is no letter of its own.
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
            ++letters;
        }
    }
    endLine(false);
    return lines;
}
