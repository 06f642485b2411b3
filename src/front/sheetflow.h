// The program quorvane-sheet: a set made in one step from a sheet, a
// spreadsheet's two columns saved as CSV or as text.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs quorvane-sheet with `arguments` (less the program's name): reads the
// sheet they name wholly, then makes its set as quorvane would from the same
// answers, telling on `out` what it did and on `err` every row it had to
// read oddly and every failure, in the page language (--page-language's, or
// the system's). Returns the exit status: 0 when the set was
// made whole, 1 when the sheet or its set could not be made or a page was
// lost, 2 when the arguments are not understood.
int runQuorvaneSheet(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
                     std::ostream& err);
