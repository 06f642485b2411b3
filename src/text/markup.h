// The markup in a side's text: which `<` begins a tag the teacher meant, and
// which of those tags the pages that hold every card may keep.
#pragma once

#include <string>
#include <string_view>

// True when `name` (any case) names an element of HTML, obsolete ones that
// browsers still know included.
bool isHtmlElement(std::string_view name);

// `text` (one side, UTF-8) as a card page holds it: each `<` that begins a
// tag the teacher meant (naming an HTML element, each attribute one that
// element or every element has, with a well-formed value, closed by `>`
// within the side; an end tag without attributes), or a comment closed
// within the side, stays; every other `<` becomes `&lt;` ("a<b and c>d"
// stays text), and all else stays byte for byte. Returns `text` itself when nothing changes, else
// `converted` filled.
const std::string& cardMarkup(const std::string& text, std::string& converted);

// True when a card page's `markup` (as cardMarkup gives it) shows nothing in a
// browser: no text but white space, and no picture.
bool showsNothing(const std::string& markup);

// What safeMarkup found in a side.
struct MarkupFacts {
    bool showsnothing = true;  // no text but white space, and no picture
    bool haslink = false;      // holds a link element (<a>)
};

// `markup` (a card page's side, as cardMarkup gives it) as the pages that
// hold every card show it: the elements and attributes of the safe set
// alone, every element closed within the side, tables and lists whole; any
// other tag shown as text or left out, comments left out. Returns `markup`
// itself when nothing changes, else `converted` filled; `facts` says what it
// shows.
const std::string& safeMarkup(const std::string& markup, std::string& converted,
                              MarkupFacts& facts);
