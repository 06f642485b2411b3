// Sheets: a spreadsheet's list saved as CSV or as text, read row by row into
// cards. The headings a sheet's first row may hold are known by
// text/headings.h; the set's own sheet is written by text/sheetwrite.h.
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

// What is made of a sheet's first row: judged by its cells, or headings or a
// card whatever it holds, as --headings and --no-headings say.
enum class FirstRow { judged, headings, card };

// Where a reading of a sheet's text stands: only the rows at hand are held.
struct SheetCursor {
    SheetText more;                        // where the rest of the text comes from
    std::string text;                      // the text read and not yet passed
    std::size_t at = 0;                    // the next byte of `text` to read
    int line = 1;                          // the line `at` lies on
    char separator = ',';                  // what parts the cells of a row
    bool named = false;                    // a first line "sep=X" named the separator
    bool ended = false;                    // `more` has nothing left
    FirstRow firstrow = FirstRow::judged;  // what the first row is taken for
    bool keepcells = true;  // past the first rows, the cells' text is kept in the rows
    bool started = false;   // the first rows (a title, headings) are passed
    SheetRow held;          // a row read ahead with the first rows, not yet given
    bool holding = false;   // `held` is still to be given
    int doubtline = 0;      // the line of a first row that may be headings, kept as a card
    int unclosed = 0;       // the line where a quote opened that never closes, or 0
    SheetRow headings;      // the first row left out as headings; no cells when none was
};

// A cursor at the start of the text that `more` hands over. A first line
// "sep=X" (as a spreadsheet writes it) names the separator and is passed;
// otherwise it is the one (tab, semicolon or comma) that parts the most of
// the first rows, each read with its own quotes; a tie goes to the one that
// gives two cells on the most rows, then to a tab, a semicolon, a comma. A
// leading U+FEFF (a second byte-order mark) is dropped. Only those first
// rows, and at most a mebibyte, are read ahead.
SheetCursor startSheet(SheetText more);

// A cursor at the start of the text that `more` hands over, its cells parted
// by `separator` (a workbook's rows, handed on as text), with no first
// line that names it.
SheetCursor startPartedSheet(SheetText more, char separator);

// Reads the next card's row into `row`, passing over blank rows (no cell
// quoted and none holding more than spaces), a first row of headings (each
// of its two cells a heading word or a language name, see isHeadingCell in
// text/headings.h) and one title row of one cell above them. A first row
// with one such cell and one other may be headings: judged, it stays a card
// and `doubtline` names it. False when no row is left, or at a quote that
// never closes (then `unclosed` names its line).
bool nextSheetCard(SheetCursor& cursor, SheetRow& row);
