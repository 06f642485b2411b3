/*
 * Builds a card page in memory by laying four values between five fixed pieces of text, then hands
 * the finished string to saveFile in a single call.
 */
#include "makeset/page.h"

#include "platform/platform.h"

// The fixed text of every page, cut where the four values go in
// (src/makeset/design/card.html).
#include "card_text.h"

std::string renderCardPage(const std::string& fliplink, const std::string& cardtext,
                           const std::string& previouslink, const std::string& nextlink) {
    std::string page;
    // The sum only sets capacity. A few bytes too many, such as the ending null that sizeof counts
    // in a character array, change nothing in the page, whose length comes from the appends alone.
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
