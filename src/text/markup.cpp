#include "text/markup.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

// Every element an HTML parser knows by name, in lower case and sorted: the
// elements of today's HTML and the obsolete ones that browsers still parse.
static const std::string_view kHtmlElements[] = {
    "a",          "abbr",     "acronym",  "address",    "applet",   "area",      "article",
    "aside",      "audio",    "b",        "base",       "basefont", "bdi",       "bdo",
    "bgsound",    "big",      "blink",    "blockquote", "body",     "br",        "button",
    "canvas",     "caption",  "center",   "cite",       "code",     "col",       "colgroup",
    "data",       "datalist", "dd",       "del",        "details",  "dfn",       "dialog",
    "dir",        "div",      "dl",       "dt",         "em",       "embed",     "fieldset",
    "figcaption", "figure",   "font",     "footer",     "form",     "frame",     "frameset",
    "h1",         "h2",       "h3",       "h4",         "h5",       "h6",        "head",
    "header",     "hgroup",   "hr",       "html",       "i",        "iframe",    "image",
    "img",        "input",    "ins",      "isindex",    "kbd",      "keygen",    "label",
    "legend",     "li",       "link",     "listing",    "main",     "map",       "mark",
    "marquee",    "math",     "menu",     "menuitem",   "meta",     "meter",     "nav",
    "nobr",       "noembed",  "noframes", "noscript",   "object",   "ol",        "optgroup",
    "option",     "output",   "p",        "param",      "picture",  "plaintext", "pre",
    "progress",   "q",        "rb",       "rp",         "rt",       "rtc",       "ruby",
    "s",          "samp",     "script",   "search",     "section",  "select",    "slot",
    "small",      "source",   "spacer",   "span",       "strike",   "strong",    "style",
    "sub",        "summary",  "sup",      "svg",        "table",    "tbody",     "td",
    "template",   "textarea", "tfoot",    "th",         "thead",    "time",      "title",
    "tr",         "track",    "tt",       "u",          "ul",       "var",       "video",
    "wbr",        "xmp",
};

// The attributes every HTML element has, in lower case and sorted; besides
// these, "data-" and "aria-" names and the event handlers.
static const std::string_view kGlobalAttributes[] = {
    "accesskey",    "autocapitalize",
    "autocorrect",  "autofocus",
    "class",        "contenteditable",
    "dir",          "draggable",
    "enterkeyhint", "hidden",
    "id",           "inert",
    "inputmode",    "is",
    "itemid",       "itemprop",
    "itemref",      "itemscope",
    "itemtype",     "lang",
    "nonce",        "popover",
    "role",         "slot",
    "spellcheck",   "style",
    "tabindex",     "title",
    "translate",    "writingsuggestions",
    "xml:lang",     "xml:space",
    "xmlns",
};

// The event handlers, each an attribute of every element, sorted.
static const std::string_view kEventAttributes[] = {
    "onabort",
    "onafterprint",
    "onanimationend",
    "onanimationiteration",
    "onanimationstart",
    "onauxclick",
    "onbeforeinput",
    "onbeforeprint",
    "onbeforetoggle",
    "onbeforeunload",
    "onblur",
    "oncancel",
    "oncanplay",
    "oncanplaythrough",
    "onchange",
    "onclick",
    "onclose",
    "oncontextmenu",
    "oncopy",
    "oncuechange",
    "oncut",
    "ondblclick",
    "ondrag",
    "ondragend",
    "ondragenter",
    "ondragleave",
    "ondragover",
    "ondragstart",
    "ondrop",
    "ondurationchange",
    "onemptied",
    "onended",
    "onerror",
    "onfocus",
    "onfocusin",
    "onfocusout",
    "onformdata",
    "onhashchange",
    "oninput",
    "oninvalid",
    "onkeydown",
    "onkeypress",
    "onkeyup",
    "onload",
    "onloadeddata",
    "onloadedmetadata",
    "onloadstart",
    "onmessage",
    "onmousedown",
    "onmouseenter",
    "onmouseleave",
    "onmousemove",
    "onmouseout",
    "onmouseover",
    "onmouseup",
    "onmousewheel",
    "onoffline",
    "ononline",
    "onpagehide",
    "onpageshow",
    "onpaste",
    "onpause",
    "onplay",
    "onplaying",
    "onpointercancel",
    "onpointerdown",
    "onpointerenter",
    "onpointerleave",
    "onpointermove",
    "onpointerout",
    "onpointerover",
    "onpointerup",
    "onpopstate",
    "onprogress",
    "onratechange",
    "onreset",
    "onresize",
    "onscroll",
    "onscrollend",
    "onsecuritypolicyviolation",
    "onseeked",
    "onseeking",
    "onselect",
    "onselectionchange",
    "onselectstart",
    "onstalled",
    "onstorage",
    "onsubmit",
    "onsuspend",
    "ontimeupdate",
    "ontoggle",
    "ontouchcancel",
    "ontouchend",
    "ontouchmove",
    "ontouchstart",
    "ontransitionend",
    "onunload",
    "onvolumechange",
    "onwaiting",
    "onwheel",
};

// The attributes of one element beyond those of every element, the obsolete
// ones that browsers still take included: each name between spaces.
struct ElementAttributes {
    std::string_view element;
    std::string_view attributes;
};

// Sorted by element; an element not here has only those of every element.
static const ElementAttributes kElementAttributes[] = {
    {"a",
     " charset coords download href hreflang name ping referrerpolicy rel rev shape target "
     "type "},
    {"applet", " align alt archive code codebase height hspace name object vspace width "},
    {"area",
     " alt coords download href hreflang nohref ping referrerpolicy rel shape target "
     "type "},
    {"audio", " autoplay controls crossorigin loop muted preload src "},
    {"base", " href target "},
    {"basefont", " color face size "},
    {"bgsound", " balance loop src volume "},
    {"blockquote", " cite "},
    {"body",
     " alink background bgcolor bottommargin leftmargin link marginheight marginwidth "
     "rightmargin text topmargin vlink "},
    {"br", " clear "},
    {"button",
     " command commandfor disabled form formaction formenctype formmethod "
     "formnovalidate formtarget name popovertarget popovertargetaction type value "},
    {"canvas", " height width "},
    {"caption", " align "},
    {"col", " align char charoff span valign width "},
    {"colgroup", " align char charoff span valign width "},
    {"data", " value "},
    {"del", " cite datetime "},
    {"details", " name open "},
    {"dialog", " open "},
    {"dir", " compact "},
    {"div", " align "},
    {"dl", " compact "},
    {"embed", " align height hspace name src type vspace width "},
    {"fieldset", " disabled form name "},
    {"font", " color face size "},
    {"form",
     " accept accept-charset action autocomplete enctype method name novalidate rel "
     "target "},
    {"frame", " frameborder longdesc marginheight marginwidth name noresize scrolling src "},
    {"frameset", " border cols frameborder framespacing rows "},
    {"h1", " align "},
    {"h2", " align "},
    {"h3", " align "},
    {"h4", " align "},
    {"h5", " align "},
    {"h6", " align "},
    {"head", " profile "},
    {"hr", " align color noshade size width "},
    {"html", " manifest version "},
    {"iframe",
     " align allow allowfullscreen allowtransparency frameborder height hspace loading "
     "longdesc marginheight marginwidth name referrerpolicy sandbox scrolling src "
     "srcdoc vspace width "},
    {"image",
     " align alt border crossorigin decoding fetchpriority height hspace ismap loading "
     "longdesc lowsrc name referrerpolicy sizes src srcset usemap vspace width "},
    {"img",
     " align alt border crossorigin decoding fetchpriority height hspace ismap loading "
     "longdesc lowsrc name referrerpolicy sizes src srcset usemap vspace width "},
    {"input",
     " accept align alt autocomplete checked dirname disabled form formaction "
     "formenctype formmethod formnovalidate formtarget height ismap list max maxlength "
     "min minlength multiple name pattern placeholder popovertarget popovertargetaction "
     "readonly required size src step type usemap value width "},
    {"ins", " cite datetime "},
    {"isindex", " action prompt "},
    {"keygen", " challenge disabled form keytype name "},
    {"label", " for form "},
    {"legend", " align "},
    {"li", " type value "},
    {"link",
     " as blocking charset color crossorigin disabled fetchpriority href hreflang "
     "imagesizes imagesrcset integrity media referrerpolicy rel rev sizes target type "},
    {"map", " name "},
    {"marquee",
     " behavior bgcolor direction height hspace loop scrollamount scrolldelay "
     "truespeed vspace width "},
    {"math", " display "},
    {"menu", " compact "},
    {"meta", " charset content http-equiv media name scheme "},
    {"meter", " high low max min optimum value "},
    {"object",
     " align archive border classid codebase codetype data declare form height hspace "
     "name standby type typemustmatch usemap vspace width "},
    {"ol", " compact reversed start type "},
    {"optgroup", " disabled label "},
    {"option", " disabled label selected value "},
    {"output", " for form name "},
    {"p", " align "},
    {"param", " name type value valuetype "},
    {"pre", " width wrap "},
    {"progress", " max value "},
    {"q", " cite "},
    {"script",
     " async blocking charset crossorigin defer event fetchpriority for integrity "
     "language nomodule referrerpolicy src type "},
    {"select", " autocomplete disabled form multiple name required size "},
    {"slot", " name "},
    {"source", " height media sizes src srcset type width "},
    {"spacer", " align height size type width "},
    {"style", " blocking media type "},
    {"svg", " fill height preserveaspectratio stroke version viewbox width x xmlns:xlink y "},
    {"table", " align bgcolor border cellpadding cellspacing frame height rules summary width "},
    {"tbody", " align bgcolor char charoff valign "},
    {"td",
     " abbr align axis background bgcolor char charoff colspan headers height nowrap "
     "rowspan scope valign width "},
    {"template", " shadowrootclonable shadowrootdelegatesfocus shadowrootmode "},
    {"textarea",
     " autocomplete cols dirname disabled form maxlength minlength name placeholder "
     "readonly required rows wrap "},
    {"tfoot", " align bgcolor char charoff valign "},
    {"th",
     " abbr align axis background bgcolor char charoff colspan headers height nowrap "
     "rowspan scope valign width "},
    {"thead", " align bgcolor char charoff valign "},
    {"time", " datetime "},
    {"tr", " align bgcolor char charoff height valign "},
    {"track", " default kind label src srclang "},
    {"ul", " compact type "},
    {"video",
     " autoplay controls crossorigin height loop muted playsinline poster preload src "
     "width "},
};

// Attributes whose value is a number (a length may go on in '%' or a unit):
// given a value, it begins with a digit, after a sign for some.
static const std::string_view kNumberAttributes[] = {
    "border", "cellpadding", "cellspacing", "colspan",  "height", "hspace", "rowspan",
    "size",   "span",        "start",       "tabindex", "vspace", "width",
};

// What an element of the safe set is to the filter: how it nests and closes.
enum class Kind {
    kVoid,     // no content, no end tag: br, img
    kInline,   // text formatting, spans, links
    kList,     // ul, ol
    kItem,     // li, within a list
    kTable,    // table
    kSection,  // tbody, thead, tfoot, within a table
    kRow,      // tr, within a table or its section
    kCell,     // td, th, within a row
};

struct SafeElement {
    std::string_view name;
    Kind kind;
};

// The elements that the pages holding every card keep, sorted by name.
static const SafeElement kSafeElements[] = {
    {"a", Kind::kInline},      {"abbr", Kind::kInline},   {"b", Kind::kInline},
    {"bdi", Kind::kInline},    {"big", Kind::kInline},    {"br", Kind::kVoid},
    {"cite", Kind::kInline},   {"code", Kind::kInline},   {"del", Kind::kInline},
    {"dfn", Kind::kInline},    {"em", Kind::kInline},     {"font", Kind::kInline},
    {"hr", Kind::kVoid},       {"i", Kind::kInline},      {"img", Kind::kVoid},
    {"ins", Kind::kInline},    {"kbd", Kind::kInline},    {"li", Kind::kItem},
    {"mark", Kind::kInline},   {"ol", Kind::kList},       {"q", Kind::kInline},
    {"s", Kind::kInline},      {"samp", Kind::kInline},   {"small", Kind::kInline},
    {"span", Kind::kInline},   {"strike", Kind::kInline}, {"strong", Kind::kInline},
    {"sub", Kind::kInline},    {"sup", Kind::kInline},    {"table", Kind::kTable},
    {"tbody", Kind::kSection}, {"td", Kind::kCell},       {"tfoot", Kind::kSection},
    {"th", Kind::kCell},       {"thead", Kind::kSection}, {"tr", Kind::kRow},
    {"tt", Kind::kInline},     {"u", Kind::kInline},      {"ul", Kind::kList},
    {"var", Kind::kInline},
};

// Elements that only lay text out: their tags are left out and their text is
// kept. Sorted.
static const std::string_view kLayoutElements[] = {
    "address", "article", "aside", "blockquote", "caption",    "center", "col",    "colgroup",
    "dd",      "div",     "dl",    "dt",         "figcaption", "figure", "footer", "h1",
    "h2",      "h3",      "h4",    "h5",         "h6",         "header", "hgroup", "main",
    "nav",     "p",       "pre",   "section",    "summary",    "wbr",
};

// How deep the kept elements may nest; a deeper tag is left out.
static const std::size_t kMaxDepth = 64;

// How many elements that change the size of text (each a step from the one
// it is in) may nest; a deeper one's tag is left out.
static const std::size_t kMaxSizeSteps = 3;

// One attribute as the tag spells it.
struct Attribute {
    std::string_view name;
    std::string_view value;
};

// A tag as an HTML parser reads it.
struct Tag {
    std::string_view name;  // as spelled
    bool closing = false;   // an end tag
    std::size_t end = 0;    // just past its '>'
    std::vector<Attribute> attributes;
};

static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

static bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

static char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` in lower case (ASCII letters).
static std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

// True when `text` equals `lower` (lower case), ASCII letters of any case.
static bool equalsFolded(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(),
                      [](char a, char b) { return lowerAscii(a) == b; });
}

bool isHtmlElement(std::string_view name) {
    const std::string key = lowered(name);
    return std::binary_search(std::begin(kHtmlElements), std::end(kHtmlElements), key);
}

// The safe element named `name` (lower case), or null.
static const SafeElement* safeElement(std::string_view name) {
    const auto found = std::lower_bound(
        std::begin(kSafeElements), std::end(kSafeElements), name,
        [](const SafeElement& element, std::string_view n) { return element.name < n; });
    return found != std::end(kSafeElements) && found->name == name ? found : nullptr;
}

// The longest name of an HTML element, and of an attribute taken.
static const std::size_t kLongestElement = 10;
static const std::size_t kLongestAttribute = 64;

static bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when `c` may stand in the name of an attribute of HTML.
static bool isAttributeLetter(char c) {
    return isLetter(c) || isDigit(c) || c == '-' || c == '_' || c == ':' || c == '.';
}

// True when `name` (lower case) is an attribute of the element `element`
// (lower case) or of every element.
static bool isAttributeOf(std::string_view element, std::string_view name) {
    if (std::binary_search(std::begin(kGlobalAttributes), std::end(kGlobalAttributes), name) ||
        std::binary_search(std::begin(kEventAttributes), std::end(kEventAttributes), name)) {
        return true;
    }
    if (name.size() > 5 && (name.compare(0, 5, "data-") == 0 || name.compare(0, 5, "aria-") == 0)) {
        return true;
    }
    const auto found = std::lower_bound(
        std::begin(kElementAttributes), std::end(kElementAttributes), element,
        [](const ElementAttributes& e, std::string_view n) { return e.element < n; });
    if (found == std::end(kElementAttributes) || found->element != element) {
        return false;
    }
    const std::string_view listed = found->attributes;
    for (std::size_t at = listed.find(name); at != std::string_view::npos;
         at = listed.find(name, at + 1)) {
        if (listed[at - 1] == ' ' && listed[at + name.size()] == ' ') {
            return true;
        }
    }
    return false;
}

// True when `value` is well formed for the attribute `name` (lower case): a
// number's, when given, begins with a digit, after spaces and a sign.
static bool wellFormedValue(std::string_view name, std::string_view value) {
    if (value.empty() ||
        !std::binary_search(std::begin(kNumberAttributes), std::end(kNumberAttributes), name)) {
        return true;
    }
    std::size_t i = 0;
    while (i < value.size() && isSpace(value[i])) {
        ++i;
    }
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        ++i;
    }
    return i < value.size() && isDigit(value[i]);
}

// A place in a side not looked for yet.
static const std::size_t kNotLookedFor = std::string_view::npos - 1;

// A side being read, and what its reading has learnt of it so far, so that
// no '<' reads the rest of the side again: each side is read in time linear
// in its length, whatever it holds.
struct Side {
    std::string_view text;
    std::size_t lastclose = kNotLookedFor;                      // the last '>'; npos: none
    std::size_t lastquote[2] = {kNotLookedFor, kNotLookedFor};  // the last '"' and '\''
    std::size_t commentsopen = std::string_view::npos;  // a comment begun here or later is open
};

// The last `c` in `side`, found once; npos when none.
static std::size_t lastOf(const Side& side, std::size_t& known, char c) {
    if (known == kNotLookedFor) {
        known = side.text.rfind(c);
    }
    return known;
}

// True when `c` stands in `side` after `at`.
static bool standsAfter(Side& side, std::size_t at, char c) {
    std::size_t& known = c == '>' ? side.lastclose : side.lastquote[c == '"' ? 0 : 1];
    const std::size_t last = lastOf(side, known, c);
    return last != std::string_view::npos && last > at;
}

// Reads the tag whose '<' is at `at` in `text` as an HTML parser does: its
// name, its attributes when `withattributes`, up to the '>' that closes it.
// False unless it is a tag the teacher meant: the name of an HTML element
// (after '<' or "</"), an end tag with no attributes, each attribute of a
// start tag one that element or every element has, with a well-formed
// value, and a '>' that closes it within `text`.
static bool readTag(Side& side, std::size_t at, Tag& tag, bool withattributes) {
    const std::string_view text = side.text;
    const std::size_t n = text.size();
    // Speed: with no '>' after it, no '<' begins a tag.
    if (!standsAfter(side, at, '>')) {
        return false;
    }
    std::size_t i = at + 1;
    tag.closing = i < n && text[i] == '/';
    if (tag.closing) {
        ++i;
    }
    if (i >= n || !isLetter(text[i])) {
        return false;
    }
    const std::size_t namestart = i;
    while (i < n && (isLetter(text[i]) || isDigit(text[i])) && i - namestart <= kLongestElement) {
        ++i;
    }
    tag.name = text.substr(namestart, i - namestart);
    if (i >= n || (!isSpace(text[i]) && text[i] != '/' && text[i] != '>') ||
        !isHtmlElement(tag.name)) {
        return false;
    }
    tag.attributes.clear();
    std::string element;
    std::string name;
    for (;;) {
        while (i < n && (isSpace(text[i]) || text[i] == '/')) {
            ++i;
        }
        if (i >= n) {
            return false;
        }
        if (text[i] == '>') {
            tag.end = i + 1;
            return true;
        }
        if (tag.closing) {
            return false;
        }
        if (element.empty()) {
            element = lowered(tag.name);
        }
        const std::size_t attributestart = i;
        name.clear();
        while (i < n && isAttributeLetter(text[i]) && name.size() <= kLongestAttribute) {
            name += lowerAscii(text[i++]);
        }
        if (i >= n || name.empty() || name.size() > kLongestAttribute ||
            (!isSpace(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '=') ||
            !isAttributeOf(element, name)) {
            return false;
        }
        Attribute attribute{text.substr(attributestart, i - attributestart), {}};
        while (i < n && isSpace(text[i])) {
            ++i;
        }
        if (i < n && text[i] == '=') {
            ++i;
            while (i < n && isSpace(text[i])) {
                ++i;
            }
            if (i >= n) {
                return false;
            }
            if (text[i] == '"' || text[i] == '\'') {
                if (!standsAfter(side, i, text[i])) {
                    return false;
                }
                const std::size_t close = text.find(text[i], i + 1);
                if (close == std::string_view::npos) {
                    return false;
                }
                attribute.value = text.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                // An unquoted value holds none of these, and is not empty.
                const std::size_t valuestart = i;
                while (i < n && !isSpace(text[i]) && text[i] != '>') {
                    if (std::strchr("\"'<=`", text[i]) != nullptr) {
                        return false;
                    }
                    ++i;
                }
                if (i == valuestart) {
                    return false;
                }
                attribute.value = text.substr(valuestart, i - valuestart);
            }
            if (!wellFormedValue(name, attribute.value)) {
                return false;
            }
        }
        if (withattributes) {
            tag.attributes.push_back(attribute);
        }
    }
}

// Just past the comment that begins with "<!--" at `at`, as an HTML parser
// ends it (at the first "-->" or "--!>"); npos when it is not closed within
// the side.
static std::size_t commentEnd(Side& side, std::size_t at) {
    const std::string_view text = side.text;
    // Speed: a comment not closed from an earlier place is not closed from
    // a later one either.
    if (side.commentsopen <= at) {
        return std::string_view::npos;
    }
    const std::size_t first = at + 4;
    for (std::size_t close = text.find('>', first); close != std::string_view::npos;
         close = text.find('>', close + 1)) {
        // "<!-->" and "<!--->" are whole comments.
        if (close == first || (close == first + 1 && text[first] == '-') ||
            (close >= first + 2 && text.compare(close - 2, 2, "--") == 0) ||
            (close >= first + 3 && text.compare(close - 3, 3, "--!") == 0)) {
            return close + 1;
        }
    }
    side.commentsopen = at;
    return std::string_view::npos;
}

static bool isCommentAt(std::string_view text, std::size_t at) {
    return text.compare(at, 4, "<!--") == 0;
}

// Just past the markup that begins with the '<' at `at`: a tag naming an HTML
// element (read into `tag`) or a comment, closed within `text`; npos when
// that '<' is the character itself.
static std::size_t markupEnd(Side& side, std::size_t at, Tag& tag) {
    if (isCommentAt(side.text, at)) {
        return commentEnd(side, at);
    }
    if (readTag(side, at, tag, false)) {
        return tag.end;
    }
    return std::string_view::npos;
}

const std::string& cardMarkup(const std::string& text, std::string& converted) {
    // Speed: text without '<', most cards' text, is used as it is.
    std::size_t at = text.find('<');
    if (at == std::string::npos) {
        return text;
    }
    Side side{text};
    Tag tag;
    std::size_t copied = 0;
    bool changed = false;
    while (at != std::string::npos) {
        const std::size_t end = markupEnd(side, at, tag);
        if (end != std::string_view::npos) {
            at = text.find('<', end);
            continue;
        }
        if (!changed) {
            converted.clear();
            changed = true;
        }
        converted.append(text, copied, at - copied).append("&lt;");
        copied = at + 1;
        at = text.find('<', copied);
    }
    if (!changed) {
        return text;
    }
    converted.append(text, copied, std::string::npos);
    return converted;
}

bool showsNothing(const std::string& markup) {
    const std::string_view view(markup);
    Side side{view};
    Tag tag;
    std::size_t i = 0;
    while (i < view.size()) {
        if (view[i] == '<') {
            const std::size_t end = markupEnd(side, i, tag);
            if (end == std::string_view::npos ||
                (!isCommentAt(view, i) && !tag.closing && equalsFolded(tag.name, "img"))) {
                return false;
            }
            i = end;
        } else if (isSpace(view[i])) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// `url` as a browser reads it: tabs and line breaks left out, spaces and
// control characters trimmed at either end.
static std::string cleanUrl(std::string_view url) {
    std::string cleaned;
    for (const char c : url) {
        if (c != '\t' && c != '\n' && c != '\r') {
            cleaned += c;
        }
    }
    const auto control = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    cleaned.erase(cleaned.begin(), std::find_if_not(cleaned.begin(), cleaned.end(), control));
    cleaned.erase(std::find_if_not(cleaned.rbegin(), cleaned.rend(), control).base(),
                  cleaned.end());
    return cleaned;
}

// True when `url` may stay: for a picture (`picture`) a file of the set or
// beside it, or a picture written into the page (data:image/ of a raster
// type); for a link, that or a web page (http:, https:) or mail (mailto:).
// Nothing that runs script, and no picture loaded from the network.
static bool safeUrl(std::string_view url, bool picture) {
    const std::string cleaned = cleanUrl(url);
    // A browser reads '\' as '/'.
    if (cleaned.find('\\') != std::string::npos) {
        return false;
    }
    const std::string_view head = std::string_view(cleaned).substr(0, cleaned.find_first_of("/?#"));
    // A character reference could spell a scheme; and the characters the
    // page writes as references ('"', '<', '>') would make one.
    if (head.find_first_of("&\"<>") != std::string_view::npos) {
        return false;
    }
    const std::size_t colon = head.find(':');
    if (colon == std::string_view::npos) {
        // "//host/..." is another machine.
        return !picture || cleaned.compare(0, 2, "//") != 0;
    }
    const std::string scheme = lowered(head.substr(0, colon));
    if (!picture) {
        return scheme == "http" || scheme == "https" || scheme == "mailto";
    }
    const std::string start = lowered(std::string_view(cleaned).substr(0, 20));
    for (const char* type : {"png", "gif", "jpeg", "jpg", "webp", "bmp"}) {
        const std::string prefix = std::string("data:image/") + type;
        if (start.compare(0, prefix.size(), prefix) == 0 && start.size() > prefix.size() &&
            (start[prefix.size()] == ';' || start[prefix.size()] == ',')) {
            return true;
        }
    }
    return false;
}

static bool isNumber(std::string_view value) {
    return !value.empty() && value.size() <= 6 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The largest numbers a card's markup keeps on the pages that hold every
// card, so that no card outgrows its place there: a picture's width and
// height in pixels, a table's border, how many columns or rows a cell spans.
static const int kLargestPicture = 1000;
static const int kLargestBorder = 10;
static const int kLargestSpan = 20;

// True when `given` is a number, put into `value` held to at most `largest`.
static bool boundedNumber(std::string_view given, int largest, std::string& value) {
    if (!isNumber(given)) {
        return false;
    }
    value = std::to_string(std::min(std::stoi(std::string(given)), largest));
    return true;
}

// True when `given` is a font size (1 to 7, or a step up or down from the
// page's 3, "+2"), put into `value` held to those sizes.
static bool boundedFontSize(std::string_view given, std::string& value) {
    const bool step = !given.empty() && (given[0] == '+' || given[0] == '-');
    std::string size;
    if (!boundedNumber(step ? given.substr(1) : given, 7, size)) {
        return false;
    }
    const int n = std::stoi(size);
    if (!step) {
        value = std::to_string(std::max(n, 1));
    } else if (given[0] == '+') {
        value = "+" + std::to_string(std::min(n, 4));
    } else {
        value = "-" + std::to_string(std::min(n, 2));
    }
    return true;
}

// True when every function in the style value `value` is a colour's:
// rgb(), rgba(), hsl(), hsla().
static bool colourFunctionsOnly(std::string_view value) {
    for (std::size_t open = value.find('('); open != std::string_view::npos;
         open = value.find('(', open + 1)) {
        std::size_t start = open;
        while (start > 0 && isLetter(value[start - 1])) {
            --start;
        }
        const std::string name = lowered(value.substr(start, open - start));
        if (name != "rgb" && name != "rgba" && name != "hsl" && name != "hsla") {
            return false;
        }
    }
    return true;
}

// A style of colour alone: "color" and "background-color" with values of
// letters, digits, '#', '%', ',', '.', '-', spaces and colour functions, rebuilt
// into `kept`; anything else in it left out.
static void keepColourStyle(std::string_view style, std::string& kept) {
    kept.clear();
    while (!style.empty()) {
        const std::size_t semicolon = style.find(';');
        std::string_view declaration = style.substr(0, semicolon);
        style =
            semicolon == std::string_view::npos ? std::string_view() : style.substr(semicolon + 1);
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string property = lowered(cleanUrl(declaration.substr(0, colon)));
        const std::string value = cleanUrl(declaration.substr(colon + 1));
        const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
            return isLetter(c) || (c >= '0' && c <= '9') || c == '#' || c == '%' || c == ',' ||
                   c == '.' || c == '(' || c == ')' || c == '-' || c == ' ';
        });
        if ((property == "color" || property == "background-color") && plain &&
            colourFunctionsOnly(value)) {
            kept.append(property).append(":").append(value).append(";");
        }
    }
}

// The value `attribute` keeps on the element `element` (lower case), in
// `value`; false when the attribute is left out.
static bool keepAttribute(std::string_view element, const std::string& attribute,
                          std::string_view given, std::string& value) {
    value.assign(given);
    if (attribute == "title" || attribute == "lang") {
        return true;
    }
    if (attribute == "dir") {
        value = lowered(given);
        return value == "ltr" || value == "rtl" || value == "auto";
    }
    if (element == "a") {
        return attribute == "href" && safeUrl(given, false);
    }
    if (element == "img") {
        return (attribute == "src" && safeUrl(given, true)) || attribute == "alt" ||
               ((attribute == "width" || attribute == "height") &&
                boundedNumber(given, kLargestPicture, value));
    }
    if (element == "font" && attribute == "size") {
        return boundedFontSize(given, value);
    }
    if (element == "font" && (attribute == "color" || attribute == "face")) {
        return true;
    }
    if ((element == "font" || element == "span") && attribute == "style") {
        keepColourStyle(given, value);
        return !value.empty();
    }
    if (element == "ol" && attribute == "type") {
        return given == "1" || given == "a" || given == "A" || given == "i" || given == "I";
    }
    if ((element == "ol" && attribute == "start") || (element == "li" && attribute == "value")) {
        return isNumber(given);
    }
    if (element == "table" && attribute == "border") {
        return boundedNumber(given, kLargestBorder, value);
    }
    return (element == "td" || element == "th") &&
           (attribute == "colspan" || attribute == "rowspan") &&
           boundedNumber(given, kLargestSpan, value);
}

// Every attribute that keepAttribute may keep, sorted.
static const std::string_view kKeptAttributes[] = {
    "alt",     "border", "color", "colspan", "dir",   "face",  "height", "href",  "lang",
    "rowspan", "size",   "src",   "start",   "style", "title", "type",   "value", "width",
};

// Writes the start tag of the kept element `element` with its kept
// attributes (each once, the first as a browser takes it) to `out`.
static void putStartTag(std::string_view element, const Tag& tag, std::string& out) {
    out.append("<").append(element);
    std::vector<std::string> seen;
    std::string given;
    std::string value;
    for (const Attribute& attribute : tag.attributes) {
        const std::string name = lowered(attribute.name);
        // Speed: the names that no element keeps are not looked for among
        // those seen, so a tag of many names is read in linear time.
        if (!std::binary_search(std::begin(kKeptAttributes), std::end(kKeptAttributes), name)) {
            continue;
        }
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            continue;
        }
        seen.push_back(name);
        // A NUL is left out of what is written, so it is left out before the
        // value is judged: "/\0/host" must be judged as the "//host" it becomes.
        given.clear();
        for (const char c : attribute.value) {
            if (c != '\0') {
                given += c;
            }
        }
        if (!keepAttribute(element, name, given, value)) {
            continue;
        }
        out.append(" ").append(name).append("=\"");
        for (const char c : value) {
            switch (c) {
                case '"':
                    out += "&quot;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                default:
                    out += c;
            }
        }
        out += '"';
    }
    out += '>';
}

static bool isTablePart(Kind kind) {
    return kind == Kind::kTable || kind == Kind::kSection || kind == Kind::kRow;
}

// The kept elements open at a place in the side, innermost last.
using OpenElements = std::vector<const SafeElement*>;

// Closes the innermost open element.
static void closeOne(OpenElements& open, std::string& out) {
    out.append("</").append(open.back()->name).append(">");
    open.pop_back();
}

// Makes room for a table's part (`kind`: a section, a row or a cell) in the
// innermost open table: closes what lies within that table above the place
// for it, opening a row for a cell that has none. False when no table is
// open or the part has no place there.
static bool placeTablePart(Kind kind, OpenElements& open, std::string& out) {
    const auto table = std::find_if(open.rbegin(), open.rend(),
                                    [](const SafeElement* e) { return e->kind == Kind::kTable; });
    if (table == open.rend()) {
        return false;
    }
    while (!isTablePart(open.back()->kind)) {
        closeOne(open, out);
    }
    // A new row ends the row open; a new section that and the section.
    if (kind != Kind::kCell && open.back()->kind == Kind::kRow) {
        closeOne(open, out);
    }
    if (kind == Kind::kSection && open.back()->kind == Kind::kSection) {
        closeOne(open, out);
    }
    const Kind top = open.back()->kind;
    if (kind == Kind::kSection) {
        return top == Kind::kTable;
    }
    if (kind == Kind::kCell && top != Kind::kRow) {
        if (open.size() >= kMaxDepth) {
            return false;
        }
        out.append("<tr>");
        open.push_back(safeElement("tr"));
    }
    return true;
}

// True when `element` makes its text larger or smaller than the text it is in.
static bool changesSize(const SafeElement* element) {
    const std::string_view name = element->name;
    return name == "big" || name == "small" || name == "sub" || name == "sup";
}

// Opens the kept element `element` where it may stand, or leaves its tag out.
static void openElement(const SafeElement& element, const Tag& tag, OpenElements& open,
                        MarkupFacts& facts, std::string& out) {
    const Kind kind = element.kind;
    if (open.size() >= kMaxDepth && kind != Kind::kVoid) {
        return;
    }
    if (kind == Kind::kSection || kind == Kind::kRow || kind == Kind::kCell) {
        if (!placeTablePart(kind, open, out)) {
            return;
        }
    } else if (!open.empty() && isTablePart(open.back()->kind)) {
        // Anything else between a table's parts would be moved out of it.
        return;
    } else if (kind == Kind::kItem) {
        const auto holder = std::find_if(open.rbegin(), open.rend(), [](const SafeElement* e) {
            return e->kind == Kind::kList || e->kind == Kind::kCell || e->kind == Kind::kItem;
        });
        if (holder == open.rend() || (*holder)->kind == Kind::kCell) {
            return;
        }
        if ((*holder)->kind == Kind::kItem) {
            // A new item ends the item open in the same list.
            while (open.back() != *holder) {
                closeOne(open, out);
            }
            closeOne(open, out);
        }
    } else if (element.name == "a" &&
               std::any_of(open.begin(), open.end(),
                           [](const SafeElement* e) { return e->name == "a"; })) {
        // No link in a link.
        return;
    } else if (changesSize(&element) &&
               static_cast<std::size_t>(std::count_if(open.begin(), open.end(), changesSize)) >=
                   kMaxSizeSteps) {
        return;
    }
    putStartTag(element.name, tag, out);
    if (element.name == "img") {
        facts.showsnothing = false;
    } else if (element.name == "a") {
        facts.haslink = true;
    }
    if (kind != Kind::kVoid) {
        open.push_back(&element);
    }
}

// True when the end tag of `element` reaches past `edge`, an element open
// inside it that it may not close.
static bool stopsAt(const SafeElement& element, const SafeElement& edge) {
    switch (element.kind) {
        case Kind::kTable:
            return false;
        case Kind::kSection:
        case Kind::kRow:
        case Kind::kCell:
            return edge.kind == Kind::kTable;
        case Kind::kList:
            return edge.kind == Kind::kTable || edge.kind == Kind::kCell;
        default:
            return edge.kind == Kind::kTable || edge.kind == Kind::kCell ||
                   edge.kind == Kind::kList || isTablePart(edge.kind);
    }
}

// Closes the open element that the end tag of `element` ends, with all open
// inside it; leaves the tag out when there is none within its reach.
static void closeElement(const SafeElement& element, OpenElements& open, std::string& out) {
    for (std::size_t i = open.size(); i-- > 0;) {
        if (open[i] == &element) {
            while (open.size() > i) {
                closeOne(open, out);
            }
            return;
        }
        if (stopsAt(element, *open[i])) {
            return;
        }
    }
}

// Writes `text` to `out` as text: each '<' as "&lt;", NUL left out, as a
// browser drops it.
static void putText(std::string_view text, MarkupFacts& facts, std::string& out) {
    for (const char c : text) {
        if (c == '<') {
            out += "&lt;";
        } else if (c != '\0') {
            out += c;
        }
        if (c != '\0' && !isSpace(c)) {
            facts.showsnothing = false;
        }
    }
}

const std::string& safeMarkup(const std::string& markup, std::string& converted,
                              MarkupFacts& facts) {
    facts = MarkupFacts();
    // Speed: text without markup, most cards' text, is used as it is.
    if (markup.find('<') == std::string::npos && markup.find('\0') == std::string::npos) {
        facts.showsnothing = std::all_of(markup.begin(), markup.end(), isSpace);
        return markup;
    }
    const std::string_view view(markup);
    Side side{view};
    converted.clear();
    OpenElements open;
    Tag tag;
    std::size_t at = 0;
    while (at < view.size()) {
        const std::size_t next = std::min(view.find('<', at), view.size());
        putText(view.substr(at, next - at), facts, converted);
        at = next;
        if (at == view.size()) {
            break;
        }
        if (isCommentAt(view, at)) {
            const std::size_t end = commentEnd(side, at);
            if (end != std::string_view::npos) {
                at = end;
                continue;
            }
        }
        if (!readTag(side, at, tag, true)) {
            putText("<", facts, converted);
            ++at;
            continue;
        }
        const std::string name = lowered(tag.name);
        const SafeElement* element = safeElement(name);
        if (element != nullptr) {
            if (!tag.closing) {
                openElement(*element, tag, open, facts, converted);
            } else if (element->kind != Kind::kVoid) {
                closeElement(*element, open, converted);
            }
        } else if (!std::binary_search(std::begin(kLayoutElements), std::end(kLayoutElements),
                                       name)) {
            // Anything that could run, load, navigate or take the page over
            // is shown as the text it was typed as.
            putText(view.substr(at, tag.end - at), facts, converted);
        }
        at = tag.end;
    }
    while (!open.empty()) {
        closeOne(open, converted);
    }
    return converted;
}
