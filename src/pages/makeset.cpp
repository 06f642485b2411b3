#include "pages/makeset.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "folderprep/script.h"
#include "folderprep/theme.h"
#include "pages/setpages.h"
#include "platform/platform.h"

const int kSetPatience = 10;

bool outputShown(std::ostream& out, std::ostream& err) {
    out.flush();
    if (out) {
        return true;
    }
    // A second flush of what is still held gives the failure's own reason.
    out.clear();
    errno = 0;
    out.flush();
    const int error = errno;
    out.setstate(std::ios::badbit);
    err << "Could not write to the standard output"
        << (error != 0 ? std::string(": ") + std::strerror(error) : std::string())
        << "; the run stopped." << std::endl;
    return false;
}

// Holds the set of `place` for this run. False, with the line that says why,
// when another run held it for longer than kSetPatience.
static bool holdSet(const SetPlace& place, std::ostream& out, std::string& reason) {
    const std::string waiting = textForConsole(
        out, "Another run is making the set " + place.shownfolder + "; waiting for it to finish.");
    // The set is held beside its folder; where the output folder takes no
    // file of this user's, inside it. Where neither takes one, no run of this
    // user can write the set, and the folder's phase tells why.
    std::string why;
    const bool beside = makeFolder(place.outputfolder, why);
    for (const std::string& path : {beside ? place.lockpath : std::string(), place.innerlockpath}) {
        if (path.empty() || (path == place.innerlockpath && !folderExists(place.folder))) {
            continue;
        }
        switch (holdFile(path, out, waiting.c_str(), kSetPatience, why)) {
            case FileHold::held:
                return true;
            case FileHold::busy:
                reason = "Another run was still making the set " + place.shownfolder + " after " +
                         std::to_string(kSetPatience) + " seconds; nothing was changed.";
                return false;
            case FileHold::failed:
                break;
        }
    }
    return true;
}

// The last line: where the set went, or that it lacks what was told.
static std::string lastLine(const SetOrder& order, const SetPlace& place, int cardsmade,
                            bool saved) {
    const std::string ready = "set is ready: open " + place.startpage;
    if (order.source.empty()) {
        return saved ? "The " + ready : std::string();
    }
    return "Read " + std::to_string(cardsmade) + " card(s) from " + order.source + "; the " +
           (saved ? ready : "set in " + place.folder + " lacks what the lines above name.");
}

int makeSet(RunState& state, const SetOrder& order, std::istream& in, std::ostream& out,
            std::ostream& err) {
    SetPlace place = setPlace(state);
    std::string reason;
    if (!setFolderUsable(state, place, order.scripted, out, reason) ||
        !holdSet(place, out, reason)) {
        err << reason << std::endl;
        return 1;
    }
    // Without its folder no card could be saved: stop before any is made.
    const bool made = order.scripted
                          ? prepareSetFolder(state, place, in, out, err, reason, order.pause)
                          : makeSetFolder(state, place, reason);
    if (!made) {
        err << reason << std::endl;
        releaseFile();
        return 1;
    }
    // Every image is checked against its source, whatever the copy said:
    // images the theme folder did not provide come from the built-in theme,
    // and one the copy left cut short is written anew, so that every page
    // shows a whole card; without them the pages still hold their text.
    const bool themewhole = makeThemeWholeAndTell(place.folder, themeFolder(state), out, err);
    // The start, study and print pages grow as the cards come.
    SetPages pages;
    bool saved = beginSetPages(pages, place, order.languages, reason);
    if (!saved) {
        err << reason << std::endl;
    }
    // A count below one makes a set without cards, and without a sheet.
    state.cardsmade = 0;
    if (state.numberofcards > 0) {
        CardWriter writer;
        beginCards(writer, place, pages, err);
        saved = order.cards(state, writer) && saved;
        saved = finishCards(writer, err) && saved;
    }
    saved = finishSet(place, pages, state.cardsmade, out, err) && saved;
    saved = saved && themewhole;
    const std::string last = lastLine(order, place, state.cardsmade, saved);
    if (!last.empty()) {
        out << textForConsole(out, last) << std::endl;
    }
    // The set is this run's until everything about it is said.
    const bool shown = outputShown(out, err);
    releaseFile();
    return saved && shown ? 0 : 1;
}
