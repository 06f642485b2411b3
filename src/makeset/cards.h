// The card writer: both pages of every card, the names that link them into
// one set, the card on the set's pages and its row in the set's sheet.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>

#include "makeset/growing.h"
#include "makeset/setpages.h"
#include "makeset/setplace.h"
#include "text/xlsxwrite.h"

// The numbers and page names of the card being written, as the pages' links
// spell them (see encodeLink), and the path of its page.
struct CardLinks {
    int previouscardnumber = 0;       // the card's number less one
    std::int64_t nextcardnumber = 0;  // the card's number and one: the card after the
                                      // largest count has a number too
    std::string currentcardnameback;  // side A's flip link: the same card's side B
    std::string backlink2;            // side B's flip link: the same card's side A
    std::string previouscardname;     // the previous card's side A
    std::string nextcardname;         // the next card's side A
    std::string currentcardlocation;  // the folder written in followed by the page's file name
    std::string currentcardplace;     // the page's place in the set folder, when the run
                                      // writes elsewhere (a set made again)
};

// A set's pages as its cards are written into its folder, and its sheet
// `<set>.csv`, written as the cards come.
struct CardWriter {
    CardLinks links;             // the card being written
    int cardsmade = 0;           // the cards written so far
    std::string setlink;         // the set name as the pages' links spell it
    std::string pathprefix;      // the folder the run writes in and the set name, as the file
                                 // system takes them
    std::string placeprefix;     // the set folder and the set name, when the run writes
                                 // elsewhere (a set made again); empty otherwise
    SetPages* pages = nullptr;   // the set's pages that hold every card
    GrowingFile sheet;           // the set's sheet, growing beside its place; no file when lost
    GrowingFile workbook;        // the set's workbook, <set>.xlsx, so; no file when lost
    XlsxBook xlsx;               // what is written into the workbook
    std::string row;             // the sheet's row being put together
    std::string markupsidea;     // side A with each '<' that begins no tag as "&lt;"
    std::string markupsideb;     // side B so
    char separator = ',';        // what parts the sheet's cells: the user's list separator
    std::string convertedsidea;  // side A as the pages hold it, when not ASCII
    std::string convertedsideb;  // side B so
    bool cutshorta = false;      // the print page cuts the last card's side A short
    bool cutshortb = false;      // and its side B
};

// Starts writing the set of `place` into the folder the run writes in (its
// writefolder): the names its pages share, `pages` (begun) to add each card
// to, and its sheet and workbook beside their places, with their headings.
// False, with the line that says so, when either could not be started; the
// cards are written all the same.
bool beginCards(CardWriter& writer, const SetPlace& place, SetPages& pages, std::string& reason);

// Writes both pages of card `card`, showing `sidea` and `sideb` (UTF-8, as
// typed: a '<' that begins no tag is shown as the character; a side that
// shows nothing as a no-break space), adds the card to the set's pages and
// its row to the sheet, counts it in `cardsmade` and notes in `cutshorta` and
// `cutshortb` whether the print page cuts its sides short. False, with the
// line that tells of it, at the first page that could not be saved; nothing
// more of the card is written then.
bool writeCard(CardWriter& writer, int card, const std::string& sidea, const std::string& sideb,
               std::string& reason);

// Ends the set after its last card, when beginCards started its sheet and
// workbook: they take their names, replacing those that were there. False,
// with the lines that say so, when either was lost.
bool finishCards(CardWriter& writer, std::string& reason);
