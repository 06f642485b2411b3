// Accented and non-Latin set names and card text, end to end: typed in the
// console's code page or piped in from an answer file saved as UTF-8, under
// the three code pages of Western, Central European and Cyrillic consoles.
// The set folder must carry exactly the name the user meant, the script must
// name it in the code page the command interpreter reads, every link must
// lead to the page it names, and the page must hold the text as character
// references. Rows typed in a code page, and names refused because Windows'
// code page lacks a letter, apply only to the Windows build under Wine: they
// are the table's WineOnly instantiation.
#include <gtest/gtest.h>
#include <locale.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kNameRefused =
    "A set name can't hold letters that the console's code page lacks. Please choose another "
    "name.\n";
const std::string kFolderRefused =
    "A folder can't hold letters that the console's code page lacks. Please type another.\n";

// One way a name and card text reach the program.
struct TextCase {
    const char* what;
    const char* locale;      // LANG of the Wine run, which sets the code pages
    std::string answers;     // everything typed before the card count
    std::string cardtext;    // typed on every side, before the side's label
    std::string output;      // the output folder under drive c:
    std::string folder;      // the set folder's name on the host, in UTF-8
    std::string scriptname;  // the set name as tempbatch.bat holds it under Wine
    std::string pagetext;    // `cardtext` as the page holds it
    std::string refusal;     // a line the console shows once, or none
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.what;
}

// The cases for both programs: answers piped in from a file saved as UTF-8,
// under code page 437 (LANG C.UTF-8), 850 (de_DE) and 866 (ru_RU).
const TextCase kCases[] = {
    {"437 UTF-8 file", "C.UTF-8", "caf\xc3\xa9\n",
     "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9\x65 \xe2\x82\xac", "flashcard", "caf\xc3\xa9", "caf\x82",
     "Cr&#232;me br&#251;l&#233;e &#8364;", ""},
    {"850 UTF-8 file", "de_DE.UTF-8", "K\xc3\xbcnste\n", "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x9c\x93",
     "flashcard", "K\xc3\xbcnste", "K\x81nste", "Gr&#252;&#223;e &#10003;", ""},
    {"866 UTF-8 file", "ru_RU.UTF-8", "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\n",
     "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, caf\xc3\xa9", "flashcard",
     "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0", "\xf0\xab\xaa\xa0",
     "&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;, caf&#233;", ""},
    {"UTF-8 file with a byte-order mark", "C.UTF-8",
     "\xef\xbb\xbf"
     "bio\n",
     "x", "flashcard", "bio", "bio", "x", ""},
};

// The cases of the Windows build alone: typed in the console's code page, and
// names refused because the code page lacks a letter.
const TextCase kWineOnlyCases[] = {
    {"437 typed", "C.UTF-8", "caf\x82\n",
     "Cr\x8ame br\x96l\x82"
     "e",
     "flashcard", "caf\xc3\xa9", "caf\x82", "Cr&#232;me br&#251;l&#233;e", ""},
    {"437 refuses Cyrillic", "C.UTF-8", "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\ncaf\xc3\xa9\n", "x",
     "flashcard", "caf\xc3\xa9", "caf\x82", "x", kNameRefused},
    {"437 menu refuses a Cyrillic output folder", "C.UTF-8",
     "more\n2\nc:\\theme\nc:\\\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\\\nc:\\out\\\n4\ncaf\xc3\xa9\n", "x",
     "out", "caf\xc3\xa9", "caf\x82", "x", kFolderRefused},
    {"850 typed", "de_DE.UTF-8", "K\x81nste Bj\x9brn\n", "Bj\x9brns Stra\xe1\x65", "flashcard",
     "K\xc3\xbcnste Bj\xc3\xb8rn", "K\x81nste Bj\x9brn", "Bj&#248;rns Stra&#223;e", ""},
    {"850 refuses Cyrillic", "de_DE.UTF-8", "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\nK\xc3\xbcnste\n",
     "x", "flashcard", "K\xc3\xbcnste", "K\x81nste", "x", kNameRefused},
    // Ёлочка: in code page 866 "Ёлка" alone happens to be well-formed UTF-8
    // (F0 AB AA A0), which Windows takes as UTF-8 like any such answer.
    {"866 typed", "ru_RU.UTF-8", "\xf0\xab\xae\xe7\xaa\xa0\n", "\x8f\xe0\xa8\xa2\xa5\xe2",
     "flashcard", "\xd0\x81\xd0\xbb\xd0\xbe\xd1\x87\xd0\xba\xd0\xb0", "\xf0\xab\xae\xe7\xaa\xa0",
     "&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;", ""},
    {"866 refuses an accent", "ru_RU.UTF-8", "caf\xc3\xa9\n\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\n", "x",
     "flashcard", "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0", "\xf0\xab\xaa\xa0", "x", kNameRefused},
};

const int kCards = 2;

// How often `part` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The values of every href attribute of `page`, in order.
std::vector<std::string> linksOf(const std::string& page) {
    std::vector<std::string> links;
    const std::string open = "href=\"";
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        at += open.size();
        const std::size_t end = page.find('"', at);
        links.push_back(page.substr(at, end - at));
        at = end;
    }
    return links;
}

// The card text of `page`: what stands between the flip link and its end.
std::string textOf(const std::string& page) {
    const std::size_t start = page.find("\">", page.find("<p><a href=\"")) + 2;
    return page.substr(start, page.find("</a></p>", start) - start);
}

class TextEndToEnd : public FreshMachineTest, public ::testing::WithParamInterface<TextCase> {
protected:
    void SetUp() override {
        FreshMachineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Without the locale Wine would quietly fall back to code page 437
        // and ASCII file names, and the case would fail for another reason.
        if (underWine()) {
            const locale_t available = newlocale(LC_CTYPE_MASK, GetParam().locale, locale_t());
            ASSERT_NE(available, locale_t())
                << "the locale " << GetParam().locale << " is not generated: add it to "
                << "/etc/locale.gen and run locale-gen (Debian's locales package)";
            freelocale(available);
        }
    }
};

TEST_P(TextEndToEnd, TheSetFolderPagesAndLinksCarryTheNameMeant) {
    const TextCase& c = GetParam();
    std::string answers = c.answers + std::to_string(kCards) + "\n";
    for (int card = 1; card <= kCards; ++card) {
        for (const char side : {'a', 'b'}) {
            answers += c.cardtext + " " + std::to_string(card) + side + "\n";
        }
    }
    const ProgramRun result = run(answers, 60, GetParam().locale);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string& out = result.out;

    // Refused before anything was made: one line says why, the question
    // comes again, and only the accepted name's folder exists.
    if (c.refusal.empty()) {
        EXPECT_EQ(occurrences(out, "code page lacks"), 0u) << out;
    } else {
        EXPECT_EQ(occurrences(out, c.refusal), 1u) << out;
    }
    EXPECT_EQ(entriesOf(drive() + "/" + c.output), std::set<std::string>{c.folder});

    // The script names the folder in the interpreter's code page (natively
    // the interpreter built into the program reads the UTF-8 as typed).
    const std::string scriptname = underWine() ? c.scriptname : c.folder;
    const std::string script = readFile(work() + "/tempbatch.bat");
    EXPECT_NE(script.find("MKDIR \"c:\\" + c.output + "\\" + scriptname + "\""), std::string::npos)
        << script;

    const std::string set = drive() + "/" + c.output + "/" + c.folder;
    std::set<std::string> pages;
    for (int card = 1; card <= kCards; ++card) {
        for (const char side : {'a', 'b'}) {
            pages.insert(c.folder + std::to_string(card) + "side" + side + ".html");
        }
    }
    const std::set<std::string> files = entriesOf(set);
    EXPECT_EQ(files.size(), kFilesBesidePages + pages.size() + kSetPages);
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        ASSERT_EQ(files.count(page), 1u);
        const std::string document = readFile(set + "/" + page);
        const std::string side = page.substr(page.size() - 10, 5);
        const int card = std::stoi(page.substr(c.folder.size()));
        EXPECT_EQ(textOf(document), c.pagetext + " " + std::to_string(card) + side.back());
        // Flip, previous and next: each names its page, and leads to a file
        // that exists: a card's page, or past either end the page that says
        // the set starts or ends there.
        const std::vector<std::string> links = linksOf(document);
        ASSERT_EQ(links.size(), 3u);
        const int targets[] = {card, card - 1, card + 1};
        const char* const sides[] = {side == "sidea" ? "sideb" : "sidea", "sidea", "sidea"};
        for (int i = 0; i < 3; ++i) {
            const std::string target = percentDecoded(links[i]);
            EXPECT_EQ(target, c.folder + std::to_string(targets[i]) + sides[i] + ".html");
            EXPECT_TRUE(fs::exists(set + "/" + target)) << links[i];
            // A link holds nothing beyond ASCII: the name's UTF-8 is escaped.
            for (const char ch : links[i]) {
                EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << links[i];
            }
        }
    }
}

// A case's name: its description with a _ for each character that is not
// a letter or digit.
std::string caseName(const ::testing::TestParamInfo<TextCase>& info) {
    std::string name;
    for (const char ch : std::string(info.param.what)) {
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(CodePages, TextEndToEnd, ::testing::ValuesIn(kCases), caseName);
INSTANTIATE_TEST_SUITE_P(WineOnlyCodePages, TextEndToEnd, ::testing::ValuesIn(kWineOnlyCases),
                         caseName);

}  // namespace
