#include "makeset/makeset.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "makeset/cards.h"
#include "makeset/replace.h"
#include "makeset/script.h"
#include "makeset/setpages.h"
#include "makeset/theme.h"
#include "platform/platform.h"

const int kSetPatience = 10;

int setPatience(const char* value) {
    // Four digits at most, so that no value overflows.
    if (value == nullptr || *value == '\0' || std::strlen(value) > 4) {
        return kSetPatience;
    }
    int seconds = 0;
    for (const char* digit = value; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9') {
            return kSetPatience;
        }
        seconds = seconds * 10 + (*digit - '0');
    }
    return seconds >= 1 && seconds <= 3600 ? seconds : kSetPatience;
}

bool outputShown(std::ostream& out, std::ostream& err, const PageWords& said) {
    std::string why;
    if (outputFlushed(out, why)) {
        return true;
    }
    err << wordFilled(said, why.empty() ? "sheet.outputlost" : "sheet.outputlostwhy",
                      {{"reason", why}})
        << std::endl;
    return false;
}

// Holds the set of `place` for this run. False, with the line that says why,
// when another run held it for longer than setPatience allows.
static bool holdSet(const SetPlace& place, const PageWords& said, std::ostream& out,
                    std::string& reason) {
    const std::string waiting = wordFilled(said, "sheet.waiting", {{"folder", place.shownfolder}});
    const auto onwait = [&out, &waiting] {
        putText(out, waiting);
        out << std::endl;
    };
    const int patience = setPatience(std::getenv("QUORVANE_SET_PATIENCE"));
    // The set is held beside its folder; where the output folder takes no
    // file of this user's, inside it. Where neither takes one, no run of this
    // user can write the set, and the folder's phase tells why.
    std::string why;
    const bool beside = makeFolder(place.outputfolder, why);
    for (const std::string& path : {beside ? place.lockpath : std::string(), place.innerlockpath}) {
        if (path.empty() || (path == place.innerlockpath && !folderExists(place.folder))) {
            continue;
        }
        switch (holdFile(path, onwait, patience, why)) {
            case FileHold::held:
                return true;
            case FileHold::busy:
                reason = countFilled(said, "sheet.stillmaking", patience,
                                     {{"folder", place.shownfolder}});
                return false;
            case FileHold::failed:
                break;
        }
    }
    return true;
}

// Writes `lines` (none when empty), each with a line end, on `stream`, in
// the console's code page when the stream is the console's: a line may name
// a folder whatever letters its name has.
static void tellLines(std::ostream& stream, const std::string& lines) {
    if (!lines.empty()) {
        putText(stream, lines);
        stream << std::endl;
    }
}

// The last line: where the set went, or that it lacks what was told.
static std::string lastLine(const SetRequest& request, const SetPlace& place, int cardsmade,
                            bool saved) {
    const WordSlots slots = {
        {"file", request.source}, {"page", place.startpage}, {"folder", place.folder}};
    if (request.source.empty()) {
        return saved ? wordFilled(request.said, "sheet.ready", slots) : std::string();
    }
    return countFilled(request.said, saved ? "sheet.readready" : "sheet.readlacks", cardsmade,
                       slots);
}

// Says on `err` which sides of card `card`, just written, the print page cuts short.
static void tellCutShort(const CardWriter& writer, int card, const PageWords& said,
                         std::ostream& err) {
    for (const char side : {'A', 'B'}) {
        if (side == 'A' ? writer.cutshorta : writer.cutshortb) {
            putText(err,
                    wordFilled(said, "sheet.cutshort",
                               {{"card", std::to_string(card)}, {"side", std::string(1, side)}}));
            err << std::endl;
        }
    }
}

int makeSet(const SetRequest& request, std::istream& in, std::ostream& out, std::ostream& err) {
    SetPlace place = setPlace(request.name, request.drive);
    std::string reason;
    if (request.scripted) {
        putText(out, copyCommandShown(request.theme, request.drive, request.name));
        out << "\n";
    }
    if (!setFolderUsable(place, reason) || !holdSet(place, request.said, out, reason)) {
        err << reason << std::endl;
        return 1;
    }
    // A switch that an earlier run was stopped in is finished before anything
    // else touches the set.
    bool finished = false;
    std::string removed;
    if (!finishStoppedSwitch(place, finished, removed, reason)) {
        tellLines(err, reason);
        releaseFile();
        return 1;
    }
    if (finished) {
        tellLines(out, wordFilled(request.said, "sheet.finishedreplacing",
                                  {{"folder", place.shownfolder}}));
        tellLines(out, removed);
        removed.clear();
    }
    // A theme folder that is not there yet is made with the built-in theme,
    // so that the copy copies.
    const std::string themefolder = themeFolder(request.theme);
    if (request.scripted && !themefolder.empty() && !folderExists(themefolder)) {
        const bool made = makeThemeFolder(themefolder, reason);
        tellLines(
            made ? out : err,
            made ? "Made the theme folder " + themefolder + " with the built-in theme." : reason);
    }
    // Without its folder no card could be saved: stop before any is made.
    const auto onwait = [&out] { out << kScriptWaitNotice << std::endl; };
    const bool made = request.scripted ? prepareSetFolder(place, request.theme, onwait, in, out,
                                                          err, reason, request.pause)
                                       : makeSetFolder(place, reason);
    if (!made) {
        err << reason << std::endl;
        releaseFile();
        return 1;
    }
    // A set made again is written beside the old one, and takes its place
    // only once all of it is written.
    if (place.existed && !beginStage(place, reason)) {
        tellLines(err, reason);
        releaseFile();
        return 1;
    }
    // Every image is checked against its source, whatever the copy said:
    // images the theme folder did not provide come from the built-in theme,
    // and one the copy left cut short is written anew, so that every page
    // shows a whole card; without them the pages still hold their text.
    ThemeWritten written;
    const bool themewhole = makeThemeWhole(place.folder, themefolder, written, reason);
    tellLines(err, themewhole ? std::string() : reason);
    tellLines(out, themeWrittenLines(written, request.said));
    // The start, study and print pages grow as the cards come, and the
    // sheet too; a count below one makes a set without cards, and without
    // a sheet. Whatever is lost ends the making: nothing is asked for that
    // could not be kept.
    SetPages pages;
    CardWriter writer;
    bool saved = beginSetPages(pages, place, request.languages, request.said, reason) &&
                 (request.count < 1 || beginCards(writer, place, pages, reason));
    tellLines(err, saved ? std::string() : reason);
    if (saved && request.count > 0) {
        // A lost page is told at its card, and the cards stop there.
        const PutCard put = [&writer, &reason, &request, &err](int card, const std::string& sidea,
                                                               const std::string& sideb) {
            const bool whole = writeCard(writer, card, sidea, sideb, reason);
            tellLines(err, whole ? std::string() : reason);
            tellCutShort(writer, card, request.said, err);
            return whole;
        };
        saved = request.cards(put);
        if (saved && !finishCards(writer, reason)) {
            tellLines(err, reason);
            saved = false;
        }
    }
    if (saved && !finishSetPages(pages, writer.cardsmade, reason)) {
        tellLines(err, reason);
        saved = false;
    }
    // The new set takes the old one's place whole, or not at all.
    if (saved && place.existed && !switchSet(place, writer.cardsmade, reason)) {
        tellLines(err, reason);
        saved = false;
    }
    if (!saved) {
        discardSet(place, writer.cardsmade, pages, writer);
        tellLines(err, wordFilled(request.said,
                                  place.existed ? "sheet.nothingkeptasitwas" : "sheet.nothingkept",
                                  {{"folder", place.shownfolder}}));
        releaseFile();
        return 1;
    }
    if (place.existed && !finishSwitch(place, writer.cardsmade, removed, reason)) {
        tellLines(err, reason);
        tellLines(
            err, wordFilled(request.said, "sheet.partlyreplaced", {{"folder", place.shownfolder}}));
        releaseFile();
        return 1;
    }
    tellLines(out, removed);
    tellLines(out, lastLine(request, place, writer.cardsmade, themewhole));
    // The set is this run's until everything about it is said.
    const bool shown = outputShown(out, err, request.said);
    releaseFile();
    return themewhole && shown ? 0 : 1;
}
