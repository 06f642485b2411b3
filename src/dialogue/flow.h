// The order of a run's phases.
#pragma once

#include <iosfwd>

// Runs one whole session: reads answers from `in`, shows the dialogue on
// `out` and failures on `err`, writes the set. Returns the exit status: 0 when
// every page was saved, 1 when a page, a theme image, the set folder or the
// removal of an earlier set's cards was lost.
int runQuorvane(std::istream& in, std::ostream& out, std::ostream& err);
