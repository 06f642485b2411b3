// A strict reader of the XML that workbooks are written in, element by
// element as its text comes: no document type (so no entity of its own is
// ever expanded), the five named entities and character references alone,
// every element closed in order, and every name, attribute, text run and
// nesting held to a bounded size.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Appends the next piece of the document's bytes to `bytes`; false when
// none is left.
using XmlBytes = std::function<bool(std::string& bytes)>;

// What the reader met next.
enum class XmlEvent {
    start,   // an element's start: `name` and `attributes`
    end,     // an element's end (an empty element gives a start and an end): `name`
    text,    // text between tags, its references replaced: `text`
    done,    // the document ended with its root element
    failed,  // the document is no well-formed XML, or is too big: `reason`
};

// A document being read.
struct XmlReader {
    XmlBytes more;                  // where the rest of the document comes from
    std::string bytes;              // read and not yet passed
    std::size_t at = 0;             // the next byte of `bytes` to read
    bool ended = false;             // `more` has nothing left
    std::vector<std::string> open;  // the open elements' names, outermost first
    bool rooted = false;            // the root element has started
    bool closing = false;           // an empty element's end is still to be given
    std::string name;               // the element's local name (without its prefix)
    std::vector<std::pair<std::string, std::string>> attributes;  // local names and values
    std::string text;                                             // the text met
    std::string reason;                                           // why the document failed
};

// The longest a name, a text run or an attribute's value may be, and how
// deep elements may nest and how many attributes one may have.
const std::size_t kXmlLongest = std::size_t(1) << 20;
const std::size_t kXmlDeepest = 256;
const std::size_t kXmlMostAttributes = 256;

// A reader at the start of the document that `more` hands over.
XmlReader startXml(XmlBytes more);

// Reads the next event of the document.
XmlEvent nextXml(XmlReader& reader);

// The value of the current element's attribute of local name `name`, or
// null when it has none.
const std::string* xmlAttribute(const XmlReader& reader, const char* name);
