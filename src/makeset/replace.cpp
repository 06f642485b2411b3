#include "makeset/replace.h"

#include <charconv>

#include "makeset/earlier.h"
#include "platform/platform.h"
#include "text/pagename.h"
#include "text/text.h"

// The line that says the file `path` could not take its new content, and why.
static std::string notReplaced(const std::string& path, const std::string& why) {
    return "Could not replace " + path + " with its new content: " + why;
}

// Gives the page beside `path` its name; a failure is added to `reason`.
static bool takePage(const std::string& path, std::string& reason) {
    std::string why;
    if (takeBesideName(path, why)) {
        return true;
    }
    addLine(reason, notReplaced(path, why));
    return false;
}

// Gives the file that grew beside `path` its name, keeping the mode of the
// one it replaces; when `stopped` (finishing a stopped switch) a file no
// longer beside it has taken its name already. A failure is added to `reason`.
static bool takeGrown(const std::string& path, bool stopped, std::string& reason) {
    const std::string fresh = path + kBesideEnding;
    if (stopped && !regularFileThere(fresh)) {
        return true;
    }
    std::string why;
    if (replaceFile(fresh, path, why)) {
        return true;
    }
    addLine(reason, notReplaced(path, why));
    return false;
}

// Gives every file of the set of `place` that this run wrote beside the old
// ones its name, for `cardsmade` cards, then removes the earlier set's cards
// past the last. `stopped` as takeGrown. False, with a line for each failure.
static bool takeNewFiles(const SetPlace& place, int cardsmade, bool stopped, std::string& removed,
                         std::string& reason) {
    bool whole = true;
    std::string path;
    for (int card = 1; card <= cardsmade; ++card) {
        for (const char side : {'a', 'b'}) {
            putPageFileName(path, place.pathprefix, card, side);
            whole = takePage(path, reason) && whole;
        }
    }
    // The ends of a set without cards would name pages that are not there.
    if (cardsmade > 0) {
        for (const long long card : {0LL, cardsmade + 1LL}) {
            putPageFileName(path, place.pathprefix, card, 'a');
            whole = takePage(path, reason) && whole;
        }
    }
    for (const char* page : {kIndexPage, kStudyPage, kPrintPage}) {
        whole = takeGrown(place.folder + page, stopped, reason) && whole;
    }
    if (regularFileThere(place.workbookpath + kBesideEnding)) {
        whole = takeGrown(place.workbookpath, false, reason) && whole;
    }
    // The sheet the set was made from before stays, as the way back; the
    // new one takes its mode.
    std::string why;
    if (regularFileThere(place.sheetpath + kBesideEnding)) {
        if (regularFileThere(place.sheetpath) &&
            (!copyMode(place.sheetpath, place.sheetpath + kBesideEnding, why) ||
             !replaceFile(place.sheetpath, place.previoussheetpath, why))) {
            addLine(reason, notReplaced(place.previoussheetpath, why));
            whole = false;
        }
        whole = takePage(place.sheetpath, reason) && whole;
    }
    return removeEarlierCards(place.folder, place.name, cardsmade, removed, reason) && whole;
}

bool switchSet(const SetPlace& place, int cardsmade, std::string& removed, std::string& reason) {
    // The note takes its name whole, or is not there: a run stopped as it is
    // written leaves the old set as it was.
    std::string why;
    if (!saveFileBeside(place.switchpath, numberToText(cardsmade) + "\n", true, why) ||
        !takeBesideName(place.switchpath, why)) {
        reason = "Could not begin to replace the set in " + place.shownfolder + ": " + why;
        return false;
    }
    if (!takeNewFiles(place, cardsmade, false, removed, reason)) {
        return false;
    }
    if (!removeFile(place.switchpath, why)) {
        addLine(reason, "Could not remove " + place.switchpath + ": " + why);
        return false;
    }
    return true;
}

bool finishStoppedSwitch(const SetPlace& place, bool& finished, std::string& removed,
                         std::string& reason) {
    finished = false;
    std::string note;
    std::string why;
    if (readRegularFile(place.switchpath, note, why) != FoundFile::regular) {
        return true;
    }
    int cardsmade = -1;
    const std::from_chars_result read =
        std::from_chars(note.data(), note.data() + note.size(), cardsmade);
    if (read.ec != std::errc() || cardsmade < 0) {
        reason = "The set in " + place.shownfolder +
                 " was being replaced when a run stopped, and " + place.switchpath +
                 " no longer says how far: remove it and make the set again.";
        return false;
    }
    if (!takeNewFiles(place, cardsmade, true, removed, reason)) {
        return false;
    }
    if (!removeFile(place.switchpath, why)) {
        addLine(reason, "Could not remove " + place.switchpath + ": " + why);
        return false;
    }
    finished = true;
    return true;
}

void discardSet(const SetPlace& place, int cardsmade, SetPages& pages, CardWriter& writer) {
    const std::string ending = place.existed ? kBesideEnding : "";
    std::string path;
    std::string ignored;
    for (long long card = 0; card <= cardsmade + 1LL; ++card) {
        for (const char side : {'a', 'b'}) {
            // The page past the start has no side B.
            if (card > 0 || side == 'a') {
                putPageFileName(path, place.pathprefix, card, side);
                removeFile(path + ending, ignored);
            }
        }
    }
    for (GrowingFile* file :
         {&pages.index, &pages.study, &pages.print, &writer.sheet, &writer.workbook}) {
        dropGrowing(*file);
        if (!file->path.empty()) {
            removeFile(file->path + ending, ignored);
        }
    }
}
