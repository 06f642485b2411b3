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

// Gives the file `name` that this run wrote in the stage folder of `place`
// its place in the set folder, keeping the mode of the file it replaces when
// `keepmode` (a page has it from its writing); when `stopped` (finishing a
// stopped switch) a file no longer in the stage folder has taken its place
// already. A failure is added to `reason`.
static bool takePlace(const SetPlace& place, const std::string& name, bool keepmode, bool stopped,
                      std::string& reason) {
    const std::string staged = place.stagefolder + name;
    if (stopped && !regularFileThere(staged)) {
        return true;
    }
    std::string why;
    if (keepmode ? replaceFile(staged, place.folder + name, why)
                 : moveFile(staged, place.folder + name, why)) {
        return true;
    }
    addLine(reason, notReplaced(place.folder + name, why));
    return false;
}

// Gives every file of the set of `place` that this run wrote in the stage
// folder its place, for `cardsmade` cards, removes the earlier set's cards
// past the last, then the stage folder. `stopped` as takePlace. False, with a
// line for each failure.
static bool takeNewFiles(const SetPlace& place, int cardsmade, bool stopped, std::string& removed,
                         std::string& reason) {
    bool whole = true;
    std::string name;
    for (int card = 1; card <= cardsmade; ++card) {
        for (const char side : {'a', 'b'}) {
            putPageFileName(name, place.name, card, side);
            whole = takePlace(place, name, false, stopped, reason) && whole;
        }
    }
    // The ends of a set without cards would name pages that are not there.
    if (cardsmade > 0) {
        for (const long long card : {0LL, cardsmade + 1LL}) {
            putPageFileName(name, place.name, card, 'a');
            whole = takePlace(place, name, false, stopped, reason) && whole;
        }
    }
    for (const char* page : {kIndexPage, kStudyPage, kPrintPage}) {
        whole = takePlace(place, page, true, stopped, reason) && whole;
    }
    const std::string workbook = place.name + kWorkbookEnding;
    if (regularFileThere(place.stagefolder + workbook)) {
        whole = takePlace(place, workbook, true, false, reason) && whole;
    }
    // The sheet the set was made from before stays, as the way back; the
    // new one takes its mode.
    const std::string sheet = place.name + kSheetEnding;
    std::string why;
    if (regularFileThere(place.stagefolder + sheet)) {
        if (regularFileThere(place.sheetpath) &&
            (!copyMode(place.sheetpath, place.stagefolder + sheet, why) ||
             !replaceFile(place.sheetpath, place.previoussheetpath, why))) {
            addLine(reason, notReplaced(place.previoussheetpath, why));
            whole = false;
        }
        whole = takePlace(place, sheet, true, false, reason) && whole;
    }
    if (!removeEarlierCards(place.folder, place.name, cardsmade, removed, reason) || !whole) {
        return false;
    }
    if (folderExists(place.stagefolder) && !removeFolder(place.stagefolder, why)) {
        addLine(reason, "Could not remove " + place.stagefolder + ": " + why);
        return false;
    }
    return true;
}

bool switchSet(const SetPlace& place, int cardsmade, std::string& removed, std::string& reason) {
    // The note takes its name whole, or is not there: a run stopped as it is
    // written leaves the old set as it was.
    std::string why;
    if (!saveFileFor(place.switchpath + kBesideEnding, place.switchpath,
                     numberToText(cardsmade) + "\n", true, why) ||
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

// Removes every file in the stage folder of `place`.
static void emptyStage(const SetPlace& place) {
    std::string ignored;
    forEachRegularFile(
        place.stagefolder,
        [&place, &ignored](const std::string& name) {
            removeFile(place.stagefolder + name, ignored);
        },
        ignored);
}

bool beginStage(const SetPlace& place, std::string& reason) {
    // What a run stopped before its switch wrote there is not this run's.
    if (folderExists(place.stagefolder)) {
        emptyStage(place);
        return true;
    }
    std::string why;
    if (!makeFolder(place.stagefolder, why)) {
        reason =
            "Could not make the folder " + place.stagefolder + " to write the new set in: " + why;
        return false;
    }
    return true;
}

void discardSet(const SetPlace& place, int cardsmade, SetPages& pages, CardWriter& writer) {
    for (GrowingFile* file :
         {&pages.index, &pages.study, &pages.print, &writer.sheet, &writer.workbook}) {
        dropGrowing(*file);
    }
    std::string ignored;
    if (place.existed) {
        emptyStage(place);
        removeFolder(place.stagefolder, ignored);
        return;
    }
    std::string path;
    for (long long card = 0; card <= cardsmade + 1LL; ++card) {
        for (const char side : {'a', 'b'}) {
            // The page past the start has no side B.
            if (card > 0 || side == 'a') {
                putPageFileName(path, place.pathprefix, card, side);
                removeFile(path, ignored);
            }
        }
    }
    for (const GrowingFile* file :
         {&pages.index, &pages.study, &pages.print, &writer.sheet, &writer.workbook}) {
        if (!file->path.empty()) {
            removeFile(file->path, ignored);
        }
    }
}
