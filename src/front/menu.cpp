#include "front/menu.h"

#include <istream>
#include <ostream>

#include "buildvalues.h"
#include "front/answers.h"
#include "platform/platform.h"

// The help text, with the support contact of this build.
static void showHelp(std::ostream& out) {
    out << "There are two modes of this program, easy and advanced.  The easy version asumes "
           "that everthing is on the c drive in their respectibe folders (The source files for "
           "the flash cards are in c:\\quorvane and the output is c:\\flash cards.  The advanced "
           "version asks for the location of the source files and where to place them.  These "
           "options can be editited int the options menu.\n\nHelp questions should be forwarded "
           "to "
        << QUORVANE_SUPPORT_NAME << ".  My email is " << QUORVANE_SUPPORT_EMAIL << "\n\n";
}

// Shows `question` and reads a folder into `field`, stored as typed. A
// folder that the script could not name in the console's code page is asked
// for again, after a line that says why.
static void askFolder(const char* question, std::string& field, std::istream& in,
                      std::ostream& out) {
    for (;;) {
        out << question;
        out.flush();
        if (!readLineAnswer(in, field) || scriptCanHold(field)) {
            return;
        }
        out << "A folder can't hold letters that the console's code page lacks. Please type "
               "another."
            << std::endl;
    }
}

// Asks for the theme folder and the output folder.
static void askFolders(RunState& state, std::istream& in, std::ostream& out) {
    askFolder(
        "WHat location would you like to use for image folder? (eg. c:\\flaschardtheme\\)\n\n",
        state.inputdrive, in, out);
    askFolder(
        "What location would you like to use for the output folder? (eg. "
        "e:\\school\\flashcards\n\n",
        state.drive, in, out);
    // A folder typed as the example shows it, without its closing backslash,
    // is a folder all the same: the set goes inside it, not beside it.
    if (!state.drive.empty() && state.drive.back() != '\\' && state.drive.back() != '/') {
        state.drive += '\\';
    }
}

// The credit line of this build.
static void showInfo(std::ostream& out) {
    out << "Created by " << QUORVANE_AUTHOR << " for " << QUORVANE_MADE_FOR << "\n\n";
}

void runMenu(RunState& state, std::istream& in, std::ostream& out) {
    do {
        clearScreen(out);
        out << "MENU:\n\n1.Help\n2.Options\n3.Info\n4.Go Back\n\n";
        out.flush();
        // An answer that is no number leaves the last choice, which runs
        // again; with no more answers to come the menu goes back, as 4 would.
        if (!readNumberAnswer(in, state.option)) {
            state.option = 4;
        }
        if (state.option == 1) {
            clearScreen(out);
            showHelp(out);
            pauseForKey(in, out);
        } else if (state.option == 2) {
            clearScreen(out);
            askFolders(state, in, out);
        } else if (state.option == 3) {
            clearScreen(out);
            showInfo(out);
            pauseForKey(in, out);
        }
    } while (state.option != 4);
}
