#include "makeset/setpages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "makeset/cards.h"
#include "makeset/script.h"
#include "test_support.h"
#include "text/link.h"

namespace fs = std::filesystem;

namespace {

// Each piece of `text` that follows `before` and runs up to the next
// `after`, in order, joined by spaces.
std::string between(const std::string& text, const std::string& before, const std::string& after) {
    std::string found;
    for (std::size_t at = text.find(before); at != std::string::npos; at = text.find(before, at)) {
        at += before.size();
        const std::size_t end = text.find(after, at);
        if (end == std::string::npos) {
            break;
        }
        found += (found.empty() ? "" : " ") + text.substr(at, end - at);
        at = end;
    }
    return found;
}

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The print page's places in order: each card side's number ("3B"), and
// "blank" for a place without a card.
std::string printedPlaces(const std::string& print) {
    const std::string number = "class=\"number\">";
    const std::string blank = "class=\"card blank";
    std::string found;
    std::size_t at = 0;
    for (;;) {
        const std::size_t side = print.find(number, at);
        const std::size_t empty = print.find(blank, at);
        if (side == std::string::npos && empty == std::string::npos) {
            return found;
        }
        found += found.empty() ? "" : " ";
        if (side < empty) {
            at = side + number.size();
            const std::size_t end = print.find('<', at);
            found += print.substr(at, end - at);
        } else {
            found += "blank";
            at = empty + blank.size();
        }
    }
}

// The strings of the study page's data as its script reads them, in
// order: card 1's side A, side B and name, then card 2's, and so on; "?"
// for an escape that JSON does not have.
std::vector<std::string> studyData(const std::string& study) {
    const std::string start = "<script type=\"application/json\" id=\"cards\">\n[";
    const std::size_t from = study.find(start);
    const std::size_t to = study.find("</script>", from);
    std::vector<std::string> strings;
    if (from == std::string::npos || to == std::string::npos) {
        return strings;
    }
    bool inside = false;
    for (std::size_t at = from + start.size(); at < to; ++at) {
        const char letter = study[at];
        if (letter == '"') {
            inside = !inside;
            if (inside) {
                strings.emplace_back();
            }
        } else if (inside && letter == '\\') {
            const char escaped = study[++at];
            if (escaped == 'u') {
                strings.back() += static_cast<char>(std::stoi(study.substr(at + 1, 4), nullptr, 16));
                at += 4;
            } else {
                strings.back() += escaped == '"' || escaped == '\\' || escaped == '/' ? escaped : '?';
            }
        } else if (inside) {
            strings.back() += letter;
        }
    }
    return strings;
}

// The sides of the study page's data, joined by spaces.
std::string dataSides(const std::string& study) {
    const std::vector<std::string> strings = studyData(study);
    std::string sides;
    for (std::size_t at = 0; at < strings.size(); ++at) {
        if (at % 3 != 2) {
            sides += (at == 0 ? "" : " ") + strings[at];
        }
    }
    return sides;
}

// The sides of the study page's list of cards (shown without script),
// joined by spaces.
std::string listSides(const std::string& study) {
    const std::size_t list = study.find("<noscript>");
    return list == std::string::npos
               ? std::string()
               : between(study.substr(list), "<div dir=\"auto\">", "</div>");
}

// The names of the files in `folder`, sorted, joined by spaces.
std::string listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : " ") + name;
    }
    return joined;
}

// The place of the set `name` in `folder` (ending in a separator).
SetPlace placeIn(const std::string& folder, const std::string& name) {
    return placeOf(name, folder);
}

class SetPagesTest : public TempFolderTest {
protected:
    // Writes the set pages of `cards` cards ("front N" and "back N") of the
    // set `set` into the folder; true when finishSetPages says all is whole.
    bool writeSet(const std::string& set, int cards) {
        SetPages pages;
        std::string reason;
        EXPECT_TRUE(beginSetPages(pages, placeIn(folder() + "/", set), SetLanguages(),
                                  pageWords("en"), reason))
            << reason;
        for (int card = 1; card <= cards; ++card) {
            const std::string n = std::to_string(card);
            EXPECT_TRUE(addSetPagesCard(pages, card, "front " + n, "back " + n, reason)) << reason;
        }
        const bool whole = finishSetPages(pages, cards, reason);
        EXPECT_EQ(reason, "");
        return whole;
    }
    std::string page(const std::string& name) {
        return readFile(folder() + "/" + name);
    }
};

// What the pages of a set hold, for counts that fill no sheet, one sheet,
// part of a second sheet and part of a row.
TEST_F(SetPagesTest, EveryPageHoldsEveryCardInItsPlace) {
    const struct {
        int cards;
        const char* count;    // what the start page says of the number of cards
        const char* printed;  // the print page's sides in order; _ a blank place
        const char* files;    // the files of the set folder
    } cases[] = {
        {0, "No cards yet.", "", "index.html print.html study.html"},
        {1, "1\u00a0card", "1A _ 1B",
         "bio0sidea.html bio2sidea.html index.html print.html study.html"},
        {3, "3\u00a0cards", "1A 2A 3A 2B 1B _ 3B",
         "bio0sidea.html bio4sidea.html index.html print.html study.html"},
        {8, "8\u00a0cards", "1A 2A 3A 4A 5A 6A 7A 8A 2B 1B 4B 3B 6B 5B 8B 7B",
         "bio0sidea.html bio9sidea.html index.html print.html study.html"},
        {10, "10\u00a0cards", "1A 2A 3A 4A 5A 6A 7A 8A 2B 1B 4B 3B 6B 5B 8B 7B 9A 10A 10B 9B",
         "bio0sidea.html bio11sidea.html index.html print.html study.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        fs::remove_all(folder());
        fs::create_directory(folder());
        EXPECT_TRUE(writeSet("bio", c.cards));
        EXPECT_EQ(listing(folder()), c.files);

        const std::string index = page("index.html");
        EXPECT_NE(index.find("<p>" + std::string(c.count) + " "), std::string::npos);
        std::string links;
        std::string pagelinks;
        std::string fronts;
        std::string both;
        for (int card = 1; card <= c.cards; ++card) {
            const std::string n = std::to_string(card);
            links += (card > 1 ? " " : "") + ("study.html#card-" + n);
            pagelinks += (card > 1 ? " " : "") + ("bio" + n + "sidea.html");
            fronts += (card > 1 ? " " : "") + (n + "\">front " + n);
            both += (card > 1 ? " " : "") + ("front " + n + "|back " + n);
        }
        EXPECT_EQ(between(index, "<li><a dir=\"auto\" href=\"", "\""), links);
        EXPECT_EQ(between(index, "<a class=\"page\" href=\"", "\""), pagelinks);
        EXPECT_EQ(between(index, "#card-", "</a> <a class=\"page\""), fronts);
        // The study page holds each card twice: in its data, with the card's
        // name, and in its list for a browser without script.
        const std::string study = page("study.html");
        EXPECT_EQ(dataSides(study), replaced(both, "|", " "));
        EXPECT_EQ(listSides(study), replaced(both, "|", " "));
        EXPECT_EQ(studyData(study).size(), 3u * static_cast<unsigned>(c.cards));

        const std::string print = page("print.html");
        EXPECT_EQ(printedPlaces(print), replaced(c.printed, "_", "blank"));
        // Each back sits behind its front: a sheet of fronts, then its backs.
        const int sheets = (c.cards + 7) / 8;
        EXPECT_EQ(between(print, "<h2 class=\"screen\">Sheet\u00a0", "<"),
                  sheets == 0   ? ""
                  : sheets == 1 ? "1: fronts 1: backs (mirrored)"
                                : "1: fronts 1: backs (mirrored) 2: fronts 2: backs (mirrored)");
        // One sheet of fronts and one of backs for every eight cards.
        EXPECT_EQ(occurrences(print, "<div class=\"sheet\">"), 2 * sheets);
        for (const char* name : {"index.html", "study.html", "print.html"}) {
            EXPECT_EQ(page(name).rfind("</html>\n"), page(name).size() - 8) << name;
        }
        if (c.cards > 0) {
            const std::string last = std::to_string(c.cards);
            for (const std::string& end : {std::string("bio0sidea.html"),
                                           "bio" + std::to_string(c.cards + 1) + "sidea.html"}) {
                SCOPED_TRACE(end);
                EXPECT_EQ(between(page(end), "href=\"", "\""),
                          "bio1sidea.html bio" + last + "sidea.html index.html study.html");
            }
            EXPECT_NE(page("bio0sidea.html").find("no card before card\u00a01."),
                      std::string::npos);
            EXPECT_NE(page("bio" + std::to_string(c.cards + 1) + "sidea.html")
                          .find("no card after card\u00a0" + last + "."),
                      std::string::npos);
        }
    }
}

// A long start page comes in blocks of 100 cards, each a list numbered on
// from the last; a print page of more than 250 sheets in parts of 250
// sheets, each but the first its own target, listed after the sheets and
// told of before them; shorter pages have neither.
TEST_F(SetPagesTest, LongListsComeInBlocksAndLongPrintsInParts) {
    const struct {
        int cards;
        const char* blocks;  // the start attribute of each list of cards
        const char* parts;   // the targets of the print page's parts
        const char* links;   // the links of the list of parts
    } cases[] = {
        {100, "", "", ""},
        {101, "101", "", ""},
        {2000,
         "101 201 301 401 501 601 701 801 901 1001 1101 1201 1301 1401 1501 1601 1701 1801 1901",
         "", ""},
        {2001,
         "101 201 301 401 501 601 701 801 901 1001 1101 1201 1301 1401 1501 1601 1701 1801 1901 "
         "2001",
         "part-2", "print.html #part-2"},
        {4009,
         "101 201 301 401 501 601 701 801 901 1001 1101 1201 1301 1401 1501 1601 1701 1801 1901 "
         "2001 2101 2201 2301 2401 2501 2601 2701 2801 2901 3001 3101 3201 3301 3401 3501 3601 "
         "3701 3801 3901 4001",
         "part-2 part-3", "print.html #part-2 #part-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        fs::remove_all(folder());
        fs::create_directory(folder());
        EXPECT_TRUE(writeSet("bio", c.cards));
        const std::string index = page("index.html");
        EXPECT_EQ(between(index, "<ol class=\"cards\" start=\"", "\""), c.blocks);
        EXPECT_EQ(occurrences(index, "<ol"), occurrences(index, "</ol>"));
        EXPECT_EQ(occurrences(index, "<li><a dir=\"auto\""), c.cards);
        // The study page's list (shown without script) comes in the same
        // blocks, each in a <noscript> of its own.
        const std::string study = page("study.html");
        EXPECT_EQ(between(study, "<ol class=\"cards\" start=\"", "\""), c.blocks);
        EXPECT_EQ(occurrences(study, "<noscript>"), occurrences(study, "</noscript>"));
        EXPECT_EQ(occurrences(study, "<noscript>"), occurrences(study, "<ol class=\"cards\""));
        EXPECT_EQ(occurrences(study, "<li><div dir=\"auto\">"), c.cards);

        const std::string print = page("print.html");
        EXPECT_EQ(between(print, "<div class=\"part\" id=\"", "\""), c.parts);
        EXPECT_EQ(occurrences(print, "<div"), occurrences(print, "</div>"));
        EXPECT_EQ(occurrences(print, "A</span>"), c.cards);
        const std::size_t nav = print.find("<nav id=\"parts\"");
        const std::size_t note = print.find("<p><a href=\"#parts\">");
        if (*c.parts == '\0') {
            EXPECT_EQ(nav, std::string::npos);
            EXPECT_EQ(note, std::string::npos);
            continue;
        }
        const int parts = occurrences(print, "<div class=\"part\"") + 1;
        ASSERT_NE(nav, std::string::npos);
        EXPECT_EQ(between(print.substr(nav), "<li><a href=\"", "\""), c.links);
        EXPECT_NE(print.find("<li><a href=\"print.html\">Part\u00a01</a></li>\n<li><a "
                             "href=\"#part-2\">Part\u00a02</a></li>"),
                  std::string::npos);
        // Told before the sheets, in the room left for it.
        EXPECT_LT(note, print.find("<fieldset>"));
        EXPECT_NE(print.find("(parts: " + std::to_string(parts) +
                             "): choose a part, then print it.</a></p>"),
                  std::string::npos);
        // Each part begins with its first sheet: part 2 with sheet 251.
        EXPECT_NE(
            print.find("<div class=\"part\" id=\"part-2\">\n<h2 class=\"screen\">Sheet\u00a0251: "
                       "fronts</h2>"),
            std::string::npos);
        EXPECT_LT(print.find("</main>"), nav);
    }
}

// The set name as the pages show it and as their links spell it.
TEST_F(SetPagesTest, SetNamesShowAsTypedAndLinksLeadToTheFiles) {
    const struct {
        const char* set;
        const char* shown;
        const char* link;
    } cases[] = {
        {"Q&A", "Q&amp;A", "Q%26A"},
        {"Unit #3", "Unit #3", "Unit%20%233"},
        {"50% \"quiz\"", "50% &quot;quiz&quot;", "50%25%20%22quiz%22"},
        {"K\xc3\xbcnste", "K&#252;nste", "K%C3%BCnste"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        fs::remove_all(folder());
        fs::create_directory(folder());
        EXPECT_TRUE(writeSet(c.set, 2));
        for (const std::string& name :
             {std::string("index.html"), std::string("study.html"), std::string("print.html"),
              c.set + std::string("0sidea.html"), c.set + std::string("3sidea.html")}) {
            SCOPED_TRACE(name);
            const std::string text = page(name);
            EXPECT_NE(text.find("<title>" + std::string(c.shown) + ": "), std::string::npos);
            EXPECT_NE(text.find("<h1>" + std::string(c.shown)), std::string::npos);
        }
        EXPECT_NE(page("index.html").find("href=\"" + std::string(c.link) + "2sidea.html\""),
                  std::string::npos);
        EXPECT_NE(page(c.set + std::string("3sidea.html"))
                      .find("href=\"" + std::string(c.link) + "1sidea.html\""),
                  std::string::npos);
    }
}

// The card writer adds each card with its text as the card pages hold it:
// markup as typed, characters beyond ASCII as references.
TEST_F(SetPagesTest, TheCardWriterAddsEveryCardAsItsPagesHoldIt) {
    SetPages pages;
    std::string reason;
    const SetPlace place = placeIn(folder() + "/", "bio");
    ASSERT_TRUE(beginSetPages(pages, place, SetLanguages(), pageWords("en"), reason)) << reason;
    CardWriter writer;
    EXPECT_TRUE(beginCards(writer, place, pages, reason)) << reason;
    EXPECT_TRUE(writeCard(writer, 1, "<b>cell</b>", "caf\xc3\xa9", reason)) << reason;
    EXPECT_TRUE(writeCard(writer, 2, "", "empty front", reason)) << reason;
    EXPECT_TRUE(finishCards(writer, reason)) << reason;
    EXPECT_EQ(writer.cardsmade, 2);
    EXPECT_TRUE(finishSetPages(pages, writer.cardsmade, reason)) << reason;
    // Side A left empty is named by its number, so that its link has a name.
    EXPECT_EQ(between(page("index.html"), "#card-", "</a> <a class"),
              "1\"><b>cell</b> 2\">Card\u00a02");
    EXPECT_EQ(dataSides(page("study.html")), "<b>cell</b> caf&#233;  empty front");
    EXPECT_EQ(listSides(page("study.html")), "<b>cell</b> caf&#233;  empty front");
    EXPECT_TRUE(fs::exists(folder() + "/bio3sidea.html"));
    EXPECT_NE(page("bio3sidea.html").find("no card after card\u00a02."), std::string::npos);
}

// Each side keeps to the safe markup within its card: a link on side A is
// shown beside the card's own link, never inside it; what could run or end
// a block is text; the study page's data holds each side as a JSON string
// that nothing can end early.
TEST_F(SetPagesTest, EachSideKeepsItsMarkupToTheSafeSetWithinItsCard) {
    SetPages pages;
    std::string reason;
    ASSERT_TRUE(beginSetPages(pages, placeIn(folder() + "/", "bio"), SetLanguages(),
                              pageWords("en"), reason))
        << reason;
    const struct {
        std::string sidea;
        std::string sideb;
        std::string listed;   // the start page's item
        std::string studied;  // both sides in the study page's list, apart by "|"
        std::string printed;  // side A on the print page
    } cards[] = {
        {"<a href=\"https://example.org/\" onclick=x>site</a>", "b\\\"q",
         "<li><a dir=\"auto\" href=\"study.html#card-1\">Card\u00a01</a>\n<div dir=\"auto\">"
         "<a href=\"https://example.org/\">site</a></div>\n <a class=\"page\" "
         "href=\"bio1sidea.html\">page of card\u00a01</a></li>",
         "<a href=\"https://example.org/\">site</a>|b\\\"q",
         "<a href=\"https://example.org/\">site</a>"},
        {"<b>bold</script><!--", "<b>",
         "<li><a dir=\"auto\" href=\"study.html#card-2\"><b>bold&lt;/script>&lt;!--</b></a> "
         "<a class=\"page\" href=\"bio2sidea.html\">page of card\u00a02</a></li>",
         "<b>bold&lt;/script>&lt;!--</b>|", "<b>bold&lt;/script>&lt;!--</b>"},
        {"<br>", "tab\there",
         "<li><a dir=\"auto\" href=\"study.html#card-3\">Card\u00a03</a> <a class=\"page\" "
         "href=\"bio3sidea.html\">page of card\u00a03</a></li>",
         "|tab\there", ""},
        // U+2028 may stand in a JSON string as it is; a comment and an end
        // tag of no element are left out.
        {"line\xe2\x80\xa8" "apart\\", "<i>x</i><!-- note --></div>",
         "<li><a dir=\"auto\" href=\"study.html#card-4\">line\xe2\x80\xa8" "apart\\</a> "
         "<a class=\"page\" href=\"bio4sidea.html\">page of card\u00a04</a></li>",
         "line\xe2\x80\xa8" "apart\\|<i>x</i>", "line\xe2\x80\xa8" "apart\\"},
    };
    int card = 0;
    for (const auto& c : cards) {
        ASSERT_TRUE(addSetPagesCard(pages, ++card, c.sidea, c.sideb, reason)) << reason;
    }
    ASSERT_TRUE(finishSetPages(pages, card, reason)) << reason;
    const std::string index = page("index.html");
    const std::string study = page("study.html");
    const std::string print = page("print.html");
    std::string studied;
    card = 0;
    for (const auto& c : cards) {
        SCOPED_TRACE(++card);
        EXPECT_NE(index.find(c.listed), std::string::npos) << index;
        studied += (studied.empty() ? "" : " ") + replaced(c.studied, "|", " ");
        EXPECT_NE(print.find("\">" + std::to_string(card) + "A</span><div dir=\"auto\">" +
                             c.printed + "</div>"),
                  std::string::npos);
    }
    EXPECT_EQ(dataSides(study), studied);
    EXPECT_EQ(listSides(study), studied);
    // Nothing a side holds ends the study page's data or its list before
    // their ends, nor opens what would read past the data's end.
    const std::size_t data = study.find("id=\"cards\">");
    const std::string inside = study.substr(data, study.find("</script>", data) - data);
    EXPECT_EQ(occurrences(inside, "</"), 0) << inside;
    EXPECT_EQ(occurrences(inside, "<!"), 0) << inside;
    EXPECT_EQ(occurrences(study, "</noscript>"), 1);
}

// A card is named, as its progress is kept on the study page, by the
// fingerprint of its sides as the page once held them in a list: the names
// are those that page gave, so that progress kept then stays.
TEST(CardName, IsTheNameTheStudyPageGaveTheCardBefore) {
    const struct {
        const char* sidea;
        const char* sideb;
        const char* langb;  // side B's language; empty when not known
        const char* name;   // as the study page's script named the card
    } cases[] = {
        {"Question 1: what is the <b>term</b> number 1?",
         "Answer 1: the definition of term 1, a line or two long.", "", "466bc9d3"},
        // Beyond ASCII, counted as a script counts: U+00E9, and U+1F600 as two.
        {"caf&#233;", "caf\xc3\xa9 \xf0\x9f\x98\x80", "", "a677d976"},
        {"", "x", "pt-BR", "57f4acd6"},
        {"a", "", "", "7744bf6b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sidea);
        EXPECT_EQ(cardName(c.sidea, c.sideb, cardNameBetween(c.langb)), c.name);
    }
}

// A page that cannot take its name is told, and the others are saved; the
// pages that were there before stay until the new ones are whole.
TEST_F(SetPagesTest, APageThatCannotBeSavedIsToldAndTheRestAreSaved) {
    fs::create_directory(folder() + "/index.html");
    writeFile(folder() + "/study.html", "old study page");
    SetPages pages;
    std::string reason;
    ASSERT_TRUE(beginSetPages(pages, placeIn(folder() + "/", "bio"), SetLanguages(),
                              pageWords("en"), reason))
        << reason;
    EXPECT_EQ(readFile(folder() + "/study.html"), "old study page");
    ASSERT_TRUE(addSetPagesCard(pages, 1, "a", "b", reason));
    EXPECT_FALSE(finishSetPages(pages, 1, reason));
    EXPECT_EQ(reason, "Could not save the page " + folder() + "/index.html: Is a directory");
    EXPECT_EQ(listing(folder()), "bio0sidea.html bio2sidea.html index.html print.html study.html");
    EXPECT_TRUE(fs::is_directory(folder() + "/index.html"));
    EXPECT_EQ(dataSides(page("study.html")), "a b");
}

// Without a set folder no page can be begun: the user is told which, the
// cards go into none, and the ends cannot be written either.
TEST_F(SetPagesTest, NoSetFolderIsToldAtTheStartAndAtTheEnd) {
    const std::string missing = folder() + "/missing/";
    SetPages pages;
    std::string reason;
    EXPECT_FALSE(
        beginSetPages(pages, placeIn(missing, "bio"), SetLanguages(), pageWords("en"), reason));
    EXPECT_EQ(reason,
              "Could not save the page " + missing + "index.html: No such file or directory");
    EXPECT_TRUE(addSetPagesCard(pages, 1, "a", "b", reason));
    EXPECT_FALSE(finishSetPages(pages, 1, reason));
    EXPECT_EQ(reason, "Could not save the page " + missing +
                          "bio0sidea.html: No such file or directory\n"
                          "Could not save the page " +
                          missing + "bio2sidea.html: No such file or directory");
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
