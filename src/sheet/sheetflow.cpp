#include "sheet/sheetflow.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>

#include "buildvalues.h"
#include "dialogue/decode.h"
#include "dialogue/runstate.h"
#include "folderprep/script.h"
#include "pages/cards.h"
#include "pages/makeset.h"
#include "platform/platform.h"
#include "sheet/sheet.h"

static const char kUsage[] =
    "Usage: quorvane-sheet [--name NAME] [--output FOLDER] [--theme FOLDER] FILE\n";

// Shows what the program does and how it is started.
static void showHelp(std::ostream& out) {
    out << kUsage
        << "\nMakes a set of flash cards from FILE, a spreadsheet saved as CSV or as text:\n"
           "side A of each card from the first column, side B from the second. Cells may be\n"
           "parted by commas, semicolons or tabs; a first row of headings (Front and Back,\n"
           "Side A and Side B, Term and Definition, Question and Answer) is left out.\n"
           "The set folder gets the set's own sheet, NAME.csv, to mend and give back.\n\n"
           "  --name NAME      the set's name (default: FILE's name without its ending)\n"
           "  --output FOLDER  the folder the set folder is made in (default: "
           "c:\\flashcard\\)\n"
           "  --theme FOLDER   the folder the card images are copied from (default:\n"
           "                   c:\\flashcardfiles)\n"
           "  --help           shows this text\n"
           "  --version        shows the program's version\n";
}

// What the arguments ask for.
struct SheetArguments {
    std::string file;
    std::string name;
    bool named = false;
};

// Reads the arguments into `arguments` and the folders of `state`. False,
// with the line that says why, when they cannot be understood.
static bool readArguments(const std::vector<std::string>& given, SheetArguments& arguments,
                          RunState& state, std::string& reason) {
    for (std::size_t i = 0; i < given.size(); ++i) {
        const std::string& word = given[i];
        std::string* value = word == "--name"     ? &arguments.name
                             : word == "--output" ? &state.drive
                             : word == "--theme"  ? &state.inputdrive
                                                  : nullptr;
        if (value != nullptr) {
            if (i + 1 == given.size()) {
                reason = word + " needs a value.";
                return false;
            }
            *value = given[++i];
            arguments.named = arguments.named || value == &arguments.name;
            continue;
        }
        if (word.size() > 1 && word[0] == '-') {
            reason = "Unknown option " + word + ".";
            return false;
        }
        if (!arguments.file.empty()) {
            reason = "One sheet at a time: " + arguments.file + " and " + word + " are two.";
            return false;
        }
        arguments.file = word;
    }
    if (arguments.file.empty()) {
        reason = "Which sheet? Name the file to make the set from.";
        return false;
    }
    // A folder given on the command line is a folder, whether or not it ends
    // in a separator; an empty one is the working folder, as in the menu.
    if (!state.drive.empty() && state.drive.back() != '\\' && state.drive.back() != '/') {
        state.drive += '\\';
    }
    return true;
}

// The set name a sheet gives: its file name without the folder and the ending.
static std::string nameFromFile(const std::string& file) {
    const std::size_t slash = file.find_last_of("\\/");
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

// A sheet being read: its file, and how its text is decoded.
struct SheetFile {
    std::string name;  // the file as given
    std::ifstream in;  // the file, open
    LineEncoding encoding = kLinesUtf8;
    InputPieces pieces;  // where the reading of its text stands
    std::string reason;  // why its text could not be read to its end
};

// The line that says that the sheet `file` is no text, for the reason the
// decoder gave.
static std::string notText(const std::string& file, const std::string& reason) {
    return "The sheet " + file + " is not text that can be read: " + reason;
}

// True when `bytes` start as a workbook does in a spreadsheet's own format: a
// zip (.xlsx, .ods) or a compound file (.xls).
static bool isWorkbook(const std::string& bytes) {
    return bytes.compare(0, 4, "PK\x03\x04", 4) == 0 ||
           bytes.compare(0, 4, "\xD0\xCF\x11\xE0", 4) == 0;
}

// Puts the sheet's file back at its start, its text to be decoded anew.
// False, with the reason in the sheet, when it cannot be.
static bool rewindSheet(SheetFile& sheet) {
    sheet.in.clear();
    sheet.pieces = InputPieces();
    sheet.pieces.encoding = sheet.encoding;
    // The decoder's lines name a line of the sheet by its number alone.
    sheet.pieces.whose.clear();
    if (sheet.in.rdbuf()->pubseekpos(0, std::ios_base::in) != std::streampos(0)) {
        sheet.reason = "it could not be read again from its start.";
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
    cursor = startSheet([&sheet](std::string& text) {
        return readInputPiece(sheet.in, sheet.pieces, text, sheet.reason);
    });
    return true;
}

// Opens the sheet and decides its encoding from all of it, without holding
// it. False, with the line that says why, when it is no sheet.
static bool openSheet(SheetFile& sheet, std::string& reason) {
    switch (openRegularFile(sheet.name, sheet.in, reason)) {
        case FoundFile::regular:
            break;
        case FoundFile::missing:
            reason = std::strerror(ENOENT);
            [[fallthrough]];
        case FoundFile::unreadable:
            reason = "Could not read the sheet " + sheet.name + ": " + reason + ".";
            return false;
        case FoundFile::other:
            reason = "Could not read the sheet " + sheet.name +
                     ": it is a folder, a pipe or a device, not a file.";
            return false;
    }
    std::string start(4, '\0');
    start.resize(static_cast<std::size_t>(sheet.in.rdbuf()->sgetn(&start[0], 4)));
    if (isWorkbook(start)) {
        reason = sheet.name +
                 " is a workbook in a spreadsheet's own format, not text: save it as CSV "
                 "(File, Save As, CSV) and give that file.";
        return false;
    }
    if (!rewindSheet(sheet)) {
        reason = notText(sheet.name, sheet.reason);
        return false;
    }
    if (!scanInputLines(sheet.in, sheet.encoding, "", reason)) {
        reason = notText(sheet.name, reason);
        return false;
    }
    // UTF-16, which the scan leaves unread, is checked by decoding it through once.
    if (sheet.encoding == kLinesUtf16 && rewindSheet(sheet)) {
        std::string text;
        while (readInputPiece(sheet.in, sheet.pieces, text, sheet.reason)) {
            text.clear();
        }
    }
    if (!sheet.reason.empty()) {
        reason = notText(sheet.name, sheet.reason);
        return false;
    }
    return true;
}

// Counts the cards of the sheet, naming on `err` each row with one cell and
// the first with a third column. False, with the line that says why, when it
// has none.
static bool countCards(SheetFile& sheet, int& cards, std::ostream& err, std::string& reason) {
    SheetCursor cursor;
    SheetRow row;
    bool toldmore = false;
    cards = 0;
    const bool started = startSheetFile(sheet, cursor);
    while (started && nextSheetCard(cursor, row)) {
        ++cards;
        if (row.cells == 1) {
            err << "Line " << row.line << " of " << sheet.name << " has one cell: side B of card "
                << cards << " is left empty." << std::endl;
        }
        if (row.more && !toldmore) {
            err << "Line " << row.line << " of " << sheet.name
                << " has a third column: only the first two columns make the cards." << std::endl;
            toldmore = true;
        }
    }
    if (!sheet.reason.empty()) {
        reason = notText(sheet.name, sheet.reason);
        return false;
    }
    if (cards == 0) {
        reason = "The sheet " + sheet.name +
                 " holds no cards: it has no row but blank ones and headings.";
        return false;
    }
    return true;
}

// Makes the set; the result is the exit status.
static int makeSetFromSheet(const std::vector<std::string>& given, std::istream& in,
                            std::ostream& out, std::ostream& err) {
    RunState state = initialRunState();
    SheetArguments arguments;
    std::string reason;
    if (!readArguments(given, arguments, state, reason)) {
        err << "quorvane-sheet: " << reason << "\n"
            << kUsage << "More: quorvane-sheet --help" << std::endl;
        return 2;
    }
    // The sheet is read twice, as its rows come, never held: its cards are
    // counted (and its odd rows named) before anything is made.
    SheetFile sheet;
    sheet.name = arguments.file;
    if (!openSheet(sheet, reason) || !countCards(sheet, state.numberofcards, err, reason)) {
        err << reason << std::endl;
        return 1;
    }
    state.nameofset = arguments.named ? arguments.name : nameFromFile(arguments.file);
    if (!setNameAllowed(state.nameofset, state.drive, reason)) {
        err << "The set cannot be named \"" << state.nameofset << "\": " << reason
            << (arguments.named ? "" : " Give it another name with --name NAME.") << std::endl;
        return 1;
    }
    for (const std::string* folder : {&state.drive, &state.inputdrive}) {
        if (!scriptCanHold(*folder)) {
            err << "The folder " << *folder
                << " can't be used: it holds letters that the console's code page lacks."
                << std::endl;
            return 1;
        }
    }
    // The rows are read again as the set is made, one card at a time. A sheet
    // saved again since its cards were counted gives no more of them.
    SetOrder order;
    order.source = arguments.file;
    order.pause = false;
    order.cards = [&sheet, &err](RunState& run, CardWriter& writer) {
        bool saved = true;
        SheetCursor cursor;
        SheetRow row;
        const bool started = startSheetFile(sheet, cursor);
        for (run.card = 1; started && run.card <= run.numberofcards && nextSheetCard(cursor, row);
             ++run.card) {
            saved = writeCard(writer, run, row.sidea, row.sideb, err) && saved;
        }
        // The sheet may be the set's own, which takes its new content once the
        // cards are written: on Windows no file can be renamed over while it is open.
        sheet.in.close();
        if (!sheet.reason.empty()) {
            err << notText(sheet.name, sheet.reason) << std::endl;
            saved = false;
        }
        return saved;
    };
    return makeSet(state, order, in, out, err);
}

int runQuorvaneSheet(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                     std::ostream& err) {
    for (const std::string& word : arguments) {
        if (word == "--help") {
            showHelp(out);
            return 0;
        }
        if (word == "--version") {
            out << "quorvane-sheet " << QUORVANE_VERSION << std::endl;
            return 0;
        }
    }
    // A closed standard output would be the next file's: nothing is made then.
    std::string reason;
    if (!standardOutputOpen(reason)) {
        err << reason << std::endl;
        return 1;
    }
    return makeSetFromSheet(arguments, in, out, err);
}
