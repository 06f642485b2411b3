#include "front/sheetflow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <istream>
#include <ostream>

#include "buildvalues.h"
#include "front/runstate.h"
#include "makeset/makeset.h"
#include "makeset/script.h"
#include "platform/platform.h"
#include "text/decode.h"
#include "text/headings.h"
#include "text/sheet.h"
#include "text/words.h"
#include "text/workbook.h"

static const char kUsage[] =
    "Usage: quorvane-sheet [--name NAME] [--output FOLDER] [--theme FOLDER]\n"
    "                      [--page-language CODE] [--languages A,B] [--sheet NAME]\n"
    "                      [--headings | --no-headings] [--open] [--] FILE\n";

// Shows in `said`'s words what the program does and how it is started,
// with its default folders as the system names them.
static void showHelp(const PageWords& said, std::ostream& out) {
    const RunState defaults = initialRunState();
    out << kUsage << "\n";
    putText(out, wordFilled(said, "sheet.help",
                            {{"output", nativePath(defaults.drive)},
                             {"theme", nativePath(themeFolder(defaults.inputdrive))}}));
    out << "\n";
}

// What the arguments ask for.
struct SheetArguments {
    std::string file;
    std::string name;
    std::string pagelanguage;  // as given; empty when not
    std::string languages;     // as given; empty when not
    std::string sheet;         // the workbook's sheet to read; empty for its first
    bool named = false;
    bool open = false;  // --open: the start page is opened in the browser at the end
    FirstRow firstrow = FirstRow::judged;
};

// The code of the language `given` names: a language's code as given
// ("de", "pt-BR"), or the code of a name a heading may give it ("Deutsch",
// "German"); empty when it is neither.
static std::string languageNamed(const std::string& given) {
    const std::string named = languageOfHeading(given);
    if (!named.empty()) {
        return named;
    }
    return isLanguageTag(given) && std::min(given.find('-'), given.size()) <= 3 ? given : "";
}

// Reads the languages the arguments name into `languages`. False, with the
// line that says why in `said`'s words, when one is not a language's code.
static bool readLanguages(const SheetArguments& arguments, const PageWords& said,
                          SetLanguages& languages, std::string& reason) {
    if (!arguments.pagelanguage.empty()) {
        languages.page = isLanguageTag(arguments.pagelanguage)
                             ? providedPageLanguage(arguments.pagelanguage)
                             : "";
        if (languages.page.empty()) {
            std::string provided;
            for (const std::string& code : providedPageLanguages()) {
                provided += (provided.empty() ? "" : ", ") + code;
            }
            reason = wordFilled(said, "sheet.pagelanguage",
                                {{"given", arguments.pagelanguage}, {"codes", provided}});
            return false;
        }
    }
    if (!arguments.languages.empty()) {
        const std::size_t comma = arguments.languages.find(',');
        languages.sidea = languageNamed(arguments.languages.substr(0, comma));
        languages.sideb =
            comma == std::string::npos ? "" : languageNamed(arguments.languages.substr(comma + 1));
        if (languages.sidea.empty() || languages.sideb.empty()) {
            reason = wordFilled(said, "sheet.languages", {{"given", arguments.languages}});
            return false;
        }
    }
    return true;
}

// Reads the arguments into `arguments` and the folders of `state`. False,
// with the line that says why in `said`'s words, when they cannot be
// understood.
static bool readArguments(const std::vector<std::string>& given, const PageWords& said,
                          SheetArguments& arguments, RunState& state, std::string& reason) {
    std::vector<std::string> options;
    bool optionsended = false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string& word = given[i];
        const bool option = !optionsended && word.size() > 1 && word[0] == '-';
        if (option && word == "--") {
            optionsended = true;
            continue;
        }
        if (option) {
            const bool headings = word == "--headings" || word == "--no-headings";
            const std::string kind = headings ? "--headings" : word;
            if (std::find(options.begin(), options.end(), kind) != options.end()) {
                reason = headings ? wordFilled(said, "sheet.headingsonce", {})
                                  : wordFilled(said, "sheet.optiontwice", {{"option", word}});
                return false;
            }
            options.push_back(kind);
            if (word == "--open") {
                arguments.open = true;
                continue;
            }
            if (headings) {
                arguments.firstrow = word == "--headings" ? FirstRow::headings : FirstRow::card;
                continue;
            }
        }
        std::string* value = !option                     ? nullptr
                             : word == "--name"          ? &arguments.name
                             : word == "--output"        ? &state.drive
                             : word == "--theme"         ? &state.inputdrive
                             : word == "--page-language" ? &arguments.pagelanguage
                             : word == "--languages"     ? &arguments.languages
                             : word == "--sheet"         ? &arguments.sheet
                                                         : nullptr;
        if (value != nullptr) {
            if (i + 1 == given.size()) {
                reason = wordFilled(said, "sheet.novalue", {{"option", word}});
                return false;
            }
            *value = given[++i];
            arguments.named = arguments.named || value == &arguments.name;
            continue;
        }
        if (option) {
            reason = wordFilled(said, "sheet.unknownoption", {{"option", word}});
            return false;
        }
        if (!arguments.file.empty()) {
            reason =
                wordFilled(said, "sheet.twosheets", {{"file", arguments.file}, {"other", word}});
            return false;
        }
        arguments.file = word;
    }
    if (arguments.file.empty()) {
        reason = wordFilled(said, "sheet.whichsheet", {});
        return false;
    }
    // A folder given on the command line is a folder, whether or not it ends
    // in a separator; an empty one is the working folder, as in the menu.
    if (!state.drive.empty() && state.drive.back() != '\\' && state.drive.back() != '/') {
        state.drive += '\\';
    }
    return true;
}

// The name of `file` without its folder.
static std::string nameOfFile(const std::string& file) {
    const std::size_t slash = file.find_last_of("\\/");
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The set name a sheet gives: its file name without the folder and the ending.
static std::string nameFromFile(const std::string& file) {
    std::string name = nameOfFile(file);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

// A sheet being read: its file, and how its text is decoded.
struct SheetFile {
    std::string name;  // the file as given
    PageWords said;    // the words its lines are said in
    std::ifstream in;  // the file, open
    LineEncoding encoding = kLinesUtf8;
    FallbackLines fallback;                // in a mixed encoding, the lines that are not UTF-8
    FirstRow firstrow = FirstRow::judged;  // what its first row is taken for
    SheetRow headings;                     // its first row left out as headings; no cells when none
    InputPieces pieces;                    // where the reading of its text stands
    std::string reason;                    // why its text could not be read to its end
    std::string language;     // the user's language (a primary subtag), which its text is judged by
    std::string implausible;  // a word of it read in the ANSI code page that no language writes so
    bool workbook = false;    // it is a workbook (.xlsx, .ods), read through `rows`
    Workbook book;            // the workbook, open
    WorkbookRows rows;        // where the reading of its sheet's rows stands
};

// The line that says that the sheet is no text, for the reason the decoder gave.
static std::string notText(const SheetFile& sheet, const std::string& reason) {
    return wordFilled(sheet.said, "sheet.nottext", {{"file", sheet.name}, {"reason", reason}});
}

// True when `bytes` start as a compound file does: an .xls workbook, or an
// encrypted .xlsx.
static bool isCompoundFile(const std::string& bytes) {
    return bytes.compare(0, 4, "\xD0\xCF\x11\xE0", 4) == 0;
}

// The line that says that the sheet's workbook cannot be read, for `reason`.
static std::string notWorkbook(const SheetFile& sheet, const std::string& reason) {
    return wordFilled(sheet.said, "sheet.notworkbook", {{"file", sheet.name}, {"reason", reason}});
}

// The line that says the sheet `sheet` could not be read to its end.
static std::string notRead(const SheetFile& sheet) {
    return sheet.workbook ? notWorkbook(sheet, sheet.reason) : notText(sheet, sheet.reason);
}

// Puts the sheet's file back at its start, its text to be decoded anew.
// False, with the reason in the sheet, when it cannot be.
static bool rewindSheet(SheetFile& sheet) {
    if (sheet.workbook) {
        return startWorkbookRows(sheet.book, sheet.rows, sheet.reason);
    }
    sheet.in.clear();
    sheet.pieces = InputPieces();
    sheet.pieces.encoding = sheet.encoding;
    // The decoder's lines name a line of the sheet by its number alone.
    sheet.pieces.whose.clear();
    if (sheet.in.rdbuf()->pubseekpos(0, std::ios_base::in) != std::streampos(0)) {
        sheet.reason = wordFilled(sheet.said, "sheet.notagain", {});
        return false;
    }
    return true;
}

// Starts `cursor` at the start of the sheet's text, read from its file as
// the rows are read. False, with the reason in the sheet, when the file
// cannot be read again from its start.
static bool startSheetFile(SheetFile& sheet, SheetCursor& cursor) {
    if (!rewindSheet(sheet)) {
        return false;
    }
    if (sheet.workbook) {
        cursor = startPartedSheet(
            [&sheet](std::string& text) {
                return readWorkbookRows(sheet.rows, text, sheet.reason);
            },
            '\t');
    } else {
        // Text read in the ANSI code page may be in another one: a word no
        // language writes so tells.
        const bool ansi = sheet.encoding == kLinesFallback || sheet.encoding == kLinesMixed ||
                          sheet.encoding == kLinesMixedMarked;
        cursor = startSheet([&sheet, ansi](std::string& text) {
            const std::size_t from = text.size();
            const bool more = readInputPiece(sheet.in, sheet.pieces, text, sheet.reason);
            if (ansi && sheet.implausible.empty()) {
                sheet.implausible = implausibleWord(text.substr(from), sheet.language);
            }
            return more;
        });
    }
    cursor.firstrow = sheet.firstrow;
    return true;
}

// Opens the sheet and decides its encoding from all of it, without holding
// it. False, with the line that says why, when it is no sheet.
static bool openSheet(SheetFile& sheet, const std::string& sheetname, std::string& reason) {
    switch (openRegularFile(sheet.name, sheet.in, reason)) {
        case FoundFile::regular:
            break;
        case FoundFile::missing:
        case FoundFile::unreadable:
            reason = wordFilled(sheet.said, "sheet.unreadable",
                                {{"file", sheet.name}, {"reason", reason}});
            return false;
        case FoundFile::other:
            reason = wordFilled(sheet.said, "sheet.notafile", {{"file", sheet.name}});
            return false;
    }
    std::string start(4, '\0');
    start.resize(static_cast<std::size_t>(sheet.in.rdbuf()->sgetn(&start[0], 4)));
    if (isCompoundFile(start)) {
        reason = wordFilled(sheet.said, "sheet.oldworkbook", {{"file", sheet.name}});
        return false;
    }
    if (startsAsZip(start)) {
        sheet.in.close();
        sheet.workbook = true;
        if (!openWorkbook(sheet.name, sheetname, sheet.book, reason)) {
            reason = notWorkbook(sheet, reason);
            return false;
        }
        return true;
    }
    if (!sheetname.empty()) {
        reason = wordFilled(sheet.said, "sheet.textonesheet", {{"file", sheet.name}});
        return false;
    }
    if (!rewindSheet(sheet)) {
        reason = notText(sheet, sheet.reason);
        return false;
    }
    if (!scanSheetLines(sheet.in, sheet.encoding, sheet.fallback, reason)) {
        reason = notText(sheet, reason);
        return false;
    }
    // UTF-16, which the scan leaves unread, is checked by decoding it through once.
    const bool utf16 = sheet.encoding == kLinesUtf16 || sheet.encoding == kLinesUtf16LeUnmarked ||
                       sheet.encoding == kLinesUtf16BeUnmarked;
    if (utf16 && rewindSheet(sheet)) {
        std::string text;
        while (readInputPiece(sheet.in, sheet.pieces, text, sheet.reason)) {
            text.clear();
        }
    }
    if (!sheet.reason.empty()) {
        reason = notText(sheet, sheet.reason);
        return false;
    }
    return true;
}

// Writes `line` and a line end on `stream`, as the console shows it when the
// stream is the console's: a line may name a sheet or a folder whatever
// letters their names have.
static void tell(std::ostream& stream, const std::string& line) {
    putText(stream, line);
    stream << std::endl;
}

// How many rows with one cell are named one by one before the rest are counted.
static const int kOneCellRowsNamed = 3;

// Names on `err` the lines of a sheet in a mixed encoding that are read in
// the fallback code page.
static void tellFallbackLines(const SheetFile& sheet, std::ostream& err) {
    const FallbackLines& fallback = sheet.fallback;
    if (fallback.count == 0 || sheet.encoding == kLinesFallback) {
        return;
    }
    const std::size_t named = std::min<std::size_t>(fallback.count, 3);
    std::string lines;
    for (std::size_t i = 0; i < named; ++i) {
        const std::string item = std::to_string(fallback.first[i]);
        lines = i == 0 ? item
                       : wordFilled(sheet.said,
                                    i + 1 == fallback.count ? "sheet.listlast" : "sheet.listnext",
                                    {{"list", lines}, {"item", item}});
    }
    if (fallback.count > named) {
        lines = countFilled(sheet.said, "sheet.listmore",
                            static_cast<long long>(fallback.count - named), {{"list", lines}});
    }
    tell(err, wordFilled(sheet.said, fallback.count == 1 ? "sheet.notutfline" : "sheet.notutflines",
                         {{"lines", lines}, {"file", sheet.name}}));
}

// Names on `err` a word of the sheet read in the ANSI code page that no
// language writes so: the sheet is likely in another code page.
static void tellImplausibleText(const SheetFile& sheet, std::ostream& err) {
    if (!sheet.implausible.empty()) {
        tell(err, wordFilled(sheet.said, "sheet.implausible",
                             {{"file", sheet.name},
                              {"codepage", std::to_string(ansiCodePage())},
                              {"word", sheet.implausible}}));
    }
}

// What the counting of a sheet's cards found.
struct SheetCount {
    int cards = 0;            // the cards it gives
    int onecell = 0;          // of them, those whose rows have one cell
    int doubtline = 0;        // the line of a first row that may be headings, kept as a card; or 0
    int othershape = 0;       // the line of the first card's row without two cells; or 0
    int othershapecells = 0;  // the cells that row has
};

// Counts the cards of the sheet into `count`, and the rows among them with
// one cell. The first few of those (and how many more there are) and the
// first row with a third column are told by `tellrows` when given. False,
// with the line that says why, when it has no card or a quote in it never
// closes.
static bool countCards(SheetFile& sheet, SheetCount& count,
                       const std::function<void(const std::string&)>& tellrows,
                       std::string& reason) {
    SheetCursor cursor;
    SheetRow row;
    bool toldmore = false;
    count = SheetCount();
    const bool started = startSheetFile(sheet, cursor);
    cursor.keepcells = false;
    while (started && nextSheetCard(cursor, row)) {
        ++count.cards;
        if (row.cells != 2 && count.othershape == 0) {
            count.othershape = row.line;
            count.othershapecells = row.cells;
        }
        if (row.cells == 1 && ++count.onecell <= kOneCellRowsNamed) {
            tellrows(wordFilled(sheet.said, "sheet.onecell",
                                {{"line", std::to_string(row.line)},
                                 {"file", sheet.name},
                                 {"card", std::to_string(count.cards)}}));
        }
        if (row.more && !toldmore) {
            tellrows(wordFilled(sheet.said, "sheet.thirdcolumn",
                                {{"line", std::to_string(row.line)}, {"file", sheet.name}}));
            toldmore = true;
        }
    }
    if (count.onecell > kOneCellRowsNamed) {
        tellrows(countFilled(sheet.said, "sheet.moreonecell", count.onecell - kOneCellRowsNamed,
                             {{"file", sheet.name}}));
    }
    count.doubtline = cursor.doubtline;
    sheet.headings = cursor.headings;
    const int cards = count.cards;
    if (!sheet.reason.empty()) {
        reason = notRead(sheet);
        return false;
    }
    if (cursor.unclosed != 0) {
        reason = wordFilled(sheet.said, "sheet.unclosed",
                            {{"line", std::to_string(cursor.unclosed)}, {"file", sheet.name}});
        return false;
    }
    if (cards == 0) {
        reason = wordFilled(sheet.said, "sheet.nocards", {{"file", sheet.name}});
        return false;
    }
    return true;
}

// The row of the sheet on line `line`, read as a card.
static SheetRow rowOnLine(SheetFile& sheet, int line) {
    SheetCursor cursor;
    SheetRow row;
    sheet.firstrow = FirstRow::card;
    const bool started = startSheetFile(sheet, cursor);
    while (started && nextSheetCard(cursor, row) && row.line < line) {
    }
    return row;
}

// True when `answer` begins with yes: y, or the word for yes in `said`'s
// language, either in any case of its ASCII letters.
static bool saysYes(const std::string& answer, const PageWords& said) {
    std::string lowered = answer;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    const std::string yes = wordFilled(said, "sheet.yes", {});
    return !lowered.empty() &&
           (lowered[0] == 'y' || (!yes.empty() && lowered.compare(0, yes.size(), yes) == 0));
}

// Settles a first row that may be headings: on the program's own console (a
// sheet dropped on its icon) by asking once, otherwise by keeping it as a
// card and saying so through `tellrows`. Then counts the cards again when
// it is left out. False as countCards.
static bool settleFirstRow(SheetFile& sheet, SheetCount& count, std::istream& in, std::ostream& out,
                           const std::function<void(const std::string&)>& tellrows,
                           std::string& reason) {
    const WordSlots where = {{"line", std::to_string(count.doubtline)}, {"file", sheet.name}};
    if (!consoleIsOwn(in)) {
        tellrows(wordFilled(sheet.said, "sheet.mayheadings", where));
        return true;
    }
    const SheetRow row = rowOnLine(sheet, count.doubtline);
    WordSlots shown = where;
    shown.emplace_back("sidea", row.sidea);
    shown.emplace_back("sideb", row.sideb);
    putText(out, wordFilled(sheet.said, "sheet.askheadings", shown) + " ");
    out.flush();
    std::string answer;
    const bool headings = readConsoleLine(in, answer) && saysYes(answer, sheet.said);
    sheet.firstrow = headings ? FirstRow::headings : FirstRow::card;
    return !headings || countCards(
                            sheet, count, [](const std::string&) {}, reason);
}

// Opens the start page of the set in `setfolder` in the browser when --open
// asked for it, or, on the program's own console (a sheet dropped on its
// icon), when Enter alone is pressed at the offer; says on `err` when it could not.
static void openStartPage(bool asked, const std::string& setfolder, const PageWords& said,
                          std::istream& in, std::ostream& out, std::ostream& err) {
    bool open = asked;
    if (!open && consoleIsOwn(in)) {
        putText(out, wordFilled(said, "sheet.offeropen", {}) + " ");
        out.flush();
        std::string answer;
        open = readConsoleLine(in, answer) && answer.empty();
    }
    const std::string page = setfolder + "\\index.html";
    std::string why;
    if (open && !openInBrowser(nativePath(page), why)) {
        tell(err,
             wordFilled(said, "sheet.notopened", {{"page", nativePath(page)}, {"reason", why}}));
    }
}

// The language the program speaks in: the page language --page-language
// names among `given` when its words are provided, otherwise the system's.
static std::string spokenLanguage(const std::vector<std::string>& given) {
    for (std::size_t i = 0; i + 1 < given.size() && given[i] != "--"; ++i) {
        if (given[i] == "--page-language" && isLanguageTag(given[i + 1])) {
            const std::string provided = providedPageLanguage(given[i + 1]);
            if (!provided.empty()) {
                return provided;
            }
        }
    }
    return choosePageLanguage(userLanguages());
}

// Makes the set; the result is the exit status.
static int makeSetFromSheet(const std::vector<std::string>& given, std::istream& in,
                            std::ostream& out, std::ostream& err) {
    RunState state = initialRunState();
    SheetArguments arguments;
    SetLanguages languages;
    languages.page = choosePageLanguage(userLanguages());
    const PageWords said = pageWords(spokenLanguage(given));
    std::string reason;
    // Double-clicked: a window of its own, and no file dragged onto it.
    if (given.empty() && consoleIsOwn(in)) {
        tell(out, wordFilled(said, "sheet.drag", {}));
        return 2;
    }
    if (!readArguments(given, said, arguments, state, reason) ||
        !readLanguages(arguments, said, languages, reason)) {
        putText(err, "quorvane-sheet: " + reason);
        err << "\n" << kUsage;
        putText(err, wordFilled(said, "sheet.morehelp", {}));
        err << std::endl;
        return 2;
    }
    // The sheet is read twice, as its rows come, never held: its cards are
    // counted (and its odd rows named) before anything is made.
    SheetFile sheet;
    sheet.name = arguments.file;
    sheet.said = said;
    sheet.firstrow = arguments.firstrow;
    const std::vector<std::string> userlanguages = userLanguages();
    sheet.language =
        userlanguages.empty() ? "" : userlanguages[0].substr(0, userlanguages[0].find('-'));
    SheetCount count;
    // The odd rows are told once the set is to be made: a sheet that would
    // wreck a set is refused in one line.
    std::vector<std::string> oddrows;
    const auto tellrow = [&oddrows](const std::string& line) { oddrows.push_back(line); };
    if (!openSheet(sheet, arguments.sheet, reason) || !countCards(sheet, count, tellrow, reason) ||
        (count.doubtline != 0 && !settleFirstRow(sheet, count, in, out, tellrow, reason))) {
        tell(err, reason);
        return 1;
    }
    state.numberofcards = count.cards;
    state.nameofset = arguments.named ? arguments.name : nameFromFile(arguments.file);
    if (!setNameFits(state.nameofset, state.drive, said, reason)) {
        // A name that came from the file's can be replaced by one given.
        tell(err,
             wordFilled(said, "sheet.cannotname", {{"name", state.nameofset}, {"reason", reason}}) +
                 (arguments.named ? "" : " " + wordFilled(said, "sheet.cannotnamehint", {})));
        return 1;
    }
    // A set made before is made anew only from a sheet that kept its
    // columns: one saved with another separator has one cell in most rows,
    // and the set's own sheet, which has two cells in every row, loses that
    // shape in any row.
    const std::string setfolder = state.drive + state.nameofset;
    if (count.onecell * 2 > count.cards && folderExists(setfolder)) {
        tell(err,
             wordFilled(said, "sheet.lostcolumns", {{"file", sheet.name}, {"folder", setfolder}}));
        return 1;
    }
    const bool ownsheet = !sheet.workbook && nameOfFile(sheet.name) == state.nameofset + ".csv";
    if (ownsheet && count.othershape != 0 && folderExists(setfolder)) {
        tell(err, countFilled(said, "sheet.otherseparator", count.othershapecells,
                              {{"line", std::to_string(count.othershape)},
                               {"file", sheet.name},
                               {"folder", setfolder},
                               {"workbook", state.nameofset + ".xlsx"}}));
        return 1;
    }
    tellFallbackLines(sheet, err);
    tellImplausibleText(sheet, err);
    for (const std::string& line : oddrows) {
        tell(err, line);
    }
    // Headings that name languages say which language each side is in.
    if (arguments.languages.empty()) {
        languages.sidea = languageOfHeading(sheet.headings.sidea);
        languages.sideb = languageOfHeading(sheet.headings.sideb);
    }
    // The rows are read again as the set is made, one card at a time. A sheet
    // saved again since its cards were counted gives no more of them.
    SetRequest request;
    request.name = state.nameofset;
    request.drive = state.drive;
    request.theme = state.inputdrive;
    request.count = state.numberofcards;
    request.source = arguments.file;
    request.pause = false;
    request.scripted = false;
    request.languages = languages;
    request.said = said;
    request.cards = [&sheet, &state, &err](const PutCard& put) {
        bool saved = true;
        SheetCursor cursor;
        SheetRow row;
        const bool started = startSheetFile(sheet, cursor);
        // A card that could not be kept ends the cards.
        for (state.card = 1;
             saved && started && state.card <= state.numberofcards && nextSheetCard(cursor, row);
             ++state.card) {
            saved = put(state.card, row.sidea, row.sideb);
        }
        // The sheet may be the set's own, which takes its new content once the
        // cards are written: on Windows no file can be renamed over while it is open.
        sheet.in.close();
        endWorkbookRows(sheet.rows);
        sheet.book.zip.file.close();
        if (!sheet.reason.empty()) {
            tell(err, notRead(sheet));
            saved = false;
        }
        return saved;
    };
    const int status = makeSet(request, in, out, err);
    if (status == 0) {
        openStartPage(arguments.open, setfolder, said, in, out, err);
    }
    return status;
}

int runQuorvaneSheet(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                     std::ostream& err) {
    for (const std::string& word : arguments) {
        if (word == "--") {
            break;
        }
        if (word == "--help") {
            showHelp(pageWords(spokenLanguage(arguments)), out);
            return 0;
        }
        if (word == "--version") {
            out << "quorvane-sheet " << QUORVANE_VERSION << std::endl;
            return 0;
        }
    }
    // A closed standard output would be the next file's: nothing is made then.
    if (!standardOutputOpen()) {
        putText(err, wordFilled(pageWords(spokenLanguage(arguments)), "sheet.outputclosed", {}));
        err << std::endl;
        return 1;
    }
    return makeSetFromSheet(arguments, in, out, err);
}
