#include "text/sides.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "test_support.h"

namespace {

class SidesTest : public TempFolderTest {};

// A picture named by a side goes inside the page when it is a file of the
// set folder that a page can show; every other source stays as typed.
TEST_F(SidesTest, PicturesOfTheSetFolderGoInside) {
    writeFile(folder() + "/cell.png", "PNG\x01");
    writeFile(folder() + "/my cell.JPG", "ab");
    writeFile(folder() + "/notes.txt", "text");
    const std::string cell = "data:image/png;base64,UE5HAQ==";
    const struct {
        const char* side;
        std::string inside;
    } cases[] = {
        {"<img src=\"cell.png\" alt=\"A cell\">", "<img src=\"" + cell + "\" alt=\"A cell\">"},
        {"<IMG alt='x' SRC = 'cell.png'>", "<IMG alt='x' SRC = '" + cell + "'>"},
        {"a <img src=cell.png> b <img src=\"cell.png\">",
         "a <img src=" + cell + "> b <img src=\"" + cell + "\">"},
        {"<img src=\"my%20cell.JPG\">", "<img src=\"data:image/jpeg;base64,YWI=\">"},
        {"<img src=\"missing.png\">", "<img src=\"missing.png\">"},
        {"<img src=\"notes.txt\">", "<img src=\"notes.txt\">"},
        {"<img src=\"https://example.org/cell.png\">",
         "<img src=\"https://example.org/cell.png\">"},
        {"<img src=\"../cell.png\">", "<img src=\"../cell.png\">"},
        {"<img src=\"/cell.png\">", "<img src=\"/cell.png\">"},
        {"<img data-src=\"cell.png\">", "<img data-src=\"cell.png\">"},
        {"<img src=\"cell.png", "<img src=\"cell.png"},
        {"src=\"cell.png\" and no picture", "src=\"cell.png\" and no picture"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withPicturesInside(folder() + "/", c.side), c.inside) << c.side;
    }
}

// A picture whose path leads out of the set folder, in any spelling, is
// never read: a file beside the set folder and one at the root of the
// temporary folder stay outside the page.
TEST_F(SidesTest, NoPictureFromOutsideTheSetFolderGoesInside) {
    const std::string set = folder() + "/flashcard/bio/";
    std::filesystem::create_directories(set);
    writeFile(set + "cell.png", "PNG\x01");
    writeFile(folder() + "/flashcard/private.png", "private");
    writeFile(folder() + "/private.png", "private");
    const std::string sources[] = {
        "../private.png",
        "..%2Fprivate.png",
        "%2E%2E%2Fprivate.png",
        "%2e%2e/private.png",
        "../../private.png",
        "cell.png/../../private.png",
        "..%2F..%2Fprivate.png",
        "..%5Cprivate.png",
        "..%5C..%5Cprivate.png",
        "..\\private.png",
        "/\\example.com/x.png",
        "\\\\example.com\\x.png",
        "%5C%5Cexample.com%5Cx.png",
        "%2F" + folder().substr(1) + "/private.png",
        folder() + "/private.png",
        "file:" + folder() + "/private.png",
    };
    for (const std::string& source : sources) {
        const std::string side = "<img src=\"" + source + "\"> <img src=cell.png>";
        const std::string inside = withPicturesInside(set, side);
        EXPECT_EQ(inside.find("cHJpdmF0ZQ"), std::string::npos) << source;
        EXPECT_EQ(inside, "<img src=\"" + source + "\"> <img src=data:image/png;base64,UE5HAQ==>")
            << source;
    }
}

// A megabyte of pictures without an end, or without a source, is read in
// linear time: each tag once (the bound as for the markup's reading).
TEST_F(SidesTest, ReadsAMegabyteOfPicturesInLinearTime) {
    const auto start = std::chrono::steady_clock::now();
    for (const char* piece : {"<img ", "<img alt=x>", "<img src='x ", "<img <img src=x.png>"}) {
        std::string side;
        while (side.size() < 1000000) {
            side += piece;
        }
        EXPECT_EQ(withPicturesInside(folder() + "/", side), side) << piece;
        EXPECT_GT(printedLines(side), 0) << piece;
    }
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 40.0);
}

// What a printed card holds is counted in lines at the smallest size, each
// line of its own as many as its letters need, markup aside.
TEST_F(SidesTest, PrintedLinesCountWhatShows) {
    const auto joined = [](int count, const std::string& line) {
        std::string side = line;
        for (int n = 1; n < count; ++n) {
            side += "<br>" + line;
        }
        return side;
    };
    const struct {
        std::string side;
        int lines;
    } cases[] = {
        {"", 0},
        {"The cell", 1},
        {"<b>The</b> cell", 1},
        {"caf&#233; &amp; tea", 1},
        {"caf\xc3\xa9", 1},
        {"a < b", 1},
        {"a<br>b", 2},
        {"a<br><br>b", 3},
        {"<ol><li>a<li>b</ol>", 2},
        {"<p>a</p><P>b</p>", 2},
        {"<div><p>a</p></div>", 1},
        {"<table><tr><td>a</table>", 1},
        // Letters wrap: a line of its own takes as many lines as they need.
        {std::string(54, 'x'), 1},
        {std::string(55, 'x'), 2},
        {std::string(13 * 54, 'x'), 13},
        {"<b>" + std::string(13 * 54 + 1, 'x') + "</b>", 14},
        {joined(13, "line"), 13},
        {joined(14, "line"), 14},
        {joined(4, std::string(120, 'x')), 12},
        {joined(5, std::string(120, 'x')), 15},
        // A picture is the height of its line, text beside it included.
        {"<img src=\"cell.png\">", 10},
        {"Pic <img src=\"cell.png\"> beside", 10},
        {"<img src=\"cell.png\"><br>one<br>two<br>three", 13},
        {"<img src=\"a.png\"><img src=\"b.png\">", 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printedLines(c.side), c.lines) << c.side;
    }
}

}  // namespace
