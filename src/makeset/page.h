// The document of one card page and its writing.
#pragma once

#include <string>

// The page for one side of a card: the card picture with `cardtext` in its
// middle as a link to `fliplink`, and buttons to `previouslink` and
// `nextlink`. The four values are inserted byte for byte as given.
std::string renderCardPage(const std::string& fliplink, const std::string& cardtext,
                           const std::string& previouslink, const std::string& nextlink);

// Writes the page to `path`, a path as the file system takes it (nativePath
// gives one), in text mode, as saveFile saves a file: a page that was there
// stays whole until the new one is. On failure returns false and sets
// `reason` to the system's explanation.
bool writeCardPage(const std::string& path, const std::string& fliplink,
                   const std::string& cardtext, const std::string& previouslink,
                   const std::string& nextlink, std::string& reason);
