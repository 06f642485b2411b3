// What an earlier run of the same set left in its folder.
#pragma once

#include <iosfwd>
#include <string>

// Removes from the set folder `folder` (as the file system takes it, ending in
// a separator: SetPlace's folder) the pages of the set named `prefix` (the
// set name in UTF-8) numbered beyond `cardsmade` (but side A of the card
// after it, which the run writes anew as the set's end) and the "*.new"
// files an interrupted run left of its pages and images, and says in one line
// on `out` which cards of the earlier set went. Only regular files named
// exactly as the program names them are touched; with no card made, nothing
// is. False, with one line on `err` for each file that could not be removed.
bool removeEarlierCards(const std::string& folder, const std::string& prefix, int cardsmade,
                        std::ostream& out, std::ostream& err);
