// The one record that every phase of a run shares.
#pragma once

#include <string>

// Everything a run knows, from the first prompt to the last page. Text fields
// hold the answers as typed, in UTF-8 (each answer is decoded where it is
// read). The set is made from it by makeSet (makeset/makeset.h), which works
// out the forms of the set name and the folders the files need.
struct RunState {
    std::string nameofset;    // the set name: folder name and page-name prefix
    std::string drive;        // output folder, which the set folder goes into
    std::string inputdrive;   // theme folder, as handed to the copy command
    int option = 0;           // the last menu choice
    int numberofcards = 0;    // how many cards to make
    int card = 0;             // the card being entered, counting from 1
    std::string cardcontent;  // the text typed for the side being entered
    // Folded away: `nameofsetlocation` (the set name and a backslash) is
    // appended to the output folder at once by the folder preparation, and
    // the card numbers and page names of the card being written
    // (`previouscardnumber`, `nextcardnumber`, `currentcardnameback`,
    // `backlink2`, `previouscardname`, `nextcardname`,
    // `currentcardlocation`) belong to the set's card writer (CardLinks in
    // makeset/cards.h); `currentcardnumber`, `currentcardname` and
    // `nameofsetdos` (the card number's text, the page's file name and the
    // scratch text that joined them) are built straight into those names.
};

// The state a run starts from: the default output and theme folders.
RunState initialRunState();
