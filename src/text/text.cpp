#include "text/text.h"

// The length of the well-formed UTF-8 sequence for one non-ASCII character
// at `at`, storing its code point in `codepoint`; 0 when the bytes there are
// not one. Overlong forms, surrogates, code points past U+10FFFF and
// sequences cut short are not well formed.
static std::size_t sequenceAt(const std::string& text, std::size_t at, char32_t& codepoint) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    // The range the second byte must lie in depends on the lead: it is what
    // shuts out overlong forms, surrogates and values past U+10FFFF.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codepoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codepoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codepoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = byte(i);
        if (next < low || next > high) {
            return 0;
        }
        codepoint = (codepoint << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

std::string utf8ToCharacterReferences(const std::string& utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t codepoint = 0;
        const std::size_t length =
            static_cast<unsigned char>(utf8[at]) < 0x80 ? 0 : sequenceAt(utf8, at, codepoint);
        if (length == 0) {
            text += utf8[at];
            ++at;
            continue;
        }
        text += "&#" + std::to_string(static_cast<unsigned long>(codepoint)) + ";";
        at += length;
    }
    return text;
}

bool isAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string markupEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string pageShownText(const std::string& text) {
    return utf8ToCharacterReferences(markupEscaped(text));
}

void addLine(std::string& lines, const std::string& line) {
    if (line.empty()) {
        return;
    }
    if (!lines.empty()) {
        lines += '\n';
    }
    lines += line;
}
