// The language of the set's pages: the user's, as the system gives it, and
// the sides' as a sheet's headings or --languages name them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "e2e_support.h"
#include "test_support.h"

namespace {

// The system's settings and the page language they give.
struct LanguageCase {
    const char* name;
    const char* locale;                 // LANG and LC_ALL of the run
    std::vector<std::string> launcher;  // settings made by `env` before the program starts
    const char* lang;                   // what <html lang> says
    const char* count;                  // what the start page says of one card
};

// A case is shown in a test's report by its name.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class PageLanguage : public FreshMachineTest, public ::testing::WithParamInterface<LanguageCase> {};

// The lang of a page.
std::string langOf(const std::string& page) {
    std::smatch found;
    return std::regex_search(page, found, std::regex("<html lang=\"([^\"]*)\"")) ? found[1].str()
                                                                                 : "";
}

// The direction of a page.
std::string dirOf(const std::string& page) {
    std::smatch found;
    return std::regex_search(page, found, std::regex("<html [^>]*dir=\"([^\"]*)\">"))
               ? found[1].str()
               : "";
}

TEST_P(PageLanguage, TheSystemsLanguageChoosesThePagesWords) {
    const LanguageCase& c = GetParam();
    const ProgramRun result = run("bio\n1\ncell\nZelle\n", 60, c.locale, c.launcher);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string set = drive() + "/flashcard/bio/";
    const std::string index = readFile(set + "index.html");
    EXPECT_EQ(langOf(index), c.lang);
    EXPECT_NE(index.find(std::string("<p>") + c.count), std::string::npos) << index;
    for (const char* page : {"study.html", "print.html", "bio0sidea.html", "bio2sidea.html"}) {
        EXPECT_EQ(langOf(readFile(set + page)), c.lang) << page;
    }
    // A language written right to left lays its pages out so.
    EXPECT_EQ(dirOf(index), std::string(c.lang) == "he" ? "rtl" : "ltr");
    // Nothing is claimed about the cards' language.
    const std::string print = readFile(set + "print.html");
    EXPECT_EQ(print.find(" lang=\"", print.find("<head>")), std::string::npos);
}

const std::vector<std::string> kWithoutLocale = {"env", "-u", "LANG", "-u", "LC_ALL"};

// The name of a case.
std::string caseName(const ::testing::TestParamInfo<LanguageCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PageLanguage,
    ::testing::Values(LanguageCase{"LangUnset", "C", kWithoutLocale, "en", "1\u00a0card"},
                      LanguageCase{"German", "de_DE.UTF-8", {}, "de", "1\u00a0Karte"},
                      LanguageCase{"Russian", "ru_RU.UTF-8", {}, "ru", "1\u00a0карточка"},
                      LanguageCase{"BrazilianPortuguese", "pt_BR.UTF-8", {}, "pt", "1\u00a0cartão"},
                      LanguageCase{"UnknownLanguage", "eo_XX.UTF-8", {}, "en", "1\u00a0card"}),
    caseName);

// LANGUAGE is POSIX's own list; Wine takes the UI language from the locale.
INSTANTIATE_TEST_SUITE_P(
    NativeOnlySettings, PageLanguage,
    ::testing::Values(LanguageCase{"LanguageList",
                                   "C",
                                   {"env", "-u", "LANG", "-u", "LC_ALL", "LANGUAGE=fr:de"},
                                   "fr",
                                   "1\u00a0carte"},
                      LanguageCase{"MissingLanguageFallsBackByTheList",
                                   "C",
                                   {"env", "-u", "LANG", "-u", "LC_ALL", "LANGUAGE=eo:he:de"},
                                   "he",
                                   "כרטיס אחד"},
                      LanguageCase{"TraditionalChinese",
                                   "C",
                                   {"env", "-u", "LANG", "-u", "LC_ALL", "LANGUAGE=zh_TW"},
                                   "zh-Hant",
                                   "共1張卡片"}),
    caseName);

class SideLanguages : public FreshMachineTest {};

// A sheet whose headings name languages marks each side with its language,
// and the set's own sheet keeps them: made again from it, the marks are the same.
TEST_F(SideLanguages, HeadingsNameTheSidesLanguagesAndARemakeKeepsThem) {
    { std::ofstream(work() + "/words.csv") << "Deutsch;Русский\nHund;собака\nKatze;кошка\n"; }
    const auto marks = [this]() {
        const std::string print = readFile(drive() + "/flashcard/words/print.html");
        std::string found;
        const std::regex mark("<div( lang=\"[^\"]*\")? dir=\"auto\">");
        for (std::sregex_iterator it(print.begin(), print.end(), mark), end; it != end; ++it) {
            found += (*it)[1].str() + ";";
        }
        return found;
    };
    const std::string expected = " lang=\"de\"; lang=\"de\"; lang=\"ru\"; lang=\"ru\";";
    ProgramRun result = runSheet({"words.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(marks(), expected);
    const std::string study = readFile(drive() + "/flashcard/words/study.html");
    EXPECT_NE(study.find("\"sideLang\": [\"de\", \"ru\"]"), std::string::npos);
    // The set's sheet, given back as it is.
    std::filesystem::copy_file(drive() + "/flashcard/words/words.csv", work() + "/again.csv");
    result = runSheet({"--name", "words", "again.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(marks(), expected);
    // --languages names them instead; a code of no shape is refused.
    result = runSheet({"--languages", "de-AT,en", "--name", "words", "again.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(marks(), " lang=\"de-AT\"; lang=\"de-AT\"; lang=\"en\"; lang=\"en\";");
    // A region or a script the set's sheet keeps too, for a language with a
    // name here and for one without.
    for (const char* languages : {"de-AT,en", "sr-Latn,zh-TW"}) {
        SCOPED_TRACE(languages);
        result = runSheet({"--languages", languages, "--name", "words", "again.csv"});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string made = marks();
        const std::string sidea =
            std::string(languages).substr(0, std::string(languages).find(','));
        EXPECT_NE(made.find("lang=\"" + sidea + "\""), std::string::npos) << made;
        std::filesystem::copy_file(drive() + "/flashcard/words/words.csv", work() + "/own.csv",
                                   std::filesystem::copy_options::overwrite_existing);
        result = runSheet({"--name", "words", "own.csv"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(marks(), made);
    }
    result = runSheet({"--languages", "de", "again.csv"});
    EXPECT_EQ(result.status, 2);
    // Or by the names a heading gives them; a word that names no language is refused.
    result = runSheet({"--languages", "Deutsch,Englisch", "--name", "words", "again.csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(marks(), " lang=\"de\"; lang=\"de\"; lang=\"en\"; lang=\"en\";");
    for (const char* refused : {"Klingonisch,en", "de,Englishman", "de,"}) {
        result = runSheet({"--languages", refused, "again.csv"});
        EXPECT_EQ(result.status, 2) << refused;
        EXPECT_NE(result.err.find("--languages takes two languages"), std::string::npos)
            << result.err;
    }
    result = runSheet({"--page-language", "xx", "again.csv"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("ar, cs, de, el, en, es, fr, he, it, ja, ko, nl, pl, pt, ru, sv, tr, "
                              "uk, zh-Hans, zh-Hant"),
              std::string::npos)
        << result.err;
    result = runSheet({"--page-language", "uk", "--name", "words", "again.csv"});
    EXPECT_EQ(langOf(readFile(drive() + "/flashcard/words/index.html")), "uk");
}

}  // namespace
