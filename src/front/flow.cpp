#include "front/flow.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>

#include "buildvalues.h"
#include "front/answers.h"
#include "front/menu.h"
#include "front/runstate.h"
#include "makeset/makeset.h"
#include "makeset/script.h"
#include "platform/platform.h"
#include "text/decode.h"
#include "text/pagename.h"
#include "text/text.h"
#include "text/words.h"

// Greets the user, naming the version of this build.
static void showBanner(std::ostream& out) {
    out << "Quorvane -version " QUORVANE_VERSION " - Now with spaces!" << std::endl;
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
// once; after it the question is asked again. False when input ends first.
static bool askSetName(RunState& state, std::istream& in, std::ostream& out) {
    const char* prompt = kFirstNamePrompt;
    bool menuoffered = true;
    for (;;) {
        out << prompt << std::endl;
        if (!readLineAnswer(in, state.nameofset)) {
            return false;
        }
        if (menuoffered && state.nameofset == "more") {
            runMenu(state, in, out);
            clearScreen(out);
            prompt = kSecondNamePrompt;
            menuoffered = false;
            continue;
        }
        std::string reason;
        if (setNameAllowed(state.nameofset, state.drive, reason)) {
            return true;
        }
        putText(out, reason);
        out << " Please choose another name." << std::endl;
    }
}

// The most cards a set can have, as the count's answers say it.
static const std::string kMostCards = "a set has at most 2147483647 cards";

// Asks how many cards to make. Typed on a console, an answer that is no
// number is asked for again; from a file it ends the run, as the answers
// after it would be read for the wrong questions. False, with one line saying
// why, when the run must end.
static bool askCardCount(RunState& state, bool typed, std::istream& in, std::ostream& out,
                         std::string& reason) {
    std::string answer;
    for (;;) {
        out << "\n\nHow many cards would you like to make?" << std::endl;
        const CountAnswer got = readCountAnswer(in, state.numberofcards, answer);
        if (got == kCountRead) {
            return true;
        }
        if (got == kCountMissing) {
            reason = "Input ended before the number of cards was typed; nothing was made.";
            return false;
        }
        const bool large = got == kCountTooLarge;
        if (!typed) {
            reason = "The answer \"" + answer + "\" is " +
                     (large ? "too large a number of cards (" + kMostCards + ")"
                            : "not a number of cards (a whole number from 1 up)") +
                     "; nothing was made.";
            return false;
        }
        out << (large ? "That number is too large: " + kMostCards + "."
                      : std::string("The number of cards must be a whole number from 1 up."))
            << std::endl;
    }
}

// Shows side `side` ('A' or 'B') of the card with its question and reads its
// text. False when input has ended.
static bool askSide(RunState& state, char side, std::string& prompt, std::istream& in,
                    std::ostream& out) {
    // Speed: joined in storage reused by every side and sent in one piece, unflushed.
    prompt.assign("\n\nCard Number ").append(numberToText(state.card)).append(". Side ");
    prompt.append(1, side).append("\n\nWhat should this card say?\n\n");
    out << prompt;
    return readLineAnswer(in, state.cardcontent);
}

bool enterCards(RunState& state, const PutCard& put, std::istream& in, std::ostream& out,
                std::ostream& err) {
    std::string prompt;
    std::string nextline;
    std::string sidea;
    for (state.card = 1; state.card <= state.numberofcards; ++state.card) {
        // With the console gone the run ends: no card could be asked for.
        if (!out) {
            break;
        }
        // No pages for answers that can never come: the set ends with the last
        // card whose side A was typed.
        if (!askSide(state, 'A', prompt, in, out)) {
            err << "Input ended before card " << state.card << " was typed; the set has "
                << state.card - 1 << " card(s)." << std::endl;
            break;
        }
        // Both sides show the next card's number and a line feed.
        nextline.assign(numberToText(static_cast<std::int64_t>(state.card) + 1)).append(1, '\n');
        out << nextline;
        sidea.swap(state.cardcontent);

        // Side B is written even when input ended there, so side A's flip
        // link always leads to a page; the user is told that it is empty.
        if (!askSide(state, 'B', prompt, in, out)) {
            err << "Input ended before side B of card " << state.card
                << " was typed; that side is left empty." << std::endl;
        }
        // Only the next card's number is shown again.
        putText(out, state.cardcontent);
        out << nextline;
        // A card that could not be kept ends the cards: nothing more is asked for.
        if (!put(state.card, sidea, state.cardcontent)) {
            return false;
        }

        // Stop here rather than step past the largest possible count.
        if (state.card == state.numberofcards) {
            break;
        }
    }
    return true;
}

// The dialogue from the banner to the last card, reading answers from `in`
// (typed on the console when `typed`).
static int runDialogue(std::istream& in, bool typed, std::ostream& out, std::ostream& err) {
    RunState state = initialRunState();
    showBanner(out);
    if (!askSetName(state, in, out)) {
        err << "Input ended before the set name was typed; nothing was made." << std::endl;
        return 1;
    }
    std::string reason;
    if (!askCardCount(state, typed, in, out, reason)) {
        err << reason << std::endl;
        return 1;
    }
    // The dialogue speaks English, whatever language its pages are in.
    const PageWords english = pageWords("en");
    if (!outputShown(out, err, english)) {
        return 1;
    }
    // The cards are typed as the set is made, each asked for in turn.
    // The pages' own words are in the user's language; the cards' is not known.
    SetRequest request;
    request.name = state.nameofset;
    request.drive = state.drive;
    request.theme = state.inputdrive;
    request.count = state.numberofcards;
    request.languages.page = choosePageLanguage(userLanguages());
    request.said = english;
    request.cards = [&state, &in, &out, &err](const PutCard& put) {
        return enterCards(state, put, in, out, err);
    };
    return makeSet(request, in, out, err);
}

int runQuorvane(std::istream& in, std::ostream& out, std::ostream& err) {
    if (!standardOutputOpen()) {
        err << wordFilled(pageWords("en"), "sheet.outputclosed", {}) << std::endl;
        return 1;
    }
    std::string reason;
    if (readsFromConsole(in)) {
        return runDialogue(in, true, out, err);
    }
    // Answers from a file or a pipe are decoded once, all of them, before
    // anything is made. A file that can be read twice is checked line by
    // line first and then read as the questions come: a long one takes no
    // more memory than a short one.
    std::streambuf* const buffer = in.rdbuf();
    const std::streampos start = buffer == nullptr || !inputRereadable(in)
                                     ? std::streampos(-1)
                                     : buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (start != std::streampos(-1)) {
        LineEncoding encoding = kLinesUtf8;
        if (!scanInputLines(in, encoding, kOfTheAnswers, reason)) {
            err << reason << " Nothing was made." << std::endl;
            return 1;
        }
        in.clear();
        // UTF-16 is decoded whole, from the start; other text is read from
        // after its mark.
        const std::streampos from = start + std::streamoff(encoding == kLinesUtf8Marked ? 3 : 0);
        if (buffer->pubseekpos(from, std::ios_base::in) != from) {
            err << "The answers could not be read again from their start; nothing was made."
                << std::endl;
            return 1;
        }
        if (encoding != kLinesUtf16) {
            readLinesRedirected(in, encoding == kLinesFallback);
            return runDialogue(in, false, out, err);
        }
    }
    std::string text;
    if (!readWholeInput(in, text, reason)) {
        err << reason << " Nothing was made." << std::endl;
        return 1;
    }
    std::istringstream answers;
    answers.str(text);
    std::string().swap(text);
    answers.tie(in.tie());
    return runDialogue(answers, false, out, err);
}
