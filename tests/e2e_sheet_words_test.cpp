// quorvane-sheet speaks the page language: its own lines, makeSet's last
// line and its refusals come from the words file of the language the system
// or --page-language gives, with the count's plural form; quorvane's
// dialogue under the same settings stays English.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"

namespace {

// The last line of a sheet of one, two and five cards.
struct CountedLine {
    int cards;
    std::string before;  // what comes before the start page's path
};

// A system's settings (or an option) and what quorvane-sheet says under them.
struct SpokenCase {
    const char* name;
    const char* locale;                 // LANG and LC_ALL of the run
    std::vector<std::string> launcher;  // settings made by `env` before the program starts
    std::vector<std::string> options;   // arguments before the sheet
    std::vector<CountedLine> ready;     // the last line for each count of cards
    std::string missing;                // the refusal of a sheet that is not there
    std::string unknown;                // the refusal of an option it does not know
    std::string help;                   // a line of what --help says
    std::string badname;                // the refusal of the set name "a|b"
    std::string lang;                   // what the start page's <html lang> says
};

// A case is shown in a test's report by its name.
void PrintTo(const SpokenCase& c, std::ostream* os) {
    *os << c.name;
}

// The name of a case.
std::string caseName(const ::testing::TestParamInfo<SpokenCase>& info) {
    return info.param.name;
}

class SheetWords : public FreshMachineTest, public ::testing::WithParamInterface<SpokenCase> {
protected:
    // The start page of the set `set` as the last line names it.
    std::string startPage(const std::string& set) const {
        return underWine() ? "c:\\flashcard\\" + set + "\\index.html"
                           : drive() + "/flashcard/" + set + "/index.html";
    }
};

// A sheet of `cards` rows of two cells.
std::string sheetOf(int cards) {
    std::string sheet;
    for (int card = 1; card <= cards; ++card) {
        sheet += "word" + std::to_string(card) + ",Wort" + std::to_string(card) + "\n";
    }
    return sheet;
}

TEST_P(SheetWords, TheSheetProgramSpeaksThePageLanguage) {
    const SpokenCase& c = GetParam();
    for (const CountedLine& ready : c.ready) {
        SCOPED_TRACE(ready.cards);
        const std::string set = "words" + std::to_string(ready.cards);
        writeFile(work() + "/" + set + ".csv", sheetOf(ready.cards));
        std::vector<std::string> arguments = c.options;
        arguments.push_back(set + ".csv");
        const ProgramRun result = runSheet(arguments, "", c.locale, c.launcher);
        ASSERT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_EQ(result.err, "");
        // The whole last line, the start page's path at its end.
        const std::string last = ready.before + startPage(set) + "\n";
        ASSERT_GE(result.out.size(), last.size()) << result.out;
        EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last) << result.out;
        // The pages speak the same language.
        const std::string index = readFile(drive() + "/flashcard/" + set + "/index.html");
        EXPECT_NE(index.find("<html lang=\"" + c.lang + "\""), std::string::npos);
    }
    // A sheet that is not there: one line, the system's reason after the
    // program's words, and nothing made.
    std::vector<std::string> arguments = c.options;
    arguments.push_back("absent.csv");
    ProgramRun result = runSheet(arguments, "", c.locale, c.launcher);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind(c.missing, 0), 0u) << result.err;
    EXPECT_GT(result.err.size(), c.missing.size() + 2) << result.err;
    EXPECT_FALSE(std::filesystem::exists(drive() + "/flashcard/absent"));
    // An option it does not know: the line, then the usage, which names the
    // options as they are typed, and where more is said.
    arguments = c.options;
    arguments.insert(arguments.end(), {"--colour", "words1.csv"});
    result = runSheet(arguments, "", c.locale, c.launcher);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("quorvane-sheet: " + c.unknown + "\nUsage: quorvane-sheet", 0), 0u)
        << result.err;
    EXPECT_NE(result.err.find(": quorvane-sheet --help\n"), std::string::npos) << result.err;
    // A set name no folder can have: the program's words, and its own reason.
    arguments = c.options;
    arguments.insert(arguments.end(), {"--name", "a|b", "words1.csv"});
    result = runSheet(arguments, "", c.locale, c.launcher);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.badname + "\n");
    // What --help says, under the usage.
    arguments = c.options;
    arguments.push_back("--help");
    result = runSheet(arguments, "", c.locale, c.launcher);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Usage: quorvane-sheet", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\n  --no-headings    " + c.help + "\n"), std::string::npos)
        << result.out;
}

// quorvane's dialogue and the lines of makeSet it shares with quorvane-sheet
// stay English whatever the system's language; only the pages follow it.
TEST_P(SheetWords, TheDialogueStaysEnglish) {
    const SpokenCase& c = GetParam();
    const ProgramRun result = run("bio\n1\ncell\nZelle\n", 60, c.locale, c.launcher);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("How many cards"), std::string::npos) << result.out;
    const std::string last = setReadyLine(drive(), "c:\\flashcard\\bio\\");
    ASSERT_GE(result.out.size(), last.size()) << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last) << result.out;
}

const std::vector<std::string> kNoLauncher;

INSTANTIATE_TEST_SUITE_P(
    Languages, SheetWords,
    ::testing::Values(
        SpokenCase{"German",
                   "de_DE.UTF-8",
                   kNoLauncher,
                   {},
                   {{1, "1 Karte aus words1.csv gelesen; der Stapel ist fertig: Öffne "},
                    {2, "2 Karten aus words2.csv gelesen; der Stapel ist fertig: Öffne "},
                    {5, "5 Karten aus words5.csv gelesen; der Stapel ist fertig: Öffne "}},
                   "Die Tabelle absent.csv konnte nicht gelesen werden: ",
                   "Unbekannte Option --colour.",
                   "die erste Zeile ist eine Karte, was sie auch enthält",
                   "Der Stapel kann nicht „a|b“ heißen: Der Name eines Stapels darf keines dieser "
                   "Zeichen enthalten: \\ / : * ? \" < > |",
                   "de"},
        SpokenCase{"Russian",
                   "ru_RU.UTF-8",
                   kNoLauncher,
                   {},
                   {{1, "Прочитана 1 карточка из words1.csv; набор готов: откройте "},
                    {2, "Прочитаны 2 карточки из words2.csv; набор готов: откройте "},
                    {5, "Прочитано 5 карточек из words5.csv; набор готов: откройте "}},
                   "Не удалось прочитать таблицу absent.csv: ",
                   "Неизвестный параметр --colour.",
                   "первая строка — карточка, что бы в ней ни было",
                   "Набор нельзя назвать «a|b»: Имя набора не может содержать ни один из символов "
                   "\\ / : * ? \" < > |",
                   "ru"},
        // Arabic, written right to left, asked for by the option on a system
        // in no language of its own.
        SpokenCase{"ArabicByTheOption",
                   "C.UTF-8",
                   kNoLauncher,
                   {"--page-language", "ar"},
                   {{1, "قُرئت بطاقة واحدة من words1.csv؛ المجموعة جاهزة: افتح "},
                    {2, "قُرئت بطاقتان من words2.csv؛ المجموعة جاهزة: افتح "},
                    {5, "قُرئت 5 بطاقات من words5.csv؛ المجموعة جاهزة: افتح "}},
                   "تعذّرت قراءة الجدول absent.csv: ",
                   "خيار غير معروف: --colour.",
                   "الصف الأول بطاقة، أيًا كان ما فيه",
                   "لا يمكن تسمية المجموعة «a|b»: لا يمكن أن يحوي اسم المجموعة أيًا من المحارف \\ / "
                   ": * ? \" < > |",
                   "ar"},
        // The option outweighs the system's language.
        SpokenCase{"GermanByTheOptionOnARussianSystem",
                   "ru_RU.UTF-8",
                   kNoLauncher,
                   {"--page-language", "de-AT"},
                   {{1, "1 Karte aus words1.csv gelesen; der Stapel ist fertig: Öffne "}},
                   "Die Tabelle absent.csv konnte nicht gelesen werden: ",
                   "Unbekannte Option --colour.",
                   "die erste Zeile ist eine Karte, was sie auch enthält",
                   "Der Stapel kann nicht „a|b“ heißen: Der Name eines Stapels darf keines dieser "
                   "Zeichen enthalten: \\ / : * ? \" < > |",
                   "de"},
        // English, the language of a system that names none, as it always was.
        SpokenCase{
            "English",
            "C.UTF-8",
            kNoLauncher,
            {},
            {{1, "Read 1 card(s) from words1.csv; the set is ready: open "},
             {2, "Read 2 card(s) from words2.csv; the set is ready: open "}},
            "Could not read the sheet absent.csv: ",
            "Unknown option --colour.",
            "the first row is a card, whatever it holds",
            "The set cannot be named \"a|b\": A set name can't hold any of \\ / : * ? \" < > |",
            "en"}),
    caseName);

// LANGUAGE is POSIX's own list; Wine takes the UI language from the locale.
INSTANTIATE_TEST_SUITE_P(NativeOnlyLanguages, SheetWords,
                         ::testing::Values(SpokenCase{
                             "ArabicByTheLanguageList",
                             "C",
                             {"env", "-u", "LANG", "-u", "LC_ALL", "LANGUAGE=eo:ar:de"},
                             {},
                             {{1, "قُرئت بطاقة واحدة من words1.csv؛ المجموعة جاهزة: افتح "}},
                             "تعذّرت قراءة الجدول absent.csv: ",
                             "خيار غير معروف: --colour.",
                             "الصف الأول بطاقة، أيًا كان ما فيه",
                             "لا يمكن تسمية المجموعة «a|b»: لا يمكن أن يحوي اسم المجموعة أيًا من "
                             "المحارف \\ / : * ? \" < > |",
                             "ar"}),
                         caseName);

}  // namespace
