// The pages that serve a whole set beside its card pages: the start page
// (index.html), the study page (study.html), the print page (print.html) and
// the two pages past either end of the set, which card 1's Previous and the
// last card's Next lead to.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "makeset/growing.h"
#include "makeset/printsheet.h"
#include "makeset/setplace.h"
#include "text/markup.h"
#include "text/words.h"

// The fixed text of the set's pages with its slots filled in for one run
// (fillSlots): the constants of setpages_text.h that hold a slot.
struct SetPageText {
    std::string head;           // kSetPageHead
    std::string indextitle;     // kIndexTitle
    std::string indexcards;     // kIndexBeforeCards
    std::string indextext;      // kIndexCardText, with side A's language
    std::string indexbeside;    // kIndexCardBeside, with side A's language
    std::string indexcard;      // the words naming a card by its number, {n} for it
    std::string indexcardpage;  // the words naming a card's own page, {n} for its number
    std::string studytitle;     // kStudyTitle
    std::string studycards;     // kStudyBeforeCards
    std::string studycarda;     // kStudyCardA, with side A's language
    std::string studycardb;     // kStudyCardB, with side B's language
    std::string printtitle;     // kPrintTitle
    std::string printsheets;    // kPrintBeforeSheets
    std::string printafter;     // kPrintAfterParts
    std::string printparts;     // kPrintParts
    std::string printheading;   // kPrintSheetHeading
    std::string printfronts;    // kPrintFronts
    std::string printbacks;     // kPrintBacks
    std::string printtexta;     // kPrintCardText, with side A's language
    std::string printtextb;     // kPrintCardText, with side B's language
    std::string starttitle;     // kStartTitle
    std::string endtitle;       // kEndTitle
    std::string startsays;      // kStartSays
    std::string endsays;        // kEndSays
    std::string lastlink;       // kEndLastLink
    std::string afterlinks;     // kEndAfterLinks
};

// The set's pages while its cards come: the pages that hold every card are
// open and grow by one card at a time, so that memory does not grow with
// the number of cards.
struct SetPages {
    std::string setfolder;    // the set folder, ending in a separator, as the file system takes it
    std::string setprefix;    // the folder the run writes in and the set name, as the file
                              // system takes them
    std::string placeprefix;  // the set folder and the set name, when the run writes
                              // elsewhere (a set made again); empty otherwise
    std::string setlink;      // the set name as the pages' links spell it
    std::string setshown;     // the set name as the pages show it
    SetLanguages languages;
    PageWords words;                   // the page language's words
    PageWords said = pageWords("en");  // the words a lost page is told in
    SetPageText text;
    GrowingFile index;  // the pages that hold every card, growing beside their names
    GrowingFile study;
    GrowingFile print;
    GrowingFile studylist;  // the study page's list of cards, which follows its data and
                            // script: it grows beside the page and goes into it at the end
    long countat = 0;       // where in the start page the number of cards goes
    long partsat = 0;       // where in the print page the note of its parts goes
    // The backs of the print page's sheet being filled, to follow its fronts.
    std::array<std::string, QUORVANE_CARDS_PER_SHEET> backs;
    std::string namebetween;  // what a card's name is taken over between its sides (cardName)
    std::string safesidea;    // side A of the card being added, when its markup was filtered
    std::string safesideb;    // side B so
    int sheetcards = 0;       // how many cards the sheet being filled holds
    int sheets = 0;           // how many sheets of fronts are begun
    bool open = false;        // the growing pages are being written
    bool whole = true;        // no page of the set was lost
};

// The line that tells in `said`'s words that the page `path` could not be
// saved, for the reason `why` that the failing call gave.
std::string pageLost(const PageWords& said, const std::string& path, const std::string& why);

// The name the study page keeps a card's progress under, the fingerprint
// (FNV-1a, 32 bits, of UTF-16 code units, as 8 hex digits) of its side A,
// `between` and its side B as the page holds them: the same name for the
// same card, set after set. A card the same as an earlier one is told from
// it by the page.
std::string cardName(const std::string& sidea, const std::string& sideb,
                     const std::string& between);

// What a card's name is taken over between its sides, side B being in the
// language `langb` (empty when not known): the marks and markup that stood
// there when the study page held its cards as a list, so that progress kept
// then stays.
std::string cardNameBetween(const std::string& langb);

// Starts the set's pages in the folder the run writes in, for the set folder
// of `place`. False, with the line that tells the user in `said`'s words (as
// every later line of a lost page), when a page cannot be made there; the
// cards added then go into no page, and finishSetPages writes the ends alone.
bool beginSetPages(SetPages& pages, const SetPlace& place, const SetLanguages& languages,
                   const PageWords& said, std::string& reason);

// Adds card number `card` (the next, counting from 1) with the text of its
// sides as the card pages hold them (empty for a side that shows nothing),
// each kept to the safe markup that these pages may hold; the study page
// carries the pictures they name that are in the set folder. False, with the line that tells the
// user, when a page could not be written; the growing pages are then given
// up (their half-written files removed, the old pages kept) and later cards
// go into none.
bool addSetPagesCard(SetPages& pages, int card, const std::string& sidea, const std::string& sideb,
                     std::string& reason);

// Closes the set's growing pages and removes their half-written files; the
// pages that already took their names stay.
void dropSetPages(SetPages& pages);

// Ends the set's pages after its last card, `cards` being how many were
// added: the growing pages take their names, and the pages past either end
// are written (none for a set without cards). True when every page of the
// set is whole; otherwise false, with a line for each page lost here in
// `reason` (empty when the loss was told by an earlier call).
bool finishSetPages(SetPages& pages, int cards, std::string& reason);
