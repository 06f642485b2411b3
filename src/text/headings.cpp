#include "text/headings.h"

#include <unordered_map>

#include "names_text.h"
#include "text/decode.h"

// Decodes the UTF-8 character at `at` of `text` and moves past it; a byte
// that starts no character is taken as it is.
static char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more && at < text.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

// `code` in lower case, for the letters of the languages whose headings are
// known; Turkish dotted and dotless i both as i, and Arabic alef with hamza
// or madda as a bare alef, as headings are written either way.
static char32_t foldLetter(char32_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7) ||
        (code >= 0x410 && code <= 0x42F)) {
        return code + 0x20;
    }
    if (code >= 0x400 && code <= 0x40F) {
        return code + 0x50;
    }
    if (code == 0x130 || code == 0x131) {
        return 'i';
    }
    if (code == 0x178) {
        return 0xFF;
    }
    // Latin Extended-A pairs a capital with the small letter after it, the
    // capital even from U+0100 and U+014A on, odd from U+0139 and U+0179 on.
    const bool evencapital = (code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177);
    const bool oddcapital = (code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E);
    if ((evencapital && code % 2 == 0) || (oddcapital && code % 2 == 1) || code == 0x490) {
        return code + 1;
    }
    if (code == 0x622 || code == 0x623 || code == 0x625) {
        return 0x627;
    }
    return code;
}

// `cell` as headings are compared: in lower case (foldLetter), without spaces.
static std::string headingKey(const std::string& cell) {
    std::string key;
    for (std::size_t at = 0; at < cell.size();) {
        const char32_t code = nextCodePoint(cell, at);
        if (code != ' ' && code != '\t' && code != 0xA0) {
            appendUtf8(foldLetter(code), key);
        }
    }
    return key;
}

// The known headings' keys (as headingKey keys them), each with the code of
// the language it names, or empty for a heading word: made from the names
// of src/text/names/ at the first look-up. A heading word that is also the
// name of a language names that language.
static const std::unordered_map<std::string, const char*>& knownHeadings() {
    static const std::unordered_map<std::string, const char*> known = [] {
        std::unordered_map<std::string, const char*> made;
        for (const auto& name : kLanguageNames) {
            made.emplace(name.name, name.code);
        }
        for (const char* word : kHeadingWords) {
            made.emplace(word, "");
        }
        return made;
    }();
    return known;
}

std::string languageOfHeading(const std::string& cell) {
    const auto found = knownHeadings().find(headingKey(cell));
    return found == knownHeadings().end() ? "" : found->second;
}

std::string headingOfLanguage(const std::string& code) {
    // languages.txt names each language in English first.
    for (const auto& name : kLanguageNames) {
        if (code == name.code) {
            std::string heading = name.name;
            heading[0] = static_cast<char>(heading[0] - 'a' + 'A');
            return heading;
        }
    }
    return "";
}

bool isHeadingCell(const std::string& cell) {
    return knownHeadings().count(headingKey(cell)) != 0;
}
