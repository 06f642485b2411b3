#include "text/sheetwrite.h"

std::size_t apostrophesBeforeFormula(const std::string& cell) {
    const std::size_t first = cell.find_first_not_of('\'');
    const std::string formula = "=+-@\t\r";
    return first != std::string::npos && formula.find(cell[first]) != std::string::npos
               ? first
               : std::string::npos;
}

// True when `cell` holds a character that parts cells or rows, or a quote.
// Speed: one pass over the cell, where a search for any of a set of
// characters looks the set through for every character of the cell.
static bool holdsSeparator(const std::string& cell) {
    for (const char c : cell) {
        switch (c) {
            case ',':
            case ';':
            case '\t':
            case '"':
            case '\r':
            case '\n':
                return true;
            default:
                break;
        }
    }
    return false;
}

// What a line break in a card is, as its pages and the reading of a sheet hold it.
static const char kBreak[] = "<br>";

bool holdsLineBreak(const std::string& cell) {
    return cell.find(kBreak) != std::string::npos;
}

std::string withLineBreaks(const std::string& cell) {
    std::string text;
    std::size_t from = 0;
    for (std::size_t at = cell.find(kBreak); at != std::string::npos;
         at = cell.find(kBreak, at + 1)) {
        if (at > 0 && cell[at - 1] == '\r') {
            continue;
        }
        text.append(cell, from, at - from);
        text += '\n';
        from = at + sizeof kBreak - 1;
    }
    text.append(cell, from, std::string::npos);
    return text;
}

void appendSheetCell(std::string& row, const std::string& cell, bool quoteempty) {
    // Speed: a cell without a line break, most of them, is written from its
    // own storage, and a quoted one in runs between its quotes.
    const bool breaks = holdsLineBreak(cell);
    const std::string text = breaks ? withLineBreaks(cell) : std::string();
    const std::string& shown = breaks ? text : cell;
    // A guarded cell starts with the apostrophe, so it is neither empty nor
    // starts with a space.
    const bool guard = apostrophesBeforeFormula(shown) != std::string::npos;
    const bool quote =
        (quoteempty && shown.empty()) || holdsSeparator(shown) ||
        (!shown.empty() && ((!guard && shown.front() == ' ') || shown.back() == ' '));
    if (quote) {
        row += '"';
    }
    if (guard) {
        row += '\'';
    }
    if (!quote) {
        row += shown;
        return;
    }
    std::size_t from = 0;
    for (std::size_t at = shown.find('"'); at != std::string::npos; at = shown.find('"', at + 1)) {
        row.append(shown, from, at + 1 - from);
        row += '"';
        from = at + 1;
    }
    row.append(shown, from, std::string::npos);
    row += '"';
}
