// The set's own sheet, written in a form every spreadsheet reads and the
// reading of a sheet (text/sheet.h) gives back as it was.
#pragma once

#include <cstddef>
#include <string>

// The number of leading apostrophes of `cell` when a formula's first
// character (=, +, -, @, a tab or a carriage return) follows them, else npos:
// a cell so written is guarded by one apostrophe more, which its reading drops.
std::size_t apostrophesBeforeFormula(const std::string& cell);

// True when `cell` holds a line break as <br>.
bool holdsLineBreak(const std::string& cell);

// `cell` (a card's side) with each <br> as a line break, but one after a
// carriage return, which a reader would take with it for a line end.
std::string withLineBreaks(const std::string& cell);

// Appends `cell` (a card's side, its line breaks as <br>) to `row` as a
// sheet cell: each <br> as a line break inside the
// cell; a cell a spreadsheet would take for a formula (starting with =, +,
// -, @, a tab or a carriage return) after an apostrophe that guards it; in
// quotes, with each quote doubled, when it holds a comma, semicolon, tab,
// quote or line end, or starts or ends with a space, so that it is read back
// as it is; when `quoteempty`, an empty cell too, so that a row of empty
// cells is no blank row.
void appendSheetCell(std::string& row, const std::string& cell, bool quoteempty);
