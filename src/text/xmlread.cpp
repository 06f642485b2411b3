/*
 * Turns a stream of XML bytes into start, end and text events, which the caller pulls one at a
 * time. After startXml, each nextXml call moves on to the next event, and all looks at the input
 * go through `have`, which asks `more` for bytes on demand. The `open` stack of qualified names
 * matches end tags to start tags, while `rooted` and `closing` carry what one call must tell a
 * later one. Later events overwrite `name`, `attributes` and `text`, so a caller uses or copies
 * them before it calls again.
 */
#include "text/xmlread.h"

#include <cstring>

// How much text already passed is kept before it is let go.
static const std::size_t kKept = std::size_t(1) << 16;

// True when the byte `ahead` bytes past the reader's is there, once the
// document has been read that far.
static bool have(XmlReader& reader, std::size_t ahead) {
    // One piece may be too short for the look ahead, so `more` is called until the byte is there
    // or nothing is left. Once it has returned false it is not called again.
    while (reader.at + ahead >= reader.bytes.size() && !reader.ended) {
        // Passed bytes go only when they are at least 64 KiB and half the buffer, which keeps the
        // cost of moving the rest in proportion to what was read: with 70000 of 100000 passed,
        // 30000 move down. No other position in `bytes` may be kept across a call of `have`, since
        // this shifts them.
        if (reader.at >= kKept && reader.at >= reader.bytes.size() / 2) {
            reader.bytes.erase(0, reader.at);
            reader.at = 0;
        }
        reader.ended = !reader.more(reader.bytes);
    }
    return reader.at + ahead < reader.bytes.size();
}

// The byte `ahead` past the reader's, which `have` found there.
static char peek(const XmlReader& reader, std::size_t ahead) {
    return reader.bytes[reader.at + ahead];
}

// True when the document continues with `word`.
static bool startsWith(XmlReader& reader, const char* word) {
    // The reader does not move, so several prefixes can be tried at the same place. The first byte
    // that differs ends the comparison, and no input beyond it is asked for.
    for (std::size_t i = 0; word[i] != '\0'; ++i) {
        if (!have(reader, i) || peek(reader, i) != word[i]) {
            return false;
        }
    }
    return true;
}

// Fails the document with `reason`.
static XmlEvent fail(XmlReader& reader, const std::string& reason) {
    reader.reason = reason;
    return XmlEvent::failed;
}

// Moves past everything up to and with `end`; false when it never comes.
static bool passTo(XmlReader& reader, const char* end) {
    const std::size_t size = std::strlen(end);
    for (std::size_t passed = 0;; ++passed) {
        if (startsWith(reader, end)) {
            reader.at += size;
            return true;
        }
        // The limit on `passed` bounds comments and processing instructions too: past kXmlLongest
        // bytes they fail just as unclosed ones do.
        if (!have(reader, 0) || passed > kXmlLongest) {
            return false;
        }
        ++reader.at;
    }
}

// True for the bytes XML parts names by; a name's other bytes are letters,
// digits and `-._:`, and every byte of a character beyond ASCII.
static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
static bool isNameByte(char c) {
    // The cast matters where char is signed: there the bytes of a UTF-8 sequence are negative and
    // would fail the comparison with 0x80.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// Reads a name at the reader into `name`; false when there is none.
static bool readName(XmlReader& reader, std::string& name) {
    name.clear();
    // Stops at 1025 bytes, one more than is allowed, so that the check below can tell a name that
    // is too long from one that just fits. The bytes stay passed even when the name is refused.
    while (have(reader, 0) && isNameByte(peek(reader, 0)) && name.size() <= 1024) {
        name += peek(reader, 0);
        ++reader.at;
    }
    const char first = name.empty() ? '-' : name[0];
    return !name.empty() && name.size() <= 1024 && !(first >= '0' && first <= '9') &&
           first != '-' && first != '.';
}

// `name` without its namespace prefix.
static std::string localName(const std::string& name) {
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Appends the code point `code` to `text` as UTF-8; false when XML allows no such character.
static bool appendCode(std::string& text, unsigned long code) {
    // Leaves out zero and most other control characters, the surrogates 0xD800 to 0xDFFF, and
    // 0xFFFE and 0xFFFF.
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                         (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
                         (code >= 0x10000 && code <= 0x10FFFF);
    if (!allowed) {
        return false;
    }
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // For 0x20AC the three bytes are 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82
        // AC.
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
}

// Reads the reference that starts at the reader's '&' into `text`; false
// when it is none of the five named entities or a character reference.
static bool readReference(XmlReader& reader, std::string& text) {
    std::string name;
    ++reader.at;
    // Twelve bytes are enough for the longest reference accepted, `#x` with eight digits, so a
    // stray '&' does not swallow the text after it.
    while (have(reader, 0) && peek(reader, 0) != ';' && name.size() < 12) {
        name += peek(reader, 0);
        ++reader.at;
    }
    if (!have(reader, 0) || peek(reader, 0) != ';') {
        return false;
    }
    ++reader.at;
    static const char* const kNamed[][2] = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"apos", "'"}, {"quot", "\""}};
    for (const auto& named : kNamed) {
        if (name == named[0]) {
            text += named[1];
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#') {
        return false;
    }
    const bool hex = name[1] == 'x';
    const std::string digits = name.substr(hex ? 2 : 1);
    // Eight digits give at most 0xFFFFFFFF, which fits an unsigned long of 32 bits, so the sum
    // below cannot overflow. Leading zeros count as digits.
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    unsigned long code = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9'          ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
        if (digit < 0) {
            return false;
        }
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
    }
    return appendCode(text, code);
}

// Reads the attributes and the end of a start tag, whose name is read.
static XmlEvent readStartTag(XmlReader& reader, const std::string& qualified) {
    reader.attributes.clear();
    for (;;) {
        bool spaced = false;
        while (have(reader, 0) && isSpace(peek(reader, 0))) {
            ++reader.at;
            spaced = true;
        }
        if (!have(reader, 0)) {
            return fail(reader, "a tag is never closed");
        }
        const char c = peek(reader, 0);
        if (c == '>' || (c == '/' && have(reader, 1) && peek(reader, 1) == '>')) {
            // An empty element such as `<b/>` is pushed on `open` like any other; `closing` makes
            // the next nextXml call pop it and give its end.
            reader.at += c == '>' ? 1 : 2;
            reader.closing = c == '/';
            break;
        }
        std::string name;
        // White space is required before each attribute, so `x="1"y="2"` fails at the y. A '/'
        // without '>' after it also ends here, as no name starts with it.
        if (!spaced || !readName(reader, name)) {
            return fail(reader, "a tag holds something that is no attribute");
        }
        while (have(reader, 0) && isSpace(peek(reader, 0))) {
            ++reader.at;
        }
        if (!have(reader, 0) || peek(reader, 0) != '=') {
            return fail(reader, "an attribute has no value");
        }
        ++reader.at;
        while (have(reader, 0) && isSpace(peek(reader, 0))) {
            ++reader.at;
        }
        // At the end of the document the blank stands in for a quote, and the check below fails
        // it.
        const char quote = have(reader, 0) ? peek(reader, 0) : ' ';
        if (quote != '"' && quote != '\'') {
            return fail(reader, "an attribute's value is not quoted");
        }
        ++reader.at;
        std::string value;
        while (have(reader, 0) && peek(reader, 0) != quote) {
            const char v = peek(reader, 0);
            if (v == '<') {
                return fail(reader, "an attribute's value holds '<'");
            }
            if (v == '&') {
                if (!readReference(reader, value)) {
                    return fail(reader, "an attribute's value holds an unknown reference");
                }
            } else {
                // A tab or line break typed in a value becomes a blank, as XML prescribes, but one
                // written as a reference such as `&#10;` goes through readReference and is kept.
                value += isSpace(v) ? ' ' : v;
                ++reader.at;
            }
            if (value.size() > kXmlLongest) {
                return fail(reader, "an attribute's value is too long");
            }
        }
        if (!have(reader, 0)) {
            return fail(reader, "an attribute's value is never closed");
        }
        ++reader.at;
        const std::string local = localName(name);
        // Compares the names with their prefixes, since `a:x` and `b:x` may stand in one element.
        // That is why the prefixes are cut only after the loop.
        for (const auto& attribute : reader.attributes) {
            if (attribute.first == name) {
                return fail(reader, "an element has an attribute twice");
            }
        }
        if (reader.attributes.size() >= kXmlMostAttributes) {
            return fail(reader, "an element has too many attributes");
        }
        reader.attributes.emplace_back(name, std::move(value));
    }
    // Attributes are looked up by their local names.
    for (auto& attribute : reader.attributes) {
        attribute.first = localName(attribute.first);
    }
    // Checked before the push: an empty stack with `rooted` set means that the first root has
    // already been closed.
    if (reader.open.empty() && reader.rooted) {
        return fail(reader, "a second root element follows the first");
    }
    if (reader.open.size() >= kXmlDeepest) {
        return fail(reader, "its elements nest too deep");
    }
    reader.rooted = true;
    // The qualified name is kept, so that the end tag must repeat the prefix as well: `</y:a>`
    // does not close `<x:a>`.
    reader.open.push_back(qualified);
    reader.name = localName(qualified);
    return XmlEvent::start;
}

XmlReader startXml(XmlBytes more) {
    XmlReader reader;
    reader.more = std::move(more);
    // Passes a UTF-8 byte order mark, which would otherwise count as text outside the root. This
    // look already calls `more` for the first piece.
    if (startsWith(reader, "\xEF\xBB\xBF")) {
        reader.at += 3;
    }
    return reader;
}

XmlEvent nextXml(XmlReader& reader) {
    if (reader.closing) {
        reader.closing = false;
        reader.name = localName(reader.open.back());
        reader.open.pop_back();
        return XmlEvent::end;
    }
    for (;;) {
        if (!have(reader, 0)) {
            // An empty document fails here as well, because no root ever started. After a complete
            // one, further calls give `done` again.
            if (!reader.rooted || !reader.open.empty()) {
                return fail(reader, "it ends before its elements are closed");
            }
            return XmlEvent::done;
        }
        if (peek(reader, 0) != '<') {
            reader.text.clear();
            bool any = false;
            while (have(reader, 0) && peek(reader, 0) != '<') {
                const char c = peek(reader, 0);
                if (c == '&') {
                    if (!readReference(reader, reader.text)) {
                        return fail(reader, "its text holds an unknown reference");
                    }
                } else {
                    reader.text += c;
                    ++reader.at;
                }
                // `c` is the '&' when a reference was read, so even a reference to a blank counts
                // as text and is refused outside the root.
                any = any || !isSpace(c);
                if (reader.text.size() > kXmlLongest) {
                    return fail(reader, "a text in it is too long");
                }
            }
            if (reader.open.empty()) {
                if (any) {
                    return fail(reader, "text stands outside its root element");
                }
                continue;
            }
            // One run of text can come as several events, because a comment, a processing
            // instruction or a CDATA section splits it; a caller that wants all of it joins them.
            return XmlEvent::text;
        }
        if (startsWith(reader, "<?")) {
            if (!passTo(reader, "?>")) {
                return fail(reader, "a processing instruction is never closed");
            }
            continue;
        }
        if (startsWith(reader, "<!--")) {
            if (!passTo(reader, "-->")) {
                return fail(reader, "a comment is never closed");
            }
            continue;
        }
        // Has to be tried before the plain `<!` below, which refuses whatever begins that way and
        // is neither a comment nor a CDATA section.
        if (startsWith(reader, "<![CDATA[")) {
            if (reader.open.empty()) {
                return fail(reader, "text stands outside its root element");
            }
            reader.at += 9;
            reader.text.clear();
            while (!startsWith(reader, "]]>")) {
                // Bytes are taken one by one and unchanged, so `&amp;` stays as typed, and `x]]]>`
                // gives `x]`. An empty section still gives a text event, with empty text.
                if (!have(reader, 0) || reader.text.size() > kXmlLongest) {
                    return fail(reader, "a CDATA section is never closed");
                }
                reader.text += peek(reader, 0);
                ++reader.at;
            }
            reader.at += 3;
            return XmlEvent::text;
        }
        if (startsWith(reader, "<!")) {
            return fail(reader, "it declares a document type, which no workbook's XML has");
        }
        ++reader.at;
        const bool end = have(reader, 0) && peek(reader, 0) == '/';
        reader.at += end ? 1 : 0;
        std::string qualified;
        if (!readName(reader, qualified)) {
            return fail(reader, "a tag has no name");
        }
        if (!end) {
            return readStartTag(reader, qualified);
        }
        while (have(reader, 0) && isSpace(peek(reader, 0))) {
            ++reader.at;
        }
        if (!have(reader, 0) || peek(reader, 0) != '>') {
            return fail(reader, "an end tag is never closed");
        }
        ++reader.at;
        // The stack is tested for being empty first, since back() on an empty vector is undefined.
        if (reader.open.empty() || reader.open.back() != qualified) {
            return fail(reader, "an end tag closes an element that is not open");
        }
        reader.open.pop_back();
        reader.name = localName(qualified);
        return XmlEvent::end;
    }
}

const std::string* xmlAttribute(const XmlReader& reader, const char* name) {
    // When two prefixed attributes share a local name, the first in the tag is found. The pointer
    // leads into `attributes`, which the next start tag clears.
    for (const auto& attribute : reader.attributes) {
        if (attribute.first == name) {
            return &attribute.second;
        }
    }
    return nullptr;
}
