#include "text/link.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "test_support.h"

namespace {

TEST(EncodeLink, EscapesWhatABrowserWouldMisread) {
    const struct {
        std::string name;
        std::string link;
    } cases[] = {
        {"bio1sidea.html", "bio1sidea.html"},
        {"Az-09_x.y2sideb.html", "Az-09_x.y2sideb.html"},
        {"", ""},
        {"Unit #31sidea.html", "Unit%20%2331sidea.html"},
        {"50% quiz0sidea.html", "50%25%20quiz0sidea.html"},
        {"Q&A2sideb.html", "Q%26A2sideb.html"},
        {" \"#%&'<>?", "%20%22%23%25%26%27%3C%3E%3F"},
        // An escape typed into a name is a name, not an escape.
        {"%20", "%2520"},
        {"K\xc3\xbcnste", "K%C3%BCnste"},
        {"\x80\xff\xfe", "%80%FF%FE"},
        // Bytes a browser takes literally in a path stay readable.
        {"x & mkdir pwned 100% ^(y)", "x%20%26%20mkdir%20pwned%20100%25%20^(y)"},
        {"!$()*+,;=@[]^`{}~", "!$()*+,;=@[]^`{}~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeLink(c.name), c.link);
    }
}

TEST(EncodeLink, EveryByteLeadsBackToTheSameName) {
    for (int value = 1; value < 256; ++value) {
        const std::string name = std::string("a") + static_cast<char>(value) + "1sidea.html";
        const std::string link = encodeLink(name);
        SCOPED_TRACE(link);
        EXPECT_EQ(percentDecoded(link), name);
        // Nothing that could end the attribute or cut the link short is left.
        EXPECT_EQ(link.find_first_of(" \"#&'<>?"), std::string::npos);
        for (const char c : link) {
            EXPECT_LT(static_cast<unsigned char>(c), 0x80);
        }
        // Bytes from 0x80 up are escaped with upper-case hex digits.
        if (value >= 0x80) {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", value);
            EXPECT_EQ(link, std::string("a") + escape + "1sidea.html");
        }
    }
}

}  // namespace
