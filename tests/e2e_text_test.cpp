// Accented and non-Latin set names and card text, end to end, from answer
// files in each encoding a teacher's editor saves (UTF-8 with and without a
// byte-order mark, UTF-16 LE and BE, the ANSI code pages 1252 and 1251) under
// the three code pages of Western, Central European and Cyrillic consoles,
// and from a working folder whose name is beyond ASCII. The set folder must
// carry exactly the name the user meant, the script must name it in the code
// page the command interpreter reads, every link must lead to the page it
// names, and the page must hold the text as character references. Rows that
// apply only to the Windows build under Wine (names refused because the
// console's code page lacks a letter; a 1251 file, which natively is read in
// 1252) are the table's WineOnly instantiation.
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

// The code point of the UTF-8 sequence at `at` of `text`, which it passes.
char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t codepoint = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        codepoint = codepoint << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return codepoint;
}

// An answer file written from UTF-8 `text` as an editor saves it.
std::string asUtf8(const std::string& text) {
    return text;
}
std::string asUtf8WithMark(const std::string& text) {
    return "\xef\xbb\xbf" + text;
}
std::string asUtf16(const std::string& text, bool little) {
    std::string file = little ? "\xff\xfe" : "\xfe\xff";
    const auto unit = [&](char32_t u) {
        file += static_cast<char>(little ? u & 0xFF : u >> 8);
        file += static_cast<char>(little ? u >> 8 : u & 0xFF);
    };
    for (std::size_t at = 0; at < text.size();) {
        const char32_t codepoint = nextCodePoint(text, at);
        if (codepoint >= 0x10000) {
            unit(0xD800 + ((codepoint - 0x10000) >> 10));
            unit(0xDC00 + ((codepoint - 0x10000) & 0x3FF));
        } else {
            unit(codepoint);
        }
    }
    return file;
}
std::string asUtf16Le(const std::string& text) {
    return asUtf16(text, true);
}
std::string asUtf16Be(const std::string& text) {
    return asUtf16(text, false);
}
// Windows-1252 and 1251, for the letters the rows use (Latin-1, the euro
// sign; Cyrillic).
std::string asWindows125x(const std::string& text) {
    std::string file;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t codepoint = nextCodePoint(text, at);
        file += static_cast<char>(codepoint == 0x20AC  ? 0x80
                                  : codepoint == 0x401 ? 0xA8
                                  : codepoint == 0x451 ? 0xB8
                                  : codepoint >= 0x410 ? codepoint - 0x410 + 0xC0
                                                       : codepoint);
    }
    return file;
}

// One way a name and card text reach the program.
struct TextCase {
    const char* what;
    const char* locale;  // LANG of the Wine run, which sets the code pages
    std::string (*file)(const std::string& text);  // how the answer file is saved
    std::string answers;     // everything typed before the card count, in UTF-8
    std::string cardtext;    // typed on every side, before the side's label, in UTF-8
    std::string output;      // the output folder under drive c:
    std::string folder;      // the set folder's name on the host, in UTF-8
    std::string scriptname;  // the set name as tempbatch.bat holds it under Wine
    std::string pagetext;    // `cardtext` as the page holds it
    std::string refusal;     // a line the console shows once, or none
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.what;
}

// The cases for both programs, under code page 437 (LANG C.UTF-8, ANSI code
// page 1252), 850 (de_DE, 1252) and 866 (ru_RU, 1251).
const TextCase kCases[] = {
    {"437 UTF-8 file", "C.UTF-8", asUtf8, "caf\xc3\xa9\n",
     "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9\x65 \xe2\x82\xac", "flashcard", "caf\xc3\xa9", "caf\x82",
     "Cr&#232;me br&#251;l&#233;e &#8364;", ""},
    {"850 UTF-8 file", "de_DE.UTF-8", asUtf8, "K\xc3\xbcnste\n",
     "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x9c\x93", "flashcard", "K\xc3\xbcnste", "K\x81nste",
     "Gr&#252;&#223;e &#10003;", ""},
    // In code page 866 these words are, byte for byte, well-formed UTF-8.
    {"866 UTF-8 file", "ru_RU.UTF-8", asUtf8, "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\n",
     "\xd1\x80\xd0\xb0\xd0\xb7 \xd1\x83\xd0\xb6\xd0\xb5 \xd1\x81\xd0\xb0\xd0\xbc", "flashcard",
     "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0", "\xf0\xab\xaa\xa0",
     "&#1088;&#1072;&#1079; &#1091;&#1078;&#1077; &#1089;&#1072;&#1084;", ""},
    {"437 UTF-8 file with a mark", "C.UTF-8", asUtf8WithMark, "caf\xc3\xa9\n", "\xf0\x9f\x98\x80",
     "flashcard", "caf\xc3\xa9", "caf\x82", "&#128512;", ""},
    {"850 UTF-16 LE file", "de_DE.UTF-8", asUtf16Le, "K\xc3\xbcnste\r\n",
     "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x98\x80", "flashcard", "K\xc3\xbcnste",
     "K\x81nste", "Gr&#252;&#223;e &#8364; &#128512;", ""},
    {"866 UTF-16 BE file", "ru_RU.UTF-8", asUtf16Be, "\xd1\x80\xd0\xb0\xd0\xb7\n",
     "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0", "flashcard", "\xd1\x80\xd0\xb0\xd0\xb7", "\xe0\xa0\xa7",
     "&#1025;&#1083;&#1082;&#1072;", ""},
    {"850 Windows-1252 file", "de_DE.UTF-8", asWindows125x, "th\xc3\xa9\r\n",
     "na\xc3\xafve \xe2\x82\xac", "flashcard", "th\xc3\xa9", "th\x82", "na&#239;ve &#8364;", ""},
};

// The cases of the Windows build alone: a 1251 file (natively the fallback
// is 1252), and names refused because the console's code page lacks a letter.
const TextCase kWineOnlyCases[] = {
    {"866 Windows-1251 file", "ru_RU.UTF-8", asWindows125x, "\xd1\x83\xd0\xb6\xd0\xb5\r\n",
     "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", "flashcard", "\xd1\x83\xd0\xb6\xd0\xb5",
     "\xe3\xa6\xa5", "&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;", ""},
    {"437 refuses Cyrillic", "C.UTF-8", asUtf8, "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\ncaf\xc3\xa9\n",
     "x", "flashcard", "caf\xc3\xa9", "caf\x82", "x", kNameRefused},
    {"437 menu refuses a Cyrillic output folder", "C.UTF-8", asUtf8,
     "more\n2\nc:\\theme\nc:\\\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\\\nc:\\out\\\n4\ncaf\xc3\xa9\n", "x",
     "out", "caf\xc3\xa9", "caf\x82", "x", kFolderRefused},
    {"850 refuses Cyrillic", "de_DE.UTF-8", asUtf8,
     "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\nK\xc3\xbcnste\n", "x", "flashcard", "K\xc3\xbcnste",
     "K\x81nste", "x", kNameRefused},
    {"866 refuses an accent", "ru_RU.UTF-8", asUtf8,
     "caf\xc3\xa9\n\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\n", "x", "flashcard",
     "\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0", "\xf0\xab\xaa\xa0", "x", kNameRefused},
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

// Expects in `set` the kCards cards of the set named `folder` (UTF-8), each
// page holding `pagetext` and its label, and its links leading to them.
void expectLinkedSet(const std::string& set, const std::string& folder,
                     const std::string& pagetext) {
    std::set<std::string> pages;
    for (int card = 1; card <= kCards; ++card) {
        for (const char side : {'a', 'b'}) {
            pages.insert(folder + std::to_string(card) + "side" + side + ".html");
        }
    }
    const std::set<std::string> files = entriesOf(set);
    EXPECT_EQ(files.size(), kFilesBesidePages + pages.size() + kSetPages);
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        ASSERT_EQ(files.count(page), 1u);
        const std::string document = readFile(set + "/" + page);
        const std::string side = page.substr(page.size() - 10, 5);
        const int card = std::stoi(page.substr(folder.size()));
        EXPECT_EQ(textOf(document), pagetext + " " + std::to_string(card) + side.back());
        // Flip, previous and next: each names its page; those of cards in the
        // set and the pages past either end lead to a file that exists.
        const std::vector<std::string> links = linksOf(document);
        ASSERT_EQ(links.size(), 3u);
        const int targets[] = {card, card - 1, card + 1};
        const char* const sides[] = {side == "sidea" ? "sideb" : "sidea", "sidea", "sidea"};
        for (int i = 0; i < 3; ++i) {
            const std::string target = percentDecoded(links[i]);
            EXPECT_EQ(target, folder + std::to_string(targets[i]) + sides[i] + ".html");
            EXPECT_TRUE(fs::exists(set + "/" + target)) << links[i];
            // A link holds nothing beyond ASCII: the name's UTF-8 is escaped.
            for (const char ch : links[i]) {
                EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << links[i];
            }
        }
    }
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
    // Saved as a file and given as the program's input, as a teacher does.
    const std::string file = folder() + "/answers.txt";
    writeFile(file, c.file(answers));
    const ProgramRun result = run("", 60, GetParam().locale, inputFromFile(file));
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

    expectLinkedSet(drive() + "/" + c.output + "/" + c.folder, c.folder, c.pagetext);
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

namespace {

// A working folder named beyond ASCII (José, code page 850), a relative output
// folder chosen in the menu and an accented set name, all from a UTF-8 file:
// the working folder and the typed parts join in one encoding.
class WorkingFolderText : public FreshMachineTest {};

TEST_F(WorkingFolderText, ARelativeOutputFolderInAnAccentedWorkingFolder) {
    const std::string jose = drive() + "/Jos\xc3\xa9";
    fs::create_directories(jose);
    std::string answers =
        "more\n2\nc:\\theme\nout\\\n4\ncaf\xc3\xa9\n" + std::to_string(kCards) + "\n";
    for (int card = 1; card <= kCards; ++card) {
        for (const char side : {'a', 'b'}) {
            answers += "th\xc3\xa9 " + std::to_string(card) + side + "\n";
        }
    }
    const ProgramRun result = runProgram(answers, folder(), jose, 60, "de_DE.UTF-8");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(entriesOf(jose), (std::set<std::string>{"out", "tempbatch.bat"}));
    EXPECT_EQ(entriesOf(jose + "/out"), std::set<std::string>{"caf\xc3\xa9"});
    expectLinkedSet(jose + "/out/caf\xc3\xa9", "caf\xc3\xa9", "th&#233;");
}

}  // namespace

namespace {

// `bytes` in base 64, as a data: URL holds them.
std::string inBase64(const std::string& bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        unsigned long group = static_cast<unsigned char>(bytes[at]) << 16;
        group |= at + 1 < bytes.size() ? static_cast<unsigned char>(bytes[at + 1]) << 8 : 0;
        group |= at + 2 < bytes.size() ? static_cast<unsigned char>(bytes[at + 2]) : 0;
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += at + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        out += at + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

// A picture goes into the study page only from the set folder, as the
// system's file interface reads its path: no path that climbs out of it, in
// any spelling (encoded separators of either system, a drive, the root, a
// device path), brings a file from elsewhere on the disk into the page that
// is handed to a class; and a source a browser reads as another server is
// neither read nor left on the pages that hold every card.
class PicturePaths : public FreshMachineTest {};

TEST_F(PicturePaths, OnlyTheSetFolderGoesIntoTheStudyPage) {
    const std::string set = drive() + "/flashcard/bio/";
    fs::create_directories(set);
    writeFile(set + "cell.png", "CELL-PICTURE");
    // Where the climbs lead: beside the set folder, the root of drive c:
    // and the working folder (where "c:" alone leads on Windows).
    for (const std::string& place : {drive() + "/flashcard/", drive() + "/", work() + "/"}) {
        writeFile(place + "private.png", "PRIVATE-FILE");
    }
    const std::string sources[] = {
        "../private.png",
        "..%2Fprivate.png",
        "%2E%2E%2Fprivate.png",
        "..%5Cprivate.png",
        "%2e%2e%5cprivate.png",
        "..%5C..%5Cprivate.png",
        "cell.png%5C..%5C..%5Cprivate.png",
        "x%2F..%2F..%2Fprivate.png",
        "%5Cprivate.png",
        "%2Fprivate.png",
        "%5C%5C%3F%5Cc%3A%5Cprivate.png",
        "%5C%5C.%5Cc%3A%5Cprivate.png",
        "c%3A%5Cprivate.png",
        "c%3Aprivate.png",
        "c:\\private.png",
        "..\\private.png",
        "/\\example.com/x.png",
        "\\\\example.com\\x.png",
    };
    std::string sheet = "Side A,Side B\n";
    for (const std::string& source : sources) {
        std::string cell = "Pic <img src=\"" + source + "\" alt=\"x\">";
        std::string quoted;
        for (const char c : cell) {
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        sheet += "\"" + quoted + "\",\"<img src=\"\"cell.png\"\" alt=\"\"cell\"\">\"\n";
    }
    writeFile(work() + "/bio.csv", sheet);
    const ProgramRun result = runSheet({"bio.csv"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const std::string study = readFile(set + "study.html");
    // Each side B's picture is inside the page's data (pictures of the set
    // folder are read), and its list for a browser without script names it
    // by its file.
    const auto times = [&study](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = study.find(text); at != std::string::npos;
             at = study.find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    EXPECT_EQ(times("data:image/png;base64," + inBase64("CELL-PICTURE")), std::size(sources));
    EXPECT_EQ(times("<img src=\"cell.png\""), std::size(sources));
    EXPECT_EQ(study.find(inBase64("PRIVATE-FILE")), std::string::npos);
    for (const char* page : {"index.html", "study.html", "print.html"}) {
        SCOPED_TRACE(page);
        const std::string text = readFile(set + page);
        EXPECT_EQ(text.find("PRIVATE-FILE"), std::string::npos);
        EXPECT_EQ(text.find("example.com"), std::string::npos);
    }
}

}  // namespace
