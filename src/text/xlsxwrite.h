// The set's own workbook, <set>.xlsx: its cards' sides in two columns under
// a heading row, every cell stored as text (so that no spreadsheet takes
// 007, 1.50 or =A1 for a number or a formula), its columns as wide as their
// longest line, line breaks wrapped. Written as the cards come, in pieces
// that are appended to the file, and a few bytes written over at the end,
// so that what is held does not grow with the cards.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A workbook being written.
struct XlsxBook {
    std::string bytes;               // what is to be appended to the file next
    std::uint64_t offset = 0;        // the bytes handed on in `bytes` so far
    std::string directory;           // the archive's directory entries so far
    std::uint16_t parts = 0;         // the parts written
    std::uint64_t sheetheader = 0;   // where the sheet's part starts: its local header
    std::uint64_t sheetstart = 0;    // where the sheet's XML starts
    std::uint32_t restcrc = 0;       // the CRC-32 of the sheet's XML past its head
    std::uint64_t restsize = 0;      // its size
    long rows = 0;                   // the rows written, the heading row with them
    std::size_t widths[2] = {0, 0};  // the longest line of each column, in characters
};

// Starts the workbook in `book`: its fixed parts and the sheet's head and
// heading row (`headinga`, `headingb`) are put in `bytes`.
void startXlsx(XlsxBook& book, const std::string& headinga, const std::string& headingb);

// Puts the row of a card's sides (their line breaks as <br>) in `bytes`.
void addXlsxRow(XlsxBook& book, const std::string& sidea, const std::string& sideb);

// Ends the workbook: puts its end in `bytes`, and in `patches` what is to be
// written over the file at which offsets (the sheet's head, with the columns'
// widths, and its part's header). False, with the reason, when the sheet is
// too big for a workbook.
bool finishXlsx(XlsxBook& book, std::vector<std::pair<std::uint64_t, std::string>>& patches,
                std::string& reason);
