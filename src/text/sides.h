// What the set's pages do with a side's text beyond writing it: the study
// page carries the pictures a side names, and the print page has room for
// so much text on a card.
#pragma once

#include <string>

// How many letters a printed card (90 x 60 mm) holds at the smallest size
// the print page shrinks a side to.
constexpr int kPrintedCardLetters = 700;

// `side` with the source of each picture it names (<img src="file">) that
// is a file in `setfolder` (ending in a separator, as the file system takes
// it) put inside, as a data: URL; a source that names no such file, another
// site or a file of a kind a page cannot show stays as it is.
std::string withPicturesInside(const std::string& setfolder, const std::string& side);

// How many letters `side` shows, its markup aside: a character reference is
// one letter, a line of its own (<br>, <p>, <li>, <div>, <tr>) a line's
// worth and a picture many lines' worth.
int printedLetters(const std::string& side);
