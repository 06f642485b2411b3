#include "sheet/sheet.h"

#include <cctype>
#include <cstring>
#include <utility>

// The separators a sheet may use, in the order a tie between them is settled:
// a tab never stands in ordinary text, and a semicolon less often than a comma.
static const char kSeparators[] = {'\t', ';', ','};

// How many of the first rows decide the separator: enough to outvote a
// heading or a row whose text holds another separator's character.
static const int kRowsThatDecide = 20;

// True when the byte `at` of the cursor's text is there, once the text has
// been read that far; false past the sheet's end.
static bool have(SheetCursor& cursor, std::size_t at) {
    while (at >= cursor.text.size() && !cursor.ended) {
        cursor.ended = !cursor.more(cursor.text);
    }
    return at < cursor.text.size();
}

SheetCursor startSheet(SheetText more) {
    SheetCursor cursor;
    cursor.more = std::move(more);
    const std::string& text = cursor.text;
    int rowswith[3] = {0, 0, 0};
    bool inrow[3] = {false, false, false};
    bool quoted = false;
    bool blank = true;
    int rows = 0;
    bool end = false;
    for (std::size_t at = 0; !end && rows < kRowsThatDecide; ++at) {
        end = !have(cursor, at);
        const char c = end ? '\n' : text[at];
        if (c == '"') {
            quoted = !quoted;
            blank = false;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            if (!blank) {
                ++rows;
                for (int i = 0; i < 3; ++i) {
                    rowswith[i] += inrow[i] ? 1 : 0;
                    inrow[i] = false;
                }
            }
            blank = true;
        } else if (!quoted) {
            const char* sep = static_cast<const char*>(std::memchr(kSeparators, c, 3));
            if (sep != nullptr) {
                inrow[sep - kSeparators] = true;
            } else if (c != ' ') {
                blank = false;
            }
        }
    }
    int best = 2;
    for (int i = 1; i >= 0; --i) {
        if (rowswith[i] >= rowswith[best] && rowswith[i] > 0) {
            best = i;
        }
    }
    cursor.separator = kSeparators[best];
    return cursor;
}

// Reads the cell that starts at the cursor into `cell` (or only looks at it
// when `cell` is null): a quoted cell to its closing quote, with doubled
// quotes as one and its line breaks as <br>, and then anything up to the
// separator or the row's end as it stands. `quoted` says whether it began
// with a quote; `any` whether it held anything but spaces and tabs.
static void readCell(SheetCursor& cursor, std::string* cell, bool& quoted, bool& any) {
    const std::string& text = cursor.text;
    std::size_t& at = cursor.at;
    quoted = have(cursor, at) && text[at] == '"';
    any = false;
    const auto put = [&](const char* bytes, std::size_t size) {
        any = true;
        if (cell != nullptr) {
            cell->append(bytes, size);
        }
    };
    if (quoted) {
        for (++at; have(cursor, at);) {
            const char c = text[at];
            if (c == '"') {
                if (have(cursor, at + 1) && text[at + 1] == '"') {
                    put("\"", 1);
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            // A line break typed in a cell; a carriage return alone is no
            // line break and stays as it is.
            if (c == '\n' || (c == '\r' && have(cursor, at + 1) && text[at + 1] == '\n')) {
                put("<br>", 4);
                at += c == '\r' ? 2 : 1;
                ++cursor.line;
                continue;
            }
            put(&text[at], 1);
            ++at;
        }
    }
    const std::size_t start = at;
    while (have(cursor, at) && text[at] != cursor.separator && text[at] != '\n' &&
           text[at] != '\r') {
        ++at;
    }
    if (at > start && cell != nullptr) {
        cell->append(text, start, at - start);
    }
    // Spaces alone, which a spreadsheet may leave in an empty row, hold nothing.
    any = any || text.find_first_not_of(" \t", start) < at;
}

// Reads the row that starts at the cursor into `row` and moves past its end.
// True when it is blank: no cell quoted and none holding more than spaces.
static bool readRow(SheetCursor& cursor, SheetRow& row) {
    const std::string& text = cursor.text;
    row.sidea.clear();
    row.sideb.clear();
    row.cells = 0;
    row.more = false;
    row.line = cursor.line;
    bool blank = true;
    for (;;) {
        std::string* cell = row.cells == 0 ? &row.sidea : row.cells == 1 ? &row.sideb : nullptr;
        bool quoted = false;
        bool any = false;
        readCell(cursor, cell, quoted, any);
        ++row.cells;
        blank = blank && !quoted && !any;
        row.more = row.more || (row.cells > 2 && (quoted || any));
        if (have(cursor, cursor.at) && text[cursor.at] == cursor.separator) {
            ++cursor.at;
            continue;
        }
        break;
    }
    // The row's end: CR LF, LF, or a carriage return alone (an old Mac's).
    if (have(cursor, cursor.at)) {
        const bool crlf =
            text[cursor.at] == '\r' && have(cursor, cursor.at + 1) && text[cursor.at + 1] == '\n';
        cursor.at += crlf ? 2 : 1;
        ++cursor.line;
    }
    return blank;
}

// `cell` without the spaces around it, in lower case.
static std::string headingWord(const std::string& cell) {
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    std::string word = first == std::string::npos ? "" : cell.substr(first, last - first + 1);
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word;
}

// True when the row's first two cells are a pair of headings.
static bool isHeadingRow(const SheetRow& row) {
    static const char* const kHeadings[][2] = {
        {"front", "back"}, {"side a", "side b"}, {"term", "definition"}, {"question", "answer"}};
    const std::string a = headingWord(row.sidea);
    const std::string b = headingWord(row.sideb);
    for (const auto& pair : kHeadings) {
        if (a == pair[0] && b == pair[1]) {
            return true;
        }
    }
    return false;
}

bool nextSheetCard(SheetCursor& cursor, SheetRow& row) {
    // The rows passed are let go once they are half of what is held, so that
    // no more than a piece or two of the text is held, moved little.
    if (cursor.at >= cursor.text.size() / 2) {
        cursor.text.erase(0, cursor.at);
        cursor.at = 0;
    }
    while (have(cursor, cursor.at)) {
        if (readRow(cursor, row)) {
            continue;
        }
        const bool first = !cursor.started;
        cursor.started = true;
        if (first && isHeadingRow(row)) {
            continue;
        }
        return true;
    }
    return false;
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

void appendSheetCell(std::string& row, const std::string& cell, bool quoteempty) {
    const bool quote = (quoteempty && cell.empty()) || holdsSeparator(cell) ||
                       (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
    if (!quote) {
        row += cell;
        return;
    }
    row += '"';
    for (const char c : cell) {
        if (c == '"') {
            row += '"';
        }
        row += c;
    }
    row += '"';
}
