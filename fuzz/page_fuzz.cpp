// The card page, its links and its text on arbitrary bytes, as the card loop
// puts them together: every link decodes back to its file name and holds
// nothing a browser would read in a special way; the text matches a second,
// independent reading of UTF-8; and the page is the fixed text with the four
// values inserted at their places, 3469 characters plus their lengths.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "makeset/page.h"
#include "sandbox.h"
#include "text/link.h"
#include "text/text.h"

// The length of a page whose four values are empty.
static const std::size_t kFixedLength = 3469;

// The value of one hexadecimal digit in upper case, or -1.
static int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// `link` with each %XX turned back into its byte; `wellformed` is false when a
// percent sign is not followed by two upper-case hexadecimal digits.
static std::string decodeLink(const std::string& link, bool& wellformed) {
    std::string name;
    wellformed = true;
    for (std::size_t i = 0; i < link.size(); ++i) {
        if (link[i] != '%') {
            name += link[i];
            continue;
        }
        const int high = i + 2 < link.size() ? hexValue(link[i + 1]) : -1;
        const int low = i + 2 < link.size() ? hexValue(link[i + 2]) : -1;
        if (high < 0 || low < 0) {
            wellformed = false;
            return name;
        }
        name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return name;
}

// Checks the link of one file name.
static void checkLink(const std::string& filename, const std::string& link) {
    bool wellformed = false;
    requirePromise(decodeLink(link, wellformed) == filename && wellformed,
                   "a link decodes back to exactly its file name", link);
    for (const char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        requirePromise(byte < 0x80 && (byte == 0 || std::strchr(" \"#&'<>?", byte) == nullptr),
                       "a link holds no byte a browser reads in a special way", link);
    }
}

// The length of the well-formed UTF-8 sequence at `at` and its code point,
// read from the bit patterns; 0 when the bytes there are none.
static std::size_t utf8SequenceAt(const std::string& text, std::size_t at, std::uint32_t& code) {
    static const std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    while (length < 5 && (lead & (0x80u >> length)) != 0) {
        ++length;
    }
    if (length < 2 || length > 4 || at + length > text.size()) {
        return 0;
    }
    code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < kSmallest[length] || code > 0x10FFFF || surrogate ? 0 : length;
}

// The text as a page must hold it, worked out independently of the program.
static std::string expectedText(const std::string& typed) {
    std::string text;
    for (std::size_t at = 0; at < typed.size();) {
        std::uint32_t code = 0;
        const std::size_t length = utf8SequenceAt(typed, at, code);
        if (length == 0) {
            text += typed[at++];
        } else {
            text += "&#" + std::to_string(code) + ";";
            at += length;
        }
    }
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string empty = renderCardPage("", "", "", "");
    requirePromise(empty.size() == kFixedLength, "the fixed text is 3469 characters",
                   std::to_string(empty.size()));
    // Where the four values go: the flip link, the text right after its
    // link's closing quote, then the previous and the next button's links.
    static const std::size_t flipat = empty.find("<p><a href=\"") + 12;
    static const std::size_t textat = flipat + 2;
    static const std::size_t previousat = empty.find("<a href=\"", textat) + 9;
    static const std::size_t nextat = empty.find("<a href=\"", previousat) + 9;

    FuzzedDataProvider provider(data, size);
    const std::string flipname = provider.ConsumeRandomLengthString();
    const std::string previousname = provider.ConsumeRandomLengthString();
    const std::string nextname = provider.ConsumeRandomLengthString();
    const std::string typed = provider.ConsumeRemainingBytesAsString();

    const std::string flip = encodeLink(flipname);
    const std::string previous = encodeLink(previousname);
    const std::string next = encodeLink(nextname);
    checkLink(flipname, flip);
    checkLink(previousname, previous);
    checkLink(nextname, next);
    const std::string text = utf8ToCharacterReferences(typed);
    requirePromise(text == expectedText(typed),
                   "well-formed UTF-8 becomes character references, every other byte stays", text);

    const std::string page = renderCardPage(flip, text, previous, next);
    requirePromise(
        page.size() == kFixedLength + flip.size() + text.size() + previous.size() + next.size(),
        "a page is 3469 characters plus the lengths of its four values",
        std::to_string(page.size()));
    const std::string expected =
        empty.substr(0, flipat) + flip + empty.substr(flipat, textat - flipat) + text +
        empty.substr(textat, previousat - textat) + previous +
        empty.substr(previousat, nextat - previousat) + next + empty.substr(nextat);
    requirePromise(page == expected, "each value stands at its place, byte for byte", page);
    return 0;
}
