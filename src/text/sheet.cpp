#include "text/sheet.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/decode.h"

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

// The number of leading apostrophes of `cell` when a formula's first
// character (=, +, -, @, a tab or a carriage return) follows them, else npos.
static std::size_t apostrophesBeforeFormula(const std::string& cell) {
    const std::size_t first = cell.find_first_not_of('\'');
    const std::string formula = "=+-@\t\r";
    return first != std::string::npos && formula.find(cell[first]) != std::string::npos
               ? first
               : std::string::npos;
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

// Decodes the UTF-8 character at `at` of `text` and moves past it; a byte
// that starts no character is taken as it is.
static char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more && at < text.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

// `code` in lower case, for the letters of the languages whose headings are
// known; Turkish dotted and dotless i both as i, and Arabic alef with hamza
// or madda as a bare alef, as headings are written either way.
static char32_t foldLetter(char32_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7) ||
        (code >= 0x410 && code <= 0x42F)) {
        return code + 0x20;
    }
    if (code >= 0x400 && code <= 0x40F) {
        return code + 0x50;
    }
    if (code == 0x130 || code == 0x131) {
        return 'i';
    }
    if (code == 0x178) {
        return 0xFF;
    }
    // Latin Extended-A pairs a capital with the small letter after it, the
    // capital even from U+0100 and U+014A on, odd from U+0139 and U+0179 on.
    const bool evencapital = (code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177);
    const bool oddcapital = (code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E);
    if ((evencapital && code % 2 == 0) || (oddcapital && code % 2 == 1) || code == 0x490) {
        return code + 1;
    }
    if (code == 0x622 || code == 0x623 || code == 0x625) {
        return 0x627;
    }
    return code;
}

// `cell` as headings are compared: in lower case (foldLetter), without spaces.
static std::string headingKey(const std::string& cell) {
    std::string key;
    for (std::size_t at = 0; at < cell.size();) {
        const char32_t code = nextCodePoint(cell, at);
        if (code != ' ' && code != '\t' && code != 0xA0) {
            appendUtf8(foldLetter(code), key);
        }
    }
    return key;
}

// The names of the languages, keyed as headingKey keys them, in the
// languages a teacher here may write them in: English, German, French,
// Spanish, Italian, Portuguese, Dutch, Polish, Russian, Ukrainian, Turkish
// (its dotless i as i), Arabic (its alef bare), Chinese and Japanese.
static const char* const kLanguageNames[][2] = {
    // English
    {"english", "en"},
    {"german", "de"},
    {"french", "fr"},
    {"spanish", "es"},
    {"italian", "it"},
    {"portuguese", "pt"},
    {"dutch", "nl"},
    {"polish", "pl"},
    {"russian", "ru"},
    {"ukrainian", "uk"},
    {"turkish", "tr"},
    {"arabic", "ar"},
    {"chinese", "zh"},
    {"japanese", "ja"},
    // German
    {"englisch", "en"},
    {"deutsch", "de"},
    {"franz\u00f6sisch", "fr"},
    {"spanisch", "es"},
    {"italienisch", "it"},
    {"portugiesisch", "pt"},
    {"niederl\u00e4ndisch", "nl"},
    {"holl\u00e4ndisch", "nl"},
    {"polnisch", "pl"},
    {"russisch", "ru"},
    {"ukrainisch", "uk"},
    {"t\u00fcrkisch", "tr"},
    {"arabisch", "ar"},
    {"chinesisch", "zh"},
    {"japanisch", "ja"},
    // French
    {"anglais", "en"},
    {"allemand", "de"},
    {"fran\u00e7ais", "fr"},
    {"espagnol", "es"},
    {"italien", "it"},
    {"portugais", "pt"},
    {"n\u00e9erlandais", "nl"},
    {"polonais", "pl"},
    {"russe", "ru"},
    {"ukrainien", "uk"},
    {"turc", "tr"},
    {"arabe", "ar"},
    {"chinois", "zh"},
    {"japonais", "ja"},
    // Spanish (italiano, turco and \u00e1rabe are Italian's and Portuguese's too)
    {"ingl\u00e9s", "en"},
    {"alem\u00e1n", "de"},
    {"franc\u00e9s", "fr"},
    {"espa\u00f1ol", "es"},
    {"italiano", "it"},
    {"portugu\u00e9s", "pt"},
    {"neerland\u00e9s", "nl"},
    {"holand\u00e9s", "nl"},
    {"polaco", "pl"},
    {"ruso", "ru"},
    {"ucraniano", "uk"},
    {"turco", "tr"},
    {"\u00e1rabe", "ar"},
    {"chino", "zh"},
    {"japon\u00e9s", "ja"},
    // Italian
    {"inglese", "en"},
    {"tedesco", "de"},
    {"francese", "fr"},
    {"spagnolo", "es"},
    {"portoghese", "pt"},
    {"olandese", "nl"},
    {"polacco", "pl"},
    {"russo", "ru"},
    {"ucraino", "uk"},
    {"arabo", "ar"},
    {"cinese", "zh"},
    {"giapponese", "ja"},
    // Portuguese
    {"ingl\u00eas", "en"},
    {"alem\u00e3o", "de"},
    {"franc\u00eas", "fr"},
    {"espanhol", "es"},
    {"portugu\u00eas", "pt"},
    {"holand\u00eas", "nl"},
    {"neerland\u00eas", "nl"},
    {"polon\u00eas", "pl"},
    {"chin\u00eas", "zh"},
    {"japon\u00eas", "ja"},
    // Dutch (russisch and arabisch are German's too)
    {"engels", "en"},
    {"duits", "de"},
    {"frans", "fr"},
    {"spaans", "es"},
    {"italiaans", "it"},
    {"portugees", "pt"},
    {"nederlands", "nl"},
    {"pools", "pl"},
    {"oekra\u00efens", "uk"},
    {"turks", "tr"},
    {"chinees", "zh"},
    {"japans", "ja"},
    // Polish
    {"angielski", "en"},
    {"niemiecki", "de"},
    {"francuski", "fr"},
    {"hiszpa\u0144ski", "es"},
    {"w\u0142oski", "it"},
    {"portugalski", "pt"},
    {"niderlandzki", "nl"},
    {"holenderski", "nl"},
    {"polski", "pl"},
    {"rosyjski", "ru"},
    {"ukrai\u0144ski", "uk"},
    {"turecki", "tr"},
    {"arabski", "ar"},
    {"chi\u0144ski", "zh"},
    {"japo\u0144ski", "ja"},
    // Russian
    {"\u0430\u043d\u0433\u043b\u0438\u0439\u0441\u043a\u0438\u0439", "en"},
    {"\u043d\u0435\u043c\u0435\u0446\u043a\u0438\u0439", "de"},
    {"\u0444\u0440\u0430\u043d\u0446\u0443\u0437\u0441\u043a\u0438\u0439", "fr"},
    {"\u0438\u0441\u043f\u0430\u043d\u0441\u043a\u0438\u0439", "es"},
    {"\u0438\u0442\u0430\u043b\u044c\u044f\u043d\u0441\u043a\u0438\u0439", "it"},
    {"\u043f\u043e\u0440\u0442\u0443\u0433\u0430\u043b\u044c\u0441\u043a\u0438\u0439", "pt"},
    {"\u043d\u0438\u0434\u0435\u0440\u043b\u0430\u043d\u0434\u0441\u043a\u0438\u0439", "nl"},
    {"\u0433\u043e\u043b\u043b\u0430\u043d\u0434\u0441\u043a\u0438\u0439", "nl"},
    {"\u043f\u043e\u043b\u044c\u0441\u043a\u0438\u0439", "pl"},
    {"\u0440\u0443\u0441\u0441\u043a\u0438\u0439", "ru"},
    {"\u0443\u043a\u0440\u0430\u0438\u043d\u0441\u043a\u0438\u0439", "uk"},
    {"\u0442\u0443\u0440\u0435\u0446\u043a\u0438\u0439", "tr"},
    {"\u0430\u0440\u0430\u0431\u0441\u043a\u0438\u0439", "ar"},
    {"\u043a\u0438\u0442\u0430\u0439\u0441\u043a\u0438\u0439", "zh"},
    {"\u044f\u043f\u043e\u043d\u0441\u043a\u0438\u0439", "ja"},
    // Ukrainian
    {"\u0430\u043d\u0433\u043b\u0456\u0439\u0441\u044c\u043a\u0430", "en"},
    {"\u043d\u0456\u043c\u0435\u0446\u044c\u043a\u0430", "de"},
    {"\u0444\u0440\u0430\u043d\u0446\u0443\u0437\u044c\u043a\u0430", "fr"},
    {"\u0456\u0441\u043f\u0430\u043d\u0441\u044c\u043a\u0430", "es"},
    {"\u0456\u0442\u0430\u043b\u0456\u0439\u0441\u044c\u043a\u0430", "it"},
    {"\u043f\u043e\u0440\u0442\u0443\u0433\u0430\u043b\u044c\u0441\u044c\u043a\u0430", "pt"},
    {"\u043d\u0456\u0434\u0435\u0440\u043b\u0430\u043d\u0434\u0441\u044c\u043a\u0430", "nl"},
    {"\u043f\u043e\u043b\u044c\u0441\u044c\u043a\u0430", "pl"},
    {"\u0440\u043e\u0441\u0456\u0439\u0441\u044c\u043a\u0430", "ru"},
    {"\u0443\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430", "uk"},
    {"\u0442\u0443\u0440\u0435\u0446\u044c\u043a\u0430", "tr"},
    {"\u0430\u0440\u0430\u0431\u0441\u044c\u043a\u0430", "ar"},
    {"\u043a\u0438\u0442\u0430\u0439\u0441\u044c\u043a\u0430", "zh"},
    {"\u044f\u043f\u043e\u043d\u0441\u044c\u043a\u0430", "ja"},
    // Turkish
    {"ingilizce", "en"},
    {"almanca", "de"},
    {"fransizca", "fr"},
    {"ispanyolca", "es"},
    {"italyanca", "it"},
    {"portekizce", "pt"},
    {"felemenk\u00e7e", "nl"},
    {"hollandaca", "nl"},
    {"leh\u00e7e", "pl"},
    {"rus\u00e7a", "ru"},
    {"ukraynaca", "uk"},
    {"t\u00fcrk\u00e7e", "tr"},
    {"arap\u00e7a", "ar"},
    {"\u00e7ince", "zh"},
    {"japonca", "ja"},
    // Arabic
    {"\u0627\u0644\u0627\u0646\u062c\u0644\u064a\u0632\u064a\u0629", "en"},
    {"\u0627\u0644\u0627\u0646\u0643\u0644\u064a\u0632\u064a\u0629", "en"},
    {"\u0627\u0644\u0627\u0644\u0645\u0627\u0646\u064a\u0629", "de"},
    {"\u0627\u0644\u0641\u0631\u0646\u0633\u064a\u0629", "fr"},
    {"\u0627\u0644\u0627\u0633\u0628\u0627\u0646\u064a\u0629", "es"},
    {"\u0627\u0644\u0627\u064a\u0637\u0627\u0644\u064a\u0629", "it"},
    {"\u0627\u0644\u0628\u0631\u062a\u063a\u0627\u0644\u064a\u0629", "pt"},
    {"\u0627\u0644\u0647\u0648\u0644\u0646\u062f\u064a\u0629", "nl"},
    {"\u0627\u0644\u0628\u0648\u0644\u0646\u062f\u064a\u0629", "pl"},
    {"\u0627\u0644\u0631\u0648\u0633\u064a\u0629", "ru"},
    {"\u0627\u0644\u0627\u0648\u0643\u0631\u0627\u0646\u064a\u0629", "uk"},
    {"\u0627\u0644\u062a\u0631\u0643\u064a\u0629", "tr"},
    {"\u0627\u0644\u0639\u0631\u0628\u064a\u0629", "ar"},
    {"\u0627\u0644\u0635\u064a\u0646\u064a\u0629", "zh"},
    {"\u0627\u0644\u064a\u0627\u0628\u0627\u0646\u064a\u0629", "ja"},
    // Chinese, simplified and traditional (\u82f1\u8a9e and the like are Japanese's too)
    {"\u82f1\u8bed", "en"},
    {"\u82f1\u6587", "en"},
    {"\u5fb7\u8bed", "de"},
    {"\u5fb7\u6587", "de"},
    {"\u6cd5\u8bed", "fr"},
    {"\u6cd5\u6587", "fr"},
    {"\u897f\u73ed\u7259\u8bed", "es"},
    {"\u610f\u5927\u5229\u8bed", "it"},
    {"\u8461\u8404\u7259\u8bed", "pt"},
    {"\u8377\u5170\u8bed", "nl"},
    {"\u6ce2\u5170\u8bed", "pl"},
    {"\u4fc4\u8bed", "ru"},
    {"\u4fc4\u6587", "ru"},
    {"\u4e4c\u514b\u5170\u8bed", "uk"},
    {"\u571f\u8033\u5176\u8bed", "tr"},
    {"\u963f\u62c9\u4f2f\u8bed", "ar"},
    {"\u4e2d\u6587", "zh"},
    {"\u6c49\u8bed", "zh"},
    {"\u6f22\u8a9e", "zh"},
    {"\u65e5\u8bed", "ja"},
    {"\u65e5\u6587", "ja"},
    {"\u82f1\u8a9e", "en"},
    {"\u5fb7\u8a9e", "de"},
    {"\u6cd5\u8a9e", "fr"},
    {"\u4fc4\u8a9e", "ru"},
    // Japanese
    {"\u30c9\u30a4\u30c4\u8a9e", "de"},
    {"\u30d5\u30e9\u30f3\u30b9\u8a9e", "fr"},
    {"\u30b9\u30da\u30a4\u30f3\u8a9e", "es"},
    {"\u30a4\u30bf\u30ea\u30a2\u8a9e", "it"},
    {"\u30dd\u30eb\u30c8\u30ac\u30eb\u8a9e", "pt"},
    {"\u30aa\u30e9\u30f3\u30c0\u8a9e", "nl"},
    {"\u30dd\u30fc\u30e9\u30f3\u30c9\u8a9e", "pl"},
    {"\u30ed\u30b7\u30a2\u8a9e", "ru"},
    {"\u30a6\u30af\u30e9\u30a4\u30ca\u8a9e", "uk"},
    {"\u30c8\u30eb\u30b3\u8a9e", "tr"},
    {"\u30a2\u30e9\u30d3\u30a2\u8a9e", "ar"},
    {"\u4e2d\u56fd\u8a9e", "zh"},
    {"\u65e5\u672c\u8a9e", "ja"},
};

// The words that head a sheet's columns other than languages' names, keyed
// as headingKey keys them, in the same languages.
static const char* const kHeadingWords[] = {
    // English
    "front",
    "back",
    "sidea",
    "sideb",
    "question",
    "answer",
    "term",
    "definition",
    "word",
    "translation",
    "meaning",
    // German
    "vorderseite",
    "r\u00fcckseite",
    "seitea",
    "seiteb",
    "frage",
    "antwort",
    "begriff",
    "definition",
    "wort",
    "\u00fcbersetzung",
    "bedeutung",
    // French
    "recto",
    "verso",
    "facea",
    "faceb",
    "r\u00e9ponse",
    "terme",
    "d\u00e9finition",
    "mot",
    "traduction",
    "sens",
    "signification",
    // Spanish
    "anverso",
    "reverso",
    "ladoa",
    "ladob",
    "pregunta",
    "respuesta",
    "t\u00e9rmino",
    "definici\u00f3n",
    "palabra",
    "traducci\u00f3n",
    "significado",
    // Italian
    "fronte",
    "retro",
    "latoa",
    "latob",
    "domanda",
    "risposta",
    "termine",
    "definizione",
    "parola",
    "traduzione",
    "significato",
    // Portuguese
    "frente",
    "pergunta",
    "resposta",
    "termo",
    "defini\u00e7\u00e3o",
    "palavra",
    "tradu\u00e7\u00e3o",
    // Dutch
    "voorkant",
    "achterkant",
    "kanta",
    "kantb",
    "vraag",
    "antwoord",
    "definitie",
    "woord",
    "vertaling",
    "betekenis",
    // Polish
    "prz\u00f3d",
    "ty\u0142",
    "stronaa",
    "stronab",
    "pytanie",
    "odpowied\u017a",
    "termin",
    "definicja",
    "s\u0142owo",
    "t\u0142umaczenie",
    "znaczenie",
    // Russian
    "\u043b\u0438\u0446\u0435\u0432\u0430\u044f\u0441\u0442\u043e\u0440\u043e\u043d\u0430",
    "\u043e\u0431\u043e\u0440\u043e\u0442",
    "\u0432\u043e\u043f\u0440\u043e\u0441",
    "\u043e\u0442\u0432\u0435\u0442",
    "\u0442\u0435\u0440\u043c\u0438\u043d",
    "\u043e\u043f\u0440\u0435\u0434\u0435\u043b\u0435\u043d\u0438\u0435",
    "\u0441\u043b\u043e\u0432\u043e",
    "\u043f\u0435\u0440\u0435\u0432\u043e\u0434",
    "\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435",
    // Ukrainian
    "\u043f\u0438\u0442\u0430\u043d\u043d\u044f",
    "\u0432\u0456\u0434\u043f\u043e\u0432\u0456\u0434\u044c",
    "\u0442\u0435\u0440\u043c\u0456\u043d",
    "\u0432\u0438\u0437\u043d\u0430\u0447\u0435\u043d\u043d\u044f",
    "\u043f\u0435\u0440\u0435\u043a\u043b\u0430\u0434",
    "\u0437\u043d\u0430\u0447\u0435\u043d\u043d\u044f",
    // Turkish (dotless i as i)
    "\u00f6ny\u00fcz",
    "arkay\u00fcz",
    "soru",
    "cevap",
    "yanit",
    "terim",
    "tanim",
    "kelime",
    "s\u00f6zc\u00fck",
    "\u00e7eviri",
    "anlam",
    // Arabic (alef bare)
    "\u0633\u0624\u0627\u0644",
    "\u062c\u0648\u0627\u0628",
    "\u0627\u062c\u0627\u0628\u0629",
    "\u0645\u0635\u0637\u0644\u062d",
    "\u062a\u0639\u0631\u064a\u0641",
    "\u0643\u0644\u0645\u0629",
    "\u062a\u0631\u062c\u0645\u0629",
    "\u0645\u0639\u0646\u0649",
    // Chinese, simplified and traditional
    "\u6b63\u9762",
    "\u80cc\u9762",
    "\u95ee\u9898",
    "\u554f\u984c",
    "\u7b54\u6848",
    "\u672f\u8bed",
    "\u8853\u8a9e",
    "\u5b9a\u4e49",
    "\u5b9a\u7fa9",
    "\u5355\u8bcd",
    "\u55ae\u8a5e",
    "\u8bcd\u8bed",
    "\u7ffb\u8bd1",
    "\u7ffb\u8b6f",
    "\u610f\u601d",
    // Japanese
    "\u8868",
    "\u88cf",
    "\u8cea\u554f",
    "\u7b54\u3048",
    "\u56de\u7b54",
    "\u7528\u8a9e",
    "\u5b9a\u7fa9",
    "\u5358\u8a9e",
    "\u8a00\u8449",
    "\u7ffb\u8a33",
    "\u610f\u5473",
};

std::string languageOfHeading(const std::string& cell) {
    const std::string key = headingKey(cell);
    for (const auto& name : kLanguageNames) {
        if (key == name[0]) {
            return name[1];
        }
    }
    return "";
}

std::string headingOfLanguage(const std::string& code) {
    // The list names each language in English first.
    for (const auto& name : kLanguageNames) {
        if (code == name[1]) {
            std::string heading = name[0];
            heading[0] = static_cast<char>(heading[0] - 'a' + 'A');
            return heading;
        }
    }
    return "";
}

bool isHeadingCell(const std::string& cell) {
    const std::string key = headingKey(cell);
    return std::any_of(std::begin(kHeadingWords), std::end(kHeadingWords),
                       [&key](const char* word) { return key == word; }) ||
           !languageOfHeading(cell).empty();
}

// What a first row's cells make of it.
enum class RowKind { card, headings, either };

// What the row's first two cells make of it: headings when both are heading
// cells, either when one is and the other holds something else.
static RowKind kindOfRow(const SheetRow& row) {
    if (row.cells < 2) {
        return RowKind::card;
    }
    const int headings = (isHeadingCell(row.sidea) ? 1 : 0) + (isHeadingCell(row.sideb) ? 1 : 0);
    return headings == 2 ? RowKind::headings : headings == 1 ? RowKind::either : RowKind::card;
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

// `cell` with each <br> as a line break, but one after a carriage return,
// which a reader would take with it for a line end.
static std::string withLineBreaks(const std::string& cell) {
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
    const bool breaks = cell.find(kBreak) != std::string::npos;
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
