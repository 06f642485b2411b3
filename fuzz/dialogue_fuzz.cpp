// The whole dialogue on arbitrary typed bytes, in a temporary folder that is
// also HOME (drive c:): the run ends, nothing crashes, a lost page or set
// folder is always told and marks the exit status, and with the default
// folders nothing appears outside the set folder but the script.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "front/flow.h"
#include "makeset/builtin_theme.h"
#include "makeset/setpages_text.h"
#include "platform/platform.h"
#include "sandbox.h"
#include "text/words.h"

namespace fs = std::filesystem;

// The run's folder, made once.
static FuzzFolder gFolder;

// The two images of the theme folder that every input starts with.
static const char* const kThemeImages[] = {"flashcar.jpg", "spacer00.gif"};

// What the options screen shows: once it is seen, the folders are as typed.
static const char kOptionsQuestion[] = "WHat location would you like to use for image folder?";

// The head and the end of every card page.
static const char kPageHead[] = "<html><head><title>flashcards!</title>\n";
static const char kPageEnd[] = "\n</table>\n\n</body>\n</html>\n";

// Puts the theme folder c:\flashcardfiles in place with its two images.
static void makeThemeFolder() {
    fs::create_directories(gFolder.home + "/flashcardfiles");
    for (const char* name : kThemeImages) {
        std::ofstream(gFolder.home + "/flashcardfiles/" + name, std::ios::binary)
            << "theme image " << name;
    }
}

// True when `name` is the file name of a theme image.
static bool isThemeImage(const std::string& name) {
    for (const ThemeFile& file : builtinTheme) {
        if (name == file.name) {
            return true;
        }
    }
    return false;
}

// True when `name` ends with `end`.
static bool endsWith(const std::string& name, const std::string& end) {
    return name.size() >= end.size() &&
           name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// The head every page of the whole set starts with, in the page language
// the program takes from this run's settings.
static const std::string& setPageHead() {
    static const std::string head =
        fillSlots(kSetPageHead, pageWords(choosePageLanguage(userLanguages())), SetLanguages(), 0);
    return head;
}

// Checks one file of the set folder: a theme image, the set's sheet, or a
// whole page.
static void checkSetFile(const std::string& relative) {
    const std::string name = fs::path(relative).filename().string();
    if (isThemeImage(name)) {
        return;
    }
    // The set's sheet: its mark and headings, then whole rows.
    if (endsWith(name, ".csv")) {
        const std::string sheet = readFile(gFolder.root + "/" + relative);
        requirePromise(
            sheet.rfind("\xEF\xBB\xBFSide A,Side B\r\n", 0) == 0 && endsWith(sheet, "\r\n"),
            "the set's sheet is written whole", relative);
        return;
    }
    // The set's workbook: a zip whole to its end of central directory.
    if (endsWith(name, ".xlsx")) {
        const std::string book = readFile(gFolder.root + "/" + relative);
        requirePromise(book.rfind("PK\x03\x04", 0) == 0 && book.size() >= 22 &&
                           book.compare(book.size() - 22, 4, "PK\x05\x06") == 0,
                       "the set's workbook is written whole", relative);
        return;
    }
    const bool setpage = name == "index.html" || name == "study.html" || name == "print.html";
    requirePromise(setpage || endsWith(name, "sidea.html") || endsWith(name, "sideb.html"),
                   "the set folder holds only theme images, pages, its sheets and its workbook",
                   relative);
    const std::string page = readFile(gFolder.root + "/" + relative);
    // A card page, or one of the pages of the whole set (the start, study
    // and print pages, and the two past either end, named as card pages).
    const bool cardpage =
        page.rfind(kPageHead, 0) == 0 && endsWith(page, kPageEnd) && page.size() >= 3469;
    const bool wholesetpage = page.rfind(setPageHead(), 0) == 0 && endsWith(page, "</html>\n");
    requirePromise(setpage ? wholesetpage : cardpage || wholesetpage, "every page is written whole",
                   relative);
}

// With the default folders the run may make only c:\flashcard, one set folder
// in it (or none, for an empty set name), the set's files and the script; the
// theme folder is read, never changed.
static void checkDefaultFolders() {
    std::set<std::string> setfolders;
    for (const std::string& entry : treeBelow(gFolder.root)) {
        if (entry == "c/" || entry == "c/work/" || entry == "c/work/tempbatch.bat" ||
            entry == "c/flashcardfiles/" || entry == "c/flashcard/") {
            continue;
        }
        if (entry.rfind("c/flashcardfiles/", 0) == 0) {
            const std::string name = entry.substr(17);
            requirePromise(readFile(gFolder.root + "/" + entry) == "theme image " + name,
                           "the theme folder is never changed", entry);
            continue;
        }
        requirePromise(entry.rfind("c/flashcard/", 0) == 0,
                       "nothing appears outside the set folder but the script", entry);
        const std::string inset = entry.substr(12);
        const std::size_t slash = inset.find('/');
        if (slash == std::string::npos) {
            checkSetFile(entry);
        } else if (slash + 1 == inset.size()) {
            setfolders.insert(inset);
        } else {
            requirePromise(inset.find('/', slash + 1) == std::string::npos,
                           "the set folder holds no folders", entry);
            checkSetFile(entry);
        }
    }
    requirePromise(setfolders.size() <= 1, "a run makes at most one set folder",
                   std::to_string(setfolders.size()) + " folders in c/flashcard");
}

// True when `errors` holds a line that tells of a lost page, sheet, theme image
// or set folder, of an earlier set's page that could not be removed, or of a run
// stopped before anything was made (answers unreadable, ended before the set
// name or the count, or a count that is no number). Only whole lines count:
// the script player's messages quote typed paths, which may hold the same
// words.
static bool tellsOfLoss(const std::string& errors) {
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        for (const char* told :
             {"Could not save the page ", "Could not save the sheet ", "The set folder ",
              "No file can be made in the set folder ",
              "Could not write tempbatch.bat in the working folder: ", "Line ",
              "Input ended before the set name was typed; nothing was made.",
              "Input ended before the number of cards was typed; nothing was made.",
              "The answer \"", "Could not lock the working folder ",
              "Could not add the theme image ", "Could not replace the theme image ",
              "Could not check the theme image ", "Could not look for cards of an earlier set in ",
              "Could not remove "}) {
            if (line.rfind(told, 0) == 0) {
                return true;
            }
        }
    }
    return false;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gFolder = enterFuzzFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetFuzzFolder(gFolder);
    makeThemeFolder();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    const int status = runQuorvane(in, out, err);

    const std::string errors = err.str();
    const bool losttold = tellsOfLoss(errors);
    requirePromise(status == (losttold ? 1 : 0),
                   "the exit status is 1 exactly when a page, an image or the set folder was "
                   "lost, or the run stopped before anything was made, and that is told",
                   "status " + std::to_string(status) + ", errors:\n" + errors);
    requirePromise(fs::current_path() == gFolder.work, "the working folder stays where it was",
                   fs::current_path().string());
    if (out.str().find(kOptionsQuestion) == std::string::npos) {
        checkDefaultFolders();
    }
    return 0;
}
