#include "text/words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "makeset/setpages_text.h"

namespace {

const std::string kNoBreakSpace = "\u00a0";
const std::string kNarrowNoBreakSpace = "\u202f";

// `text` with each no-break space as a plain one, as the cases write it.
std::string withPlainSpaces(std::string text) {
    for (const std::string& space : {kNoBreakSpace, kNarrowNoBreakSpace}) {
        for (std::size_t at = text.find(space); at != std::string::npos;
             at = text.find(space, at)) {
            text.replace(at, space.size(), " ");
        }
    }
    return text;
}

// True when `text` ends, before `at`, in a letter: an ASCII one or any
// character past ASCII but a dash.
bool letterBefore(const std::string& text, std::size_t at) {
    if (at == 0) {
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(text[at - 1]);
    const bool dash = at >= 3 && (text.compare(at - 3, 3, "\u2013") == 0 ||
                                  text.compare(at - 3, 3, "\u2014") == 0);
    return std::isalpha(c) != 0 || (c >= 0x80 && !dash);
}

// Every words file is set as its language sets it: no line breaks inside
// "side A" or between a word and the number after it on a page, the titles
// that follow the set's name begin with their separator, French puts a
// no-break space before its two-part punctuation, on the pages and on the
// console alike, and each says its direction. The console's lines (sheet.)
// hold no narrow no-break space, which no console code page has.
TEST(PageWords, EveryLanguageIsSetAsItIsWritten) {
    const char* const numbers[] = {"{n}", "{card}", "{round}", "{total}", "{rounds}", "{count}"};
    const char* const titles[] = {"index.title", "study.title",  "print.title", "start.title",
                                  "end.title",   "print.fronts", "print.backs"};
    for (const std::string& code : providedPageLanguages()) {
        std::map<std::string, std::string> texts;
        int badline = 0;
        readWordsFile(pageWordsFile(code), texts, badline);
        for (const auto& entry : texts) {
            SCOPED_TRACE(code + " " + entry.first);
            const std::string& text = entry.second;
            const bool console = entry.first.rfind("sheet.", 0) == 0;
            EXPECT_FALSE(console && text.find(kNarrowNoBreakSpace) != std::string::npos) << text;
            // A console breaks a line where it must, whatever the space.
            for (const char* number : numbers) {
                for (std::size_t at = text.find(number); !console && at != std::string::npos;
                     at = text.find(number, at + 1)) {
                    EXPECT_FALSE(at >= 1 && text[at - 1] == ' ' && letterBefore(text, at - 1))
                        << "a plain space before " << number << ": " << text;
                }
            }
            for (std::size_t at = text.find(' '); at != std::string::npos;
                 at = text.find(' ', at + 1)) {
                const bool side = at + 1 < text.size() &&
                                  (text[at + 1] == 'A' || text[at + 1] == 'B') &&
                                  (at + 2 == text.size() ||
                                   std::string(" .,:;)").find(text[at + 2]) != std::string::npos);
                EXPECT_FALSE(!console && side && letterBefore(text, at))
                    << "a plain space inside a side's name: " << text;
                if (code == "fr") {
                    EXPECT_EQ(std::string(";:!?").find(at + 1 < text.size() ? text[at + 1] : 'x'),
                              std::string::npos)
                        << "a plain space before French punctuation: " << text;
                }
            }
        }
        for (const char* title : titles) {
            const std::string& text = texts[title];
            EXPECT_FALSE(text.empty() || std::isalnum(static_cast<unsigned char>(text[0])) != 0)
                << code << " " << title << " does not begin with its separator: " << text;
        }
        EXPECT_TRUE(texts["page.dir"] == "ltr" || texts["page.dir"] == "rtl") << code;
        // The name of Turn over holds its label, as a screen reader's user
        // says it: its first letter in either case (a label begins a
        // sentence, the name holds it inside one), the rest as it is.
        for (const char* name : {"study.turnnamea", "study.turnnameb"}) {
            const std::string& label = texts["study.turn"];
            std::size_t rest = label.empty() ? 0 : 1;
            while (rest < label.size() &&
                   (static_cast<unsigned char>(label[rest]) & 0xC0) == 0x80) {
                ++rest;
            }
            EXPECT_NE(texts[name].find(label.substr(rest)), std::string::npos)
                << code << " " << name;
        }
    }
    for (const char* code : {"ar", "he"}) {
        EXPECT_EQ(pageWords(code).texts["page.dir"], "rtl") << code;
    }
}

// The key of the line whose plural form `key` is ("sheet.readready" for
// "sheet.readready.few"; "count" for "count.one"); empty when it is no form.
std::string formOf(const std::string& key) {
    const std::size_t dot = key.rfind('.');
    const std::string category = dot == std::string::npos ? "" : key.substr(dot + 1);
    for (const char* form : {"one", "two", "few", "many", "other"}) {
        if (category == form) {
            return key.substr(0, dot);
        }
    }
    return "";
}

// The slots ({file}, {n}, ...) of `text`, sorted.
std::set<std::string> slotsOf(const std::string& text) {
    std::set<std::string> slots;
    const std::regex slot("\\{[a-z]+\\}");
    for (std::sregex_iterator it(text.begin(), text.end(), slot), end; it != end; ++it) {
        slots.insert(it->str());
    }
    return slots;
}

// Every words file reads cleanly, holds every key English has (the console's
// lines, sheet., among them), each with English's slots, and a form of each
// counted line ("N cards", "Read N card(s)") for each plural category its
// language's rule gives (not English's forms: Japanese has one alone). A
// form may say its number in words ("one card") and leave {n} out.
TEST(PageWords, EveryLanguageHasEveryWordAndEveryPluralForm) {
    std::map<std::string, std::string> english;
    int badline = 0;
    ASSERT_TRUE(readWordsFile(pageWordsFile("en"), english, badline)) << "line " << badline;
    std::set<std::string> counted;
    for (const auto& entry : english) {
        if (!formOf(entry.first).empty()) {
            counted.insert(formOf(entry.first));
        }
    }
    EXPECT_EQ(counted.count("count"), 1u);
    EXPECT_EQ(counted.count("sheet.readready"), 1u);
    for (const std::string& code : providedPageLanguages()) {
        SCOPED_TRACE(code);
        std::map<std::string, std::string> texts;
        EXPECT_TRUE(readWordsFile(pageWordsFile(code), texts, badline)) << "line " << badline;
        for (const auto& entry : english) {
            const bool form = !formOf(entry.first).empty();
            EXPECT_TRUE(texts.count(entry.first) == 1 || form) << entry.first;
        }
        for (const auto& entry : texts) {
            const std::string line = formOf(entry.first);
            const auto own = english.find(line.empty() ? entry.first : line + ".other");
            ASSERT_NE(own, english.end()) << entry.first << " is no key of English";
            std::set<std::string> slots = slotsOf(own->second);
            if (!line.empty() && slotsOf(entry.second).count("{n}") == 0) {
                slots.erase("{n}");
            }
            EXPECT_EQ(slotsOf(entry.second), slots) << entry.first << ": " << entry.second;
        }
        for (const std::string& line : counted) {
            for (long long n = 1; n <= 1000; ++n) {
                const std::string form = line + "." + pluralCategory(code, n);
                ASSERT_EQ(texts.count(form), 1u) << form << " for " << n;
            }
        }
    }
    EXPECT_GE(providedPageLanguages().size(), 20u);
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
        {"en", 0, "No cards yet."},  {"en", 1, "1 card"},         {"en", 2, "2 cards"},
        {"fr", 1, "1 carte"},        {"fr", 21, "21 cartes"},     {"tr", 5, "5 kart"},
        {"ru", 1, "1 карточка"},     {"ru", 2, "2 карточки"},     {"ru", 5, "5 карточек"},
        {"ru", 11, "11 карточек"},   {"ru", 12, "12 карточек"},   {"ru", 21, "21 карточка"},
        {"ru", 22, "22 карточки"},   {"ru", 111, "111 карточек"}, {"uk", 1, "1 картка"},
        {"uk", 3, "3 картки"},       {"uk", 14, "14 карток"},     {"uk", 101, "101 картка"},
        {"pl", 1, "1 fiszka"},       {"pl", 4, "4 fiszki"},       {"pl", 5, "5 fiszek"},
        {"pl", 13, "13 fiszek"},     {"pl", 21, "21 fiszek"},     {"pl", 24, "24 fiszki"},
        {"cs", 1, "1 kartička"},     {"cs", 3, "3 kartičky"},     {"cs", 5, "5 kartiček"},
        {"cs", 22, "22 kartiček"},   {"ar", 1, "بطاقة واحدة"},    {"ar", 2, "بطاقتان"},
        {"ar", 3, "3 بطاقات"},       {"ar", 10, "10 بطاقات"},     {"ar", 11, "11 بطاقة"},
        {"ar", 99, "99 بطاقة"},      {"ar", 100, "100 بطاقة"},    {"ar", 102, "102 بطاقة"},
        {"ar", 103, "103 بطاقات"},   {"ar", 111, "111 بطاقة"},    {"he", 1, "כרטיס אחד"},
        {"he", 2, "שני כרטיסים"},    {"he", 3, "3 כרטיסים"},      {"ja", 1, "全1枚"},
        {"zh-Hant", 1, "共1張卡片"}, {"ko", 2, "카드 2장"},       {"el", 1, "1 κάρτα"},
        {"sv", 2, "2 kort"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.n));
        EXPECT_EQ(withPlainSpaces(cardCount(pageWords(c.language), c.n)), c.count);
    }
}

// A console's line: each slot filled in once (a file whose name holds a slot
// keeps it), a slot not given left as it is, \n a line end, and a counted
// line in the form of its number's plural category, or in its other form
// where the language has no such form.
TEST(PageWords, ConsoleLinesFillTheirSlotsAndTakeTheirPluralForms) {
    PageWords words;
    words.language = "ru";
    words.texts["a.line"] = "{file} and {folder}\\n{other} {file}";
    words.texts["a.read.one"] = "Прочитана {n} карточка";
    words.texts["a.read.few"] = "Прочитаны {n} карточки";
    words.texts["a.read.other"] = "Прочитано {n} карточек";
    EXPECT_EQ(wordFilled(words, "a.line", {{"file", "{folder}.csv"}, {"folder", "c:\\x"}}),
              "{folder}.csv and c:\\x\n{other} {folder}.csv");
    EXPECT_EQ(wordFilled(words, "no.such", {}), "");
    const struct {
        long long n;
        const char* line;
    } cases[] = {{1, "Прочитана 1 карточка"},   {2, "Прочитаны 2 карточки"},
                 {5, "Прочитано 5 карточек"},   {21, "Прочитана 21 карточка"},
                 {12, "Прочитано 12 карточек"}, {0, "Прочитано 0 карточек"}};
    for (const auto& c : cases) {
        EXPECT_EQ(countFilled(words, "a.read", c.n, {}), c.line) << c.n;
    }
    // The sheet program's last line in English stays as it always was.
    EXPECT_EQ(countFilled(pageWords("en"), "sheet.readready", 1,
                          {{"file", "bio.csv"}, {"page", "c:\\flashcard\\bio\\index.html"}}),
              "Read 1 card(s) from bio.csv; the set is ready: open c:\\flashcard\\bio\\index.html");
    EXPECT_EQ(countFilled(pageWords("ja"), "sheet.readready", 2, {{"file", "a"}, {"page", "b"}}),
              "a から 2 枚のカードを読みました。セットができました: b を開いてください");
}

// Every slot of every designed page is filled in, in every language.
TEST(PageWords, EverySlotOfTheDesignIsFilled) {
    const char* const design[] = {
        kSetPageHead,       kIndexTitle,  kIndexBeforeCards, kIndexCardLink, kStudyTitle,
        kStudyBeforeCards,  kStudyCardA,  kStudyCardB,       kPrintTitle,    kPrintBeforeSheets,
        kPrintSheetHeading, kPrintFronts, kPrintBacks,       kPrintCardText, kStartTitle,
        kEndTitle,          kStartSays,   kEndSays,          kEndLastLink,   kEndAfterLinks,
        kPrintAfterParts,   kPrintParts,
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
        {{"ja-JP"}, "ja"},
        {{"eo", "ar-EG", "en"}, "ar"},
        {{"zh"}, "zh-Hans"},
        {{"zh-CN"}, "zh-Hans"},
        {{"zh_SG.UTF-8"}, "zh-Hans"},
        {{"zh-TW"}, "zh-Hant"},
        {{"zh_HK.UTF-8"}, "zh-Hant"},
        {{"zh-Hant"}, "zh-Hant"},
        {{"zh-Hans-HK"}, "zh-Hans"},
        {{"zh-twi"}, "zh-Hans"},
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
