#include "text/link.h"

#include <cstring>

// True for a byte that a browser would not take literally in a relative
// link: it would end the attribute, start a query or fragment, begin an
// escape or a character reference, or be read in the page's character set.
static bool needsEscape(unsigned char byte) {
    return byte >= 0x80 || (byte != '\0' && std::strchr(" \"#%&'<>?", byte) != nullptr);
}

std::string encodeLink(const std::string& filename) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string link;
    link.reserve(filename.size());
    for (const char c : filename) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            link += '%';
            link += kHex[byte >> 4];
            link += kHex[byte & 0x0F];
        } else {
            link += c;
        }
    }
    return link;
}
