/*
 * Checks utf8ToCharacterReferences against two tables of what is typed and what the page must then
 * hold. One parameterized test body runs over both: the first table has the sequences that become
 * references, the second the bytes that have to come through as typed, some with a real character
 * beside them. Each row is a test of its own, named by caseName from the row's description.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace {

struct TextCase {
    const char* what;
    std::string typed;
    std::string page;
};

// A case shows by its description, in test names and in messages.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.what;
}

// A case's test name: its description, with an underscore for each character
// a test name cannot hold.
std::string caseName(const ::testing::TestParamInfo<TextCase>& info) {
    std::string name = info.param.what;
    for (char& c : name) {
        // The cast matters, as isalnum is undefined for a negative char. Descriptions in one table
        // must still differ once their punctuation is gone, since test names have to be unique:
        // "two bytes, lowest" becomes two_bytes__lowest.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

class Utf8ToCharacterReferences : public ::testing::TestWithParam<TextCase> {};

TEST_P(Utf8ToCharacterReferences, WritesCharactersAndKeepsTheRest) {
    EXPECT_EQ(utf8ToCharacterReferences(GetParam().typed), GetParam().page);
}

// Many rows sit where the length or the allowed second byte changes: ED 9F BF is 55295, the last
// before the surrogates, and EE 80 80 is 57344, the first after them. For ü, C3 BC gives 3 * 64 +
// 60 = 252. In a new row, split the literal where a hex digit follows a hex escape, which would
// take it in.
const TextCase kWellFormed[] = {
    {"empty", "", ""},
    {"ascii and markup", "<b>bold</b> & \"q\" 'x' &amp; %20\ttab\x7f",
     "<b>bold</b> & \"q\" 'x' &amp; %20\ttab\x7f"},
    {"two bytes", "K\xc3\xbcnste", "K&#252;nste"},
    {"two bytes, lowest", "\xc2\x80", "&#128;"},
    {"two bytes, highest", "\xdf\xbf", "&#2047;"},
    {"three bytes, lowest", "\xe0\xa0\x80", "&#2048;"},
    {"three bytes, en dash", "\xe2\x80\x93", "&#8211;"},
    {"three bytes, below the surrogates", "\xed\x9f\xbf", "&#55295;"},
    {"three bytes, above the surrogates", "\xee\x80\x80", "&#57344;"},
    {"three bytes, highest", "\xef\xbf\xbf", "&#65535;"},
    {"japanese", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "&#26085;&#26412;&#35486;"},
    {"four bytes, lowest", "\xf0\x90\x80\x80", "&#65536;"},
    {"four bytes, emoji", "a\xf0\x9f\x98\x80z", "a&#128512;z"},
    {"four bytes, highest", "\xf4\x8f\xbf\xbf", "&#1114111;"},
    {"a whole card", "K\xc3\xbcnste \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e <i>!</i>",
     "K&#252;nste &#8211; &#26085;&#26412;&#35486; <i>!</i>"},
};
INSTANTIATE_TEST_SUITE_P(WellFormed, Utf8ToCharacterReferences, ::testing::ValuesIn(kWellFormed),
                         caseName);

// Bytes that are not one well-formed character stay exactly as typed; a
// well-formed character right after them is still written as a reference.
const TextCase kNotWellFormed[] = {
    {"overlong two bytes C0", "\xc0\xaf", "\xc0\xaf"},
    {"overlong two bytes C1", "\xc1\xbf", "\xc1\xbf"},
    {"overlong three bytes", "\xe0\x80\xaf", "\xe0\x80\xaf"},
    {"overlong three bytes, highest", "\xe0\x9f\xbf", "\xe0\x9f\xbf"},
    {"overlong four bytes", "\xf0\x80\x80\xaf", "\xf0\x80\x80\xaf"},
    {"overlong four bytes, highest", "\xf0\x8f\xbf\xbf", "\xf0\x8f\xbf\xbf"},
    {"high surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
    {"low surrogate", "\xed\xbf\xbf", "\xed\xbf\xbf"},
    {"surrogate pair", "\xed\xa0\xbd\xed\xb8\x80", "\xed\xa0\xbd\xed\xb8\x80"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
    {"two bytes cut at the end", "ab\xc3", "ab\xc3"},
    {"three bytes cut at the end", "\xe6\x97", "\xe6\x97"},
    {"four bytes cut at the end", "\xf0\x9f\x98", "\xf0\x9f\x98"},
    {"cut by ascii", "\xe6\x97x\xc3 ", "\xe6\x97x\xc3 "},
    {"cut by a character", "\xe6\x97\xc3\xbc", "\xe6\x97&#252;"},
    {"cut four bytes, then a character", "\xf0\x9f\x98\xe2\x80\x93", "\xf0\x9f\x98&#8211;"},
    {"lone continuation bytes", "\x80 a\xbf", "\x80 a\xbf"},
    {"continuation after a character", "\xc3\xbc\xbc", "&#252;\xbc"},
    {"F5", "\xf5\x80\x80\x80", "\xf5\x80\x80\x80"},
    {"F7", "\xf7\xbf\xbf\xbf", "\xf7\xbf\xbf\xbf"},
    {"F8, five bytes", "\xf8\x88\x80\x80\x80", "\xf8\x88\x80\x80\x80"},
    {"FE and FF", "\xfe\xff", "\xfe\xff"},
    {"Windows-1252 text", "K\xfcnste \x96 caf\xe9", "K\xfcnste \x96 caf\xe9"},
};
// A failed sequence moves the function on by one byte, not by the length its lead announced. In E6
// 97 C3 BC, the first two bytes are copied singly and C3 BC still becomes the reference for 252.
INSTANTIATE_TEST_SUITE_P(NotWellFormed, Utf8ToCharacterReferences,
                         ::testing::ValuesIn(kNotWellFormed), caseName);

}  // namespace
