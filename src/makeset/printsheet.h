/* The shape of a printed sheet of cards, and the blocks that the long pages
 * come in, for the set's pages (setpages.cpp) and the benchmark's floor
 * (bench/floor.c) alike. */
#ifndef QUORVANE_PRINTSHEET_H
#define QUORVANE_PRINTSHEET_H

/* How many cards one printed sheet holds: two across, four down. */
#define QUORVANE_CARDS_PER_SHEET 8
#define QUORVANE_SHEET_COLUMNS 2

/* How many sheets (of fronts) one part of the print page holds: a set of
 * more is printed in parts, one shown at a time. */
#define QUORVANE_PART_SHEETS 250

/* How many cards one block of the start page's list holds: a block after
 * the first is laid out only when it nears the screen. */
#define QUORVANE_INDEX_BLOCK_CARDS 100

/* How many cards one block of the study page's list (shown without script)
 * holds, so. */
#define QUORVANE_STUDY_BLOCK_CARDS 100

#endif
