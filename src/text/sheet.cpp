#include "text/sheet.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/headings.h"
#include "text/sheetwrite.h"

// The separators a sheet may use, in the order a tie between them is settled:
// a tab never stands in ordinary text, and a semicolon less often than a comma.
static const char kSeparators[] = {'\t', ';', ','};

// How many of the first rows decide the separator: enough to outvote a
// heading or a row whose text holds another separator's character.
static const int kRowsThatDecide = 20;

// How much of the text at most is read ahead to decide the separator, so
// that a quote that never closes holds no more.
static const std::size_t kBytesThatDecide = std::size_t(1) << 20;

// How much text already read is kept before it is let go: the rows passed
// are dropped once they are half of what is held, so that little is moved.
static const std::size_t kTextKept = std::size_t(1) << 16;

// True when the byte `ahead` bytes past the cursor's is there, once the text
// has been read that far; false past the sheet's end. Text before the cursor
// may be let go first: no position but the cursor's points into the text.
static bool have(SheetCursor& cursor, std::size_t ahead) {
    while (cursor.at + ahead >= cursor.text.size() && !cursor.ended) {
        if (cursor.at >= kTextKept && cursor.at >= cursor.text.size() / 2) {
            cursor.text.erase(0, cursor.at);
            cursor.at = 0;
        }
        cursor.ended = !cursor.more(cursor.text);
    }
    return cursor.at + ahead < cursor.text.size();
}

// The byte `ahead` bytes past the cursor's, which `have` has found there.
static char peek(const SheetCursor& cursor, std::size_t ahead) {
    return cursor.text[cursor.at + ahead];
}

// How the first rows read with one separator: each row cut into cells as
// the reading of the cards cuts it, quotes opening only at a cell's start.
struct SeparatorTrial {
    char separator = ',';
    bool cellstart = true;  // the next byte starts a cell
    bool quoted = false;    // inside a quoted cell
    bool closed = false;    // a quote just closed a quoted cell (a second makes one quote)
    bool blank = true;      // the row so far holds nothing but spaces and separators
    int cells = 1;          // the cells of the row so far
    int rows = 0;           // the rows (not blank) read whole
    int parted = 0;         // of them, those with two cells or more
    int pairs = 0;          // of them, those with two cells exactly
};

// Ends the trial's row.
static void endTrialRow(SeparatorTrial& trial) {
    if (!trial.blank) {
        ++trial.rows;
        trial.parted += trial.cells >= 2 ? 1 : 0;
        trial.pairs += trial.cells == 2 ? 1 : 0;
    }
    trial.cellstart = true;
    trial.blank = true;
    trial.cells = 1;
}

// Takes the byte `c` into the trial.
static void tryByte(SeparatorTrial& trial, char c) {
    if (trial.quoted) {
        trial.quoted = c != '"';
        trial.closed = c == '"';
        return;
    }
    if (trial.closed && c == '"') {
        trial.quoted = true;
        trial.closed = false;
        return;
    }
    trial.closed = false;
    if (c == trial.separator) {
        ++trial.cells;
        trial.cellstart = true;
    } else if (c == '\n' || c == '\r') {
        endTrialRow(trial);
    } else {
        if (c == '"' && trial.cellstart) {
            trial.quoted = true;
            trial.blank = false;
        } else if (c != ' ' && c != '\t') {
            trial.blank = false;
        }
        trial.cellstart = false;
    }
}

// True when the text at the cursor starts with `word`, in any case of its
// ASCII letters.
static bool startsWithWord(SheetCursor& cursor, const char* word) {
    for (std::size_t i = 0; word[i] != '\0'; ++i) {
        if (!have(cursor, i)) {
            return false;
        }
        const char c = peek(cursor, i);
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != word[i]) {
            return false;
        }
    }
    return true;
}

// Passes a first line "sep=X", which names the separator; true when there was one.
static bool passSeparatorLine(SheetCursor& cursor) {
    if (!startsWithWord(cursor, "sep=") || !have(cursor, 4)) {
        return false;
    }
    const char named = peek(cursor, 4);
    if (std::memchr(kSeparators, named, sizeof kSeparators) == nullptr) {
        return false;
    }
    std::size_t end = 5;
    if (have(cursor, end) && peek(cursor, end) == '\r') {
        ++end;
    }
    if (have(cursor, end) && peek(cursor, end) == '\n') {
        ++end;
    } else if (have(cursor, end) && peek(cursor, 5) != '\r') {
        return false;
    }
    cursor.separator = named;
    cursor.at += end;
    cursor.line = 2;
    return true;
}

SheetCursor startSheet(SheetText more) {
    SheetCursor cursor;
    cursor.more = std::move(more);
    // A mark that a decoder left, when a file began with two.
    while (startsWithWord(cursor, "\xEF\xBB\xBF")) {
        cursor.at += 3;
    }
    cursor.named = passSeparatorLine(cursor);
    if (cursor.named) {
        return cursor;
    }
    SeparatorTrial trials[3];
    for (int i = 0; i < 3; ++i) {
        trials[i].separator = kSeparators[i];
    }
    const auto decided = [&trials] {
        return std::all_of(std::begin(trials), std::end(trials),
                           [](const SeparatorTrial& t) { return t.rows >= kRowsThatDecide; });
    };
    std::size_t ahead = 0;
    for (; ahead < kBytesThatDecide && !decided() && have(cursor, ahead); ++ahead) {
        for (SeparatorTrial& trial : trials) {
            tryByte(trial, peek(cursor, ahead));
        }
    }
    // The last row may have no line end.
    if (!have(cursor, ahead)) {
        for (SeparatorTrial& trial : trials) {
            if (!trial.quoted) {
                endTrialRow(trial);
            }
        }
    }
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        const SeparatorTrial& t = trials[i];
        const SeparatorTrial& b = trials[best];
        if (t.parted > b.parted || (t.parted == b.parted && t.pairs > b.pairs)) {
            best = i;
        }
    }
    cursor.separator = trials[best].parted > 0 ? kSeparators[best] : ',';
    return cursor;
}

SheetCursor startPartedSheet(SheetText more, char separator) {
    SheetCursor cursor;
    cursor.more = std::move(more);
    cursor.separator = separator;
    cursor.named = true;
    return cursor;
}

// Reads the cell that starts at the cursor into `cell` (or only looks at it
// when `cell` is null): a quoted cell to its closing quote, with doubled
// quotes as one and its line breaks as <br>, and then anything up to the
// separator or the row's end as it stands. `quoted` says whether it began
// with a quote; `any` whether it held anything but spaces and tabs. False at
// a quote that never closes.
static bool readCell(SheetCursor& cursor, std::string* cell, bool& quoted, bool& any) {
    quoted = have(cursor, 0) && peek(cursor, 0) == '"';
    any = false;
    // Speed: the text held is looked through in runs, each put in the cell at once.
    const auto putRun = [&](std::size_t end) {
        if (cell != nullptr) {
            cell->append(cursor.text, cursor.at, end - cursor.at);
        }
        cursor.at = end;
    };
    if (quoted) {
        bool closed = false;
        for (++cursor.at; !closed && have(cursor, 0);) {
            const std::string& text = cursor.text;
            std::size_t end = cursor.at;
            while (end < text.size() && text[end] != '"' && text[end] != '\n' &&
                   text[end] != '\r') {
                ++end;
            }
            putRun(end);
            // The run may have ended with the text held, not at a quote or a line end.
            if (end == text.size()) {
                continue;
            }
            const char c = peek(cursor, 0);
            if (c == '"') {
                const bool doubled = have(cursor, 1) && peek(cursor, 1) == '"';
                if (doubled && cell != nullptr) {
                    *cell += '"';
                }
                closed = !doubled;
                cursor.at += doubled ? 2 : 1;
            } else if (c == '\n' || (have(cursor, 1) && peek(cursor, 1) == '\n')) {
                // A line break typed in a cell; a carriage return alone is no
                // line break and stays as it is.
                if (cell != nullptr) {
                    *cell += "<br>";
                }
                cursor.at += c == '\r' ? 2 : 1;
                ++cursor.line;
            } else {
                putRun(cursor.at + 1);
            }
        }
        if (!closed) {
            return false;
        }
    }
    // Spaces alone, which a spreadsheet may leave in an empty row, hold nothing.
    while (have(cursor, 0)) {
        const std::string& text = cursor.text;
        std::size_t end = cursor.at;
        while (end < text.size() && text[end] != cursor.separator && text[end] != '\n' &&
               text[end] != '\r') {
            any = any || (text[end] != ' ' && text[end] != '\t');
            ++end;
        }
        const bool stopped = end < text.size();
        putRun(end);
        if (stopped) {
            break;
        }
    }
    return true;
}

// `cell` as it was before its sheet guarded it from being a formula.
static void unguard(std::string& cell) {
    const std::size_t apostrophes = apostrophesBeforeFormula(cell);
    if (apostrophes != std::string::npos && apostrophes > 0) {
        cell.erase(0, 1);
    }
}

// Reads the row that starts at the cursor into `row` and moves past its end.
// `blank` says whether no cell was quoted and none held more than spaces.
// False at a quote that never closes.
static bool readRow(SheetCursor& cursor, SheetRow& row, bool& blank) {
    row.sidea.clear();
    row.sideb.clear();
    row.cells = 0;
    row.more = false;
    row.line = cursor.line;
    blank = true;
    const bool keep = cursor.keepcells || !cursor.started;
    for (;;) {
        std::string* cell = !keep            ? nullptr
                            : row.cells == 0 ? &row.sidea
                            : row.cells == 1 ? &row.sideb
                                             : nullptr;
        bool quoted = false;
        bool any = false;
        if (!readCell(cursor, cell, quoted, any)) {
            cursor.unclosed = row.line;
            return false;
        }
        ++row.cells;
        blank = blank && !quoted && !any;
        row.more = row.more || (row.cells > 2 && (quoted || any));
        if (have(cursor, 0) && peek(cursor, 0) == cursor.separator) {
            ++cursor.at;
            continue;
        }
        break;
    }
    unguard(row.sidea);
    unguard(row.sideb);
    // The row's end: CR LF, LF, or a carriage return alone (an old Mac's).
    if (have(cursor, 0)) {
        const bool crlf = peek(cursor, 0) == '\r' && have(cursor, 1) && peek(cursor, 1) == '\n';
        cursor.at += crlf ? 2 : 1;
        ++cursor.line;
    }
    return true;
}

// Reads the next row that is not blank into `row`; false when none is left
// or at a quote that never closes.
static bool readFilledRow(SheetCursor& cursor, SheetRow& row) {
    bool blank = true;
    while (blank && have(cursor, 0)) {
        if (!readRow(cursor, row, blank)) {
            return false;
        }
    }
    return !blank;
}

// What a first row's cells make of it.
enum class RowKind { card, headings, either };

// What the row's first two cells make of it: headings when both are heading
// cells, either when one is and the other holds something else, or when
// neither is but both look like headings.
static RowKind kindOfRow(const SheetRow& row) {
    if (row.cells < 2) {
        return RowKind::card;
    }
    const int headings = (isHeadingCell(row.sidea) ? 1 : 0) + (isHeadingCell(row.sideb) ? 1 : 0);
    if (headings == 0) {
        return looksLikeHeading(row.sidea) && looksLikeHeading(row.sideb) ? RowKind::either
                                                                          : RowKind::card;
    }
    return headings == 2 ? RowKind::headings : RowKind::either;
}

// True when the cursor's settings leave out the row `row` as headings.
static bool leftOut(SheetCursor& cursor, const SheetRow& row) {
    bool headings = cursor.firstrow == FirstRow::headings;
    if (cursor.firstrow == FirstRow::judged) {
        const RowKind kind = kindOfRow(row);
        if (kind == RowKind::either) {
            cursor.doubtline = row.line;
        }
        headings = kind == RowKind::headings;
    }
    if (headings) {
        cursor.headings = row;
    }
    return headings;
}

// Reads the first rows: a title of one cell and headings under it are
// passed, and the first card's row (or the title's, when it is a card)
// is put in `row`, with a row read after it held. False as readFilledRow.
static bool readFirstRows(SheetCursor& cursor, SheetRow& row) {
    if (!readFilledRow(cursor, row)) {
        return false;
    }
    if (!row.sideb.empty() || row.more) {
        return !leftOut(cursor, row) || readFilledRow(cursor, row);
    }
    // One cell: a title when headings come under it.
    if (!readFilledRow(cursor, cursor.held)) {
        return cursor.unclosed == 0;
    }
    if (leftOut(cursor, cursor.held)) {
        return readFilledRow(cursor, row);
    }
    cursor.holding = true;
    return true;
}

bool nextSheetCard(SheetCursor& cursor, SheetRow& row) {
    if (!cursor.started) {
        const bool found = readFirstRows(cursor, row);
        cursor.started = true;
        return found;
    }
    if (cursor.holding) {
        cursor.holding = false;
        row = cursor.held;
        return true;
    }
    return readFilledRow(cursor, row);
}
