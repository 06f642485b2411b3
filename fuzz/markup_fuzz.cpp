// A side's markup on arbitrary bytes, as the card page and the pages that
// hold every card take it: the card page changes nothing but a '<' into
// "&lt;", and a second pass changes nothing more; the safe markup holds the
// elements and attributes of its set alone, each element closed in order,
// no comment and no byte that could end the block that holds it, and
// filtering it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sandbox.h"
#include "text/markup.h"

// The elements the safe markup may hold, and which of them are void:
// written out here, apart from the filter's own tables.
static const char* const kAllowed[] = {
    "a",     "abbr", "b",     "bdi",   "big",   "br",     "cite",   "code", "del",  "dfn",
    "em",    "font", "hr",    "i",     "img",   "ins",    "kbd",    "li",   "mark", "ol",
    "q",     "s",    "samp",  "small", "span",  "strike", "strong", "sub",  "sup",  "table",
    "tbody", "td",   "tfoot", "th",    "thead", "tr",     "tt",     "u",    "ul",   "var",
};
static const char* const kVoid[] = {"br", "hr", "img"};
static const char* const kAttributes[] = {
    "title", "lang", "dir",   "href", "src",   "alt",   "width",  "height",  "color",
    "size",  "face", "style", "type", "start", "value", "border", "colspan", "rowspan"};

static bool listed(const std::string& name, const char* const* first, const char* const* last) {
    for (; first != last; ++first) {
        if (name == *first) {
            return true;
        }
    }
    return false;
}

// True when `value` of `attribute`, a link or a picture, starts with a
// scheme that is not allowed.
static bool badScheme(const std::string& attribute, const std::string& value) {
    if (attribute != "href" && attribute != "src") {
        return false;
    }
    // As a URL parser reads it: leading spaces and control characters
    // dropped, tabs and line breaks left out.
    std::string url;
    for (const char c : value) {
        if ((!url.empty() || static_cast<unsigned char>(c) > ' ') && c != '\t' && c != '\n' &&
            c != '\r') {
            url += c;
        }
    }
    std::string head;
    for (const char c : url) {
        if (c == ':' || c == '/' || c == '?' || c == '#') {
            if (c != ':') {
                return false;
            }
            break;
        }
        head += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (head.size() == url.size()) {
        return false;
    }
    if (attribute == "src") {
        std::string start = url.substr(0, 11);
        for (char& c : start) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return start != "data:image/";
    }
    return head != "http" && head != "https" && head != "mailto";
}

// Checks that `html` is well-formed safe markup, as promised.
static void checkSafe(const std::string& html) {
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        const std::size_t end = html.find('>', at);
        requirePromise(end != std::string::npos, "every tag is closed by '>'", html);
        const std::string tag = html.substr(at + 1, end - at - 1);
        at = end + 1;
        if (!tag.empty() && tag[0] == '/') {
            requirePromise(!open.empty() && open.back() == tag.substr(1),
                           "every end tag closes the innermost open element", html);
            open.pop_back();
            continue;
        }
        const std::size_t space = tag.find(' ');
        const std::string name = tag.substr(0, space);
        requirePromise(listed(name, std::begin(kAllowed), std::end(kAllowed)),
                       "only elements of the safe set", name);
        // The attributes: ` name="value"` each, the value free of '"', '<', '>'.
        std::size_t i = space;
        while (i != std::string::npos && i < tag.size()) {
            const std::size_t equals = tag.find("=\"", i);
            requirePromise(equals != std::string::npos && tag[i] == ' ',
                           "attributes written name=\"value\"", tag);
            const std::string attribute = tag.substr(i + 1, equals - i - 1);
            const std::size_t close = tag.find('"', equals + 2);
            requirePromise(close != std::string::npos, "attribute values quoted", tag);
            const std::string value = tag.substr(equals + 2, close - equals - 2);
            requirePromise(listed(attribute, std::begin(kAttributes), std::end(kAttributes)),
                           "only attributes of the safe set", attribute);
            requirePromise(!badScheme(attribute, value), "no link or picture of another scheme",
                           value);
            i = close + 1;
        }
        if (!listed(name, std::begin(kVoid), std::end(kVoid))) {
            open.push_back(name);
        }
    }
    requirePromise(open.empty(), "every element closed within the side", html);
    requirePromise(html.find('\0') == std::string::npos, "no NUL", html);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string typed(reinterpret_cast<const char*>(data), size);
    std::string converted;
    const std::string card = cardMarkup(typed, converted);
    // Only a '<' may become "&lt;"; everything else stays.
    std::size_t t = 0;
    std::size_t c = 0;
    while (t < typed.size() && c < card.size()) {
        if (typed[t] == card[c]) {
            ++t;
            ++c;
        } else {
            requirePromise(typed[t] == '<' && card.compare(c, 4, "&lt;") == 0,
                           "the card page changes only a '<' into \"&lt;\"", card);
            ++t;
            c += 4;
        }
    }
    requirePromise(t == typed.size() && c == card.size(), "the card page keeps every byte", card);
    std::string again;
    requirePromise(cardMarkup(card, again) == card, "a second pass changes nothing", card);

    MarkupFacts facts;
    const std::string safe = safeMarkup(card, converted, facts);
    checkSafe(safe);
    std::string refiltered;
    MarkupFacts refacts;
    requirePromise(safeMarkup(safe, refiltered, refacts) == safe,
                   "filtering the safe markup again changes nothing", safe);
    requirePromise(refacts.showsnothing == facts.showsnothing && refacts.haslink == facts.haslink,
                   "the safe markup shows what the side shows", safe);
    return 0;
}
