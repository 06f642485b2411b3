// A side's markup as the pages take it, for the comparison with an
// independent HTML parser (tests/markup_html5lib.py): reads sides from the
// standard input, each as its length in bytes on a line and then its bytes,
// and writes for each, in the same form, the card page's markup and the
// safe markup of the pages that hold every card (empty for a side that shows
// nothing), then a line "nothing" or "shows", and "link" or "nolink".
#include <iostream>
#include <string>

#include "text/markup.h"

// Writes `text` as its length on a line and its bytes.
static void putSide(const std::string& text) {
    std::cout << text.size() << '\n';
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int main() {
    std::string length;
    std::string side;
    std::string card;
    std::string safe;
    while (std::getline(std::cin, length)) {
        side.assign(std::stoul(length), '\0');
        std::cin.read(&side[0], static_cast<std::streamsize>(side.size()));
        const std::string& marked = cardMarkup(side, card);
        MarkupFacts facts;
        const std::string& shown = safeMarkup(marked, safe, facts);
        const bool nothing = showsNothing(marked) || facts.showsnothing;
        putSide(marked);
        putSide(nothing ? std::string() : shown);
        std::cout << (nothing ? "nothing" : "shows") << '\n'
                  << (facts.haslink ? "link" : "nolink") << '\n';
    }
    return std::cout ? 0 : 1;
}
