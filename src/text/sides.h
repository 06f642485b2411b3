// What the set's pages do with a side's text beyond writing it: the study
// page carries the pictures a side names, and the print page has room for
// so much text on a card.
#pragma once

#include <string>

// What a printed card (90 x 60 mm) holds at the smallest size the print
// page shrinks a side to: this many lines, of at least this many letters.
constexpr int kPrintedCardLines = 13;
constexpr int kPrintedLineLetters = 54;

// `side` with the source of each picture it names (<img src="file">) that
// is a file in `setfolder` (ending in a separator, as the file system takes
// it) put inside, as a data: URL; a source that names no such file, another
// site or a file of a kind a page cannot show stays as it is.
std::string withPicturesInside(const std::string& setfolder, const std::string& side);

// How many lines `side` takes on a printed card at the smallest size, its
// markup aside: each line of its own (ended by <br>, or begun by <p>, <li>,
// <div> or <tr> after text) as many as its letters need, a character
// reference being one letter; a line with a picture the picture's height.
int printedLines(const std::string& side);
