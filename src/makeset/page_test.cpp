/*
 * Pins the page's exact bytes by size, by a golden file and by raw values, then checks that
 * writeCardPage puts those same bytes on disk and passes on the system's reason when it cannot.
 */
#include "makeset/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "test_support.h"

namespace {

std::string readGolden(const std::string& name) {
    return readFile(std::string(QUORVANE_TEST_DATA) + "/golden/" + name);
}

TEST(RenderCardPage, EmptyValuesGiveTheFixedText) {
    const std::string page = renderCardPage("", "", "", "");
    // The five fixed pieces alone; a change to the card text changes this number, the one in
    // InsertsValuesRaw and the golden page together.
    EXPECT_EQ(page.size(), 3469u);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 70);
    // With position 0, rfind can match only at the very start.
    EXPECT_EQ(page.rfind("<html><head><title>flashcards!</title>\n", 0), 0u);
}

TEST(RenderCardPage, MatchesTheGoldenPageByteForByte) {
    EXPECT_EQ(renderCardPage("bio1sideb.html", "The cell", "bio0sidea.html", "bio2sidea.html"),
              readGolden("bio1sidea.html"));
}

TEST(RenderCardPage, InsertsValuesRaw) {
    const std::string values[] = {"a b  c", "<b>bold</b> & \"quoted\" 'x'", "%20 &amp; \\n",
                                  "K\xc3\xbcnste", "tab\there"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const std::string page = renderCardPage(value, value, value, value);
        // Sizes are in bytes: the value with the two-byte \xc3\xbc has 7, so its page has 3469 +
        // 28 = 3497.
        EXPECT_EQ(page.size(), 3469u + 4 * value.size());
        // The size cannot show where the values went, so each place is looked for. All four are
        // equal here; the golden test, with four different ones, tells them apart.
        EXPECT_NE(page.find("<p><a href=\"" + value + "\">" + value + "</a></p>"),
                  std::string::npos);
        EXPECT_NE(page.find("<td><a href=\"" + value + "\"><img name=\"flashcard_r5_c4\""),
                  std::string::npos);
        EXPECT_NE(page.find("<a href=\"" + value + "\"><img name=\"flashcard_r5_c6\""),
                  std::string::npos);
    }
}

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class WriteCardPage : public TempFolderTest {};

TEST_F(WriteCardPage, WritesTheRenderedPage) {
    const std::string path = folder() + "/bio1sidea.html";
    std::string reason;
    ASSERT_TRUE(writeCardPage(path, "bio1sideb.html", "The cell", "bio0sidea.html",
                              "bio2sidea.html", reason));
    EXPECT_EQ(readFile(path), readGolden("bio1sidea.html"));
}

TEST_F(WriteCardPage, TruncatesAnOlderLongerPage) {
    const std::string path = folder() + "/page.html";
    // Longer than the 3469 bytes of the new page, so any old bytes left at the end would fail the
    // comparison.
    writeFile(path, std::string(10000, 'x'));
    std::string reason;
    ASSERT_TRUE(writeCardPage(path, "", "", "", "", reason));
    EXPECT_EQ(readFile(path), renderCardPage("", "", "", ""));
}

TEST_F(WriteCardPage, ReportsWhyAPageCouldNotBeWritten) {
    std::filesystem::create_directory(folder() + "/taken");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder() + "/missing/page.html", "No such file or directory"},
        {folder() + "/taken", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Fresh for each case, so the text of the one before cannot pass for this one's.
        std::string reason;
        EXPECT_FALSE(writeCardPage(c.path, "a", "b", "c", "d", reason));
        EXPECT_EQ(reason, c.reason);
    }
}

}  // namespace
