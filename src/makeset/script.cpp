#include "makeset/script.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>

#include "platform/platform.h"
#include "text/link.h"
#include "text/pagename.h"
#include "text/text.h"

// The names Windows keeps for devices, whatever follows them after a dot.
// COM0 and LPT0 are kept as well as 1 to 9. The superscript digits 1, 2 and
// 3 count as digits there: they are spelled here in UTF-8, in code page 1252
// and in code page 850 (437 has only the 2, where 850 has it too).
static const char* const kDeviceNames[] = {
    "CON",         "PRN",         "AUX",         "NUL",         "COM0",        "COM1",
    "COM2",        "COM3",        "COM4",        "COM5",        "COM6",        "COM7",
    "COM8",        "COM9",        "LPT0",        "LPT1",        "LPT2",        "LPT3",
    "LPT4",        "LPT5",        "LPT6",        "LPT7",        "LPT8",        "LPT9",
    "CONIN$",      "CONOUT$",     "COM\xC2\xB9", "COM\xC2\xB2", "COM\xC2\xB3", "LPT\xC2\xB9",
    "LPT\xC2\xB2", "LPT\xC2\xB3", "COM\xB9",     "COM\xB2",     "COM\xB3",     "LPT\xB9",
    "LPT\xB2",     "LPT\xB3",     "COM\xFB",     "COM\xFD",     "COM\xFC",     "LPT\xFB",
    "LPT\xFD",     "LPT\xFC"};

// The part of a name that Windows compares with its device names.
static std::string deviceStem(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    for (char& c : stem) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return stem;
}

// Why `name` cannot name a folder on Windows, in `said`'s words, or an empty
// text when it can.
static std::string windowsNameProblem(const std::string& name, const PageWords& said) {
    // An empty name would put the set's pages into the output folder itself.
    if (name.empty()) {
        return wordFilled(said, "sheet.namenone", {});
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 32) {
            return wordFilled(said, "sheet.namecontrol", {});
        }
        if (std::strchr("\\/:*?\"<>|", c) != nullptr) {
            return wordFilled(said, "sheet.namecharacters", {});
        }
    }
    const std::string stem = deviceStem(name);
    for (const char* device : kDeviceNames) {
        if (stem == device) {
            return wordFilled(said, "sheet.namedevice", {{"name", stem}});
        }
    }
    if (name.find_first_not_of('.') == std::string::npos) {
        return wordFilled(said, "sheet.namedots", {});
    }
    // Windows drops dots and spaces from the end of a folder name, and cd
    // drops the spaces: the folder would not have the name that was typed.
    if (name.back() == '.' || name.back() == ' ') {
        return wordFilled(said, "sheet.nameend", {});
    }
    return "";
}

// A path typed with or without its own quotes, without them.
static std::string withoutQuotes(const std::string& path) {
    std::string bare;
    for (const char c : path) {
        if (c != '"') {
            bare += c;
        }
    }
    return bare;
}

// True when `folder` (without quotes) names its place by itself, whatever the
// current folder is: it begins with a drive (c:) or a separator.
static bool typedAbsolute(const std::string& folder) {
    const bool drive = folder.size() >= 2 && folder[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(folder[0]));
    return drive || (!folder.empty() && (folder[0] == '\\' || folder[0] == '/'));
}

// A folder as typed, without its quotes and taken from the working folder
// when it is relative: the script's cd changes the current folder, and the
// lines after it must still name the same place. A drive alone (c:) is its
// root: to the interpreter it would be the drive's current folder.
static std::string absoluteFolder(const std::string& typed) {
    const std::string bare = withoutQuotes(typed);
    if (typedAbsolute(bare)) {
        return bare.size() == 2 && bare[1] == ':' ? bare + "\\" : bare;
    }
    std::string base = workingFolder();
    if (!base.empty() && base.back() != '\\' && base.back() != '/') {
        base += '\\';
    }
    return base + bare;
}

// The set folder: the output folder followed directly by the set name.
static std::string setFolder(const std::string& drive, const std::string& nameofset) {
    return absoluteFolder(drive) + nameofset;
}

bool setNameAllowed(const std::string& name, const std::string& drive, std::string& reason) {
    if (!setNameFits(name, drive, pageWords("en"), reason)) {
        return false;
    }
    if (!scriptCanHold(name)) {
        reason = "A set name can't hold letters that the console's code page lacks.";
        return false;
    }
    return true;
}

bool setNameFits(const std::string& name, const std::string& drive, const PageWords& said,
                 std::string& reason) {
    reason = windowsNameProblem(name, said);
    if (!reason.empty()) {
        return false;
    }
    // The longest page path is the set folder, a separator and the longest
    // page name: the set name counts twice, once in each.
    const std::size_t prefix = pathLength(nativePath(absoluteFolder(drive)));
    const std::size_t bypath = kLongestPath > prefix + 1 + kLongestPageEnd
                                   ? (kLongestPath - prefix - 1 - kLongestPageEnd) / 2
                                   : 0;
    const std::size_t longest = std::min(kLongestName - kLongestPageEnd, bypath);
    if (pathLength(name) > longest) {
        // The unit is the file system's: bytes, or characters on Windows.
        reason = countFilled(said, std::string("sheet.namelong.") + kPathLengthUnit,
                             static_cast<long long>(longest), {});
        return false;
    }
    return true;
}

// Text as a script line must hold it so that the interpreter reads it back
// unchanged: a percent sign doubled, and outside quotes each of the
// interpreter's special characters behind a caret.
static std::string scriptText(const std::string& text, bool quoted) {
    std::string line;
    for (const char c : text) {
        if (c == '%') {
            line += '%';
        } else if (!quoted && std::strchr("^&|<>()", c) != nullptr) {
            line += '^';
        }
        line += c;
    }
    return line;
}

// A folder as one quoted argument of a script command. A trailing backslash
// is left off, as a program reading its arguments would take a backslash
// before the closing quote as a quote of its own.
static std::string scriptFolder(const std::string& folder) {
    std::string bare = withoutQuotes(folder);
    while (bare.size() > 1 && bare.back() == '\\' && bare[bare.size() - 2] != ':') {
        bare.pop_back();
    }
    return "\"" + scriptText(bare, true) + "\"";
}

SetPlace placeOf(const std::string& name, const std::string& typedfolder) {
    SetPlace place;
    place.name = name;
    place.typedfolder = typedfolder;
    // The interpreter reads the script in its own code page, into which the
    // folder is put; the program names the same folder in UTF-8.
    place.scriptfolder = scriptFolder(textForScript(typedfolder));
    place.scriptname = scriptText(textForScript(name), false);
    std::string folder = typedfolder;
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) {
        folder += '\\';
    }
    place.folder = nativePath(folder);
    place.shownfolder = place.folder.substr(0, place.folder.size() - 1);
    const std::size_t parent = place.shownfolder.find_last_of("\\/");
    place.outputfolder =
        parent == std::string::npos ? std::string() : place.shownfolder.substr(0, parent + 1);
    place.linkprefix = encodeLink(name);
    place.shownname = pageShownText(name);
    place.pathprefix = place.folder + name;
    place.sheetpath = place.pathprefix + kSheetEnding;
    place.workbookpath = place.pathprefix + kWorkbookEnding;
    place.previoussheetpath = place.pathprefix + kPreviousSheetEnding;
    place.switchpath = place.pathprefix + kSwitchEnding;
    place.lockpath = place.shownfolder + kLockEnding;
    place.innerlockpath = place.pathprefix + kLockEnding;
    place.startpage = place.folder + kIndexPage;
    // The stage is beside the set folder, in the same folder, so that the
    // two can exchange their names.
    place.stagefolder = nativePath(place.typedfolder + kStageFolder + "\\");
    place.stagenotepath = place.stagefolder + name + kStageNoteEnding;
    place.switchednotepath = place.pathprefix + kStageNoteEnding;
    place.innerfolder = nativePath(folder + kStageFolder + "\\");
    place.writefolder = place.folder;
    return place;
}

SetPlace setPlace(const std::string& name, const std::string& drive) {
    return placeOf(name, setFolder(drive, name));
}

std::string themeFolder(const std::string& typed) {
    const std::string theme = withoutQuotes(typed);
    return theme.empty() ? theme : absoluteFolder(theme);
}

std::string folderScript(const std::string& theme, const SetPlace& place, bool pause) {
    // With no theme folder the copy has no source, as typed: the working
    // folder is not copied in its place.
    const std::string folder = themeFolder(theme);
    const std::string source = scriptFolder(folder.empty() ? folder : textForScript(folder));
    std::string script = "@echo off\n";
    script += "echo Making Folder " + place.scriptname + "\n";
    script += "MKDIR " + place.scriptfolder + "\n";
    script += "echo Now Copying files to new folder\n";
    script += "cd " + place.scriptfolder + "\n";
    // /Y replaces the images of an earlier run without asking. /I takes the
    // target for a folder even when it is missing: without it the copy would
    // ask "file or directory?" and, reading no console, ask forever.
    script += "xcopy " + source + " " + place.scriptfolder + " /Y /I\n";
    script += pause ? "echo DONE!\npause\n" : "echo DONE!\n";
    return script;
}

const std::string kScriptWaitNotice = std::string("Another run or program holds ") + kScriptName +
                                      " in this folder; waiting for it to let go.";

// The file made and removed to learn whether the set folder takes files.
static const char kProbeName[] = "quorvane-probe.tmp";

// True when a file can be made in `folder` (as the file system takes it,
// ending in a separator); false, with the system's reason, when not.
static bool folderTakesFiles(const std::string& folder, std::string& reason) {
    const std::string probe = folder + kProbeName;
    return saveFile(probe, "", false, reason) && removeFile(probe, reason);
}

// The line that tells that the set folder `folder` (as typed) is not the
// user's, with `why` from folderIsUsers.
static std::string notTheUsers(const std::string& folder, const std::string& why) {
    return "The set folder " + nativePath(folder) + " " + why + ", so no card is saved there.";
}

std::string copyCommandShown(const std::string& theme, const std::string& drive,
                             const std::string& name) {
    return "xcopy " + theme + " " + drive + name;
}

// True when `a` and `b` are the same name, ASCII letters of either case
// taken as one, as Windows takes them.
static bool sameNameAnyCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool setFolderUsable(const SetPlace& place, std::string& reason) {
    const std::string& folder = place.typedfolder;
    // A short name (on Windows) leads to a folder of another name, which
    // holds that set: this one would take it over.
    const std::size_t cut = folder.find_last_of("\\/");
    const std::string typed = cut == std::string::npos ? folder : folder.substr(cut + 1);
    const std::string own = folderOwnName(folder);
    if (!typed.empty() && !sameNameAnyCase(own, typed)) {
        reason = "The set name \"" + place.name + "\" is another name of the folder \"" + own +
                 "\", which holds another set: choose another name.";
        return false;
    }
    // A NUL ends a path where the file system reads it: the folder made and
    // the pages' folder would not be the one typed.
    if (folder.find('\0') != std::string::npos) {
        reason = "The set folder could not be made: the output folder holds a NUL character.";
        return false;
    }
    if (!folderPathUsable(folder, reason)) {
        reason = "The set folder " + folder + " could not be made: " + reason + ".";
        return false;
    }
    // In an output folder that others may write, the set's name may already
    // be taken by another user's folder, or by a link to one: nothing goes
    // into it, neither before the script nor after it.
    if (!folderIsUsers(folder, reason)) {
        reason = notTheUsers(folder, reason);
        return false;
    }
    return true;
}

// The line that says the set folder `shown` could not be made, for the
// system's reason `why`.
static std::string notMade(const std::string& shown, const std::string& why) {
    return "The set folder " + shown + " could not be made: " + why +
           ", so no card could be saved there.";
}

// Once the script has run (when `scripted`) or not, makes the set folder of
// `place` where it is missing and checks that it is the user's and takes
// files. False, with one line saying why, when not.
static bool finishSetFolder(const SetPlace& place, bool scripted, std::string& reason) {
    const std::string& folder = place.typedfolder;
    if (!folderIsUsers(folder, reason)) {
        reason = notTheUsers(folder, reason);
        return false;
    }
    const std::string& shown = place.shownfolder;
    if (!folderExists(place.folder)) {
        // The interpreter may read the script in another code page than the
        // console's (after a chcp): it then made a folder of another name.
        if (scripted && place.scriptfolder != scriptFolder(folder)) {
            reason = "The set folder " + shown +
                     " is not the folder the script made: the command interpreter read the "
                     "script in another code page, so no card was saved.";
            return false;
        }
        // The script's md says why it failed only on the console; making the
        // folder here gives the system's reason (or the folder after all).
        if (!makeFolder(folder, reason)) {
            reason = notMade(shown, reason);
            return false;
        }
    }
    if (!folderTakesFiles(place.folder, reason)) {
        reason = "No file can be made in the set folder " + shown + ": " + reason +
                 ", so no card could be saved there.";
        return false;
    }
    return true;
}

// Holds the working folder's script for this run and saves `content` as it,
// calling `onwait` once when it waits for another run. False, with one line
// saying why, when it cannot; nothing is held then.
static bool holdScript(const std::string& content, const std::function<void()>& onwait,
                       std::string& reason) {
    std::string why;
    if (!lockScript(onwait, why)) {
        reason = "Could not lock the working folder " + workingFolder() + " to hold " +
                 kScriptName + " for this run: " + why;
        return false;
    }
    if (!saveScript(content, onwait, why)) {
        reason = std::string("Could not write ") + kScriptName + " in the working folder: " + why;
        return false;
    }
    return true;
}

// Notes whether the set folder of `place` was there before this run: only
// then is the set made again.
static void noteExisted(SetPlace& place) {
    place.existed = folderExists(place.folder);
}

bool prepareSetFolder(SetPlace& place, const std::string& theme,
                      const std::function<void()>& onwait, std::istream& in, std::ostream& out,
                      std::ostream& err, std::string& reason, bool pause) {
    noteExisted(place);
    // The folder the set folder goes in is made before the script: where
    // something else holds its place the script could only fail, and a copy
    // into a folder that cannot be made may never end. The set folder's own
    // making says why.
    std::string why;
    if (!place.outputfolder.empty() && !makeFolder(place.outputfolder, why) &&
        !makeFolder(place.folder, why)) {
        reason = notMade(place.shownfolder, why);
        return false;
    }
    // A script left from an earlier run, or another run's, is never run in
    // place of this one.
    if (!holdScript(folderScript(theme, place, pause), onwait, reason)) {
        return false;
    }
    runCommand(kScriptName, in, out, err);
    releaseScript();
    if (pause) {
        clearScreen(out);
    }
    return finishSetFolder(place, true, reason);
}

bool makeSetFolder(SetPlace& place, std::string& reason) {
    noteExisted(place);
    return finishSetFolder(place, false, reason);
}
