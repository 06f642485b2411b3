// The help, options and info menu that the first set-name prompt offers.
#pragma once

#include <iosfwd>

#include "front/runstate.h"

// Shows the menu until Go Back (4) is chosen or input ends: help, the choice
// of the theme and output folders for this run, and the credit line.
void runMenu(RunState& state, std::istream& in, std::ostream& out);
