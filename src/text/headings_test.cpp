#include "text/headings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The lines of the names file `file` (src/text/names/) that are neither a
// comment nor blank.
std::vector<std::string> namesLines(const std::string& file) {
    std::ifstream in(std::string(QUORVANE_NAMES_DIR) + "/" + file, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(SheetHeadings, LanguagesAreKnownByTheirNames) {
    const struct {
        const char* cell;
        const char* code;
    } cases[] = {
        {"Deutsch", "de"},
        {" ENGLISH ", "en"},
        {"anglais", "en"},
        {"Fran\xc3\xa7"
         "ais",
         "fr"},
        {"FRAN\xc3\x87"
         "AIS",
         "fr"},
        {"Espa\xc3\xb1ol", "es"},
        {"italiano", "it"},
        {"Portugu\xc3\xaas", "pt"},
        {"Nederlands", "nl"},
        {"J\xc4\x99zyk"
         "",
         ""},
        {"Polski", "pl"},
        {"W\xc5\x82oski", "it"},
        {"\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9", "ru"},
        {"\xd0\xa3\xd0\xba\xd1\x80\xd0\xb0\xd1\x97\xd0\xbd\xd1\x81\xd1\x8c\xd0\xba\xd0\xb0", "uk"},
        {"\xc4\xb0ngilizce", "en"},
        {"FRANSIZCA", "fr"},
        {"\xd8\xa7\xd9\x84\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a\xd8\xa9", "ar"},
        {"\xd8\xa7\xd9\x84\xd8\xa5\xd9\x86\xd8\xac\xd9\x84\xd9\x8a\xd8\xb2\xd9\x8a\xd8\xa9", "en"},
        {"\xe4\xb8\xad\xe6\x96\x87", "zh"},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "ja"},
        {"Haus", ""},
        {"", ""},
        {"Front", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(languageOfHeading(c.cell), c.code);
    }
}

TEST(SheetHeadings, HeadingWordsInEachLanguage) {
    const char* const headings[] = {"Front",
                                    "back",
                                    "Side A",
                                    "QUESTION",
                                    "Term",
                                    "Definition",
                                    "Frage",
                                    "Antwort",
                                    "Vorderseite",
                                    "R\xc3\x9c"
                                    "CKSEITE",
                                    "R\xc3\xa9ponse",
                                    "Pregunta",
                                    "Risposta",
                                    "Pergunta",
                                    "Vraag",
                                    "Pytanie",
                                    "Odpowied\xc5\xba",
                                    "\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe",
                                    "\xd0\x9f\xd0\xb5\xd1\x80\xd0\xb5\xd0\xb2\xd0\xbe\xd0\xb4",
                                    "Soru",
                                    "Cevap",
                                    "\xd8\xb3\xd8\xa4\xd8\xa7\xd9\x84",
                                    "\xe9\x97\xae\xe9\xa2\x98",
                                    "\xe7\xad\x94\xe3\x81\x88",
                                    "Deutsch"};
    for (const char* cell : headings) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(isHeadingCell(cell));
    }
    for (const char* cell : {"Hund", "dog", "front door", "", "3,5"}) {
        SCOPED_TRACE(cell);
        EXPECT_FALSE(isHeadingCell(cell));
    }
}

// The headings teachers write: the names of more languages, codes, other
// words for a column, and names dressed with a colon, a bracket, the word
// for language, "in X" or Turkish's possessive ending.
TEST(SheetHeadings, HeadingsAsTeachersWriteThem) {
    const struct {
        const char* cell;
        const char* code;  // the language it names; empty for a heading word
    } cases[] = {
        {"Latein", "la"},
        {"Latin", "la"},
        {"Deutsch:", "de"},
        {"Englisch (Vokabeln)", "en"},
        {"EN", "en"},
        {"de", "de"},
        {"Английский язык", "en"},
        {"Русский язык:", "ru"},
        {"Англійська мова", "en"},
        {"по-немецки", "de"},
        {"Po angielsku", "en"},
        {"Język polski", "pl"},
        {"j. niemiecki", "de"},
        {"İngilizcesi", "en"},
        {"Almancası", "de"},
        {"Türkç"
         "esi",
         "tr"},
        {"עברית", "he"},
        {"אנגלית", "en"},
        {"ΕΛΛΗΝΙΚΑ", "el"},
        {"Αγγλικά", "en"},
        {"Čeština", "cs"},
        {"Angličtina", "en"},
        {"Svenska", "sv"},
        {"Engelska", "en"},
        {"한국어", "ko"},
        {"Koreanisch", "ko"},
        {"Català", "ca"},
        {"Katalanisch", "ca"},
        {"Vokabel", ""},
        {"Begriff", ""},
        {"Erklärung", ""},
        {"Lösung", ""},
        {"Übersetzung:", ""},
        {"Vocabulary", ""},
        {"Meaning", ""},
        {"Otázka", ""},
        {"Fråga", ""},
        {"Ερώτηση", ""},
        {"תשובה", ""},
        {"질문", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_TRUE(isHeadingCell(c.cell));
        EXPECT_EQ(languageOfHeading(c.cell), c.code);
    }
    for (const char* cell : {"Hund (m.)", ":", "()", "язык", "по-", "Haus:", "sesi"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(languageOfHeading(cell), "");
    }
}

// A cell that looks like a heading, known or not.
TEST(SheetHeadings, WhatLooksLikeAHeading) {
    for (const char* cell :
         {"Kapitel", "Fachwort", "Vokabel Deutsch", "Слово", "Ίδρυμα", "İfade", "Ärger"}) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(looksLikeHeading(cell));
    }
    for (const char* cell : {"dog", "the dog runs far away", "Seite 3", "What is it?", "Es regnet.",
                             "", "日本語", "ıslak", "άλλο"}) {
        SCOPED_TRACE(cell);
        EXPECT_FALSE(looksLikeHeading(cell));
    }
}

// Each name of src/text/names/ is known as it is written there: a name not
// written as headings are compared (a capital, a space, Turkish's dotted
// capital I, Arabic's alef with hamza) would never be matched, and a name
// listed under two codes would be read as the first.
TEST(SheetHeadings, EveryListedNameIsKnown) {
    const std::vector<std::string> names = namesLines("languages.txt");
    ASSERT_FALSE(names.empty());
    std::set<std::string> codes;
    for (const std::string& line : names) {
        SCOPED_TRACE(line);
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        const std::string code = line.substr(0, tab);
        const std::string name = line.substr(tab + 1);
        EXPECT_EQ(languageOfHeading(name), code);
        EXPECT_TRUE(isHeadingCell(name));
        codes.insert(code);
    }
    // Each language listed heads its column in the set's own sheet with a
    // name that is read back as it.
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(languageOfHeading(headingOfLanguage(code, "Side A")), code);
    }
    const std::vector<std::string> words = namesLines("headings.txt");
    ASSERT_FALSE(words.empty());
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(isHeadingCell(word));
    }
}

// A set made again from its own sheet keeps each side's language whole:
// a region or a script travels in brackets after the heading, and only a tag
// of the language named (or after a heading word) is taken from there.
TEST(SheetHeadings, TagsTravelInBrackets) {
    const struct {
        const char* code;
        const char* heading;
    } written[] = {
        {"pt-BR", "Portuguese (pt-BR)"},
        {"zh-TW", "Chinese (zh-TW)"},
        {"en-GB", "English (en-GB)"},
        {"sr-Latn", "Side A (sr-Latn)"},
        {"de", "German"},
        {"", "Side A"},
    };
    for (const auto& c : written) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(headingOfLanguage(c.code, "Side A"), c.heading);
        EXPECT_EQ(languageOfHeading(c.heading), c.code);
    }
    const struct {
        const char* cell;
        const char* code;
    } read[] = {
        {"Englisch (UK)", "en"},            // a country's name, not English's tag
        {"English (de-AT)", "en"},          // another language's tag
        {"Deutsch (Muttersprache)", "de"},  // no tag at all
        {"Portugiesisch ( pt-BR )", "pt-BR"},
        {"Front (fr-CA)", "fr-CA"},
        {"Hund (de-AT)", ""},  // no heading
    };
    for (const auto& c : read) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(languageOfHeading(c.cell), c.code);
    }
}

}  // namespace
