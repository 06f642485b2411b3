#include "text/headings.h"

#include <algorithm>
#include <unordered_map>

#include "names_text.h"
#include "text/decode.h"
#include "text/words.h"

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

// The Greek letters with an accent (tonos), from U+0386 to U+038F and from
// U+03AC to U+03AF and U+03CC to U+03CE, each as its small letter without it;
// 0 where the range holds no letter.
static const char32_t kGreekUnaccented[] = {0x3B1, 0,     0x3B5, 0x3B7, 0x3B9, 0,     0x3BF,
                                            0,     0x3C5, 0x3C9, 0x3B1, 0x3B5, 0x3B7, 0x3B9};

// `code` in lower case, for the letters of the languages whose headings are
// known; Turkish dotted and dotless i both as i, Arabic alef with hamza or
// madda as a bare alef, and Greek letters without their accent, as headings
// are written either way.
static char32_t foldLetter(char32_t code) {
    if (code >= 0x391 && code <= 0x3A9) {
        return code + 0x20;
    }
    if ((code >= 0x386 && code <= 0x38F && kGreekUnaccented[code - 0x386] != 0) ||
        (code >= 0x3AC && code <= 0x3AF)) {
        return kGreekUnaccented[code >= 0x3AC ? code - 0x3AC + 10 : code - 0x386];
    }
    if (code >= 0x3CC && code <= 0x3CE) {
        return code == 0x3CC ? 0x3BF : code == 0x3CD ? 0x3C5 : 0x3C9;
    }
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

// True when `key` ends in `ending`.
static bool endsWith(const std::string& key, const std::string& ending) {
    return key.size() >= ending.size() &&
           key.compare(key.size() - ending.size(), ending.size(), ending) == 0;
}

// How teachers dress a language's name or a heading word (keyed as
// headingKey keys it): a word before it, an ending for the name's own,
// and the ending the name itself has there. "английскийязык" is
// "английский", "по-английски" is "английский", "poangielsku" is
// "angielski", "ingilizcesi" (Turkish's possessive) is "ingilizce".
static const struct {
    const char* before;
    const char* ending;
    const char* own;
} kDressings[] = {
    {"", "язык", ""},   {"", "мова", ""},     {"język", "", ""},  {"j.", "", ""},
    {"по-", "и", "ий"}, {"po", "sku", "ski"}, {"", "cesi", "ce"}, {"", "casi", "ca"},
    {"", "çesi", "çe"}, {"", "çasi", "ça"},
};

// The known heading `cell` is, as it is or as a teacher dresses it
// (kDressings), with a ":" or a "(...)" after it; the end of the known
// headings when it is none.
static std::unordered_map<std::string, const char*>::const_iterator findHeading(
    const std::string& cell) {
    const auto& known = knownHeadings();
    std::string key = headingKey(cell);
    if (endsWith(key, ")") && key.find('(') != std::string::npos && key.find('(') > 0) {
        key.erase(key.rfind('('));
    }
    while (endsWith(key, ":") || endsWith(key, "\xEF\xBC\x9A")) {
        key.erase(key.size() - (endsWith(key, ":") ? 1 : 3));
    }
    auto found = known.find(key);
    for (const auto& dressing : kDressings) {
        const std::string before = dressing.before;
        const std::string ending = dressing.ending;
        if (found == known.end() && key.size() > before.size() + ending.size() &&
            key.compare(0, before.size(), before) == 0 && endsWith(key, ending)) {
            found =
                known.find(key.substr(before.size(), key.size() - before.size() - ending.size()) +
                           dressing.own);
        }
    }
    return found;
}

// The language tag a heading names in brackets after it ("pt-BR" of
// "Portuguese (pt-BR)"), given the code its name gives (`named`, empty for a
// heading word such as "Side A"): a tag of that language, or any tag after
// a heading word; empty when the brackets hold none.
static std::string bracketedTag(const std::string& cell, const std::string& named) {
    const std::size_t open = cell.rfind('(');
    if (open == std::string::npos || cell.empty() || cell.back() != ')') {
        return "";
    }
    std::string tag = cell.substr(open + 1, cell.size() - open - 2);
    tag.erase(0, tag.find_first_not_of(' '));
    tag.erase(tag.find_last_not_of(' ') + 1);
    if (!isLanguageTag(tag)) {
        return "";
    }
    std::string primary = tag.substr(0, tag.find('-'));
    std::transform(primary.begin(), primary.end(), primary.begin(), [](char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return named.empty() || primary == named ? tag : "";
}

std::string languageOfHeading(const std::string& cell) {
    const auto found = findHeading(cell);
    if (found == knownHeadings().end()) {
        return "";
    }
    const std::string tag = bracketedTag(cell, found->second);
    return tag.empty() ? found->second : tag;
}

std::string headingOfLanguage(const std::string& code, const std::string& plain) {
    if (code.empty()) {
        return plain;
    }
    // languages.txt names each language in English first.
    const std::string primary = code.substr(0, code.find('-'));
    for (const auto& name : kLanguageNames) {
        if (primary == name.code) {
            std::string heading = name.name;
            heading[0] = static_cast<char>(heading[0] - 'a' + 'A');
            return primary == code ? heading : heading + " (" + code + ")";
        }
    }
    return plain + " (" + code + ")";
}

bool isHeadingCell(const std::string& cell) {
    return findHeading(cell) != knownHeadings().end();
}

bool looksLikeHeading(const std::string& cell) {
    if (cell.empty() || cell.size() > 40 || std::count(cell.begin(), cell.end(), ' ') > 2 ||
        cell.find_first_of("0123456789.?!") != std::string::npos) {
        return false;
    }
    std::size_t at = 0;
    const char32_t first = nextCodePoint(cell, at);
    // A capital: the letters foldLetter makes small, which are capitals alone.
    return foldLetter(first) != first && first != 0x131 && !(first >= 0x622 && first <= 0x625) &&
           !(first >= 0x3AC && first <= 0x3CE);
}
