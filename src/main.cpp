// Quorvane: turns typed text into a set of flash cards published as linked
// HTML pages.
#include <iostream>

#include "front/flow.h"
#include "platform/platform.h"

int main() {
    // The dialogue reads whole lines; the console needs no C stdio sharing.
    // The input stays tied to the output, which the answer readers flush
    // before they wait for an answer.
    std::ios::sync_with_stdio(false);
    const int status = runQuorvane(std::cin, std::cout, std::cerr);
    pauseBeforeExit(std::cin, std::cout);
    return status;
}
