// Sheets: a spreadsheet's list saved as CSV or as text, read row by row into
// cards, and the set's own sheet written back in a form every spreadsheet
// reads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// One row of a sheet as a card takes it.
struct SheetRow {
    std::string sidea;  // the first cell, each line break in it as <br>
    std::string sideb;  // the second cell, or empty
    int cells = 0;      // how many cells the row has
    bool more = false;  // a cell past the second holds something
    int line = 0;       // the line the row starts on, counting from 1
};

// Appends the next piece of a sheet's decoded UTF-8 text to `text`; false
// when none is left.
using SheetText = std::function<bool(std::string& text)>;

// Where a reading of a sheet's text stands: only the rows at hand are held.
struct SheetCursor {
    SheetText more;        // where the rest of the text comes from
    std::string text;      // the text read and not yet passed
    std::size_t at = 0;    // the next byte of `text` to read
    int line = 1;          // the line `at` lies on
    char separator = ',';  // what parts the cells of a row
    bool started = false;  // the first row has been read
    bool ended = false;    // `more` has nothing left
};

// A cursor at the start of the text that `more` hands over, whose separator
// (tab, semicolon or comma) is the one found outside quotes in the most of
// its first rows; a comma when none is. Only those rows are read ahead.
SheetCursor startSheet(SheetText more);

// Reads the next card's row into `row`, passing over blank rows (no cell
// quoted and none holding more than spaces) and a first row whose two cells are headings (Front
// and Back, Side A and Side B, Term and Definition, Question and Answer, in
// any case). False when no row is left.
bool nextSheetCard(SheetCursor& cursor, SheetRow& row);

// Appends `cell` to `row` as a sheet cell: in quotes, with each quote
// doubled, when it holds a comma, semicolon, tab, quote or line end, or
// starts or ends with a space, so that it is read back as it is; when
// `quoteempty`, an empty cell too, so that a row of empty cells is no blank
// row.
void appendSheetCell(std::string& row, const std::string& cell, bool quoteempty);
