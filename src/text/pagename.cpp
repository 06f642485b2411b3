#include "text/pagename.h"

#include <charconv>
#include <climits>

#include "platform/platform.h"

const char kIndexPage[] = "index.html";
const char kStudyPage[] = "study.html";
const char kPrintPage[] = "print.html";
const char kSheetEnding[] = ".csv";
const char kWorkbookEnding[] = ".xlsx";
const char kPreviousSheetEnding[] = ".previous.csv";
const char kLockEnding[] = ".quorvane-lock";
const char kSwitchEnding[] = ".quorvane-switch";
const char kStageNoteEnding[] = ".quorvane-stage";
const char kStageFolder[] = ".qv";

// The endings of a card's two sides, as long as each other.
static const char kSideA[] = "sidea.html";
static const char kSideB[] = "sideb.html";
static const std::size_t kSideEnding = sizeof kSideA - 1;
static const std::size_t kMostDigits = 10;

const std::size_t kLongestPageEnd = kMostDigits + kSideEnding + sizeof kBesideEnding - 1;

// A page of a set made again is written in the stage folder beside the set
// folder, and the old set's lies in a folder of that name inside it for a
// moment: neither path is longer than a page's beside its name.
static_assert(sizeof kStageFolder <= sizeof kBesideEnding - 1,
              "the stage folder's name is too long");

// The names of the set's other files must fit wherever the longest page name fits.
static_assert(sizeof kLockEnding - 1 <= kMostDigits + kSideEnding, "the lock's name is too long");
static_assert(sizeof kSwitchEnding - 1 <= kMostDigits + kSideEnding, "the note's name is too long");
static_assert(sizeof kStageNoteEnding - 1 <= kMostDigits + kSideEnding,
              "the stage's note's name is too long");
static_assert(sizeof kPreviousSheetEnding - 1 + sizeof kBesideEnding - 1 <=
                  kMostDigits + kSideEnding + sizeof kBesideEnding - 1,
              "the previous sheet's name is too long");

void putPageFileName(std::string& name, const std::string& prefix, std::int64_t number, char side) {
    // Speed: built in the name's own storage, with no temporary string per page.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    name.assign(prefix);
    name.append(digits, static_cast<std::size_t>(end.ptr - digits));
    name.append(side == 'a' ? kSideA : kSideB, kSideEnding);
}

std::string pageFileName(const std::string& prefix, std::int64_t number, char side) {
    std::string name;
    putPageFileName(name, prefix, number, side);
    return name;
}

int pageNumber(const std::string& name, const std::string& prefix, char& side) {
    if (name.size() <= prefix.size() + kSideEnding || name.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    const std::size_t ending = name.size() - kSideEnding;
    if (name.compare(ending, kSideEnding, kSideA) == 0) {
        side = 'a';
    } else if (name.compare(ending, kSideEnding, kSideB) == 0) {
        side = 'b';
    } else {
        return 0;
    }
    const char* const first = name.data() + prefix.size();
    const char* const last = name.data() + ending;
    if (static_cast<std::size_t>(last - first) > kMostDigits || *first < '1' || *first > '9') {
        return 0;
    }
    long long number = 0;
    const std::from_chars_result read = std::from_chars(first, last, number);
    return read.ptr == last && read.ec == std::errc() && number <= INT_MAX
               ? static_cast<int>(number)
               : 0;
}

bool besideName(const std::string& name, std::string& base) {
    const std::size_t ending = sizeof kBesideEnding - 1;
    if (name.size() <= ending || name.compare(name.size() - ending, ending, kBesideEnding) != 0) {
        return false;
    }
    base = name.substr(0, name.size() - ending);
    return true;
}

std::string numberToText(std::int64_t number) {
    // Speed: a string stream's set-up and locale, for five numbers a card, cost more than this.
    return std::to_string(number);
}
