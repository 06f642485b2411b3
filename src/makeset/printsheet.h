/* The shape of a printed sheet of cards, for the print page (setpages.cpp)
 * and the benchmark's floor (bench/floor.c) alike. */
#ifndef QUORVANE_PRINTSHEET_H
#define QUORVANE_PRINTSHEET_H

/* How many cards one printed sheet holds: two across, four down. */
#define QUORVANE_CARDS_PER_SHEET 8
#define QUORVANE_SHEET_COLUMNS 2

#endif
