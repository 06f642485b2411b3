#include "dialogue/flow.h"

#include <istream>
#include <ostream>

#include "dialogue/answers.h"
#include "dialogue/menu.h"
#include "dialogue/runstate.h"
#include "folderprep/script.h"
#include "folderprep/theme.h"
#include "pages/cards.h"
#include "pages/setpages.h"
#include "platform/platform.h"

// Greets the user.
static void showBanner(std::ostream& out) {
    out << "Quorvane -version 1.2 - Now with spaces!" << std::endl;
}

// The first set-name question, and the one asked after the menu.
static const char kFirstNamePrompt[] =
    "\n\nWhat would you like to name the set of flash cards? Spaces not allowed.\n -Type "
    "\"more\" for help, options and info";
static const char kSecondNamePrompt[] =
    "\n\nWhat would you like to name the set of flash cards?\n -Type \"more\" for help, "
    "options and info";

// Asks for the name of the set until it is one a folder can have and its
// pages fit in the output folder. The exact word "more" opens the menu,
// once; after it the question is asked again.
static void askSetName(RunState& state, std::istream& in, std::ostream& out) {
    const char* prompt = kFirstNamePrompt;
    bool menuoffered = true;
    // Only the run's first answer can start with a byte-order mark.
    bool (*readanswer)(std::istream&, std::string&) = readFirstLineAnswer;
    for (;;) {
        out << prompt << std::endl;
        readanswer(in, state.nameofset);
        readanswer = readLineAnswer;
        if (menuoffered && state.nameofset == "more") {
            runMenu(state, in, out);
            clearScreen(out);
            prompt = kSecondNamePrompt;
            menuoffered = false;
            continue;
        }
        std::string reason;
        if (setNameAllowed(state.nameofset, state.drive, reason)) {
            return;
        }
        out << reason << " Please choose another name." << std::endl;
    }
}

// Asks how many cards to make.
static void askCardCount(RunState& state, std::istream& in, std::ostream& out) {
    out << "\n\nHow many cards would you like to make?" << std::endl;
    readNumberAnswer(in, state.numberofcards);
}

int runQuorvane(std::istream& in, std::ostream& out, std::ostream& err) {
    RunState state = initialRunState();
    showBanner(out);
    askSetName(state, in, out);
    askCardCount(state, in, out);
    std::string reason;
    // Without its folder no card could be saved: stop before any is typed.
    if (!prepareSetFolder(state, in, out, err, reason)) {
        err << reason << std::endl;
        return 1;
    }
    // Images the theme folder did not provide come from the built-in theme,
    // so that every page shows a whole card; without them the pages still
    // hold their text.
    fillThemeAndTell(state.drive, out, err);
    // The start, study and print pages grow as the cards come.
    SetPages pages;
    bool saved = beginSetPages(pages, state.drive, state.nameofset, reason);
    if (!saved) {
        err << reason << std::endl;
    }
    saved = enterCards(state, pages, in, out, err) && saved;
    if (!finishSetPages(pages, state.cardsmade, reason)) {
        if (!reason.empty()) {
            err << reason << std::endl;
        }
        saved = false;
    }
    // Where the set went, once all of it is there.
    if (saved) {
        out << "The set is ready: open " << state.drive << "index.html" << std::endl;
    }
    out.flush();
    return saved ? 0 : 1;
}
