// What an earlier run of the same set left in its folder.
#pragma once

#include <iosfwd>
#include <string>

// Removes from the set folder `drive` (as typed, ending in a backslash) the
// pages of the set `nameofset` numbered beyond `cardsmade` and the "*.new"
// files an interrupted run left of its pages and images, and says in one line
// on `out` which cards of the earlier set went. Only regular files named
// exactly as the program names them are touched; with no card made, nothing
// is. False, with one line on `err` for each file that could not be removed.
bool removeEarlierCards(const std::string& drive, const std::string& nameofset, int cardsmade,
                        std::ostream& out, std::ostream& err);
