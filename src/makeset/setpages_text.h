/* The fixed text of the pages that serve a whole set: the start page, the
 * study page, the print page and the pages past either end. They are kept as
 * files in src/makeset/design/ and compiled in as C string constants
 * (cmake/EmbedDesign.cmake), so that the benchmark's floor (bench/floor.c)
 * writes the same bytes from the same text. Each is cut where a value goes
 * in; the design files say what comes next. */
#ifndef QUORVANE_SETPAGES_TEXT_H
#define QUORVANE_SETPAGES_TEXT_H

/* How many cards one printed sheet holds: two across, four down. */
#define QUORVANE_CARDS_PER_SHEET 8
#define QUORVANE_SHEET_COLUMNS 2

#include "design_text.h"

#endif
