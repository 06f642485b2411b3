#include "makeset/page.h"

#include "platform/platform.h"

// The fixed text of every page, cut where the four values go in.
// From the head of the document to the opening of the flip link.
static const char kBeforeFlip[] =
    "<html><head><title>flashcards!</title>\n"
    "<style type=\"text/css\">\n"
    "td img {display: block;}.tableler {\n"
    "position: relative;\n"
    "width: 50%;\n"
    "}\n"
    "body {\n"
    "position: relative;\n"
    "width: 50%;\n"
    "}\n"
    "</style>\n"
    "</head>\n"
    "<body bgcolor=\"#ffffff\"><table width=\"100%\" border=\"0\" cellpadding=\"0\" "
    "cellspacing=\"0\" class=\"tableler\"><tr>\n"
    "<td><img src=\"spacer00.gif\" width=\"44\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"27\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"333\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"90\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"11\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"81\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"11\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"23\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"20\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"1\" height=\"1\" border=\"0\" alt=\"\" /></td>\n"
    "</tr>\n"
    "\n"
    "<tr align=\"center\">\n"
    "<td rowspan=\"6\" class=\"tableler\">&nbsp;</td>\n"
    "<td colspan=\"7\"><img name=\"flashcard_r1_c2\" src=\"flashcar.jpg\" width=\"576\" "
    "height=\"26\" border=\"0\" id=\"flashcard_r1_c2\" alt=\"\" /></td>\n"
    "<td rowspan=\"6\" valign=\"middle\" class=\"tableler\">&nbsp;</td>\n"
    "<td><img src=\"spacer00.gif\" width=\"1\" height=\"26\" border=\"0\" alt=\"\" /></td>\n"
    "</tr>\n"
    "<tr>\n"
    "<td colspan=\"7\"><img name=\"flashcard_r2_c2\" src=\"flashcas.jpg\" width=\"576\" "
    "height=\"36\" border=\"0\" id=\"flashcard_r2_c2\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"1\" height=\"36\" border=\"0\" alt=\"\" /></td>\n"
    "</tr>\n"
    "\n"
    "<tr>\n"
    "\n"
    "<td rowspan=\"2\"><img name=\"flashcard_r3_c2\" src=\"flashcat.jpg\" width=\"27\" "
    "height=\"379\" border=\"0\" id=\"flashcard_r3_c2\" alt=\"\" /></td>\n"
    "<td colspan=\"4\" align=\"center\" valign=\"middle\"><p><a href=\"";

// Between the flip link and the card text.
static const char kBeforeText[] = "\">";

// From the end of the card text to the previous button's link.
static const char kBeforePrevious[] =
    "</a></p></td>\n"
    "<td colspan=\"2\" rowspan=\"2\" class=\"tableler\"><img name=\"flashcard_r3_c7\" "
    "src=\"flashcau.jpg\" width=\"34\" height=\"379\" border=\"0\" id=\"flashcard_r3_c7\" alt=\"\" "
    "/></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"1\" height=\"352\" border=\"0\" alt=\"\" /></td>\n"
    "</tr>\n"
    "\n"
    "<tr>\n"
    "\n"
    "<td colspan=\"4\"><img name=\"flashcard_r4_c3\" src=\"flashcav.jpg\" width=\"515\" "
    "height=\"27\" border=\"0\" id=\"flashcard_r4_c3\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"1\" height=\"27\" border=\"0\" alt=\"\" /></td>\n"
    "</tr>\n"
    "\n"
    "<tr>\n"
    "\n"
    "<td rowspan=\"2\" colspan=\"2\"><img name=\"flashcard_r5_c2\" src=\"flashcaw.jpg\" "
    "width=\"360\" height=\"39\" border=\"0\" id=\"flashcard_r5_c2\" alt=\"\" /></td>\n"
    "<td><a href=\"";

// From the previous button's link to the next button's link.
static const char kBeforeNext[] =
    "\"><img name=\"flashcard_r5_c4\" src=\"flashcax.jpg\" width=\"90\" height=\"26\" border=\"0\" "
    "id=\"flashcard_r5_c4\" alt=\"\" /></a></td>\n"
    "<td rowspan=\"2\"><img name=\"flashcard_r5_c5\" src=\"flashcay.jpg\" width=\"11\" "
    "height=\"39\" border=\"0\" id=\"flashcard_r5_c5\" alt=\"\" /></td>\n"
    "<td colspan=\"2\"><a href=\"";

// From the next button's link to the end of the document.
static const char kAfterNext[] =
    "\"><img name=\"flashcard_r5_c6\" src=\"flashcaz.jpg\" width=\"92\" height=\"26\" border=\"0\" "
    "id=\"flashcard_r5_c6\" alt=\"\" /></a></td>\n"
    "<td rowspan=\"2\"><img name=\"flashcard_r5_c8\" src=\"flashcb0.jpg\" width=\"23\" "
    "height=\"39\" border=\"0\" id=\"flashcard_r5_c8\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"1\" height=\"26\" border=\"0\" alt=\"\" /></td>\n"
    "</tr>\n"
    "<tr>\n"
    "\n"
    "<td><img name=\"flashcard_r6_c4\" src=\"flashcb1.jpg\" width=\"90\" height=\"13\" "
    "border=\"0\" id=\"flashcard_r6_c4\" alt=\"\" /></td>\n"
    "<td colspan=\"2\"><img name=\"flashcard_r6_c6\" src=\"flashcb2.jpg\" width=\"92\" "
    "height=\"13\" border=\"0\" id=\"flashcard_r6_c6\" alt=\"\" /></td>\n"
    "<td><img src=\"spacer00.gif\" width=\"1\" height=\"13\" border=\"0\" alt=\"\" /></td>\n"
    "</tr>\n"
    "\n"
    "</table>\n"
    "\n"
    "</body>\n"
    "</html>\n";

std::string renderCardPage(const std::string& fliplink, const std::string& cardtext,
                           const std::string& previouslink, const std::string& nextlink) {
    std::string page;
    page.reserve(sizeof kBeforeFlip + sizeof kBeforeText + sizeof kBeforePrevious +
                 sizeof kBeforeNext + sizeof kAfterNext + fliplink.size() + cardtext.size() +
                 previouslink.size() + nextlink.size());
    page += kBeforeFlip;
    page += fliplink;
    page += kBeforeText;
    page += cardtext;
    page += kBeforePrevious;
    page += previouslink;
    page += kBeforeNext;
    page += nextlink;
    page += kAfterNext;
    return page;
}

bool writeCardPage(const std::string& path, const std::string& fliplink,
                   const std::string& cardtext, const std::string& previouslink,
                   const std::string& nextlink, std::string& reason) {
    return saveFile(path, renderCardPage(fliplink, cardtext, previouslink, nextlink), true, reason);
}
