/*
 * Checks the XML reader by turning whole documents into one string of events and comparing it with
 * the string expected. inPieces plays the source of bytes and eventsOf pulls events until the
 * reader is done or fails. The same documents are run with different piece sizes, so a result that
 * depends on where a piece ends shows up as a difference. The size limits and the lookup of
 * attributes are also tested on the reader directly.
 */
#include "text/xmlread.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The document `text` handed over `size` bytes at a time.
XmlBytes inPieces(const std::string& text, std::size_t size) {
    // The lambda owns a copy of the text and its own position, so it outlives the caller's string.
    // `size` must be at least 1, or the position would never move; npos hands over everything in
    // the first call, and the second returns false.
    return [text, size, at = std::size_t(0)](std::string& into) mutable {
        if (at == text.size()) {
            return false;
        }
        into.append(text, at, size);
        at = std::min(text.size(), at + size);
        return true;
    };
}

// The events of the document, written as "<name a=v>", "</name>", "[text]",
// and at its end "done" or "failed: reason".
std::string eventsOf(const std::string& document, std::size_t size) {
    XmlReader reader = startXml(inPieces(document, size));
    std::string events;
    // The bound turns a reader that never finishes into a failed comparison instead of a test that
    // hangs.
    for (int i = 0; i < 10000; ++i) {
        switch (nextXml(reader)) {
            case XmlEvent::start:
                events += "<" + reader.name;
                for (const auto& attribute : reader.attributes) {
                    events += " " + attribute.first + "=" + attribute.second;
                }
                events += ">";
                break;
            case XmlEvent::end:
                events += "</" + reader.name + ">";
                break;
            case XmlEvent::text:
                events += "[" + reader.text + "]";
                break;
            case XmlEvent::done:
                return events + "done";
            case XmlEvent::failed:
                return events + "failed: " + reader.reason;
        }
    }
    return events + "never ended";
}

// `events` uses the notation of eventsOf. The documents are C strings, so none of them can hold a
// zero byte.
struct Case {
    const char* document;
    const char* events;
};

// Well-formed documents, read whatever pieces they come in.
TEST(XmlReadTest, ReadsElementsAttributesAndText) {
    // In the row with `&#10;` the line break survives because it is a reference, while the tab
    // typed after it becomes a blank. A comment leaves no trace in the events, and an empty
    // element gives both its start and its end.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<a/>", "<a></a>done"},
        {"\xEF\xBB\xBF<a x='1' y=\"2\"></a>", "<a x=1 y=2></a>done"},
        {"<x:a x:b=\"v\"><x:c>t</x:c></x:a>", "<a b=v><c>[t]</c></a>done"},
        {"<a>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x20AC;</a>",
         "<a>[<>&'\"AB\xE2\x82\xAC]</a>done"},
        {"<a v=\"a&amp;b&#10;c\tx\"/>", "<a v=a&b\nc x></a>done"},
        {"<a><!-- <b> --><![CDATA[<b>&amp;]]></a>", "<a>[<b>&amp;]</a>done"},
        {"<a>\n <b/>\n</a>\n", "<a>[\n ]<b></b>[\n]</a>done"},
        {"<a>x&#x1F600;</a>", "<a>[x\xF0\x9F\x98\x80]</a>done"},
    };
    for (const Case& c : cases) {
        // Pieces of one byte make each longer mark, such as `<![CDATA[` or `]]>`, run across the
        // ends of pieces.
        for (const std::size_t size : {std::size_t(1), std::size_t(3), std::string::npos}) {
            EXPECT_EQ(eventsOf(c.document, size), c.events) << c.document << " in " << size;
        }
    }
}

// What a strict reader refuses: a document type (so no entity of its own,
// no billion laughs), unknown references, crossed or unclosed elements, a
// second root, text outside the root.
TEST(XmlReadTest, RefusesWhatIsNotPlainWellFormedXml) {
    // Events before the failure are part of what is expected. A fault inside a start tag leaves no
    // start event, since that is given only once the tag is complete.
    const Case cases[] = {
        {"<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;\">]><a>&y;</a>",
         "failed: it declares a document type, which no workbook's XML has"},
        {"<a>&nbsp;</a>", "<a>failed: its text holds an unknown reference"},
        {"<a>&#0;</a>", "<a>failed: its text holds an unknown reference"},
        {"<a>&#xD800;</a>", "<a>failed: its text holds an unknown reference"},
        {"<a><b></a></b>", "<a><b>failed: an end tag closes an element that is not open"},
        {"<a>", "<a>failed: it ends before its elements are closed"},
        {"", "failed: it ends before its elements are closed"},
        {"<a/><b/>", "<a></a>failed: a second root element follows the first"},
        {"text<a/>", "failed: text stands outside its root element"},
        {"<a x=1/>", "failed: an attribute's value is not quoted"},
        {"<a x=\"1\" x=\"2\"/>", "failed: an element has an attribute twice"},
        {"<a x=\"<\"/>", "failed: an attribute's value holds '<'"},
        {"<a x=\"1\"y=\"2\"/>", "failed: a tag holds something that is no attribute"},
        {"<a><!-- never</a>", "<a>failed: a comment is never closed"},
        {"<1a/>", "failed: a tag has no name"},
    };
    for (const Case& c : cases) {
        for (const std::size_t size : {std::size_t(1), std::string::npos}) {
            EXPECT_EQ(eventsOf(c.document, size), c.events) << c.document << " in " << size;
        }
    }
}

// Nesting, attributes and text are bounded: a hostile document fails
// without growing what is held past its bounds.
TEST(XmlReadTest, HostileSizesFail) {
    std::string deep;
    // Opens 257 elements: the first 256 give their start events and the last one fails, so the
    // reason is searched for behind them.
    for (std::size_t i = 0; i <= kXmlDeepest; ++i) {
        deep += "<a>";
    }
    EXPECT_NE(eventsOf(deep, std::string::npos).find("failed: its elements nest too deep"),
              std::string::npos);
    std::string attributes = "<a";
    // Writes a0 to a256, and the 257th attribute is refused before any start event, so the reason
    // stands alone.
    for (std::size_t i = 0; i <= kXmlMostAttributes; ++i) {
        attributes += " a" + std::to_string(i) + "=\"\"";
    }
    EXPECT_EQ(eventsOf(attributes + "/>", std::string::npos),
              "failed: an element has too many attributes");
    const std::string longtext = "<a>" + std::string(kXmlLongest + 2, 'x') + "</a>";
    // The failure comes at kXmlLongest + 1 characters, before the text has ended.
    EXPECT_EQ(eventsOf(longtext, 4096), "<a>failed: a text in it is too long");
    // Text as long as allowed is read whole.
    const std::string fits = "<a>" + std::string(kXmlLongest, 'y') + "</a>";
    XmlReader reader = startXml(inPieces(fits, 65536));
    ASSERT_EQ(nextXml(reader), XmlEvent::start);
    ASSERT_EQ(nextXml(reader), XmlEvent::text);
    EXPECT_EQ(reader.text.size(), kXmlLongest);
}

// An attribute is found by its local name.
TEST(XmlReadTest, FindsAttributesByLocalName) {
    // The prefix is cut from `t:name` when the tag is read, so looking it up with its prefix finds
    // nothing.
    XmlReader reader = startXml(inPieces("<t:c t:name=\"Cards\" r=\"A1\"/>", 100));
    ASSERT_EQ(nextXml(reader), XmlEvent::start);
    ASSERT_NE(xmlAttribute(reader, "name"), nullptr);
    EXPECT_EQ(*xmlAttribute(reader, "name"), "Cards");
    EXPECT_EQ(*xmlAttribute(reader, "r"), "A1");
    EXPECT_EQ(xmlAttribute(reader, "t:name"), nullptr);
    EXPECT_EQ(xmlAttribute(reader, "s"), nullptr);
}

}  // namespace
