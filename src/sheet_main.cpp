// quorvane-sheet: makes a set of flash cards from a spreadsheet saved as CSV
// or as text, the file named by its argument (or dropped on its icon).
#include <iostream>

#include "front/sheetflow.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const int status =
        runQuorvaneSheet(programArguments(argc, argv), std::cin, std::cout, std::cerr);
    // Dropped on its icon, its window stays until a key is pressed, so that
    // its last line can be read.
    pauseBeforeExit(std::cin, std::cout);
    return status;
}
