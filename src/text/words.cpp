/*
 * Chooses a page language and turns the compiled-in words files into the texts of pages and
 * console lines. A wanted code is matched to an entry of kWordsFiles; pageWords then reads the
 * English file and the language's own over it, and keeps the result for later calls. The fillers
 * look keys up in that result: fillSlots and wordWithNumber escape the texts for a page,
 * wordFilled leaves them plain for the console. Counts go through pluralCategory first, which
 * picks the form of the key to look up.
 */
#include "text/words.h"

#include <algorithm>
#include <cstring>

#include "text/text.h"
#include "words_text.h"

static const char kEnglish[] = "en";

// `text` less the spaces, tabs and carriage returns at its ends.
static std::string trimmed(const std::string& text) {
    // Carriage returns count as blanks, so a file with CRLF line ends reads the same. Text of
    // blanks alone has to return early, because substr throws when it starts at npos.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// True when `key` is a word's key: lower-case letters and dots, a letter first.
static bool isKey(const std::string& key) {
    return !key.empty() && key[0] >= 'a' && key[0] <= 'z' &&
           std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || c == '.'; });
}

// Adds to `texts` without clearing it, and a later key replaces an earlier one. pageWords relies
// on this to lay a language's texts over the English ones.
bool readWordsFile(const std::string& text, std::map<std::string, std::string>& texts,
                   int& badline) {
    badline = 0;
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trimmed(text.substr(at, end - at));
        // For a last line without a line feed this goes one past the size, which ends the loop.
        at = end + 1;
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The first equals sign divides the line, so a text may hold more of them: "a.b = x = y"
        // gives the key a.b and the text "x = y". Without one, the whole line is taken as the key
        // and the empty word makes the line bad.
        const std::size_t equals = line.find('=');
        const std::string key = trimmed(line.substr(0, equals));
        const std::string word =
            equals == std::string::npos ? "" : trimmed(line.substr(equals + 1));
        if (!isKey(key) || word.empty()) {
            // Keeps the number of the first bad line, as 0 means none so far.
            badline = badline == 0 ? number : badline;
            continue;
        }
        texts[key] = word;
    }
    return badline == 0;
}

// True when `c` is an ASCII letter.
static bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLanguageTag(const std::string& code) {
    std::size_t at = 0;
    // `at` may equal the size, so that an empty code or a hyphen at the end yields an empty
    // subtag, which the size checks refuse. For "de-", the second round has at = end = 3 and size
    // 0; for "de", `at` becomes 3, past the size of 2, and the loop ends.
    for (bool first = true; at <= code.size(); first = false) {
        std::size_t end = code.find('-', at);
        if (end == std::string::npos) {
            end = code.size();
        }
        const std::size_t size = end - at;
        const bool letters = std::all_of(code.begin() + static_cast<std::ptrdiff_t>(at),
                                         code.begin() + static_cast<std::ptrdiff_t>(end), isLetter);
        const bool alphanumeric =
            std::all_of(code.begin() + static_cast<std::ptrdiff_t>(at),
                        code.begin() + static_cast<std::ptrdiff_t>(end),
                        [](char c) { return isLetter(c) || (c >= '0' && c <= '9'); });
        // A first subtag of four letters is refused, while later ones may have four, as in
        // "sr-Latn".
        const bool fits = first ? letters && (size == 2 || size == 3 || (size >= 5 && size <= 8))
                                : alphanumeric && size >= 1 && size <= 8;
        if (!fits) {
            return false;
        }
        at = end + 1;
    }
    return true;
}

std::vector<std::string> providedPageLanguages() {
    std::vector<std::string> codes;
    for (const auto& file : kWordsFiles) {
        codes.push_back(file.code);
    }
    return codes;
}

// `text` in lower case (ASCII letters).
static std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// True when the code `code` (lower case) holds the subtag `subtag` (after
// a hyphen or an underscore, "-tw").
static bool hasSubtag(const std::string& code, const char* subtag) {
    const std::size_t size = std::strlen(subtag);
    for (std::size_t at = code.find_first_of("-_"); at != std::string::npos;
         at = code.find_first_of("-_", at + 1)) {
        // The match has to be a whole subtag, so "zh-twx" does not hold "tw". The dot ends one
        // too, for locale names such as "zh_tw.utf-8".
        const std::size_t end = at + 1 + size;
        if (code.compare(at + 1, size, subtag) == 0 &&
            (end == code.size() || code[end] == '-' || code[end] == '_' || code[end] == '.')) {
            return true;
        }
    }
    return false;
}

// Chinese as the code `code` (lower case) asks for it: in simplified letters
// for the script Hans, in traditional ones for the script Hant or where they
// are written (Taiwan, Hong Kong, Macau), otherwise in simplified ones.
static std::string chineseScript(const std::string& code) {
    // The script is asked for before the regions, so "zh-hans-hk" stays simplified although it
    // names Hong Kong.
    if (hasSubtag(code, "hans")) {
        return "zh-Hans";
    }
    for (const char* traditional : {"hant", "tw", "hk", "mo"}) {
        if (hasSubtag(code, traditional)) {
            return "zh-Hant";
        }
    }
    return "zh-Hans";
}

std::string providedPageLanguage(const std::string& code) {
    const std::string lower = lowered(code);
    std::string primary = lower.substr(0, lower.find_first_of("-_."));
    if (primary == "zh") {
        primary = chineseScript(lower);
    }
    // `primary` is by now lower case without subtags, or one of the two Chinese codes. An entry of
    // kWordsFiles spelled in another way, such as "pt-BR", would not be found here.
    for (const auto& file : kWordsFiles) {
        if (primary == file.code) {
            return primary;
        }
    }
    return "";
}

std::string choosePageLanguage(const std::vector<std::string>& preferred) {
    for (const std::string& code : preferred) {
        const std::string provided = providedPageLanguage(code);
        if (!provided.empty()) {
            return provided;
        }
    }
    return kEnglish;
}

// Compares the code exactly, so "DE" or "de-AT" has to go through providedPageLanguage first.
std::string pageWordsFile(const std::string& code) {
    for (const auto& file : kWordsFiles) {
        if (code == file.code) {
            return file.words;
        }
    }
    return "";
}

PageWords pageWords(const std::string& language) {
    // Speed: each language's words are read from its file once a run.
    static std::map<std::string, PageWords> read;
    const auto found = read.find(language);
    if (found != read.end()) {
        return found->second;
    }
    PageWords words;
    int badline = 0;
    // English goes in first, so that a key the language's file lacks, or has on a bad line, keeps
    // its English text.
    readWordsFile(pageWordsFile(kEnglish), words.texts, badline);
    const std::string file = pageWordsFile(language);
    // A language without a file is left with the English texts and is marked as English, so plural
    // forms and the page's lang follow the words really used.
    words.language = file.empty() ? kEnglish : language;
    readWordsFile(file, words.texts, badline);
    read.emplace(language, words);
    return words;
}

const char* pluralCategory(const std::string& language, long long n) {
    const long long ones = n % 10;
    const long long tens = n % 100;
    // True for endings 2 to 4 except 12 to 14: 22 and 104 pass, 12 and 112 do not.
    const bool fewending = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
    if (language == "ru" || language == "uk") {
        // 21 and 101 are "one", but 11 and 111 go on to "many".
        if (ones == 1 && tens != 11) {
            return "one";
        }
        return fewending ? "few" : "many";
    }
    if (language == "pl") {
        // Unlike Russian, only 1 itself is "one": 21 is "many".
        if (n == 1) {
            return "one";
        }
        return fewending ? "few" : "many";
    }
    if (language == "cs") {
        // Czech goes by the whole number, not its ending, so 22 is "other".
        return n == 1 ? "one" : n >= 2 && n <= 4 ? "few" : "other";
    }
    if (language == "ar") {
        if (n == 1 || n == 2) {
            return n == 1 ? "one" : "two";
        }
        // Goes by the last two digits: 103 is "few", 111 is "many", and 100 and 102 are "other".
        return tens >= 3 && tens <= 10 ? "few" : tens >= 11 ? "many" : "other";
    }
    if (language == "he") {
        return n == 1 ? "one" : n == 2 ? "two" : "other";
    }
    if (language == "ja" || language == "ko" || language == "zh-Hans" || language == "zh-Hant") {
        return "other";
    }
    // French counts 0 and 1 as one; the pages never count none with it.
    return n == 1 ? "one" : "other";
}

std::string numberFilled(const std::string& text, long long n) {
    std::string filled = text;
    const std::string number = std::to_string(n);
    // The search goes on behind the number just put in: with 12, "{n} of {n}" is filled at 0 and
    // searched again from 2.
    for (std::size_t at = filled.find("{n}"); at != std::string::npos;
         at = filled.find("{n}", at + number.size())) {
        filled.replace(at, 3, number);
    }
    return filled;
}

std::string wordWithNumber(const PageWords& words, const std::string& key, long long n) {
    // A number needs no escaping, nor does its slot.
    const auto found = words.texts.find(key);
    return numberFilled(markupEscaped(found == words.texts.end() ? "" : found->second), n);
}

std::string cardCount(const PageWords& words, long long n) {
    // None is handled apart because pluralCategory takes numbers from 1.
    if (n == 0) {
        return wordWithNumber(words, "count.none", n);
    }
    const std::string form = std::string("count.") + pluralCategory(words.language, n);
    return wordWithNumber(words, words.texts.count(form) != 0 ? form : "count.other", n);
}

// `text` as the inside of a string of a script or of JSON: a backslash and a
// quote escaped, and < too, so that no "</script>" ends the script.
static std::string scriptString(const std::string& text) {
    std::string inside;
    for (const char c : text) {
        switch (c) {
            case '\\':
                inside += "\\\\";
                break;
            case '"':
                inside += "\\\"";
                break;
            case '<':
                // This escape means the same in a script and in JSON.
                inside += "\\u003c";
                break;
            default:
                inside += c;
        }
    }
    return inside;
}

std::string fillSlots(const char* text, const PageWords& words, const SetLanguages& languages,
                      char side) {
    const std::string sidelanguage = side == 'a'   ? languages.sidea
                                     : side == 'b' ? languages.sideb
                                                   : "";
    const std::string design = text;
    std::string filled;
    std::size_t at = 0;
    // Only the design is searched, never what was filled in, so a text that holds "{{" is not read
    // as a slot. An unclosed slot ends the loop, and the append after it copies the rest as it
    // stands.
    for (std::size_t slot = design.find("{{"); slot != std::string::npos;
         slot = design.find("{{", at)) {
        const std::size_t close = design.find("}}", slot);
        if (close == std::string::npos) {
            break;
        }
        filled.append(design, at, slot - at);
        std::string key = design.substr(slot + 2, close - slot - 2);
        const bool script = key.compare(0, 3, "js:") == 0;
        key.erase(0, script ? 3 : 0);
        const auto found = words.texts.find(key);
        // The fixed names come before the words, so a words file cannot replace them by a key such
        // as "lang". The codes go in as they stand, without escaping.
        if (key == "lang") {
            filled += words.language;
        } else if (key == "langa" || key == "langb") {
            filled += key == "langa" ? languages.sidea : languages.sideb;
        } else if (key == "sidelang") {
            // The space belongs to the value, so a tag with the slot right behind its name stays
            // well formed whether or not the language is known.
            filled += sidelanguage.empty() ? "" : " lang=\"" + sidelanguage + "\"";
        } else if (found != words.texts.end()) {
            filled += script ? scriptString(found->second) : markupEscaped(found->second);
        } else {
            // An unknown key stays in the page with its braces.
            filled.append(design, slot, close + 2 - slot);
        }
        at = close + 2;
    }
    filled.append(design, at, std::string::npos);
    return filled;
}

std::string wordFilled(const PageWords& words, const std::string& key, const WordSlots& slots) {
    const auto found = words.texts.find(key);
    if (found == words.texts.end()) {
        return "";
    }
    const std::string& text = found->second;
    std::string filled;
    for (std::size_t at = 0; at < text.size();) {
        // The words file holds a backslash and an n, two characters, since readWordsFile keeps
        // texts as written.
        if (text.compare(at, 2, "\\n") == 0) {
            filled += '\n';
            at += 2;
            continue;
        }
        const std::size_t close = text[at] == '{' ? text.find('}', at) : std::string::npos;
        const std::string name =
            close == std::string::npos ? "" : text.substr(at + 1, close - at - 1);
        const auto slot = std::find_if(slots.begin(), slots.end(),
                                       [&name](const auto& given) { return given.first == name; });
        // The test of `close` is needed because `name` is also empty for an ordinary character,
        // which a slot with an empty name would otherwise match.
        if (close != std::string::npos && slot != slots.end()) {
            filled += slot->second;
            at = close + 1;
            continue;
        }
        // Copies one character only, even at a brace that starts no given slot, so in "{a{file}"
        // the inner {file} is still filled.
        filled += text[at++];
    }
    return filled;
}

std::string countFilled(const PageWords& words, const std::string& key, long long n,
                        WordSlots slots) {
    const std::string form = key + "." + pluralCategory(words.language, n);
    // `slots` is this function's own copy. The count goes in last and wordFilled takes the first
    // match, so an "n" the caller gave wins.
    slots.emplace_back("n", std::to_string(n));
    return wordFilled(words, words.texts.count(form) != 0 ? form : key + ".other", slots);
}
