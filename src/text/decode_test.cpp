#include "text/decode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/platform.h"

namespace {

// `text` as UTF-16 bytes, little-endian when `little`.
std::string utf16(const std::u16string& text, bool little) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kLeMark = "\xFF\xFE";
const std::string kBeMark = "\xFE\xFF";

TEST(DecodeWholeInput, DecidesTheEncodingOnceForAllOfTheInput) {
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"nothing", "", ""},
        {"ASCII", "bio\r\n3\r\n", "bio\r\n3\r\n"},
        {"UTF-8 without a mark", "caf\xC3\xA9\n\xD1\x80\xD0\xB0\xD0\xB7\n",
         "caf\xC3\xA9\n\xD1\x80\xD0\xB0\xD0\xB7\n"},
        {"UTF-8 with a mark", kUtf8Mark + "caf\xC3\xA9\n", "caf\xC3\xA9\n"},
        {"a mark alone", kUtf8Mark, ""},
        {"a mark later is text", "a\n" + kUtf8Mark + "b\n", "a\n" + kUtf8Mark + "b\n"},
        {"UTF-16 LE", kLeMark + utf16(u"caf\u00E9\r\n\u0440\u0430\u0437\r\n", true),
         "caf\xC3\xA9\r\n\xD1\x80\xD0\xB0\xD0\xB7\r\n"},
        {"UTF-16 BE", kBeMark + utf16(u"\u0401\u043B\u043A\u0430\n", false),
         "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\n"},
        {"UTF-16 character pair", kLeMark + utf16(u"\U0001F600\n", true), "\xF0\x9F\x98\x80\n"},
        {"UTF-16 that looks like a UTF-8 mark", kLeMark + utf16(u"\uBBEF", true), "\xEB\xAF\xAF"},
        // Windows-1252, where bytes are not UTF-8 (on POSIX the fallback).
        {"Windows-1252", "th\xE9\nna\xEFve\n", "th\xC3\xA9\nna\xC3\xAFve\n"},
        {"Windows-1252 from 0x80", "\x80\x81\x9F\xA0\xFF",
         "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC2\xA0\xC3\xBF"},
        // One byte that is not UTF-8 decides for every line, the well-formed ones too.
        {"UTF-8 lines then one that is not", "caf\xC3\xA9\nth\xE9\n",
         "caf\xC3\x83\xC2\xA9\nth\xC3\xA9\n"},
        {"UTF-8 cut short at the end", "caf\xC3", "caf\xC3\x83"},
        {"overlong UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"UTF-8 surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "old", reason;
        EXPECT_TRUE(decodeWholeInput(c.bytes, text, reason)) << reason;
        EXPECT_EQ(text, c.text);
    }
}

TEST(DecodeWholeInput, RefusesInputNotValidInItsMarksEncodingOrHoldingANul) {
    const struct {
        const char* what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"marked UTF-8, line 2 is not", kUtf8Mark + "bio\nth\xE9\n",
         "Line 2 of the answers is not UTF-8 as their byte-order mark says."},
        {"marked UTF-8, cut short", kUtf8Mark + "a\nb\nc\xE2\x82",
         "Line 3 of the answers is not UTF-8 as their byte-order mark says."},
        {"UTF-16 LE of odd length", kLeMark + utf16(u"bio\n3\n", true) + "x",
         "Line 3 of the answers is not UTF-16 LE as their byte-order mark says: it ends in half "
         "a character."},
        {"UTF-16 LE, a lone low half", kLeMark + utf16(u"a\nb\n\xDC00\n", true),
         "Line 3 of the answers is not UTF-16 LE as their byte-order mark says: it holds half of "
         "a character pair."},
        {"UTF-16 BE, a high half at the end", kBeMark + utf16(u"a\xD83D", false),
         "Line 1 of the answers is not UTF-16 BE as their byte-order mark says: it holds half of "
         "a character pair."},
        {"UTF-16 BE, two high halves", kBeMark + utf16(u"\n\xD83D\xD83D\xDE00", false),
         "Line 2 of the answers is not UTF-16 BE as their byte-order mark says: it holds half of "
         "a character pair."},
        {"a NUL in ASCII", std::string("bio\n3\nsi\0de\n", 12),
         "Line 3 of the answers holds a NUL character."},
        {"a NUL in UTF-16", kLeMark + utf16(std::u16string(u"bio\0\n", 5), true),
         "Line 1 of the answers holds a NUL character."},
        {"a NUL in Windows-1252", std::string("th\xE9\n\0", 5),
         "Line 2 of the answers holds a NUL character."},
        {"a NUL after a UTF-8 mark", kUtf8Mark + std::string("\0", 1),
         "Line 1 of the answers holds a NUL character."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text, reason;
        EXPECT_FALSE(decodeWholeInput(c.bytes, text, reason));
        EXPECT_EQ(reason, c.reason);
    }
}

// The line-by-line pass decides as the whole decoding does, and its lines
// read in the encoding it found make the same text.
// ASCII is passed over in words of eight bytes: the byte after a run of it
// is judged alike whatever the run's length, at a word's end, start or middle.
TEST(DecodeWholeInput, JudgesTheByteAfterAnAsciiRunOfAnyLength) {
    const struct {
        const char* what;
        std::string after;
        std::string text;
    } cases[] = {
        {"UTF-8", "\xC3\xA9", "\xC3\xA9"},
        {"UTF-8 cut short", "\xC3", "\xC3\x83"},
        {"Windows-1252", "\xE9z", "\xC3\xA9z"},
    };
    for (const auto& c : cases) {
        for (std::size_t run = 0; run <= 17; ++run) {
            SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(run) + " ASCII bytes");
            const std::string ascii(run, 'a');
            std::string text, reason;
            EXPECT_TRUE(decodeWholeInput(ascii + c.after, text, reason)) << reason;
            EXPECT_EQ(text, ascii + c.text);
        }
    }
}

TEST(ScanInputLines, DecidesAsTheWholeInputIsDecoded) {
    const std::string inputs[] = {
        "",
        "bio\r\n3\r\n",
        "caf\xC3\xA9\n\xD1\x80\xD0\xB0\xD0\xB7",
        kUtf8Mark + "caf\xC3\xA9\n",
        "a\n" + kUtf8Mark + "b\n",
        "th\xE9\nna\xEFve\n",
        "caf\xC3\xA9\nth\xE9\n",
        "\xFF\xFF\n",
        "\xFE\n",
        kUtf8Mark + "bio\nth\xE9\n",
        std::string("bio\n3\nsi\0de\n", 12),
        std::string("th\xE9\n\0", 5),
        // A NUL before a line that the mark does not fit: the mark's fault is told.
        kUtf8Mark + std::string("a\0\nth\xE9\n", 7),
        kLeMark + utf16(u"bio\n", true),
        kBeMark + utf16(u"bio\n", false),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        std::string text, wholereason, reason;
        const bool whole = decodeWholeInput(input, text, wholereason);
        std::istringstream in(input);
        LineEncoding encoding = kLinesUtf8;
        EXPECT_EQ(scanInputLines(in, encoding, kOfTheAnswers, reason), whole);
        EXPECT_EQ(reason, wholereason);
        if (!whole || encoding == kLinesUtf16) {
            EXPECT_EQ(encoding == kLinesUtf16,
                      input.rfind(kLeMark, 0) == 0 || input.rfind(kBeMark, 0) == 0);
            continue;
        }
        std::string lines = input.substr(encoding == kLinesUtf8Marked ? 3 : 0);
        EXPECT_EQ(encoding == kLinesFallback ? ansiTextAsUtf8(lines) : lines, text);
    }
}

// Read piece by piece after the scan, an input gives the text, or the line
// that refuses it, that decoding it whole gives: also where a piece's end
// (every 16384 bytes after the mark) cuts a character pair, a unit or a line
// in the code page.
TEST(ReadInputPiece, GivesWhatTheWholeDecodingGives) {
    const std::string units(16382, 'a');
    const std::string inputs[] = {
        "",
        "bio\r\n3\r\n",
        kUtf8Mark + "caf\xC3\xA9\n",
        kUtf8Mark,
        "th\xE9\nna\xEFve\n",
        kLeMark + utf16(u"caf\u00E9\r\n\U0001F600\n", true),
        kBeMark + utf16(u"\u0401\u043B\u043A\u0430\n", false),
        kLeMark,
        kLeMark + utf16(u"bio\n3\n", true) + "x",
        kLeMark + utf16(u"a\nb\n\xDC00\n", true),
        kBeMark + utf16(u"a\xD83D", false),
        kLeMark + utf16(std::u16string(u"bio\n\0\n", 6), true),
        // A NUL before a lone surrogate: the surrogate is told.
        kLeMark + utf16(std::u16string(u"\0\n\xDC00", 3), true),
        kLeMark + units + utf16(u"\U0001F600\n", true),
        kBeMark + units + utf16(u"\U0001F600\n", false),
        kLeMark + units + "a" + utf16(u"bc\n", true),
        kLeMark + units + utf16(u"\xD83D", true),
        kLeMark + units + utf16(u"\n", true) + units + utf16(std::u16string(u"\0", 1), true),
        std::string(20000, 'x') + "\xE9\nna\xEFve",
        "th\xE9\n" + std::string(40000, 'x') + "\r" + std::string(20000, 'x'),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 20));
        std::string whole, wholereason;
        const bool decoded = decodeWholeInput(input, whole, wholereason);
        std::istringstream in(input);
        InputPieces pieces;
        std::string reason;
        if (!scanInputLines(in, pieces.encoding, kOfTheAnswers, reason)) {
            EXPECT_FALSE(decoded);
            continue;
        }
        in.clear();
        in.seekg(0);
        std::string text;
        while (readInputPiece(in, pieces, text, reason)) {
            // A piece in the code page ends at a line end, unless it is the last.
            if (pieces.encoding == kLinesFallback && text.size() < whole.size()) {
                EXPECT_TRUE(text.back() == '\n' || text.back() == '\r') << text.size();
            }
        }
        EXPECT_EQ(reason, wholereason);
        if (decoded) {
            EXPECT_EQ(text, whole);
        }
    }
}

// A sheet's scan finds what a spreadsheet or an editor leaves: UTF-16
// without its mark, and a UTF-8 file with lines saved in the code page; read
// piece by piece (a piece cutting lines anywhere), it gives each line as it
// was meant. A file wholly in one encoding is read as any input is.
TEST(ScanSheetLines, KnowsUnmarkedUtf16AndMixedLines) {
    const std::string longline(20000, 'x');
    const struct {
        const char* what;
        std::string bytes;
        LineEncoding encoding;
        std::string text;
        std::size_t fallbackcount;
        std::size_t firstfallback;
    } cases[] = {
        {"UTF-16 LE without a mark", utf16(u"a;\u0431\r\n\u4E00;c\r\n", true),
         kLinesUtf16LeUnmarked, "a;\xD0\xB1\r\n\xE4\xB8\x80;c\r\n", 0, 0},
        {"UTF-16 BE without a mark", utf16(u"Term\tDefinition\n", false), kLinesUtf16BeUnmarked,
         "Term\tDefinition\n", 0, 0},
        {"UTF-8 but for one line",
         "caf\xC3\xA9\nStra\xDF"
         "e\nx\n",
         kLinesMixed,
         "caf\xC3\xA9\nStra\xC3\x9F"
         "e\nx\n",
         1, 2},
        {"marked UTF-8 but for lines", kUtf8Mark + "a\n\xE9\n" + longline + "\n\xE8\n",
         kLinesMixedMarked, "a\n\xC3\xA9\n" + longline + "\n\xC3\xA8\n", 2, 2},
        {"ASCII and the code page only", "a\nth\xE9\n", kLinesFallback, "a\nth\xC3\xA9\n", 1, 2},
        {"UTF-8 throughout", "caf\xC3\xA9\n", kLinesUtf8, "caf\xC3\xA9\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.bytes);
        InputPieces pieces;
        FallbackLines fallback;
        std::string reason;
        ASSERT_TRUE(scanSheetLines(in, pieces.encoding, fallback, reason)) << reason;
        EXPECT_EQ(pieces.encoding, c.encoding);
        EXPECT_EQ(fallback.count, c.fallbackcount);
        EXPECT_EQ(fallback.first[0], c.firstfallback);
        in.clear();
        in.seekg(0);
        std::string text;
        while (readInputPiece(in, pieces, text, reason)) {
        }
        EXPECT_EQ(reason, "");
        EXPECT_EQ(text, c.text);
    }
    // A NUL or two in a text is no UTF-16: it is refused as a NUL.
    std::istringstream nul(std::string("a,b\nc,d\0e\n", 10));
    LineEncoding encoding = kLinesUtf8;
    FallbackLines fallback;
    std::string reason;
    EXPECT_FALSE(scanSheetLines(nul, encoding, fallback, reason));
    EXPECT_EQ(reason, "Line 2 holds a NUL character.");
}

}  // namespace

namespace {

// Text read in a code page other than its own holds a word no language
// writes so; the words of the languages read right hold none.
TEST(ImplausibleText, AWordNoLanguageWritesIsNamed) {
    const struct {
        const char* text;
        const char* language;
        const char* word;  // the word named; empty for none
    } cases[] = {
        // Read in the wrong code page.
        {"\xC3\x91\xC3\xAE\xC3\xA1\xC3\xA0\xC3\xAA\xC3\xA0,dog", "en", "Ñîáàêà"},  // 1251 as 1252
        {"\xC2\xBF\xC3\xB3\xC2\xB3w,turtle", "de", "¿ó³w"},                        // 1250 as 1252
        {"\xC3\xBEi\xC3\xBE"
         "e,bottle",
         "fr", "þiþe"},  // 1254 as 1252
        {"Gr\xD1\x86\xD0\xAF"
         "e,size",
         "ru", "GrцЯe"},  // 1252 as 1251
        {"\xC3\x8A\xC3\xA1\xC3\xAB\xC3\xA7\xC3\xAC\xC3\x9D\xC3\xB1\xC3\xA1", "it",
         "ÊáëçìÝñá"},                                        // 1253
        {"\xC3\xB9\xC3\xAC\xC3\xA5\xC3\xAD", "en", "ùìåí"},  // 1255
        // The languages' own words.
        {"Собака,dog", "ru", ""},
        {"żółw,Schildkröte,Größe", "pl", ""},
        {"şişe,İngilizce,ağaç", "tr", ""},
        {"été,l’élève,où,¿Qué?,¡Hola!,l·lí", "fr", ""},
        {"καλημέρα,שלום,مرحبا,日本語", "el", ""},
        {"þú,það", "is", ""},
        {"naïve café, Ærø", "en", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(implausibleWord(c.text, c.language), c.word) << c.text;
    }
}

}  // namespace
