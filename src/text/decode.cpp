#include "text/decode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>

#include "platform/platform.h"

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes
// there are not one: overlong forms, surrogates, code points past U+10FFFF
// and sequences cut short are not well formed.
static std::size_t utf8SequenceLength(const std::string& bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The second byte's range is what shuts out overlong forms, surrogates
    // and values past U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (byte(i) < low || byte(i) > high) {
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

// Where the first byte of `bytes` from `from` on lies that is not part of
// well-formed UTF-8; the size of `bytes` when there is none.
static std::size_t firstNonUtf8(const std::string& bytes, std::size_t from) {
    std::size_t at = from;
    while (at < bytes.size()) {
        // Speed: most answers are ASCII, passed over eight bytes at a time.
        for (std::uint64_t word; at + sizeof word <= bytes.size(); at += sizeof word) {
            std::memcpy(&word, bytes.data() + at, sizeof word);
            if ((word & 0x8080808080808080u) != 0) {
                break;
            }
        }
        if (at == bytes.size()) {
            break;
        }
        const std::size_t length = utf8SequenceLength(bytes, at);
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return at;
}

// The number of the line that the position `at` of `text` lies on, counting
// from `from`.
static std::size_t lineAt(const std::string& text, std::size_t from, std::size_t at) {
    return 1 + static_cast<std::size_t>(std::count(text.begin() + static_cast<long>(from),
                                                   text.begin() + static_cast<long>(at), '\n'));
}

const char kOfTheAnswers[] = " of the answers";

// What is said of input that its UTF-8 mark does not fit, at line `line` of `whose`.
static std::string notMarkedUtf8(std::size_t line, const std::string& whose) {
    return "Line " + std::to_string(line) + whose + " is not UTF-8 as their byte-order mark says.";
}

// What is said of input that holds a NUL at line `line` of `whose`.
static std::string holdsNul(std::size_t line, const std::string& whose) {
    return "Line " + std::to_string(line) + whose + " holds a NUL character.";
}

void appendUtf8(char32_t codepoint, std::string& text) {
    if (codepoint < 0x80) {
        text += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        text += static_cast<char>(0xC0 | (codepoint >> 6));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codepoint >> 12));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codepoint >> 18));
        text += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

// Decodes the UTF-16 code units of `bytes` from `at` on (little-endian when
// `little`) into `text`, counting the line feeds in `line`, and leaves `at`
// where it stopped: at the end or, unless `last` (nothing follows `bytes`),
// before a character that the end may have cut in two. False, with the
// reason, at a lone surrogate or, when `last`, an odd byte at the end.
static bool decodeUtf16(const std::string& bytes, std::size_t& at, bool little, bool last,
                        std::string& text, std::size_t& line, const std::string& whose,
                        std::string& reason) {
    const char* const name = little ? "UTF-16 LE" : "UTF-16 BE";
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(little ? first | second << 8 : first << 8 | second);
    };
    for (; at + 1 < bytes.size(); at += 2) {
        char32_t unit = unitAt(at);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            if (!last && unit <= 0xDBFF && at + 3 >= bytes.size()) {
                return true;
            }
            const bool paired = unit <= 0xDBFF && at + 3 < bytes.size() &&
                                unitAt(at + 2) >= 0xDC00 && unitAt(at + 2) <= 0xDFFF;
            if (!paired) {
                reason = "Line " + std::to_string(line) + whose + " is not " + name +
                         " as their byte-order mark says: it holds half of a character pair.";
                return false;
            }
            unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(at + 2) - 0xDC00);
            at += 2;
        }
        line += unit == '\n' ? 1 : 0;
        appendUtf8(unit, text);
    }
    if (last && at < bytes.size()) {
        reason = "Line " + std::to_string(line) + whose + " is not " + name +
                 " as their byte-order mark says: it ends in half a character.";
        return false;
    }
    return true;
}

bool decodeWholeInput(const std::string& bytes, std::string& text, std::string& reason) {
    const auto startsWith = [&](const char* mark, std::size_t size) {
        return bytes.compare(0, size, mark, size) == 0;
    };
    if (startsWith("\xEF\xBB\xBF", 3)) {
        const std::size_t bad = firstNonUtf8(bytes, 3);
        if (bad < bytes.size()) {
            reason = notMarkedUtf8(lineAt(bytes, 3, bad), kOfTheAnswers);
            return false;
        }
        text.assign(bytes, 3, std::string::npos);
    } else if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) {
        text.clear();
        text.reserve(bytes.size());
        std::size_t at = 2;
        std::size_t line = 1;
        if (!decodeUtf16(bytes, at, bytes[0] == '\xFF', true, text, line, kOfTheAnswers, reason)) {
            return false;
        }
    } else if (firstNonUtf8(bytes, 0) == bytes.size()) {
        text = bytes;
    } else {
        text = ansiTextAsUtf8(bytes);
    }
    // A NUL would end a path or a page's text where the system reads it.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        reason = holdsNul(lineAt(text, 0, nul), kOfTheAnswers);
        return false;
    }
    return true;
}

// Scans the lines of `in` as scanInputLines does; when `fallback` is given
// (a sheet), lines that are not UTF-8 in a file whose other lines are (by
// its mark, or by some being UTF-8 beyond ASCII) make a mixed encoding, and
// `fallback` names them.
static bool scanLines(std::istream& in, LineEncoding& encoding, FallbackLines* fallback,
                      const std::string& whose, std::string& reason) {
    encoding = kLinesUtf8;
    // A NUL is told only once no line is found that the mark does not fit,
    // as decodeWholeInput tells it.
    std::size_t nulline = 0;
    bool utf8beyondascii = false;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        std::size_t from = 0;
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            encoding = kLinesUtf8Marked;
            from = 3;
        }
        const bool utf8 = firstNonUtf8(line, from) == line.size();
        if (!utf8 && encoding == kLinesUtf8Marked && fallback == nullptr) {
            reason = notMarkedUtf8(number, whose);
            return false;
        }
        if (nulline == 0 && line.find('\0', from) != std::string::npos) {
            nulline = number;
        }
        utf8beyondascii = utf8beyondascii ||
                          (utf8 && std::any_of(line.begin() + static_cast<long>(from), line.end(),
                                               [](char c) { return (c & 0x80) != 0; }));
        if (!utf8 && fallback != nullptr) {
            if (fallback->count < sizeof fallback->first / sizeof fallback->first[0]) {
                fallback->first[fallback->count] = number;
            }
            ++fallback->count;
        } else if (!utf8) {
            encoding = kLinesFallback;
        }
    }
    if (nulline != 0) {
        reason = holdsNul(nulline, whose);
        return false;
    }
    if (fallback != nullptr && fallback->count > 0) {
        encoding = encoding == kLinesUtf8Marked ? kLinesMixedMarked
                   : utf8beyondascii            ? kLinesMixed
                                                : kLinesFallback;
    }
    return true;
}

// True when `in` starts with a mark of UTF-16, which it is then past; it is
// left where it was otherwise.
static bool passUtf16Mark(std::istream& in) {
    const int first = in.rdbuf()->sgetc();
    if (first != 0xFF && first != 0xFE) {
        return false;
    }
    // Only a mark of UTF-16 begins with one of these bytes; any other
    // input with it is not UTF-8, which the lines find.
    std::string start(2, '\0');
    const std::streamsize got = in.rdbuf()->sgetn(start.data(), 2);
    if (got == 2 && (start == "\xFF\xFE" || start == "\xFE\xFF")) {
        return true;
    }
    in.rdbuf()->pubseekoff(-got, std::ios_base::cur, std::ios_base::in);
    return false;
}

bool scanInputLines(std::istream& in, LineEncoding& encoding, const std::string& whose,
                    std::string& reason) {
    if (passUtf16Mark(in)) {
        encoding = kLinesUtf16;
        return true;
    }
    return scanLines(in, encoding, nullptr, whose, reason);
}

// How much of a sheet's start is looked at for the zero bytes of UTF-16
// without a mark.
static const std::streamsize kUtf16Sample = 512;

// The UTF-16 that the start of `in` is in without a mark, told by where its
// zero bytes stand (ASCII's high bytes, a line end's, a separator's); kLinesUtf8
// when it is none. `in` is left where it was.
static LineEncoding unmarkedUtf16(std::istream& in) {
    std::string start(static_cast<std::size_t>(kUtf16Sample), '\0');
    const std::streamsize got = in.rdbuf()->sgetn(&start[0], kUtf16Sample);
    in.rdbuf()->pubseekoff(-got, std::ios_base::cur, std::ios_base::in);
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(got); ++i) {
        zeros[i % 2] += start[i] == '\0' ? 1 : 0;
    }
    // Many: a line end and a separator at least in every eight characters;
    // a character whose low byte is zero (U+4E00, say) puts a few in the
    // other place. A NUL or two in a text are not UTF-16.
    const std::size_t characters = static_cast<std::size_t>(got) / 2;
    for (int high = 0; high < 2; ++high) {
        const std::size_t here = zeros[high], there = zeros[1 - high];
        if (here >= 2 && here * 8 >= characters && here >= 4 * there) {
            return high == 1 ? kLinesUtf16LeUnmarked : kLinesUtf16BeUnmarked;
        }
    }
    return kLinesUtf8;
}

bool scanSheetLines(std::istream& in, LineEncoding& encoding, FallbackLines& fallback,
                    std::string& reason) {
    fallback = FallbackLines();
    if (passUtf16Mark(in)) {
        encoding = kLinesUtf16;
        return true;
    }
    encoding = unmarkedUtf16(in);
    if (encoding != kLinesUtf8) {
        return true;
    }
    return scanLines(in, encoding, &fallback, "", reason);
}

// `lines` (whole lines, each ending in a line feed but perhaps the last) in
// UTF-8: each line that is UTF-8 as it is, any other read in the fallback
// code page.
static std::string mixedLinesAsUtf8(const std::string& lines) {
    std::string text;
    text.reserve(lines.size());
    for (std::size_t from = 0; from < lines.size();) {
        const std::size_t feed = lines.find('\n', from);
        const std::size_t end = feed == std::string::npos ? lines.size() : feed + 1;
        const std::string line = lines.substr(from, end - from);
        text += firstNonUtf8(line, 0) == line.size() ? line : ansiTextAsUtf8(line);
        from = end;
    }
    return text;
}

// How many bytes of an input are read at a time when it is read piece by
// piece: few enough that what is held stays small, a sheet of a thousand
// rows being already many pieces, and enough that the reads cost little.
static const std::size_t kPieceSize = 1 << 14;

bool readInputPiece(std::istream& in, InputPieces& pieces, std::string& text, std::string& reason) {
    std::streambuf* const buffer = in.rdbuf();
    if (!pieces.started) {
        pieces.started = true;
        char mark[3];
        const LineEncoding encoding = pieces.encoding;
        const std::streamsize marksize =
            encoding == kLinesUtf8Marked || encoding == kLinesMixedMarked ? 3
            : encoding == kLinesUtf16                                     ? 2
                                                                          : 0;
        if (buffer->sgetn(mark, marksize) != marksize) {
            return false;
        }
        pieces.little = (marksize == 2 && mark[0] == '\xFF') || encoding == kLinesUtf16LeUnmarked;
    }
    std::string& pending = pieces.pending;
    bool last = false;
    for (;;) {
        const std::size_t had = pending.size();
        pending.resize(had + kPieceSize);
        const std::streamsize got = buffer->sgetn(&pending[had], kPieceSize);
        pending.resize(had + static_cast<std::size_t>(got));
        last = got == 0;
        // Text in the code page is decoded whole lines at a time: no byte of
        // a line end is part of a character in one, as in UTF-8.
        const bool bylines = pieces.encoding == kLinesFallback || pieces.encoding == kLinesMixed ||
                             pieces.encoding == kLinesMixedMarked;
        if (!bylines || last || pending.find_first_of("\r\n", had) != std::string::npos) {
            break;
        }
    }
    if (last && pending.empty()) {
        if (pieces.nulline != 0) {
            reason = holdsNul(pieces.nulline, pieces.whose);
        }
        return false;
    }
    const std::size_t from = text.size();
    switch (pieces.encoding) {
        case kLinesUtf16:
        case kLinesUtf16LeUnmarked:
        case kLinesUtf16BeUnmarked: {
            std::size_t at = 0;
            const std::size_t line = pieces.line;
            if (!decodeUtf16(pending, at, pieces.little, last, text, pieces.line, pieces.whose,
                             reason)) {
                return false;
            }
            pending.erase(0, at);
            // A NUL is told once all of the input is found to be UTF-16, as
            // decodeWholeInput tells it.
            const std::size_t nul = text.find('\0', from);
            if (nul != std::string::npos && pieces.nulline == 0) {
                pieces.nulline = line - 1 + lineAt(text, from, nul);
            }
            break;
        }
        case kLinesFallback:
        case kLinesMixed:
        case kLinesMixedMarked: {
            const std::size_t end = last ? pending.size() : pending.find_last_of("\r\n") + 1;
            text += pieces.encoding == kLinesFallback ? ansiTextAsUtf8(pending.substr(0, end))
                                                      : mixedLinesAsUtf8(pending.substr(0, end));
            pending.erase(0, end);
            break;
        }
        case kLinesUtf8:
        case kLinesUtf8Marked:
            text += pending;
            pending.clear();
            break;
    }
    return true;
}

// The scripts a word's letters are told apart by.
enum class Script { none, ascii, latin, greek, cyrillic, hebrew, arabic, other };

// The script of the letter `c`; none when `c` is no letter.
static Script scriptOf(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return Script::ascii;
    }
    if (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) {
        return Script::latin;
    }
    if (c >= 0x370 && c <= 0x3FF && c != 0x37E && c != 0x387) {
        return Script::greek;
    }
    if (c >= 0x400 && c <= 0x4FF) {
        return Script::cyrillic;
    }
    if (c >= 0x5D0 && c <= 0x5EA) {
        return Script::hebrew;
    }
    if ((c >= 0x620 && c <= 0x64A) || (c >= 0x671 && c <= 0x6D3)) {
        return Script::arabic;
    }
    return c >= 0x250 && c < 0x2000 ? Script::other : Script::none;
}

// True when `c` is a sign that a code page's upper half holds and that no
// word holds between two letters: ¡ to ¿ (but the middle dot), and the
// quotes, daggers, bullets and marks of 0x80 to 0x9F (but the apostrophe).
static bool isCodePageSign(char32_t c) {
    return (c >= 0xA1 && c <= 0xBF && c != 0xB7) || c == 0x2C6 || c == 0x2C7 || c == 0x2D8 ||
           c == 0x2DB || c == 0x2DC || c == 0x2DD || c == 0x201A || c == 0x201E ||
           (c >= 0x2020 && c <= 0x2022) || c == 0x2026 || c == 0x2030 || c == 0x2039 ||
           c == 0x203A || c == 0x2122 || c == 0x201C || c == 0x201D || c == 0x2018;
}

// True when the word `word` (its characters) is written as no language
// writes it: letters of two scripts, a code page's sign between two letters,
// four letters or more all Latin past ASCII, or an Icelandic letter (þ, ð)
// outside Icelandic and Faroese (`icelandic`).
static bool implausible(const std::u32string& word, bool icelandic) {
    Script seen = Script::none;
    std::size_t latin = 0;
    std::size_t letters = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        Script script = scriptOf(word[i]);
        if (isCodePageSign(word[i])) {
            if (i > 0 && i + 1 < word.size() && scriptOf(word[i - 1]) != Script::none &&
                scriptOf(word[i + 1]) != Script::none) {
                return true;
            }
            continue;
        }
        if (!icelandic &&
            (word[i] == 0xDE || word[i] == 0xFE || word[i] == 0xD0 || word[i] == 0xF0)) {
            return true;
        }
        ++letters;
        latin += script == Script::latin ? 1 : 0;
        // ASCII letters stand with the Latin ones.
        script = script == Script::ascii ? Script::latin : script;
        if (seen != Script::none && script != seen && script != Script::other) {
            return true;
        }
        seen = script == Script::other ? seen : script;
    }
    return letters >= 4 && latin == letters;
}

std::string implausibleWord(const std::string& text, const std::string& language) {
    const bool icelandic = language == "is" || language == "fo";
    std::u32string word;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        char32_t c = 0;
        std::size_t length = at < text.size() ? utf8SequenceLength(text, at) : 1;
        if (at < text.size() && length > 0) {
            const auto lead = static_cast<unsigned char>(text[at]);
            c = length == 1 ? lead : lead & (0x7F >> length);
            for (std::size_t i = 1; i < length; ++i) {
                c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
            }
        }
        length = length == 0 ? 1 : length;
        if (c != 0 && (scriptOf(c) != Script::none || isCodePageSign(c))) {
            start = word.empty() ? at : start;
            word += c;
        } else if (!word.empty()) {
            if (implausible(word, icelandic)) {
                return text.substr(start, at - start);
            }
            word.clear();
        }
        at += length;
    }
    return "";
}
