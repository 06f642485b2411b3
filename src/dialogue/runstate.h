// The one record that every phase of a run shares.
#pragma once

#include <cstdint>
#include <string>

// Everything a run knows, from the first prompt to the last page. Text fields
// hold the bytes exactly as typed.
struct RunState {
    std::string nameofset;       // the set name: folder name and page-name prefix
    std::string drive;           // output folder; after folder preparation, the set folder
    std::string inputdrive;      // theme folder, as handed to the copy command
    int option = 0;              // the last menu choice
    int numberofcards = 0;       // how many cards to make
    int card = 0;                // the card being entered, counting from 1
    int cardsmade = 0;           // the cards entered so far, both sides' pages written
    std::string cardcontent;     // the text typed for the side being entered
    int previouscardnumber = 0;  // card - 1
    // card + 1; wide enough that the card after the largest count has a number
    std::int64_t nextcardnumber = 0;
    // The links of the page being written, as the page spells them (see
    // encodeLink), and its path as the file system takes it.
    std::string currentcardnameback;  // side A's flip link: the same card's side B
    std::string backlink2;            // side B's flip link: the same card's side A
    std::string previouscardname;     // the previous card's side A
    std::string nextcardname;         // the next card's side A
    std::string currentcardlocation;  // the set folder followed by the page's file name
    // Folded away: `nameofsetlocation` (the set name and a backslash) is
    // appended to `drive` at once by prepareSetFolder; `currentcardnumber`,
    // `currentcardname` and `nameofsetdos` (the card number's text, the page's
    // file name and the scratch text that joined them) are built straight into
    // the link fields and `currentcardlocation` by the card loop.
};

// The state a run starts from: the default output and theme folders.
RunState initialRunState();
