/*
 * Pins down, byte for byte, how a side's text becomes card markup and then the reduced markup of
 * the pages that hold every card. Most tests walk a table, give each row fresh output variables,
 * and print the input when a row fails; the EXPECT checks let the remaining rows run. Each call
 * returns a reference either to its input or to the string passed for output, so both must outlive
 * the comparison, and some tests compare addresses to prove that nothing was copied. The
 * safe-markup tables feed safeMarkup directly, without cardMarkup before it, while the timing test
 * chains the two as their contract describes.
 */
#include "text/markup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Filled by position, so the order of the fields is the order within each row below.
struct CardCase {
    std::string typed;
    std::string page;  // what the card page holds
};

// A '<' is markup only where it begins a tag naming an HTML element, closed
// within the side, or a closed comment; all else stays byte for byte.
TEST(CardMarkup, EscapesEveryLessThanThatBeginsNoTag) {
    // Each `<` is judged on its own: in "<b>a<b" the first begins a closed tag and stays, while
    // the second has no `>` after it and becomes "&lt;". Only `<` is ever replaced, so a `>` left
    // over from a rejected tag stands unchanged. In the row with an open alt quote, the `>` lies
    // inside the value and so does not close the tag.
    const CardCase cases[] = {
        {"If x<y and y<z", "If x&lt;y and y&lt;z"},
        {"Is a<b when a=1 and b=2?", "Is a&lt;b when a=1 and b=2?"},
        {"der Hund <m>", "der Hund &lt;m>"},
        {"<3", "&lt;3"},
        {"a <= b", "a &lt;= b"},
        {"1<2", "1&lt;2"},
        {"x < y > z", "x &lt; y > z"},
        {"<b-x>not an element</b-x>", "&lt;b-x>not an element&lt;/b-x>"},
        {"<img alt=\"a>b", "&lt;img alt=\"a>b"},
        {"<!-- left open", "&lt;!-- left open"},
        {"<!x> <?php ?> </ >", "&lt;!x> &lt;?php ?> &lt;/ >"},
        {"<b>a<b", "<b>a&lt;b"},
        {"a <br", "a &lt;br"},
        // Text that only looks like a tag: an attribute the element does not
        // have, or a value that is not well formed, is no tag.
        {"a<b and c>d", "a&lt;b and c>d"},
        {"0<a and b>1", "0&lt;a and b>1"},
        {"x<i or y>z", "x&lt;i or y>z"},
        {"a</b and c>d", "a&lt;/b and c>d"},
        {"<b =x>y", "&lt;b =x>y"},
        {"<b title=>y", "&lt;b title=>y"},
        {"<b title=a'b>y", "&lt;b title=a'b>y"},
        {"<b title=a=b>y", "&lt;b title=a=b>y"},
        {"<b title=\"x\"and>y", "&lt;b title=\"x\"and>y"},
        {"<img src=a.png width=wide>", "&lt;img src=a.png width=wide>"},
        {"<table border=thick>", "&lt;table border=thick>"},
        {"<td colspan>x<td colspan=x>", "<td colspan>x&lt;td colspan=x>"},
        {"<b\"x\">y", "&lt;b\"x\">y"},
        {"<bb>y", "&lt;bb>y"},
    };
    for (const CardCase& c : cases) {
        // Declared inside the loop so that no row can pass on text left by the row before it.
        std::string converted;
        EXPECT_EQ(cardMarkup(c.typed, converted), c.page) << c.typed;
    }
}

TEST(CardMarkup, KeepsTheTeachersMarkupAsItIs) {
    // Rows such as "</ol>" and "<li>x" show that cardMarkup does not balance elements, and the
    // script row that it does not restrict them; both are left to safeMarkup. The quoted "a>b" is
    // the counterpart of the escaped row above: here the quote closes, so the `>` inside it is
    // passed over and the later one ends the tag.
    const std::string kept[] = {
        "plain text & more",
        "<b>cell</b> <i>i</i> <u>u</u> x<sup>2</sup> H<sub>2</sub>O",
        "line<br>break<BR/>",
        "<img src=\"cell.png\" alt=\"A cell\">",
        "<img alt=\"a>b\" src='x.png'>",
        "<font color=red>red</font>",
        "<table border=1><tr><td>1</td></tr></table>",
        "<a href=\"https://example.org/\">link</a>",
        "</ol>",
        "<li>x",
        "<!-- note -->shown<!---->",
        "<!-->after",
        "<script>alert(1)</script>",
        "<B>upper</B>",
        "<b title>t</b> <i TITLE='x' Lang=en>i</i>",
        "<img src=cell.png alt=\"A cell\" width=\"50%\" height=20px border=0>",
        "<font color=red size=+1 face=\"Arial\">f</font>",
        "<table border=1 cellpadding=\"4\"><tr><td colspan=2 nowrap>x</td></tr></table>",
        "<a href=\"https://example.org/\" target=_blank>l</a>",
        "<span data-note=\"x\" aria-label=y class=c id=i>s</span>",
        "<p align=center>p</p><br/>",
    };
    // Taken by reference, so that the address compared below is that of the very string passed in.
    for (const std::string& text : kept) {
        std::string converted;
        // Must stay a reference: a plain std::string here would be a copy with its own address,
        // and the check would fail for every row.
        const std::string& page = cardMarkup(text, converted);
        // Unchanged text is the text itself, not a copy.
        EXPECT_EQ(&page, &text) << text;
    }
}

TEST(ShowsNothing, TellsSidesABrowserShowsNothingOf) {
    // White space means the literal characters: "&nbsp;" counts as text although it draws a blank,
    // and so does "&lt;", which is what cardMarkup makes of a lone `<`. Line breaks and empty
    // elements show nothing, while a picture counts as shown without any text.
    const struct {
        std::string markup;
        bool nothing;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"\t", true},
        {" \r\n ", true},
        {"<br>", true},
        {"<br/><br> <BR>", true},
        {"<b></b><i> </i>", true},
        {"<!-- a note -->", true},
        {"x", false},
        {"&nbsp;", false},
        {"&lt;", false},
        {"<img src=\"cell.png\">", false},
        {"<IMG src=a.png>", false},
        {" <b>.</b>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(showsNothing(c.markup), c.nothing) << c.markup;
    }
}

// The last two fields are both bool and are filled by position, so swapping them in a row would
// still compile and would test the wrong fact.
struct SafeCase {
    std::string markup;
    std::string shown;  // what the pages holding every card show
    // Judged on what is left after the tags are reduced: "</main>" leaves an empty string, so it
    // is true there.
    bool nothing;
    // Stays true when the address is dropped: a "javascript:" link comes out as "<a>x</a>" and
    // still counts as a link.
    bool link;
};

// The safe set: text formatting, breaks, pictures, links, lists and tables,
// closed within the side; anything else shown as text or left out.
TEST(SafeMarkup, KeepsTheSafeSetAndClosesIt) {
    // In "<b><i>x</b>y</i>" the `</b>` first closes the open `<i>`, giving "<b><i>x</i></b>y", and
    // the late `</i>` matches nothing and is left out. A repeated attribute keeps its first value.
    // A picture whose address is refused stays as "<img>" and still counts as shown. Rows holding
    // a NUL give their length (38 and 3), because a std::string made from a bare literal would end
    // at the first NUL and test a shorter text.
    const SafeCase cases[] = {
        {"plain & simple", "plain & simple", false, false},
        {"x&lt;y", "x&lt;y", false, false},
        {"x<y", "x&lt;y", false, false},
        {"<b>Unclosed bold", "<b>Unclosed bold</b>", false, false},
        {"<b><i>x</b>y</i>", "<b><i>x</i></b>y", false, false},
        {"<B TITLE='a\"b'>x</B>", "<b title=\"a&quot;b\">x</b>", false, false},
        {"a<br>b<br/>", "a<br>b<br>", false, false},
        {"</br>", "", true, false},
        {"<br>", "<br>", true, false},
        {"<!-- note -->x", "x", false, false},
        {"<p>x</p><div>y</div><center>z</center>", "xyz", false, false},
        {"</main>", "", true, false},
        {"</ol>", "", true, false},
        {"<li>x", "x", false, false},
        {"<td>x", "x", false, false},
        {"<ul><li>a<li>b</ul>", "<ul><li>a</li><li>b</li></ul>", false, false},
        {"<ol start=3 type=i onclick=x><li value=4>a",
         "<ol start=\"3\" type=\"i\"><li value=\"4\">a</li></ol>", false, false},
        {"<table><tr><td>x", "<table><tr><td>x</td></tr></table>", false, false},
        {"<table><td>a<td>b</table>", "<table><tr><td>a</td><td>b</td></tr></table>", false, false},
        {"<table><tr><td><b>a<tr><td>b",
         "<table><tr><td><b>a</b></td></tr><tr><td>b</td></tr></table>", false, false},
        {"<table><b>x</b></table>", "<table>x</table>", false, false},
        {"<table><tbody><tr><th colspan=2 onclick=x>h</th></tr></tbody><tfoot><tr><td>f",
         "<table><tbody><tr><th colspan=\"2\">h</th></tr></tbody><tfoot><tr><td>f</td></tr></tfoot>"
         "</table>",
         false, false},
        {"<b><table><tr><td>x</b>y", "<b><table><tr><td>xy</td></tr></table></b>", false, false},
        {"<script>alert(1)</script>", "&lt;script>alert(1)&lt;/script>", false, false},
        {"<style>b{}</style>", "&lt;style>b{}&lt;/style>", false, false},
        {"<textarea>", "&lt;textarea>", false, false},
        {"<base href=\"https://example.invalid/\">", "&lt;base href=\"https://example.invalid/\">",
         false, false},
        {"<meta http-equiv=\"refresh\" content=\"0\">",
         "&lt;meta http-equiv=\"refresh\" content=\"0\">", false, false},
        {"<body onload=alert(1)>", "&lt;body onload=alert(1)>", false, false},
        {"<svg onload=alert(1)>", "&lt;svg onload=alert(1)>", false, false},
        {"<iframe title=\"<b>\">", "&lt;iframe title=\"&lt;b>\">", false, false},
        {"<img src=\"cell.png\" alt=\"A cell\" onerror=\"alert(1)\">",
         "<img src=\"cell.png\" alt=\"A cell\">", false, false},
        {"<img src=cell.png src=https://example.invalid/>", "<img src=\"cell.png\">", false, false},
        {"<img src=\"https://example.invalid/x.png\">", "<img>", false, false},
        {"<img src=\"//example.invalid/x.png\">", "<img>", false, false},
        {"<img src=\"/\\example.invalid/x.png\">", "<img>", false, false},
        // The NULs, which are not written, hide no "//" from the judging.
        {std::string("<img src=\"/\0\0//example.invalid/x.png\">", 38), "<img>", false, false},
        {"<img src=\"/%5Cexample.invalid/x.png\">", "<img src=\"/%5Cexample.invalid/x.png\">",
         false, false},
        {"<img src=\"\\\\example.invalid\\x.png\">", "<img>", false, false},
        {"<img src=\"data:image/png;base64,AAAA\" width=10 height=12.5>",
         "<img src=\"data:image/png;base64,AAAA\" width=\"10\">", false, false},
        {"<img src=a.png height=x>", "&lt;img src=a.png height=x>", false, false},
        {"a<b and c>d", "a&lt;b and c>d", false, false},
        {"<img src=\"data:image/svg+xml,<svg/>\">", "<img>", false, false},
        {"<img src=\"data:text/html,x\">", "<img>", false, false},
        {"<a href=\"https://example.org/?a=1&b=2\">x</a>",
         "<a href=\"https://example.org/?a=1&b=2\">x</a>", false, true},
        {"<a href=\"mailto:t@example.org\">m</a>", "<a href=\"mailto:t@example.org\">m</a>", false,
         true},
        {"<a href=\"notes.html#top\">n</a>", "<a href=\"notes.html#top\">n</a>", false, true},
        {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>", false, true},
        {"<a href=\" JaVa\tScRiPt:alert(1)\">x</a>", "<a>x</a>", false, true},
        {"<a href=\"java&#115;cript:alert(1)\">x</a>", "<a>x</a>", false, true},
        {"<a href=\"data:text/html,x\">x</a>", "<a>x</a>", false, true},
        {"<a href=x><a href=y>z</a>after</a>", "<a href=\"x\">z</a>after", false, true},
        {"<font color=red size=5 onmouseover=x>r</font>", "<font color=\"red\" size=\"5\">r</font>",
         false, false},
        {"<span style=\"color: red; background: url(x); background-color:#eee\">s</span>",
         "<span style=\"color:red;background-color:#eee;\">s</span>", false, false},
        {"<span style=\"color:expression(alert(1))\">s</span>", "<span>s</span>", false, false},
        {"<font style=\"color:rgb(0, 128, 0)\">g</font>",
         "<font style=\"color:rgb(0, 128, 0);\">g</font>", false, false},
        {"<span dir=RTL lang=he>\xd7\xa9</span>", "<span dir=\"rtl\" lang=\"he\">\xd7\xa9</span>",
         false, false},
        {"<b></b> <i>\t</i>", "<b></b> <i>\t</i>", true, false},
        {std::string("a\0b", 3), "ab", false, false},
    };
    for (const SafeCase& c : cases) {
        std::string converted;
        // Fresh for each row, so a link found in one row cannot make a later row's check pass.
        MarkupFacts facts;
        // This call fills `facts`, so it has to come before the two checks below.
        EXPECT_EQ(safeMarkup(c.markup, converted, facts), c.shown) << c.markup;
        EXPECT_EQ(facts.showsnothing, c.nothing) << c.markup;
        EXPECT_EQ(facts.haslink, c.link) << c.markup;
    }
}

TEST(SafeMarkup, UsesPlainTextAsItIs) {
    // The list holds character pointers, so each one is made into a named string that lives for
    // the whole pass; its address can then be compared with that of the result.
    for (const std::string text : {"", "  ", "The cell", "a > b & c"}) {
        std::string converted;
        MarkupFacts facts;
        EXPECT_EQ(&safeMarkup(text, converted, facts), &text);
        // For "" and "  " the search finds no character other than a space and gives npos, so both
        // must be reported as showing nothing; the other two texts must not.
        EXPECT_EQ(facts.showsnothing, text.find_first_not_of(' ') == std::string::npos);
    }
}

// Deep nesting stops at a bound, every element still closed.
TEST(SafeMarkup, BoundsHowDeepElementsNest) {
    std::string deep;
    // None of the 500 elements is closed, so the output has to supply every end tag itself.
    for (int i = 0; i < 500; ++i) {
        deep += "<b>";
    }
    deep += "x";
    std::string converted;
    MarkupFacts facts;
    std::string expected;
    // Each pass wraps the text once more, giving 64 start tags followed by 64 end tags. The 436
    // start tags beyond the bound are expected to vanish, not to appear as text.
    for (int i = 0; i < 64; ++i) {
        expected.insert(0, "<b>").append("</b>");
    }
    // A "<b>" is 3 bytes long, so position 192 is the seam between the last start tag and the
    // first end tag, where the text belongs.
    expected.insert(64 * 3, "x");
    EXPECT_EQ(safeMarkup(deep, converted, facts), expected);
}

// Numbers are held to bounds and size changes to a few steps, so that no
// card outgrows its place on the pages that hold every card.
TEST(SafeMarkup, HoldsNumbersAndSizeStepsToBounds) {
    // 64 is also the nesting bound tested above, so that bound cuts nothing here, and a result of
    // three `<big>` comes from the limit on size steps alone.
    std::string big;
    for (int i = 0; i < 64; ++i) {
        big += "<big>";
    }
    // Out-of-range numbers move to the nearest bound: a colspan of 999 becomes 20, a font size of
    // +100 becomes "+4" and 0 becomes "1". A size that is no number, "1x", loses the attribute but
    // keeps the element. Size steps count across big, small, sup and sub: the fourth, `<sub>`, is
    // left out together with its end tag, so "y" remains inside `<sup>`. `<b>` and `<i>` between
    // them use up no step.
    const std::pair<std::string, std::string> cases[] = {
        {"<table border=999999><tr><td>x", "<table border=\"10\"><tr><td>x</td></tr></table>"},
        {"<table border=2><tr><td colspan=999 rowspan=3>x",
         "<table border=\"2\"><tr><td colspan=\"20\" rowspan=\"3\">x</td></tr></table>"},
        {"<img src=a.png width=999999 height=640>",
         "<img src=\"a.png\" width=\"1000\" height=\"640\">"},
        {"<font size=+100>a</font><font size=-9>b</font><font size=0>c</font>",
         "<font size=\"+4\">a</font><font size=\"-2\">b</font><font size=\"1\">c</font>"},
        {"<font size=7 color=red>a</font><font size=1x>b</font>",
         "<font size=\"7\" color=\"red\">a</font><font>b</font>"},
        {big + "x", "<big><big><big>x</big></big></big>"},
        {"<big><small><sup><sub>x</sub>y</sup></small></big>",
         "<big><small><sup>xy</sup></small></big>"},
        {"<big><b><big><i><big>x</big></i></big></b></big>",
         "<big><b><big><i><big>x</big></i></big></b></big>"},
    };
    for (const auto& [markup, shown] : cases) {
        std::string converted;
        MarkupFacts facts;
        EXPECT_EQ(safeMarkup(markup, converted, facts), shown) << markup;
    }
}

// Every side is read in linear time whatever it holds: a megabyte of markup
// that never closes, or only looks like a tag, takes a fraction of a second
// (read again from each '<', minutes). The bound is 20 times the 2 s that
// all of them took on a loaded machine of 2 cores, and far below what
// reading to the side's end from each '<' takes.
TEST(Markup, ReadsAMegabyteOfAnyMarkupInLinearTime) {
    // Each piece is repeated to fill a side, so that a tag, a quote or a comment is begun again
    // and again. With "<b " a side holds 333,334 starts; reading from each one to the end would
    // touch about 170 billion bytes.
    const char* const pieces[] = {"<b ",
                                  "<!--",
                                  "<img ",
                                  "a<b",
                                  "<b title='x ",
                                  "<b title=\"x ",
                                  "<b title='<b title=\"",
                                  "<!-- --",
                                  "<a href=x ",
                                  "<b data-a=1 "};
    // A steady clock, since a change of the system time during the run must not alter the measured
    // span. It covers all the pieces together, the building of the sides included.
    const auto start = std::chrono::steady_clock::now();
    for (const char* piece : pieces) {
        std::string side;
        // Stops at the first whole piece that reaches the size, so a side may run a few bytes over
        // a million.
        while (side.size() < 1000000) {
            side += piece;
        }
        std::string card;
        std::string safe;
        MarkupFacts facts;
        // Refers to either `side` or `card`, so safeMarkup needs `safe` as a separate output:
        // writing into `card` could overwrite the text being read. It is not used again once
        // `side` is changed below.
        const std::string& marked = cardMarkup(side, card);
        safeMarkup(marked, safe, facts);
        showsNothing(marked);
        // Closed at its end, the side is one long tag or comment that is
        // read once.
        side += ">";
        // cardMarkup runs first and its result is read at once, so reusing `card` and `safe` from
        // the first reading does no harm. The results are not compared, as only the time matters
        // here.
        safeMarkup(cardMarkup(side, card), safe, facts);
    }
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Checked once after the last piece, so a slow reading is reported only when it has finished;
    // nothing cuts it short.
    EXPECT_LT(seconds, 40.0);
}

TEST(IsHtmlElement, KnowsElementsInAnyCase) {
    for (const char* name :
         {"b", "BR", "Img", "table", "script", "xmp", "plaintext", "h6", "svg"}) {
        EXPECT_TRUE(isHtmlElement(name)) << name;
    }
    // Near misses that need the whole name compared: "img2" and "b-x" begin with an element's
    // name, and "h7" lies just past the last heading level. The empty name must be refused as
    // well.
    for (const char* name : {"", "m", "x", "bb", "h7", "b-x", "img2", "mathematics"}) {
        EXPECT_FALSE(isHtmlElement(name)) << name;
    }
}

}  // namespace
