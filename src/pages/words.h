// The words of the set's start, study, print and end pages in each language
// they are provided in (src/pages/words/<code>.txt, compiled in), the plural
// forms of "N cards", and the choice of the page language.
#pragma once

#include <map>
#include <string>
#include <vector>

// The words of one page language, each text as a page holds it.
struct PageWords {
    std::string language;                      // the language's code, as provided ("de")
    std::map<std::string, std::string> texts;  // each key's text, escaped for markup
};

// Reads the words file `text` into `texts` (each text as written). False,
// with the number of the first line that is neither a comment, blank nor
// `key = text`, in `badline`; the lines after it are read all the same.
bool readWordsFile(const std::string& text, std::map<std::string, std::string>& texts,
                   int& badline);

// True when `code` has the shape of a BCP 47 language tag: a language of two
// or three letters (or five to eight), then subtags of one to eight letters
// and digits, each after a hyphen ("de", "pt-BR", "zh-Hant-TW", "sr-Latn").
bool isLanguageTag(const std::string& code);

// The codes of the languages the pages' words are provided in, sorted.
std::vector<std::string> providedPageLanguages();

// The provided language that the BCP 47 code `code` asks for, by its primary
// subtag in any case ("pt-BR" asks for "pt"); empty when none is provided.
std::string providedPageLanguage(const std::string& code);

// The first provided language among `preferred` (BCP 47 codes, the most
// wanted first); English when none is.
std::string choosePageLanguage(const std::vector<std::string>& preferred);

// The words of the provided language `language`; a key its file lacks has
// its English text.
PageWords pageWords(const std::string& language);

// The plural category ("one", "few", "many" or "other") of the number `n`,
// at least 1, in the provided language `language`: the one place that knows
// each language's plural rule.
const char* pluralCategory(const std::string& language, long long n);

// The text of `key` with each {n} as `n`.
std::string wordWithNumber(const PageWords& words, const std::string& key, long long n);

// "N cards" in the page language: count.none for none, otherwise the form
// (count.one, count.few, ...) of n's plural category, count.other where the
// file has no such form.
std::string cardCount(const PageWords& words, long long n);

// `text` with every {{key}} slot filled in: {{lang}} with the page
// language's code, {{sidelang}} with ` lang="<sidelanguage>"` (nothing when
// `sidelanguage` is empty), any other with the text of that key.
std::string fillSlots(const char* text, const PageWords& words, const std::string& sidelanguage);
