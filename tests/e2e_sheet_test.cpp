// quorvane-sheet run as a teacher runs it: a sheet saved by a spreadsheet or
// an editor, named on the command line, on a fresh machine. One table of
// sheets (separators, quotes, line breaks in cells, marks and encodings,
// blank rows, headings, one and three columns, and each kind of bad input),
// natively and for quorvane-sheet.exe under Wine; then the property that a
// set typed into quorvane and remade from its own sheet has the same pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"
#include "text/link.h"
#include "text/pagename.h"
#include "text/sheet.h"
#include "text/sheetwrite.h"

namespace fs = std::filesystem;

namespace {

// Both sides of a card as its pages hold them.
using Card = std::pair<std::string, std::string>;

// One sheet and what it must make.
struct SheetCase {
    const char* what;
    std::string file;                  // the sheet's name in the working folder
    std::string bytes;                 // what it holds
    std::vector<std::string> options;  // arguments before the file
    int status;                        // the exit status
    std::string set;                   // the set made; empty when none may be
    std::vector<Card> cards;           // the cards it holds
    std::string err;                   // what the error output must hold
    const char* locale = nullptr;      // LANG of the run, which sets Wine's code pages;
                                       // null for the table's (German, then Russian)
};

void PrintTo(const SheetCase& c, std::ostream* out) {
    *out << c.what;
}

// `text` in UTF-16 with its mark, little-endian or big-endian; `text` is
// ASCII and two-byte UTF-8 only.
std::string utf16(const std::string& text, bool little) {
    std::string wide = little ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned unit = static_cast<unsigned char>(text[i]);
        if (unit >= 0xC0) {
            unit = ((unit & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
        }
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        wide += little ? std::string{low, high} : std::string{high, low};
    }
    return wide;
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";

const SheetCase kSheets[] = {
    {"commas and LF",
     "bio.csv",
     "The cell,The smallest unit of life\nDNA,<b>Genes</b>\n",
     {},
     0,
     "bio",
     {{"The cell", "The smallest unit of life"}, {"DNA", "<b>Genes</b>"}},
     ""},
    {"semicolons, CR LF, UTF-8 mark, headings",
     "german.csv",
     kUtf8Mark + "Front;Back\r\n3,5;drei Komma f\xc3\xbcnf\r\nM\xc3\xbcnze;coin\r\n",
     {},
     0,
     "german",
     {{"3,5", "drei Komma f&#252;nf"}, {"M&#252;nze", "coin"}},
     ""},
    {"tabs, UTF-16 LE (Unicode text), headings",
     "unicode.txt",
     utf16("Term\tDefinition\r\ncaf\xc3\xa9\tcoffee, black\r\n\xc3\x9f\tsharp s\r\n", true),
     {},
     0,
     "unicode",
     {{"caf&#233;", "coffee, black"}, {"&#223;", "sharp s"}},
     ""},
    {"UTF-16 BE",
     "big.txt",
     utf16("na\xc3\xafve\tsimple\r\n", false),
     {},
     0,
     "big",
     {{"na&#239;ve", "simple"}},
     ""},
    {"code page 1252 (ANSI text)",
     "ansi.txt",
     "na\xefve;\x93quoted\x94\r\n\x80 price;100 \x80\r\n",
     {},
     0,
     "ansi",
     {{"na&#239;ve", "&#8220;quoted&#8221;"}, {"&#8364; price", "100 &#8364;"}},
     "",
     "de_DE.UTF-8"},
    // A sheet in the code page of the teacher's language: its headings known
    // as headings; read in another code page, a word no language writes is named.
    {"code page 1251 on a Russian system",
     "cyr.csv",
     "\xC0\xED\xE3\xEB\xE8\xE9\xF1\xEA\xE8\xE9 \xFF\xE7\xFB\xEA;\xD0\xF3\xF1\xF1\xEA\xE8\xE9 "
     "\xFF\xE7\xFB\xEA\r\nSchool;\xD8\xEA\xEE\xEB\xE0\r\n",
     {},
     0,
     "cyr",
     {{"School", "&#1064;&#1082;&#1086;&#1083;&#1072;"}},
     "",
     "ru_RU.UTF-8"},
    {"code page 1251 on a German system",
     "cyrillic.csv",
     "\xD1\xEE\xE1\xE0\xEA\xE0;dog\r\n",
     {},
     0,
     "cyrillic",
     {{"&#209;&#238;&#225;&#224;&#234;&#224;", "dog"}},
     "cyrillic.csv is not UTF-8, and read as Windows-1252 text it holds \"\xC3\x91\xC3\xAE\xC3\xA1"
     "\xC3\xA0\xC3\xAA\xC3\xA0\", which no language writes: if its words look wrong, save it "
     "again as \"CSV UTF-8\" and give that file.\n",
     "de_DE.UTF-8"},
    {"UTF-8 but for a line saved as ANSI text",
     "mixed.csv",
     "caf\xc3\xa9;coffee\r\nStra\xdf"
     "e;street\r\n\xc3\xa0 la carte;menu\r\n",
     {},
     0,
     "mixed",
     {{"caf&#233;", "coffee"}, {"Stra&#223;e", "street"}, {"&#224; la carte", "menu"}},
     "Line 2 of mixed.csv is not UTF-8 as the rest is: read as ANSI text instead.\n",
     "de_DE.UTF-8"},
    {"UTF-16 LE without a mark",
     "bare16.txt",
     utf16("Term\tDefinition\r\ncaf\xc3\xa9\tcoffee\r\n", true).substr(2),
     {},
     0,
     "bare16",
     {{"caf&#233;", "coffee"}},
     ""},
    {"UTF-16 BE without a mark",
     "bare16be.txt",
     utf16("na\xc3\xafve\tsimple\r\n", false).substr(2),
     {},
     0,
     "bare16be",
     {{"na&#239;ve", "simple"}},
     ""},
    {"a doubled UTF-8 mark",
     "twice.csv",
     kUtf8Mark + kUtf8Mark + "a;b\r\n",
     {},
     0,
     "twice",
     {{"a", "b"}},
     ""},
    {"Excel's sep= line, a title and German headings",
     "vokabeln.csv",
     "sep=;\r\nUnit 3: Tiere;\r\nDeutsch;Englisch\r\nHund;dog, hound\r\nKatze;cat\r\n",
     {},
     0,
     "vokabeln",
     {{"Hund", "dog, hound"}, {"Katze", "cat"}},
     ""},
    {"German question and answer",
     "fragen.csv",
     kUtf8Mark + "Frage;Antwort\r\nWas ist 3,5?;drei Komma f\xc3\xbcnf\r\n",
     {},
     0,
     "fragen",
     {{"Was ist 3,5?", "drei Komma f&#252;nf"}},
     ""},
    {"German sides",
     "seiten.csv",
     "Vorderseite;R\xc3\xbc"
     "ckseite\r\nHaus;house\r\n",
     {},
     0,
     "seiten",
     {{"Haus", "house"}},
     ""},
    {"French headings in ANSI text",
     "francais.csv",
     "Question;R\xe9ponse\r\nchat;cat\r\n",
     {},
     0,
     "francais",
     {{"chat", "cat"}},
     "",
     "de_DE.UTF-8"},
    {"Russian headings",
     "slova.csv",
     "\xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe;"
     "\xd0\x9f\xd0\xb5\xd1\x80\xd0\xb5\xd0\xb2\xd0\xbe\xd0\xb4\r\n"
     "\xd0\xb4\xd0\xbe\xd0\xbc;house\r\n",
     {},
     0,
     "slova",
     {{"&#1076;&#1086;&#1084;", "house"}},
     ""},
    {"a first row that may be headings stays a card, said once",
     "doubt.csv",
     "Deutsch;Haus\nHund;dog\n",
     {},
     0,
     "doubt",
     {{"Deutsch", "Haus"}, {"Hund", "dog"}},
     "Line 1 of doubt.csv may be headings: it is kept as a card. Give --headings to leave it "
     "out, or --no-headings to keep it without this line.\n"},
    {"--headings leaves the first row out",
     "doubt.csv",
     "Deutsch;Haus\nHund;dog\n",
     {"--headings"},
     0,
     "doubt",
     {{"Hund", "dog"}},
     ""},
    {"--no-headings keeps even headings",
     "heads.csv",
     "Front;Back\nHund;dog\n",
     {"--no-headings"},
     0,
     "heads",
     {{"Front", "Back"}, {"Hund", "dog"}},
     ""},
    {"a quote inside a cell is text",
     "nails.csv",
     "5\" nail;Nagel\nhammer;Hammer\nsaw;S\xc3\xa4ge\n",
     {},
     0,
     "nails",
     {{"5\" nail", "Nagel"}, {"hammer", "Hammer"}, {"saw", "S&#228;ge"}},
     ""},
    {"a guarded formula comes back as typed",
     "guarded.csv",
     "'=1+1,'-ness\n",
     {},
     0,
     "guarded",
     {{"=1+1", "-ness"}},
     ""},
    {"many rows of one cell: a few named, then a count",
     "lone.csv",
     "a\nb\nc\nd\ne\nf,g\n",
     {},
     0,
     "lone",
     {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}, {"f", "g"}},
     "Line 1 of lone.csv has one cell: side B of card 1 is left empty.\n"
     "Line 2 of lone.csv has one cell: side B of card 2 is left empty.\n"
     "Line 3 of lone.csv has one cell: side B of card 3 is left empty.\n"
     "2 more row(s) of lone.csv have one cell: side B of their cards is left empty too.\n"},
    {"-- ends the options", "-dash.csv", "q,a\n", {"--"}, 0, "-dash", {{"q", "a"}}, ""},
    {"an unclosed quote",
     "unclosed.csv",
     "a,b\n\"c,d\ne,f\ng,h\n",
     {},
     1,
     "",
     {},
     "Line 2 of unclosed.csv opens a quote that is never closed: close it (\") or double it "
     "(\"\") to keep it as text. Nothing was made.\n"},
    {"an option given twice",
     "fine.csv",
     "a,b\n",
     {"--name", "one", "--name", "two"},
     2,
     "",
     {},
     "quorvane-sheet: The option --name is given twice.\n"},
    {"both --headings and --no-headings",
     "fine.csv",
     "a,b\n",
     {"--headings", "--no-headings"},
     2,
     "",
     {},
     "quorvane-sheet: Give --headings or --no-headings, once.\n"},
    {"quotes doubled, separators and a line break in cells",
     "quotes.csv",
     "\"He said \"\"hi\"\"\",\"one, two\"\n\"line one\nline two\",\" spaced \"\n",
     {},
     0,
     "quotes",
     {{"He said \"hi\"", "one, two"}, {"line one<br>line two", " spaced "}},
     ""},
    {"blank rows",
     "blank.csv",
     "\n\na,b\n,\n\n  \nc,d\n\n",
     {},
     0,
     "blank",
     {{"a", "b"}, {"c", "d"}},
     ""},
    {"one cell",
     "one.csv",
     "alone\nx,y\n",
     {},
     0,
     "one",
     {{"alone", ""}, {"x", "y"}},
     "Line 1 of one.csv has one cell: side B of card 1 is left empty.\n"},
    {"three columns",
     "three.csv",
     "a,b,c\nd,e,f\n",
     {},
     0,
     "three",
     {{"a", "b"}, {"d", "e"}},
     "Line 1 of three.csv has a third column: only the first two columns make the cards.\n"},
    {"a name given", "list.csv", "q,a\n", {"--name", "Unit #3"}, 0, "Unit #3", {{"q", "a"}}, ""},
    {"a file name beyond ASCII",
     "caf\xc3\xa9.csv",
     "th\xc3\xa9,tea\n",
     {},
     0,
     "caf\xc3\xa9",
     {{"th&#233;", "tea"}},
     ""},
    {"no such file",
     "missing.csv",
     "",
     {},
     1,
     "",
     {},
     "Could not read the sheet absent.csv: No such file or directory.\n"},
    {"a damaged .xlsx workbook",
     "book.xlsx",
     std::string("PK\x03\x04\x14\0\x06\0", 8),
     {},
     1,
     "",
     {},
     "The workbook book.xlsx cannot be read: it is damaged (its zip directory cannot be read). "
     "Nothing was made.\n"},
    {"an .xls workbook",
     "old.xls",
     "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1",
     {},
     1,
     "",
     {},
     "old.xls is a workbook in Excel's old format (.xls), or one saved with a password: save it "
     "as an Excel workbook (.xlsx) without a password and give that file.\n"},
    {"a damaged .ods workbook",
     "open.ods",
     "PK\x03\x04mimetypeapplication/vnd.oasis",
     {},
     1,
     "",
     {},
     "The workbook open.ods cannot be read: it is damaged"},
    {"an empty file",
     "empty.csv",
     "",
     {},
     1,
     "",
     {},
     "The sheet empty.csv holds no cards: it has no row but blank ones and headings.\n"},
    {"headings and blank rows alone",
     "heads.csv",
     kUtf8Mark + "Question,Answer\r\n\r\n,\r\n",
     {},
     1,
     "",
     {},
     "The sheet heads.csv holds no cards"},
    {"a NUL in a cell",
     "zero.csv",
     std::string("a,b\nc,d\0e\n", 10),
     {},
     1,
     "",
     {},
     "The sheet zero.csv is not text that can be read: Line 2 holds a NUL character.\n"},
    {"UTF-16 cut short",
     "cut.txt",
     std::string("\xFF\xFE"
                 "a\0,\0b",
                 7),
     {},
     1,
     "",
     {},
     "The sheet cut.txt is not text that can be read: Line 1 is not UTF-16 LE"},
    {"an option it does not know",
     "fine.csv",
     "a,b\n",
     {"--colour", "red"},
     2,
     "",
     {},
     "quorvane-sheet: Unknown option --colour.\nUsage: quorvane-sheet [--name NAME]"},
    {"a set name no folder can have",
     "fine.csv",
     "a,b\n",
     {"--name", "a|b"},
     1,
     "",
     {},
     "The set cannot be named \"a|b\": A set name can't hold any of"},
    {"a file name no set can have",
     "bio..csv",
     "a,b\n",
     {},
     1,
     "",
     {},
     "The set cannot be named \"bio.\": A set name can't end in a dot or a space. Give it "
     "another name with --name NAME.\n"},
};

// A case's name for the test's: its words joined by underscores.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.what; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    return name;
}

// The page of one side as the program stores it: in text mode on Windows.
std::string storedPage(const std::string& linkset, int card, char side, const std::string& text) {
    const std::string page = expectedPage(linkset, card, side, text);
    return underWine() ? withCarriageReturns(page) : page;
}

class SheetEndToEnd : public FreshMachineTest, public ::testing::WithParamInterface<SheetCase> {
protected:
    // Runs the case under the locale `locale` when it names none of its own.
    void check(const char* locale);
};

TEST_P(SheetEndToEnd, MakesTheSetOfItsRowsOrSaysWhyNot) {
    check("de_DE.UTF-8");
}

TEST_P(SheetEndToEnd, MakesTheSameSetOnARussianSystem) {
    check("ru_RU.UTF-8");
}

void SheetEndToEnd::check(const char* locale) {
    const SheetCase& c = GetParam();
    if (c.file != "missing.csv") {
        writeFile(work() + "/" + c.file, c.bytes);
    }
    // The system's language sets the code pages; the lines, which would be
    // in that language too, are asked for in English, as the cases give them.
    std::vector<std::string> arguments = {"--page-language", "en"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(c.file == "missing.csv" ? "absent.csv" : c.file);
    const ProgramRun result = runSheet(arguments, "", c.locale != nullptr ? c.locale : locale);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    const std::string set = drive() + "/flashcard/" + c.set;
    if (c.status != 0) {
        // Bad input: one line (and the usage after a word it does not
        // understand), and nothing made.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.status == 1 ? 1 : 5)
            << result.err;
        EXPECT_FALSE(fs::exists(drive() + "/flashcard"));
        EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
        return;
    }
    // The rows named, and nothing of the missing theme folder: the set folder
    // and its theme are made without a script, which would say "File not found".
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out.find("File(s) copied"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(work() + "/tempbatch.bat"));
    const std::string linkset = encodeLink(c.set);
    // An empty side shows a no-break space, something to click.
    const auto aspage = [](const std::string& text) { return text.empty() ? "&nbsp;" : text; };
    for (std::size_t i = 0; i < c.cards.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const int card = static_cast<int>(i) + 1;
        const std::string n = std::to_string(card);
        EXPECT_EQ(readFile(set + "/" + c.set + n + "sidea.html"),
                  storedPage(linkset, card, 'a', aspage(c.cards[i].first)));
        EXPECT_EQ(readFile(set + "/" + c.set + n + "sideb.html"),
                  storedPage(linkset, card, 'b', aspage(c.cards[i].second)));
    }
    // The page past the last card is the set's end; no card's page comes after it.
    const std::string after = std::to_string(c.cards.size() + 2);
    EXPECT_FALSE(fs::exists(set + "/" + c.set + after + "sidea.html"));
    EXPECT_TRUE(fs::exists(set + "/index.html"));
    // The last line says how many cards came from where, and where they went.
    const std::string shown = underWine() ? "c:\\flashcard\\" + c.set + "\\" : set + "/";
    const std::string last = "Read " + std::to_string(c.cards.size()) + " card(s) from " + c.file +
                             "; the set is ready: open " + shown + "index.html\n";
    ASSERT_GE(result.out.size(), last.size()) << result.out;
    EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last);
    // The script asked for no key.
    EXPECT_EQ(result.out.find("Press any key"), std::string::npos) << result.out;
}

// The set's own sheet holds its cards as typed, under the headings, with a
// mark, CR LF and quotes where a cell needs them.
// A fresh machine for the sets that both programs make.
class SheetSet : public FreshMachineTest {};

TEST_F(SheetSet, SheetOfATypedSetHoldsItsCards) {
    const ProgramRun typed =
        run("bio\n3\nThe cell\nunit, of life\n\"Quoted\"\n caf\xc3\xa9 \n\n\n");
    EXPECT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(readFile(drive() + "/flashcard/bio/bio.csv"),
              kUtf8Mark +
                  "Side A,Side B\r\nThe cell,\"unit, of life\"\r\n\"\"\"Quoted\"\"\",\" "
                  "caf\xc3\xa9 \"\r\n\"\",\"\"\r\n");
}

// Output the sheet program cannot write is told, and ends the run with 1,
// as quorvane's: a full device at the last line, a closed output before
// anything is made (under Wine, which gives it a handle, at the last line).
TEST_F(SheetSet, OutputThatCannotBeWrittenIsTold) {
    writeFile(work() + "/bio.csv", "a1,b1\n");
    const struct {
        const char* redirect;
        std::string told;
        std::string windowstold;
    } cases[] = {
        {">/dev/full",
         "Could not write to the standard output: No space left on device; the run stopped.\n",
         "Could not write to the standard output: No space left on device; the run stopped.\n"},
        {">&-",
         "The standard output is closed, so the dialogue could not be shown; nothing was made.\n",
         "Could not write to the standard output: Bad file descriptor; the run stopped.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirect);
        const std::vector<std::string> shell = {"bash", "-c",
                                                std::string("exec \"$@\" ") + c.redirect, "bash"};
        const ProgramRun result = runSheet({"bio.csv"}, "", kTestLocale, shell);
        EXPECT_EQ(result.status, 1);
        const std::string told = underWine() ? c.windowstold : c.told;
        ASSERT_GE(result.err.size(), told.size()) << result.err;
        EXPECT_EQ(result.err.substr(result.err.size() - told.size()), told);
    }
}

// A theme image that cannot be made whole ends either program with 1.
TEST_F(SheetSet, AThemeImageThatCannotBeMadeWholeEndsEitherProgramWithOne) {
    writeFile(work() + "/bio.csv", "a1,b1\n");
    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "quorvane-sheet" : "quorvane");
        // A folder, with a file in it, where an image should be.
        fs::remove_all(drive() + "/flashcard");
        fs::create_directories(drive() + "/flashcard/bio/flashcar.jpg");
        writeFile(drive() + "/flashcard/bio/flashcar.jpg/kept", "kept");
        const ProgramRun result = sheet ? runSheet({"bio.csv"}) : run("bio\n1\na1\nb1\n");
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_NE(result.err.find("flashcar.jpg"), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("set is ready"), std::string::npos) << result.out;
        EXPECT_TRUE(fs::exists(drive() + "/flashcard/bio/bio1sideb.html"));
    }
}

// The designed pages are written beside their names; when one cannot be,
// none of the half-written files stays behind, and no card is made.
TEST_F(SheetSet, APageThatCannotBeBegunLeavesNoHalfWrittenPage) {
    writeFile(work() + "/bio.csv", "a1,b1\n");
    const std::string set = drive() + "/flashcard/bio";
    // Another set's folder has the name of the stage beside the set folder,
    // and is left alone: the set made again is staged inside its folder.
    const std::string other = set + kStageFolder;
    fs::create_directories(other);
    writeFile(other + "/index.html", "another set's");
    const std::string stage = set + "/" + kStageFolder;
    fs::create_directories(stage + "/study.html.new/in the way");
    const ProgramRun result = runSheet({"bio.csv"});
    EXPECT_EQ(entriesOf(other), std::set<std::string>{"index.html"});
    EXPECT_EQ(readFile(other + "/index.html"), "another set's");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(
                  "Could not save the page " +
                  (underWine() ? std::string("c:\\flashcard\\bio\\") + kStageFolder + "\\study.html"
                               : stage + "/study.html")),
              std::string::npos)
        << result.err;
    for (const char* page : {"/index.html.new", "/print.html.new", "/index.html"}) {
        EXPECT_FALSE(fs::exists(stage + page)) << page;
        EXPECT_FALSE(fs::exists(set + page)) << page;
    }
    // A set that could not be whole is not made at all.
    EXPECT_FALSE(fs::exists(set + "/bio1sidea.html"));
    EXPECT_FALSE(fs::exists(stage + "/bio1sidea.html"));
    EXPECT_NE(result.err.find("Nothing of this run was kept: the set in "), std::string::npos)
        << result.err;
}

// What only the native program keeps: POSIX modes.
class NativeOnlyModes : public FreshMachineTest {};

// On a remake every file of the set keeps its mode, as the card pages do.
TEST_F(NativeOnlyModes, EveryFileOfTheSetKeepsItsModeOnARemake) {
    writeFile(work() + "/bio.csv", "a1,b1\na2,b2\n");
    ASSERT_EQ(runSheet({"bio.csv"}).status, 0);
    const std::string set = drive() + "/flashcard/bio/";
    const std::map<std::string, fs::perms> modes = {
        {"index.html", fs::perms::owner_read | fs::perms::owner_write},
        {"study.html", fs::perms::owner_read | fs::perms::owner_write},
        {"bio.csv", fs::perms::owner_read | fs::perms::owner_write},
        {"print.html", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"bio1sidea.html", fs::perms::owner_read | fs::perms::owner_write},
        {"bio0sidea.html", fs::perms::owner_read | fs::perms::owner_write},
        {"bio3sidea.html", fs::perms::owner_all},
    };
    for (const auto& [name, mode] : modes) {
        fs::permissions(set + name, mode);
    }
    for (const bool sheet : {true, false}) {
        SCOPED_TRACE(sheet ? "quorvane-sheet" : "quorvane");
        const ProgramRun again = sheet ? runSheet({"bio.csv"}) : run("bio\n2\nc1\nd1\nc2\nd2\n");
        EXPECT_EQ(again.status, 0) << again.err;
        for (const auto& [name, mode] : modes) {
            EXPECT_EQ(fs::status(set + name).permissions(), mode) << name;
        }
    }
    EXPECT_NE(readFile(set + "study.html").find("d2"), std::string::npos);
}

// Two runs on one set: while one makes it, another says once that it waits,
// gives up after its patience (here QUORVANE_SET_PATIENCE's two seconds, not
// the users' ten) with 1 and changes nothing; the set is wholly the first
// run's.
TEST_F(SheetSet, ASecondRunOnTheSameSetWaitsAndChangesNothing) {
    const std::string enter = underWine() ? "\r" : "\n";
    setenv("QUORVANE_SET_PATIENCE", "2", 1);
    writeFile(work() + "/bio.csv", "other1,other2\nother3,other4\nother5,other6\n");
    const std::string set = drive() + "/flashcard/bio/";
    const std::string shown = systemPath(drive(), "c:\\flashcard\\bio");
    for (const bool sheet : {true, false}) {
        SCOPED_TRACE(sheet ? "quorvane-sheet second" : "quorvane second");
        fs::remove_all(drive() + "/flashcard");
        TerminalRun first = startProgramOnTerminal(folder(), work());
        ASSERT_GT(first.pid, 0);
        ASSERT_TRUE(waitFor(first, "info", 60000)) << first.screen;
        type(first, "bio" + enter);
        ASSERT_TRUE(waitFor(first, "How many cards", 30000)) << first.screen;
        type(first, "1" + enter);
        ASSERT_TRUE(waitFor(first, "Press any key", 30000)) << first.screen;
        // The pause takes only a key pressed once it waits.
        EXPECT_FALSE(waitFor(first, "Card Number", 1000)) << first.screen;
        type(first, "x");
        // The first run holds the set while it waits for card 1.
        ASSERT_TRUE(waitFor(first, "What should this card say?", 30000)) << first.screen;
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun second = sheet ? runSheet({"bio.csv"})
                                        : run("bio\n3\n"
                                              "x\ny\nx\ny\nx\ny\n");
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(second.status, 1);
        const std::string waiting =
            "Another run is making the set " + shown + "; waiting for it to finish.\n";
        const std::size_t told = second.out.find(waiting);
        EXPECT_NE(told, std::string::npos) << second.out;
        EXPECT_EQ(second.out.find(waiting, told + 1), std::string::npos) << second.out;
        EXPECT_NE(second.err.find("Another run was still making the set " + shown +
                                  " after 2 seconds; nothing was changed.\n"),
                  std::string::npos)
            << second.err;
        EXPECT_FALSE(fs::exists(set + "bio2sidea.html"));
        type(first, "front" + enter);
        ASSERT_TRUE(waitFor(first, "Side B", 30000)) << first.screen;
        type(first, "back" + enter);
        ASSERT_TRUE(waitFor(first, "set is ready", 30000)) << first.screen;
        finish(first, 30);
        closeTerminal(first);
        // One whole set: the first run's card, its start page and its sheet.
        EXPECT_EQ(readFile(set + "bio.csv"), "\xEF\xBB\xBFSide A,Side B\r\nfront,back\r\n");
        EXPECT_NE(readFile(set + "index.html").find("1\u00a0card"), std::string::npos);
        EXPECT_FALSE(fs::exists(set + "bio3sidea.html"));
        EXPECT_FALSE(fs::exists(drive() + "/flashcard/bio.quorvane-lock"));
    }
    unsetenv("QUORVANE_SET_PATIENCE");
}

// Random text as a teacher may type it on one line: letters, markup,
// separators, quotes, spaces at either end, letters beyond ASCII, or nothing.
std::string randomAnswer(std::mt19937& random) {
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    "7",
                                                    " ",
                                                    ",",
                                                    ";",
                                                    "\t",
                                                    "\"",
                                                    "'",
                                                    "<b>",
                                                    "</b>",
                                                    "&amp;",
                                                    "<br>",
                                                    "%",
                                                    "caf\xc3\xa9",
                                                    "\xd0\x81",
                                                    "\xe6\x97\xa5",
                                                    "\xf0\x9f\x99\x82",
                                                    "Front",
                                                    "Back",
                                                    "=",
                                                    "-",
                                                    "+",
                                                    "@",
                                                    "'",
                                                    "<br>"};
    std::string answer;
    const int length = static_cast<int>(random() % 7);
    for (int i = 0; i < length; ++i) {
        answer += pieces[random() % pieces.size()];
    }
    return answer;
}

// Every page in `folder`, the start, study and print pages with the cards', by
// file name.
std::map<std::string, std::string> pagesOf(const std::string& folder) {
    std::map<std::string, std::string> pages;
    for (const std::string& name : entriesOf(folder)) {
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0) {
            pages[name] = readFile(folder + "/" + name);
        }
    }
    return pages;
}

// `sheet` (a set's own sheet) with its cells parted by `separator`, each
// cell written as the set's sheet writes it.
std::string withSeparator(const std::string& sheet, char separator) {
    SheetCursor cursor = startSheet([sheet, done = false](std::string& text) mutable {
        text += done ? "" : sheet;
        const bool given = !done;
        done = true;
        return given;
    });
    cursor.firstrow = FirstRow::card;
    std::string parted = kUtf8Mark;
    SheetRow row;
    while (nextSheetCard(cursor, row)) {
        const bool empty = row.sidea.empty() && row.sideb.empty();
        appendSheetCell(parted, row.sidea, empty);
        parted += separator;
        appendSheetCell(parted, row.sideb, empty);
        parted += "\r\n";
    }
    return parted;
}

// A set typed into quorvane and made again from its own sheet by
// quorvane-sheet has the same pages, byte for byte: from a copy of the sheet
// into another folder, from the sheet where it lies, into the set it
// remakes, and from the sheet with its cells parted by the other separator
// (a comma or a semicolon, as a spreadsheet saves it where the user's list
// separator is the other). Under Wine a German system's list separator is a
// semicolon, which the set's own sheet takes.
TEST_F(SheetSet, ASetRemadeFromItsSheetHasTheSamePages) {
    std::mt19937 random(2021);
    int round = 0;
    for (const char* locale : {kTestLocale, "de_DE.UTF-8"}) {
        for (int i = 0; i < 2; ++i, ++round) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(round));
            const std::string name = "set" + std::to_string(round);
            const int count = 20 + static_cast<int>(random() % 20);
            std::string answers = name + "\n" + std::to_string(count) + "\n";
            for (int a = 0; a < 2 * count; ++a) {
                answers += randomAnswer(random) + "\n";
            }
            const ProgramRun typed = run(answers, 60, locale);
            ASSERT_EQ(typed.status, 0) << typed.err;
            const std::string set = drive() + "/flashcard/" + name;
            const std::map<std::string, std::string> pages = pagesOf(set);
            ASSERT_EQ(pages.size(), 2u * count + kSetPages);
            const std::string sheet = readFile(set + "/" + name + ".csv");
            const char separator = underWine() && round >= 2 ? ';' : ',';
            EXPECT_EQ(sheet.substr(0, 18), kUtf8Mark + "Side A" + separator + "Side B\r\n");

            fs::copy_file(set + "/" + name + ".csv", work() + "/" + name + ".csv");
            const ProgramRun copied =
                runSheet({"--output", "c:\\remade", name + ".csv"}, "", locale);
            EXPECT_EQ(copied.status, 0) << copied.err;
            EXPECT_EQ(copied.err, "");
            EXPECT_TRUE(pagesOf(drive() + "/remade/" + name) == pages);
            EXPECT_EQ(readFile(drive() + "/remade/" + name + "/" + name + ".csv"), sheet);

            const std::string other = withSeparator(sheet, separator == ',' ? ';' : ',');
            writeFile(work() + "/" + name + ".csv", other);
            const ProgramRun parted =
                runSheet({"--output", "c:\\parted", name + ".csv"}, "", locale);
            EXPECT_EQ(parted.status, 0) << parted.err;
            EXPECT_TRUE(pagesOf(drive() + "/parted/" + name) == pages);

            const std::string inplace = underWine()
                                            ? "c:\\flashcard\\" + name + "\\" + name + ".csv"
                                            : set + "/" + name + ".csv";
            const ProgramRun remade = runSheet({inplace}, "", locale);
            EXPECT_EQ(remade.status, 0) << remade.err;
            EXPECT_TRUE(pagesOf(set) == pages);
            EXPECT_EQ(readFile(set + "/" + name + ".csv"), sheet);
            EXPECT_FALSE(fs::exists(set + "/" + name + ".csv.new"));
        }
    }
}

// A set's own sheet saved again by a spreadsheet with another separator has
// each row in one cell: given back, it leaves the set as it was, with one
// line that says so, and status 1. The same sheet under another name makes a
// new set of one-sided cards, as any sheet does.
TEST_F(SheetSet, ASheetThatLostItsColumnsLeavesTheSetAsItWas) {
    writeFile(work() + "/bio.csv", "a;b\nc;d\ne;f\n");
    ASSERT_EQ(runSheet({"bio.csv"}).status, 0);
    const std::string set = drive() + "/flashcard/bio";
    const std::map<std::string, std::string> pages = pagesOf(set);
    const std::string sheet = readFile(set + "/bio.csv");
    writeFile(work() + "/bio.csv", "\"a;b\"\n\"c;d\"\n\"e;f\"\n");
    const ProgramRun lost = runSheet({"bio.csv"});
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.err.rfind("Most rows of bio.csv have one cell, so the set in ", 0), 0u)
        << lost.err;
    EXPECT_EQ(std::count(lost.err.begin(), lost.err.end(), '\n'), 1) << lost.err;
    EXPECT_TRUE(pagesOf(set) == pages);
    EXPECT_EQ(readFile(set + "/bio.csv"), sheet);

    const ProgramRun fresh = runSheet({"--name", "bio2", "bio.csv"});
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_TRUE(fs::exists(drive() + "/flashcard/bio2/bio23sidea.html"));
}

// The set's own sheet, opened with the other separator and saved so, has
// some rows out of their two cells, though not most: given back from the set
// folder it leaves the set as it was, with one line naming the first such
// row. The same text under another name is a sheet like any other.
TEST_F(SheetSet, TheSetsOwnSheetOutOfShapeLeavesTheSetAsItWas) {
    writeFile(work() + "/bio.csv", "a,b\nc,d\ne,f\ng,h\n");
    ASSERT_EQ(runSheet({"bio.csv"}).status, 0);
    const std::string set = drive() + "/flashcard/bio";
    const std::map<std::string, std::string> pages = pagesOf(set);
    const std::string resaved = "Side A;Side B\na;b\n\"c,d\"\ne;f\ng;h\n";
    writeFile(set + "/bio.csv", resaved);
    const ProgramRun kept = runSheet({"../flashcard/bio/bio.csv"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err.rfind("Line 3 of ../flashcard/bio/bio.csv has 1 cell(s), where every "
                             "row of the set's own sheet has two",
                             0),
              0u)
        << kept.err;
    EXPECT_EQ(std::count(kept.err.begin(), kept.err.end(), '\n'), 1) << kept.err;
    EXPECT_TRUE(pagesOf(set) == pages);

    writeFile(work() + "/other.csv", resaved);
    const ProgramRun other = runSheet({"other.csv"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_TRUE(fs::exists(drive() + "/flashcard/other/other4sidea.html"));
}

// What the path given as the sheet leads to.
enum class SheetPath { link, folder, linkToFolder, brokenLink, pipe };

// One path given as the sheet, and what the run must say on its error output.
struct PathCase {
    const char* what;
    SheetPath kind;
    std::string err;  // the whole error output; empty when the set is made
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.what;
}

const std::string kNotAFile = ": it is a folder, a pipe or a device, not a file.\n";

// A sheet in a synced folder reached through a link is read; what is no
// file is refused at once, before anything is made, and nothing waits on a
// pipe (the run would be stopped after a minute).
const PathCase kPaths[] = {
    {"a link to a sheet elsewhere", SheetPath::link, ""},
    {"a folder", SheetPath::folder, "Could not read the sheet given.csv" + kNotAFile},
    {"a link to a folder", SheetPath::linkToFolder,
     "Could not read the sheet given.csv" + kNotAFile},
    {"a link that leads nowhere", SheetPath::brokenLink,
     "Could not read the sheet given.csv: No such file or directory.\n"},
};
const PathCase kNativePaths[] = {
    {"a pipe", SheetPath::pipe, "Could not read the sheet given.csv" + kNotAFile},
};

class SheetPaths : public FreshMachineTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SheetPaths, ASheetIsWhatThePathLeadsTo) {
    const PathCase& c = GetParam();
    const std::string given = work() + "/given.csv";
    const std::string synced = drive() + "/synced";
    fs::create_directory(synced);
    writeFile(synced + "/bio.csv", "Front,Back\nThe cell,unit of life\n");
    switch (c.kind) {
        case SheetPath::link:
            fs::create_symlink(synced + "/bio.csv", given);
            break;
        case SheetPath::folder:
            fs::create_directory(given);
            break;
        case SheetPath::linkToFolder:
            fs::create_directory_symlink(synced, given);
            break;
        case SheetPath::brokenLink:
            fs::create_symlink(synced + "/gone.csv", given);
            break;
        case SheetPath::pipe:
            ASSERT_EQ(mkfifo(given.c_str(), 0600), 0);
            break;
    }
    const ProgramRun result = runSheet({"given.csv"});
    if (!c.err.empty()) {
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(fs::exists(drive() + "/flashcard"));
        return;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string set = drive() + "/flashcard/given/";
    EXPECT_EQ(readFile(set + "given1sidea.html"),
              storedPage(encodeLink("given"), 1, 'a', "The cell"));
    EXPECT_EQ(readFile(set + "given1sideb.html"),
              storedPage(encodeLink("given"), 1, 'b', "unit of life"));
    // The sheet the link leads to is left as it was.
    EXPECT_TRUE(fs::is_symlink(given));
    EXPECT_EQ(readFile(synced + "/bio.csv"), "Front,Back\nThe cell,unit of life\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, SheetPaths, ::testing::ValuesIn(kPaths), caseName<PathCase>);
// Under Wine a pipe cannot even be looked at: it is refused with the reason
// Wine gives, and no wait.
INSTANTIATE_TEST_SUITE_P(NativeOnlyPaths, SheetPaths, ::testing::ValuesIn(kNativePaths),
                         caseName<PathCase>);

INSTANTIATE_TEST_SUITE_P(Sheets, SheetEndToEnd, ::testing::ValuesIn(kSheets), caseName<SheetCase>);

}  // namespace
