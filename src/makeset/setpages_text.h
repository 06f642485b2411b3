/* The fixed text of the pages that serve a whole set: the start page, the
 * study page, the print page and the pages past either end. They are kept as
 * files in src/makeset/design/ and compiled in as C string constants
 * (cmake/EmbedDesign.cmake), so that the benchmark's floor (bench/floor.c)
 * writes the same bytes from the same text. Each is cut where a value goes
 * in; the design files say what comes next. Included by the one file that
 * writes these pages (setpages.cpp), so that an edit of the design
 * recompiles that file alone. */
#ifndef QUORVANE_SETPAGES_TEXT_H
#define QUORVANE_SETPAGES_TEXT_H

#include "design_text.h"
/* Beside this header, for the floor's C compiler too. */
#include "printsheet.h"

#endif
