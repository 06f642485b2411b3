#include "makeset/replace.h"

#include <charconv>

#include "makeset/earlier.h"
#include "platform/platform.h"
#include "text/pagename.h"
#include "text/text.h"

// `folder` (ending in a separator) without its separator: a folder's name as
// a rename takes it.
static std::string withoutSeparator(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

// The folder `name` in the folder `folder` (ending in a separator), ending in
// the same separator.
static std::string subfolder(const std::string& folder, const std::string& name) {
    return folder + name + folder.back();
}

// True when a file or folder (not followed, where it is a link to either) has the name `path`.
static bool somethingThere(const std::string& path) {
    return regularFileThere(path) || folderExists(path);
}

// Removes the folder `folder` (ending in a separator) and all it holds; a
// link in it is removed, never followed. False, with a line for each failure.
static bool removeTree(const std::string& folder, std::string& reason) {
    bool whole = true;
    std::string why;
    const bool listed = forEachEntry(
        folder,
        [&](const std::string& name, EntryKind kind) {
            if (kind == EntryKind::folder) {
                whole = removeTree(subfolder(folder, name), reason) && whole;
            } else if (!removeFile(folder + name, why)) {
                addLine(reason, "Could not remove " + folder + name + ": " + why);
                whole = false;
            }
        },
        why);
    if (!listed || (whole && !removeFolder(folder, why))) {
        addLine(reason, "Could not remove " + folder + ": " + why);
        return false;
    }
    return whole;
}

// The number of cards the note `note` says a whole new set has; false when it
// says none (a stage still being written, or a note that no longer says).
static bool noteCount(const std::string& note, int& cardsmade) {
    const std::from_chars_result read =
        std::from_chars(note.data(), note.data() + note.size(), cardsmade);
    return read.ec == std::errc() && cardsmade >= 0;
}

// Moves everything in the folder `from` that the folder `into` (both ending
// in a separator) lacks into it, and lets the rest go, folders merged as they
// are and removed once empty. A file goes by having a file of the program's
// own, `carrier` (a path it updates), take its name, never by a removal or a
// move of its own: under Wine both act on what a link leads to, where taking
// a link's name replaces the link alone. `carrier` ends where `home` names,
// directly in the folder it began in. False, with a line for each failure.
static bool mergeInto(const std::string& from, const std::string& into, const std::string& home,
                      std::string& carrier, std::string& reason) {
    bool whole = true;
    std::string why;
    const bool listed = forEachEntry(
        from,
        [&](const std::string& name, EntryKind kind) {
            const bool isfolder = kind == EntryKind::folder;
            if (from + name == home) {
                return;
            }
            if (!somethingThere(into + name)) {
                if (!moveFile(from + name, into + name, why)) {
                    addLine(reason, "Could not move " + from + name + " to " + into + ": " + why);
                    whole = false;
                }
            } else if (isfolder && folderExists(into + name)) {
                const std::string folder = subfolder(from, name);
                if (!mergeInto(folder, subfolder(into, name), home, carrier, reason)) {
                    whole = false;
                } else if (!removeFolder(folder, why)) {
                    addLine(reason, "Could not remove " + folder + ": " + why);
                    whole = false;
                }
            } else if (isfolder) {
                // A folder whose name a file took while the run wrote stays where it is.
                addLine(reason, "Could not move " + from + name + " to " + into +
                                    ": a file there has its name");
                whole = false;
            } else if (moveFile(carrier, from + name, why)) {
                carrier = from + name;
            } else {
                addLine(reason, "Could not remove " + from + name + ": " + why);
                whole = false;
            }
        },
        why);
    if (!listed) {
        addLine(reason, "Could not look into " + from + ": " + why);
        return false;
    }
    // The carrier leaves a folder that is to be removed.
    if (carrier != home && !moveFile(carrier, home, why)) {
        addLine(reason, "Could not remove " + carrier + ": " + why);
        return false;
    }
    carrier = home;
    return whole;
}

// Lets the old set in the folder `old` go into the set folder of `place`, as
// mergeInto does, then removes `old`. The carrier is a file of the program's
// own under the name of the stage's note, which the old set's folder does
// not hold.
static bool mergeOldSet(const SetPlace& place, const std::string& old, std::string& reason) {
    const std::string home = old + place.name + kStageNoteEnding;
    std::string carrier = home;
    std::string why;
    if (!saveFile(home, "", false, why)) {
        addLine(reason, "Could not begin to remove " + old + ": " + why);
        return false;
    }
    if (!mergeInto(old, place.folder, home, carrier, reason)) {
        return false;
    }
    if (!removeFile(home, why) || !removeFolder(old, why)) {
        addLine(reason, "Could not remove " + old + ": " + why);
        return false;
    }
    return true;
}

// The line that says the file `path` could not take its new content, and why.
static std::string notReplaced(const std::string& path, const std::string& why) {
    return "Could not replace " + path + " with its new content: " + why;
}

// Gives the file `name` that this run wrote in the inner stage folder of `place`
// its place in the set folder, keeping the mode of the file it replaces when
// `keepmode` (a page has it from its writing); when `stopped` (finishing a
// stopped switch) a file no longer in the stage folder has taken its place
// already. A failure is added to `reason`.
static bool takePlace(const SetPlace& place, const std::string& name, bool keepmode, bool stopped,
                      std::string& reason) {
    const std::string staged = place.innerfolder + name;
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

// Gives every file of the set of `place` that this run wrote in the inner
// stage folder its place, for `cardsmade` cards, removes the earlier set's cards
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
    if (regularFileThere(place.innerfolder + workbook)) {
        whole = takePlace(place, workbook, true, false, reason) && whole;
    }
    // The sheet the set was made from before stays, as the way back; the
    // new one takes its mode.
    const std::string sheet = place.name + kSheetEnding;
    std::string why;
    if (regularFileThere(place.innerfolder + sheet)) {
        if (regularFileThere(place.sheetpath) &&
            (!copyMode(place.sheetpath, place.innerfolder + sheet, why) ||
             !replaceFile(place.sheetpath, place.previoussheetpath, why))) {
            addLine(reason, notReplaced(place.previoussheetpath, why));
            whole = false;
        }
        whole = takePlace(place, sheet, true, false, reason) && whole;
    }
    if (!removeEarlierCards(place.folder, place.name, cardsmade, removed, reason) || !whole) {
        return false;
    }
    if (folderExists(place.innerfolder) && !removeFolder(place.innerfolder, why)) {
        addLine(reason, "Could not remove " + place.innerfolder + ": " + why);
        return false;
    }
    return true;
}

// Removes the old set that a switch to the stage beside the set folder of
// `place`, for `cardsmade` cards, put aside, as finishSwitch says. False, with
// a line for each failure.
static bool dropOldSet(const SetPlace& place, int cardsmade, std::string& removed,
                       std::string& reason) {
    // Where the system exchanged the two folders' names the old set is in the
    // stage's place (without the stage's note, which went with the stage);
    // where it could not, inside the set folder.
    const bool exchanged =
        folderItself(withoutSeparator(place.stagefolder)) && !regularFileThere(place.stagenotepath);
    const std::string old = exchanged                         ? place.stagefolder
                            : folderExists(place.innerfolder) ? place.innerfolder
                                                              : std::string();
    if (!old.empty() && (!removeEarlierCards(old, place.name, cardsmade, removed, reason) ||
                         !mergeOldSet(place, old, reason))) {
        return false;
    }
    std::string why;
    if (!removeFile(place.switchednotepath, why)) {
        addLine(reason, "Could not remove " + place.switchednotepath + ": " + why);
        return false;
    }
    return true;
}

// Every file staged inside the set folder of `place` takes its place, as
// finishSwitch says; `stopped` as takePlace. False, with a line for each failure.
static bool finishInside(const SetPlace& place, int cardsmade, bool stopped, std::string& removed,
                         std::string& reason) {
    std::string why;
    if (!takeNewFiles(place, cardsmade, stopped, removed, reason)) {
        return false;
    }
    if (!removeFile(place.switchpath, why)) {
        addLine(reason, "Could not remove " + place.switchpath + ": " + why);
        return false;
    }
    return true;
}

bool finishSwitch(const SetPlace& place, int cardsmade, std::string& removed, std::string& reason) {
    return place.writefolder == place.stagefolder
               ? dropOldSet(place, cardsmade, removed, reason)
               : finishInside(place, cardsmade, false, removed, reason);
}

// The number of cards that the note at `path` says the new set has, in
// `cardsmade`: `regular` when it says one, `missing` when there is no note,
// `other` when it says none (a stage still being written, or a note that no
// longer says).
static FoundFile readNote(const std::string& path, int& cardsmade) {
    std::string note;
    std::string why;
    const FoundFile found = readRegularFile(path, note, why);
    if (found != FoundFile::regular) {
        return found == FoundFile::missing ? found : FoundFile::other;
    }
    return noteCount(note, cardsmade) ? found : FoundFile::other;
}

// The stage beside the set folder of `place` takes the set folder's name,
// the set folder going into it where the two cannot exchange their names in
// one step. False, with the line that says why.
static bool exchangeWithStage(const SetPlace& place, std::string& reason) {
    std::string why;
    if (!exchangeFolders(withoutSeparator(place.stagefolder), place.shownfolder,
                         place.stagefolder + kStageFolder, why)) {
        reason = "Could not put the new set in the place of the one in " + place.shownfolder +
                 ": " + why;
        return false;
    }
    return true;
}

bool finishStoppedSwitch(const SetPlace& place, bool& finished, std::string& removed,
                         std::string& reason) {
    finished = false;
    int cardsmade = -1;
    const FoundFile switched = readNote(place.switchednotepath, cardsmade);
    const FoundFile inside =
        switched == FoundFile::missing ? readNote(place.switchpath, cardsmade) : switched;
    if (switched == FoundFile::other || inside == FoundFile::other) {
        reason = "The set in " + place.shownfolder +
                 " was being replaced when a run stopped, and its note " +
                 (switched == FoundFile::other ? place.switchednotepath : place.switchpath) +
                 " no longer says how far: remove it and make the set again.";
        return false;
    }
    if (inside == FoundFile::regular && switched == FoundFile::missing) {
        finished = finishInside(place, cardsmade, true, removed, reason);
        return finished;
    }
    if (switched == FoundFile::missing) {
        // A new set whole beside the set folder that had yet to take its place
        // takes it now; one still being written is removed when a stage is begun.
        if (readNote(place.stagenotepath, cardsmade) != FoundFile::regular) {
            return true;
        }
        std::string why;
        if (folderExists(place.folder)
                ? !exchangeWithStage(place, reason)
                : !moveFile(withoutSeparator(place.stagefolder), place.shownfolder, why)) {
            addLine(reason, why.empty() ? std::string()
                                        : "Could not finish replacing the set in " +
                                              place.shownfolder + ": " + why);
            return false;
        }
    }
    finished = dropOldSet(place, cardsmade, removed, reason);
    return finished;
}

// True when the folder `folder` holds nothing.
static bool folderEmpty(const std::string& folder) {
    bool empty = true;
    std::string ignored;
    return forEachEntry(
               folder, [&empty](const std::string&, EntryKind) { empty = false; }, ignored) &&
           empty;
}

// Makes the stage beside the set folder of `place` ready, with its note that
// the new set is being written: made anew, after what a run stopped before
// its switch left there is removed. False when a folder of its name that is
// not this set's stage (another set's, or a link) is there, or when it could
// not be made.
static bool stageBeside(const SetPlace& place) {
    const std::string stage = withoutSeparator(place.stagefolder);
    std::string ignored;
    if (folderExists(stage) &&
        (!folderItself(stage) || !folderIsUsers(stage, ignored) ||
         (!regularFileThere(place.stagenotepath) && !folderEmpty(place.stagefolder)) ||
         !removeTree(place.stagefolder, ignored))) {
        return false;
    }
    if (!makeFolder(place.stagefolder, ignored)) {
        return false;
    }
    if (!saveFile(place.stagenotepath, "", false, ignored)) {
        removeFolder(place.stagefolder, ignored);
        return false;
    }
    return true;
}

// Removes every file in the folder `folder`.
static void emptyFolder(const std::string& folder) {
    std::string ignored;
    forEachEntry(
        folder,
        [&folder, &ignored](const std::string& name, EntryKind kind) {
            if (kind == EntryKind::regular) {
                removeFile(folder + name, ignored);
            }
        },
        ignored);
}

bool beginStage(SetPlace& place, std::string& reason) {
    // What a run stopped before its switch staged inside the set folder is not this run's.
    if (folderExists(place.innerfolder)) {
        emptyFolder(place.innerfolder);
    }
    if (folderItself(place.shownfolder) && stageBeside(place)) {
        std::string ignored;
        removeFolder(place.innerfolder, ignored);
        place.writefolder = place.stagefolder;
        return true;
    }
    std::string why;
    if (!makeFolder(place.innerfolder, why)) {
        reason =
            "Could not make the folder " + place.innerfolder + " to write the new set in: " + why;
        return false;
    }
    place.writefolder = place.innerfolder;
    return true;
}

// Gives the folder `into` a second name of everything in the folder `from`
// (both ending in a separator) that it lacks, folders made anew with what
// they hold, but what `skip` says of a name directly in `from`; then `into`
// takes the mode of `from`. What cannot be given is left: it moves across
// after the switch.
static void carryInto(const std::string& from, const std::string& into,
                      const std::function<bool(const std::string&)>& skip) {
    std::string ignored;
    const auto none = [](const std::string&) { return false; };
    forEachEntry(
        from,
        [&](const std::string& name, EntryKind kind) {
            if (skip(name) || somethingThere(into + name)) {
                return;
            }
            if (kind != EntryKind::folder) {
                shareFile(from + name, into + name, ignored);
            } else if (makeFolder(into + name, ignored)) {
                carryInto(subfolder(from, name), subfolder(into, name), none);
            }
        },
        ignored);
    copyMode(from, into, ignored);
}

// Gives the stage beside the set folder of `place` what else the set folder
// holds, as switchSet says.
static void carryOwnFiles(const SetPlace& place) {
    // The sheet the set was made from before stays, as the way back.
    std::string ignored;
    if (regularFileThere(place.stagefolder + place.name + kSheetEnding)) {
        shareFile(place.sheetpath, place.stagefolder + place.name + kPreviousSheetEnding, ignored);
    }
    // The set's files keep the modes they had, as its pages do.
    for (const std::string& name :
         {std::string(kIndexPage), std::string(kStudyPage), std::string(kPrintPage),
          place.name + kSheetEnding, place.name + kWorkbookEnding}) {
        if (regularFileThere(place.stagefolder + name)) {
            copyMode(place.folder + name, place.stagefolder + name, ignored);
        }
    }
    // The earlier set's pages, and what an interrupted run left beside them,
    // stay behind with it.
    const auto earlier = [&place](const std::string& name) {
        std::string base;
        char side = 'a';
        return name == kStageFolder || pageNumber(name, place.name, side) > 0 ||
               besideName(name, base);
    };
    carryInto(place.folder, place.stagefolder, earlier);
}

bool switchSet(const SetPlace& place, int cardsmade, std::string& reason) {
    // The note says the stage is whole before anything moves: a run stopped
    // from here on is finished by the next.
    const bool beside = place.writefolder == place.stagefolder;
    if (beside) {
        carryOwnFiles(place);
    }
    const std::string& note = beside ? place.stagenotepath : place.switchpath;
    std::string why;
    if (!saveFileFor(note + kBesideEnding, note, numberToText(cardsmade) + "\n", true, why) ||
        !takeBesideName(note, why)) {
        reason = "Could not begin to replace the set in " + place.shownfolder + ": " + why;
        return false;
    }
    return !beside || exchangeWithStage(place, reason);
}

void discardSet(const SetPlace& place, int cardsmade, SetPages& pages, CardWriter& writer) {
    dropSetPages(pages);
    for (GrowingFile* file : {&writer.sheet, &writer.workbook}) {
        dropGrowing(*file);
    }
    std::string ignored;
    if (place.existed && place.writefolder == place.stagefolder) {
        removeTree(place.writefolder, ignored);
        return;
    }
    if (place.existed) {
        emptyFolder(place.writefolder);
        removeFolder(place.writefolder, ignored);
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
