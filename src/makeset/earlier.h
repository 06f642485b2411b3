// What an earlier run of the same set left in its folder.
#pragma once

#include <string>

// Removes from the set folder `folder` (as the file system takes it, ending in
// a separator: SetPlace's folder) the pages of the set named `prefix` (the
// set name in UTF-8) numbered beyond `cardsmade` (but side A of the card
// after it, which the run writes anew as the set's end) and the "*.new"
// files an interrupted run left of its pages and images; `removed` gets the
// line that says which cards of the earlier set went, or nothing. Only
// regular files named exactly as the program names them are touched; with no
// card made, nothing is. False, with a line for each file that could not be
// removed, when any could not.
bool removeEarlierCards(const std::string& folder, const std::string& prefix, int cardsmade,
                        std::string& removed, std::string& reason);
