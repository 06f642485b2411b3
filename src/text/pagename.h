// The names of a set's files: its card pages (the set name, the card number
// and the side's ending), its designed pages, its sheet and its lock, and
// how long a set name may be for every one of them to fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The start, study and print pages, by their file names.
extern const char kIndexPage[];
extern const char kStudyPage[];
extern const char kPrintPage[];

// What follows the set name in the name of the set's sheet.
extern const char kSheetEnding[];

// What follows the set name in the name of the set's workbook, beside its sheet.
extern const char kWorkbookEnding[];

// What follows the set name in the name of the sheet of the set as it was
// before it was last made again.
extern const char kPreviousSheetEnding[];

// What follows the set folder's name in the name of the file that holds the
// set for one run, beside the set folder.
extern const char kLockEnding[];

// What follows the set name in the name of the note that says the set is
// being switched, file by file, to the files a run staged inside its folder.
extern const char kSwitchEnding[];

// What follows the set name in the name of the note in a stage folder beside
// the set folder: empty while the new set is written there, its number of
// cards once it is whole. Once the stage takes the set folder's name, the
// note says that the old set put aside is still to go.
extern const char kStageNoteEnding[];

// What follows the set folder's name in the name of the folder beside it
// that a run making the set again writes the new set into, until the two
// exchange their names. Inside the set folder, the folder of that name is
// the stage where none can be made beside it, or where the old set lies for
// a moment where the system cannot exchange two names in one step.
extern const char kStageFolder[];

// What follows the set name in the longest file name of a set, a page
// written beside its name: the most digits a card number has (2147483647),
// a side's ending and kBesideEnding.
extern const std::size_t kLongestPageEnd;

// Plain decimal text of a card number: no padding, a minus sign only when
// negative.
std::string numberToText(std::int64_t number);

// Puts into `name` the file name of side `side` ('a' or 'b') of card `number`
// of the set whose names begin with `prefix` (the set name as a link spells
// it, or the set folder and name as the file system takes them): the prefix,
// the number in plain decimal, "sidea.html" or "sideb.html".
void putPageFileName(std::string& name, const std::string& prefix, std::int64_t number, char side);

// The file name putPageFileName puts, as a new text.
std::string pageFileName(const std::string& prefix, std::int64_t number, char side);

// The card number of `name` when it is the name of a card page of the set
// whose pages begin with `prefix`, spelled exactly as putPageFileName spells
// one (from 1 up, no more than 2147483647), with `side` set to 'a' or 'b';
// 0 when it is not.
int pageNumber(const std::string& name, const std::string& prefix, char& side);

// True when `name` ends with kBesideEnding, with `base` set to the name without it.
bool besideName(const std::string& name, std::string& base);
