// The words of the set's start, study, print and end pages in each language
// they are provided in (src/text/words/<code>.txt, compiled in), the plural
// forms of "N cards", and the choice of the page language.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// The words of one page language.
struct PageWords {
    std::string language;                      // the language's code, as provided ("de")
    std::map<std::string, std::string> texts;  // each key's text, as its file has it
};

// The languages a set's pages are in: the page language, whose words the
// pages' own text is in, and each side's, which the pages mark the side with.
struct SetLanguages {
    std::string page = "en";  // a provided language's code (choosePageLanguage)
    std::string sidea;        // side A's BCP 47 code; empty when not known
    std::string sideb;        // side B's so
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

// The words file of the provided language `code` as it is compiled in;
// empty when none is.
std::string pageWordsFile(const std::string& code);

// The codes of the languages the pages' words are provided in, sorted.
std::vector<std::string> providedPageLanguages();

// The provided language that the BCP 47 code `code` (or a locale's name,
// "zh_TW.UTF-8") asks for, by its primary subtag in any case ("pt-BR" asks
// for "pt"), Chinese by its script or region ("zh-TW" asks for "zh-Hant");
// empty when none is provided.
std::string providedPageLanguage(const std::string& code);

// The first provided language among `preferred` (BCP 47 codes, the most
// wanted first); English when none is.
std::string choosePageLanguage(const std::vector<std::string>& preferred);

// The words of the provided language `language`; a key its file lacks has
// its English text.
PageWords pageWords(const std::string& language);

// The plural category ("one", "two", "few", "many" or "other") of the
// number `n`, at least 1, in the provided language `language`: the one
// place that knows each language's plural rule.
const char* pluralCategory(const std::string& language, long long n);

// The text of `key` with each {n} as `n`, as markup holds it.
std::string wordWithNumber(const PageWords& words, const std::string& key, long long n);

// `text` with each {n} as `n`.
std::string numberFilled(const std::string& text, long long n);

// "N cards" in the page language: count.none for none, otherwise the form
// (count.one, count.few, ...) of n's plural category, count.other where the
// file has no such form.
std::string cardCount(const PageWords& words, long long n);

// `text` with every slot filled in: {{lang}} with the page language's code;
// {{langa}} and {{langb}} with side A's and side B's (empty when not known);
// {{sidelang}} with ` lang="<code>"` for side `side` ('a' or 'b'; nothing
// when its language is not known or `side` is neither); {{js:key}} with the
// text of `key` as the inside of a string of a script (and of JSON); any
// other {{key}} with the text of `key` as markup holds it.
std::string fillSlots(const char* text, const PageWords& words, const SetLanguages& languages,
                      char side);

// The slots of a line and what each holds: {"file", "bio.csv"} fills {file}.
using WordSlots = std::vector<std::pair<std::string, std::string>>;

// The text of `key` as a line of the console holds it: each slot {name} that
// `slots` names as its value (the values are not read again for slots), each
// \n as a line end; empty when `key` has no text.
std::string wordFilled(const PageWords& words, const std::string& key, const WordSlots& slots);

// wordFilled of the form of `key` for the count `n` (key.one, key.few, ...
// by n's plural category; key.other where the file has no such form), with
// {n} as n.
std::string countFilled(const PageWords& words, const std::string& key, long long n,
                        WordSlots slots);
