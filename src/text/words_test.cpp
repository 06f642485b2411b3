#include "text/words.h"

#include <gtest/gtest.h>

#include "makeset/setpages_text.h"

namespace {

// Every words file reads cleanly, holds every key English has, and a form
// of "N cards" for each plural category its language's rule gives.
TEST(PageWords, EveryLanguageHasEveryWordAndEveryPluralForm) {
    std::map<std::string, std::string> english;
    int badline = 0;
    ASSERT_TRUE(readWordsFile(pageWordsFile("en"), english, badline)) << "line " << badline;
    for (const std::string& code : providedPageLanguages()) {
        SCOPED_TRACE(code);
        std::map<std::string, std::string> texts;
        EXPECT_TRUE(readWordsFile(pageWordsFile(code), texts, badline)) << "line " << badline;
        for (const auto& entry : english) {
            EXPECT_EQ(texts.count(entry.first), 1u) << entry.first;
        }
        for (long long n = 1; n <= 1000; ++n) {
            const std::string form = std::string("count.") + pluralCategory(code, n);
            ASSERT_EQ(texts.count(form), 1u) << form << " for " << n;
        }
    }
    EXPECT_EQ(providedPageLanguages().size(), 11u);
}

// A line that is no `key = text` is named; the rest is read all the same.
TEST(PageWords, ABadLineIsNamed) {
    std::map<std::string, std::string> texts;
    int badline = 0;
    EXPECT_FALSE(readWordsFile("# a comment\n\nnav.set = Der Stapel\r\nno equals sign\nx =\n",
                               texts, badline));
    EXPECT_EQ(badline, 4);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts["nav.set"], "Der Stapel");
}

// "N cards" in the languages whose plurals have more than two forms.
TEST(PageWords, CardCountsTakeTheirLanguagesPluralForms) {
    const struct {
        const char* language;
        long long n;
        const char* count;
    } cases[] = {
        {"en", 0, "No cards yet."}, {"en", 1, "1 card"},         {"en", 2, "2 cards"},
        {"fr", 1, "1 carte"},       {"fr", 21, "21 cartes"},     {"tr", 5, "5 kart"},
        {"ru", 1, "1 карточка"},    {"ru", 2, "2 карточки"},     {"ru", 5, "5 карточек"},
        {"ru", 11, "11 карточек"},  {"ru", 12, "12 карточек"},   {"ru", 21, "21 карточка"},
        {"ru", 22, "22 карточки"},  {"ru", 111, "111 карточек"}, {"uk", 1, "1 картка"},
        {"uk", 3, "3 картки"},      {"uk", 14, "14 карток"},     {"uk", 101, "101 картка"},
        {"pl", 1, "1 fiszka"},      {"pl", 4, "4 fiszki"},       {"pl", 5, "5 fiszek"},
        {"pl", 13, "13 fiszek"},    {"pl", 21, "21 fiszek"},     {"pl", 24, "24 fiszki"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.n));
        EXPECT_EQ(cardCount(pageWords(c.language), c.n), c.count);
    }
}

// Every slot of every designed page is filled in, in every language.
TEST(PageWords, EverySlotOfTheDesignIsFilled) {
    const char* const design[] = {
        kSetPageHead,       kIndexTitle,  kIndexBeforeCards, kIndexCardLink, kStudyTitle,
        kStudyBeforeCards,  kStudyCardA,  kStudyCardB,       kPrintTitle,    kPrintBeforeSheets,
        kPrintSheetHeading, kPrintFronts, kPrintBacks,       kPrintCardText, kStartTitle,
        kEndTitle,          kStartSays,   kEndSays,          kEndLastLink,   kEndAfterLinks,
    };
    SetLanguages languages;
    languages.sidea = "de";
    for (const std::string& code : providedPageLanguages()) {
        for (const char* text : design) {
            const std::string filled = fillSlots(text, pageWords(code), languages, 'a');
            EXPECT_EQ(filled.find("{{"), std::string::npos) << code << ": " << filled;
        }
    }
}

// What each kind of slot becomes.
TEST(PageWords, SlotsAreFilledForWhereTheyStand) {
    PageWords words;
    words.language = "fr";
    words.texts["a.b"] = "Il a dit \"<oui>\" & \\ non";
    SetLanguages languages;
    languages.sideb = "pt-BR";
    const struct {
        const char* design;
        char side;
        const char* filled;
    } cases[] = {
        {"<html lang=\"{{lang}}\">", 0, "<html lang=\"fr\">"},
        {"<p>{{a.b}}</p>", 0, "<p>Il a dit &quot;&lt;oui&gt;&quot; &amp; \\ non</p>"},
        {"\"{{js:a.b}}\"", 0, "\"Il a dit \\\"\\u003coui>\\\" & \\\\ non\""},
        {"<div{{sidelang}} dir=\"auto\">", 'b', "<div lang=\"pt-BR\" dir=\"auto\">"},
        {"<div{{sidelang}} dir=\"auto\">", 'a', "<div dir=\"auto\">"},
        {"[\"{{langa}}\", \"{{langb}}\"]", 0, "[\"\", \"pt-BR\"]"},
        {"{{no.such}} {{", 0, "{{no.such}} {{"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fillSlots(c.design, words, languages, c.side), c.filled);
    }
}

// The page language: the first of the user's languages that is provided.
TEST(PageWords, ThePageLanguageIsTheFirstProvided) {
    const struct {
        std::vector<std::string> preferred;
        const char* chosen;
    } cases[] = {
        {{}, "en"},
        {{"de-DE"}, "de"},
        {{"pt-BR"}, "pt"},
        {{"PT_br"}, "pt"},
        {{"eo", "fr-CA", "de"}, "fr"},
        {{"ja-JP"}, "en"},
        {{"english"}, "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choosePageLanguage(c.preferred), c.chosen);
    }
}

TEST(PageWords, LanguageTagsAreCheckedForShape) {
    for (const char* tag : {"de", "pt-BR", "zh-Hant-TW", "sr-Latn", "gsw", "es-419"}) {
        EXPECT_TRUE(isLanguageTag(tag)) << tag;
    }
    for (const char* tag : {"", "d", "de-", "-de", "de--AT", "de_AT", "de AT", "1de",
                            "de-toolongsubtag", "deutsch1"}) {
        EXPECT_FALSE(isLanguageTag(tag)) << tag;
    }
}

}  // namespace
