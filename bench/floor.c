/* The file system's floor for a set of cards: writes the same pages as
 * quorvane, with the same bytes, and does nothing else. Each card page is one
 * open, one write and one close (and, where a page of an earlier run is
 * there, a second open and a rename, as the program replaces a page); what
 * comes before (reading the answers and a page template, and putting a page
 * together in memory) is a few memory copies per page, small against the
 * system calls. The start, study and print pages grow card by card through
 * a buffered stream into a file beside their names, which they then take
 * (the study page's list of cards, which follows its data, is written after
 * the last card, from the answers read again);
 * the two pages past either end are written as card pages are. Their fixed
 * text is the program's own (src/makeset/setpages_text.h), its slots filled in
 * with the English words (bench/common.sh makes it so), as the program fills
 * them in for a user whose language is English; the set name and
 * the card text go in as they are, as they need no escaping in the
 * benchmark's set.
 * The words that hold a number (how many cards, "page of card N") come from
 * the English words file, as the program takes them.
 * Beside the pages it writes the set's sheet, SET.csv, as the program does:
 * a buffered file beside its place that takes its name at the end; and the
 * set's workbook, SET.xlsx, as the program writes it: its fixed parts, the
 * head of its sheet and the headings' row are the program's own bytes from an
 * earlier run, and the floor writes a row for each card through a buffered
 * file beside its place, taking the CRC-32 of the sheet as it goes (and
 * checks it against the program's).
 *
 * Usage: floor ANSWERS TEMPLATE WORDS WORKBOOK SETFOLDER
 *   ANSWERS   the answers the program is given: the set name, the card
 *             count, then side A and side B of every card, one line each
 *   TEMPLATE  a page the program wrote for card 1 of the set "QVMARK" whose
 *             side A says "QVTEXT"; the floor cuts it where the four values go
 *   WORDS     the English words file (src/text/words/en.txt)
 *   WORKBOOK  the workbook the program wrote for the same answers
 *   SETFOLDER the existing folder the pages go into, ending in a slash
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../src/makeset/setpages_text.h"

/* A run of bytes inside a loaded file. */
struct span {
    const char* at;
    size_t size;
};

/* The fixed text of every page, cut where the flip link, the card text and
 * the two button links go in. */
struct layout {
    struct span fixed[5];
};

/* Reads a whole file into memory; exits with a message when it cannot. */
static struct span loadFile(const char* path) {
    struct span file = {NULL, 0};
    FILE* in = fopen(path, "rb");
    if (in == NULL || fseek(in, 0, SEEK_END) != 0) {
        perror(path);
        exit(2);
    }
    const long size = ftell(in);
    char* bytes = malloc(size > 0 ? (size_t)size : 1);
    rewind(in);
    if (size < 0 || bytes == NULL || fread(bytes, 1, (size_t)size, in) != (size_t)size) {
        perror(path);
        exit(2);
    }
    fclose(in);
    file.at = bytes;
    file.size = (size_t)size;
    return file;
}

/* Finds `marker` in `text` at or after `from`; exits when it is missing,
 * since the template (or the workbook) then is not what the floor expects. */
static size_t findMarker(struct span text, size_t from, const char* marker) {
    const size_t length = strlen(marker);
    for (size_t at = from; at + length <= text.size; ++at) {
        if (memcmp(text.at + at, marker, length) == 0) {
            return at;
        }
    }
    fprintf(stderr, "floor: the template or the workbook lacks %s\n", marker);
    exit(2);
}

/* Cuts the template page at its four inserted values, which appear in this
 * order: flip link, card text, previous link, next link. */
static struct layout cutTemplate(struct span page) {
    static const char* const markers[4] = {"QVMARK1sideb.html", "QVTEXT", "QVMARK0sidea.html",
                                           "QVMARK2sidea.html"};
    struct layout cut;
    size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t at = findMarker(page, from, markers[i]);
        cut.fixed[i].at = page.at + from;
        cut.fixed[i].size = at - from;
        from = at + strlen(markers[i]);
    }
    cut.fixed[4].at = page.at + from;
    cut.fixed[4].size = page.size - from;
    return cut;
}

/* The CRC-32 of the zip archive over `size` bytes at `at`, taken on from
 * `crc` (0 to begin). */
static unsigned long crcOn(unsigned long crc, const char* at, size_t size) {
    static unsigned long table[256];
    if (table[1] == 0) {
        for (unsigned long n = 0; n < 256; ++n) {
            unsigned long c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
    }
    crc ^= 0xFFFFFFFFUL;
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ (unsigned char)at[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFUL;
}

/* The workbook as the floor writes it: the program's bytes cut where the
 * cards' rows go, and the sheet's CRC-32 as the floor takes it. */
struct book {
    FILE* file;
    struct span before;  /* up to the first card's row */
    struct span after;   /* from the end of the rows on */
    size_t sheetend;     /* where the sheet's XML ends, counted from `after` */
    unsigned long crc;   /* the sheet's CRC-32 in the program's bytes */
    unsigned long taken; /* the CRC-32 of the sheet written so far */
};

/* The little-endian number of 4 bytes at `at`. */
static unsigned long fourBytes(const char* at) {
    const unsigned char* b = (const unsigned char*)at;
    return b[0] | (unsigned long)b[1] << 8 | (unsigned long)b[2] << 16 | (unsigned long)b[3] << 24;
}

/* Cuts the program's workbook `bytes` around its cards' rows. */
static struct book cutWorkbook(struct span bytes) {
    static const char kSheetName[] = "xl/worksheets/sheet1.xml";
    struct book book = {NULL, {NULL, 0}, {NULL, 0}, 0, 0, 0};
    /* The sheet's local header: its name 30 bytes in, after the CRC at 14
     * and the lengths of the name and the extra field at 26 and 28. */
    size_t name = findMarker(bytes, 0, kSheetName);
    /* The name is in other parts too: the one after a local header's signature. */
    while (name < 30 || memcmp(bytes.at + name - 30, "PK\3\4", 4) != 0) {
        name = findMarker(bytes, name + 1, kSheetName);
    }
    const char* header = bytes.at + name - 30;
    const size_t xml = name + (size_t)(unsigned char)header[26] +
                       ((size_t)(unsigned char)header[27] << 8) + (size_t)(unsigned char)header[28] +
                       ((size_t)(unsigned char)header[29] << 8);
    book.crc = fourBytes(header + 14);
    /* The headings' row is the first; the cards' rows end with the sheet's data. */
    const size_t rows = findMarker(bytes, xml, "</row>") + strlen("</row>");
    const size_t end = findMarker(bytes, rows, "</sheetData>");
    book.before.at = bytes.at;
    book.before.size = rows;
    book.after.at = bytes.at + end;
    book.after.size = bytes.size - end;
    book.sheetend = findMarker(bytes, end, "</worksheet>") + strlen("</worksheet>") - end;
    book.taken = crcOn(0, bytes.at + xml, rows - xml);
    return book;
}

/* Writes the row of card `card` (`sides`, which need no escaping) into the
 * workbook, and takes its CRC-32 on. */
static void putRow(struct book* book, long card, const struct span sides[2]) {
    char row[128];
    int length = sprintf(row, "<row r=\"%ld\">", card + 1);
    fwrite(row, 1, (size_t)length, book->file);
    book->taken = crcOn(book->taken, row, (size_t)length);
    for (int column = 0; column < 2; ++column) {
        length = sprintf(row, "<c r=\"%c%ld\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">",
                         'A' + column, card + 1);
        fwrite(row, 1, (size_t)length, book->file);
        book->taken = crcOn(book->taken, row, (size_t)length);
        fwrite(sides[column].at, 1, sides[column].size, book->file);
        book->taken = crcOn(book->taken, sides[column].at, sides[column].size);
        static const char kCellEnd[] = "</t></is></c>";
        fputs(kCellEnd, book->file);
        book->taken = crcOn(book->taken, kCellEnd, sizeof kCellEnd - 1);
    }
    static const char kRowEnd[] = "</row>";
    fputs(kRowEnd, book->file);
    book->taken = crcOn(book->taken, kRowEnd, sizeof kRowEnd - 1);
}

/* The next line of `text` from `*pos` on, without its line feed. */
static struct span nextLine(struct span text, size_t* pos) {
    struct span line = {text.at + *pos, 0};
    while (*pos < text.size && text.at[*pos] != '\n') {
        ++*pos;
        ++line.size;
    }
    if (*pos < text.size) {
        ++*pos;
    }
    return line;
}

/* The text of `key` in the words file `words` ("key = text" lines); exits
 * when it is missing. */
static struct span word(struct span words, const char* key) {
    const size_t keysize = strlen(key);
    for (size_t pos = 0; pos < words.size;) {
        struct span line = nextLine(words, &pos);
        if (line.size > keysize && memcmp(line.at, key, keysize) == 0 &&
            (line.at[keysize] == ' ' || line.at[keysize] == '=')) {
            size_t from = keysize;
            while (from < line.size && (line.at[from] == ' ' || line.at[from] == '=')) {
                ++from;
            }
            while (line.size > from &&
                   (line.at[line.size - 1] == ' ' || line.at[line.size - 1] == '\r')) {
                --line.size;
            }
            line.at += from;
            line.size -= from;
            return line;
        }
    }
    fprintf(stderr, "floor: the words lack %s\n", key);
    exit(2);
}

/* Writes `text` to `file` with its "{n}" as `n`. */
static void putWithNumber(FILE* file, struct span text, long n) {
    const char* at = text.at;
    const char* end = text.at + text.size;
    while (at < end) {
        if (end - at >= 3 && memcmp(at, "{n}", 3) == 0) {
            fprintf(file, "%ld", n);
            at += 3;
        } else {
            fputc(*at++, file);
        }
    }
}

/* Appends `part` at `*end` and moves `*end` past it. */
static void append(char** end, struct span part) {
    memcpy(*end, part.at, part.size);
    *end += part.size;
}

/* Appends a page file name: set name, card number in decimal, side. The
 * digits are put down by hand, as printf would cost more than the copying. */
static void appendName(char** end, struct span set, long number, char side) {
    append(end, set);
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = (char)('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) {
        *(*end)++ = digits[--count];
    }
    memcpy(*end, "sidea.html", 10);
    (*end)[4] = side;
    *end += 10;
}

/* Writes `text` to the sheet as one cell, quoted when a spreadsheet would
 * read it otherwise (the same rule as the program's; the benchmark's
 * answers are never empty, which it quotes too). */
static void putCell(FILE* sheet, struct span text) {
    int quote = text.size == 0 ? 0 : text.at[0] == ' ' || text.at[text.size - 1] == ' ';
    for (size_t i = 0; i < text.size && !quote; ++i) {
        quote = strchr(",;\t\"\r\n", text.at[i]) != NULL && text.at[i] != '\0';
    }
    if (!quote) {
        fwrite(text.at, 1, text.size, sheet);
        return;
    }
    fputc('"', sheet);
    for (size_t i = 0; i < text.size; ++i) {
        if (text.at[i] == '"') {
            fputc('"', sheet);
        }
        fputc(text.at[i], sheet);
    }
    fputc('"', sheet);
}

/* How a page's bytes reach its file: as they are (a card page, cut from the
 * program's own page), or as text whose lines end in a line feed (a page put
 * together from the program's fixed text), which Windows' build
 * (floor_windows.h) stores with a carriage return before each. */
#ifndef FLOOR_AS_IS
#define FLOOR_AS_IS 0
#define FLOOR_TEXT 0
#endif

/* Writes one page as the program must: where no file has the name, made
 * anew (O_EXCL, which follows no link) with one write and a close; where one
 * has, the same into a file beside it, `fresh`, which then takes the name.
 * `how` is FLOOR_AS_IS or FLOOR_TEXT. */
static void writePage(const char* path, char* fresh, const char* bytes, size_t size, int how) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | how, 0666);
    const int replacing = fd < 0 && errno == EEXIST;
    if (replacing) {
        strcpy(fresh, path);
        strcat(fresh, ".new");
        fd = open(fresh, O_WRONLY | O_CREAT | O_EXCL | how, 0666);
    }
    if (fd < 0 || write(fd, bytes, size) != (ssize_t)size || close(fd) != 0 ||
        (replacing && rename(fresh, path) != 0)) {
        perror(path);
        exit(1);
    }
}

/* A page that holds every card, written beside its name `path` (made anew
 * there, as the program makes it) through a stream with the program's
 * buffer; it takes its name when whole. */
struct growing {
    char path[4096];
    char fresh[4100];
    FILE* file;
};

static void beginGrowing(struct growing* page, const char* folder, const char* name) {
    snprintf(page->path, sizeof page->path, "%s%s", folder, name);
    snprintf(page->fresh, sizeof page->fresh, "%s.new", page->path);
    unlink(page->fresh);
    const int fd = open(page->fresh, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | FLOOR_TEXT, 0666);
    page->file = fd < 0 ? NULL : fdopen(fd, "w");
    if (page->file == NULL) {
        perror(page->fresh);
        exit(1);
    }
    setvbuf(page->file, NULL, _IOFBF, 1 << 16);
}

static void endGrowing(struct growing* page) {
    if (fclose(page->file) != 0 || rename(page->fresh, page->path) != 0) {
        perror(page->path);
        exit(1);
    }
}

static void put(FILE* file, struct span text) {
    fwrite(text.at, 1, text.size, file);
}

/* The name the study page keeps a card's progress under, as the program
 * names it (cardName in src/makeset/setpages.h): the FNV-1a fingerprint of
 * the UTF-16 code units of side A, the marks and markup that once stood
 * between the sides (no side's language being known), and side B, as 8 hex
 * digits. */
static unsigned fingerprintOn(unsigned hash, const char* text, size_t size) {
    for (size_t at = 0; at < size;) {
        const unsigned char lead = (unsigned char)text[at];
        const size_t length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        unsigned letter = lead;
        if (length > 1 && at + length <= size) {
            letter = lead & (0x7fu >> length);
            for (size_t next = 1; next < length; ++next) {
                letter = letter << 6 | ((unsigned char)text[at + next] & 0x3fu);
            }
        } else {
            at += 1;
            hash = (hash ^ letter) * 0x01000193u;
            continue;
        }
        at += length;
        if (letter > 0xffff) {
            hash = (hash ^ (0xd800 + ((letter - 0x10000) >> 10))) * 0x01000193u;
            letter = 0xdc00 + ((letter - 0x10000) & 0x3ff);
        }
        hash = (hash ^ letter) * 0x01000193u;
    }
    return hash & 0xffffffffu;
}

static void putCardName(FILE* file, struct span sidea, struct span sideb) {
    static const char between[] =
        "<!--\xe2\x90\x9f--></div><div dir=\"auto\"><!--\xe2\x90\x9e-->";
    unsigned hash = fingerprintOn(0x811c9dc5u, sidea.at, sidea.size);
    hash = fingerprintOn(hash, between, sizeof between - 1);
    fprintf(file, "%08x", fingerprintOn(hash, sideb.at, sideb.size));
}

/* The head of a page up to its heading, which is the set name. */
static void putHead(FILE* file, struct span set, const char* title, const char* style) {
    fputs(kSetPageHead, file);
    put(file, set);
    fputs(title, file);
    fputs(kSetPageStyle, file);
    fputs(style, file);
    fputs(kSetPageBody, file);
    put(file, set);
}

/* One side of a card on the print page. */
static void putPrinted(FILE* file, long card, char side, struct span text) {
    fputs(kPrintCardNumber, file);
    fprintf(file, "%ld%c", card, side);
    fputs(kPrintCardText, file);
    put(file, text);
    fputs(kPrintCardEnd, file);
}

/* Ends sheet `sheet` of fronts, holding `count` cards, and writes their
 * backs, each row mirrored. */
static void putBacks(FILE* file, long sheet, int count, const struct span* backs) {
    fputs(kPrintSheetEnd, file);
    fputs(kPrintSheetHeading, file);
    fprintf(file, "%ld", sheet);
    fputs(kPrintBacks, file);
    for (int row = 0; row * QUORVANE_SHEET_COLUMNS < count; ++row) {
        for (int column = QUORVANE_SHEET_COLUMNS - 1; column >= 0; --column) {
            const int place = row * QUORVANE_SHEET_COLUMNS + column;
            if (place < count) {
                putPrinted(file, (sheet - 1) * QUORVANE_CARDS_PER_SHEET + place + 1, 'B',
                           backs[place]);
            } else {
                fputs(kPrintBlank, file);
            }
        }
    }
    fputs(kPrintSheetEnd, file);
}

/* The page past one end of the set: it starts there (`start`) or ends. */
static size_t endPage(char* page, struct span set, int start, long count) {
    char* end = page;
    const struct span head = {kSetPageHead, strlen(kSetPageHead)};
    append(&end, head);
    append(&end, set);
    end += sprintf(end, "%s%s%s", start ? kStartTitle : kEndTitle, kSetPageStyle, kSetPageBody);
    append(&end, set);
    /* The sentence names the first or the last card where it says {n}. */
    const char* says = start ? kStartSays : kEndSays;
    const char* number = strstr(says, "{n}");
    end += sprintf(end, "%.*s%ld%s%s", (int)(number - says), says, start ? 1L : count, number + 3,
                   kEndFirstLink);
    appendName(&end, set, 1, 'a');
    end += sprintf(end, "%s", kEndLastLink);
    appendName(&end, set, count, 'a');
    end += sprintf(end, "%s", kEndAfterLinks);
    return (size_t)(end - page);
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: floor ANSWERS TEMPLATE WORDS WORKBOOK SETFOLDER\n");
        return 2;
    }
    const struct span answers = loadFile(argv[1]);
    const struct layout cut = cutTemplate(loadFile(argv[2]));
    const struct span words = loadFile(argv[3]);
    const struct span workbook = loadFile(argv[4]);
    const char* folder = argv[5];
    const struct span cardpage = word(words, "index.cardpage");
    size_t pos = 0;
    const struct span set = nextLine(answers, &pos);
    const long count = strtol(nextLine(answers, &pos).at, NULL, 10);
    const size_t cardsat = pos;

    /* One buffer for the page and one for its path, large enough for any
     * line of the answers in any slot. */
    const size_t room = answers.size + set.size * 3 + 128;
    size_t fixedsize = 0;
    for (int i = 0; i < 5; ++i) {
        fixedsize += cut.fixed[i].size;
    }
    char* page = malloc(fixedsize + room);
    char* path = malloc(strlen(folder) + room);
    char* fresh = malloc(strlen(folder) + room + 4);
    if (page == NULL || path == NULL || fresh == NULL) {
        perror("floor");
        return 2;
    }
    char* const name = path + strlen(folder);
    memcpy(path, folder, strlen(folder));

    struct growing index, study, print;
    beginGrowing(&index, folder, "index.html");
    beginGrowing(&study, folder, "study.html");
    beginGrowing(&print, folder, "print.html");
    putHead(index.file, set, kIndexTitle, kIndexStyle);
    fputs(kIndexBeforeCount, index.file);
    /* The number of cards, in the room left for the longest count of ten
     * digits. */
    const char* const counts[3] = {"count.none", "count.one", "count.other"};
    long countroom = 0;
    for (int i = 0; i < 3; ++i) {
        const struct span text = word(words, counts[i]);
        const long size = (long)text.size + (strstr(counts[i], "none") ? 0 : 10 - 3);
        countroom = size > countroom ? size : countroom;
    }
    const long countstart = ftell(index.file);
    putWithNumber(index.file, word(words, counts[count == 0 ? 0 : count == 1 ? 1 : 2]), count);
    for (long filled = ftell(index.file) - countstart; filled < countroom; ++filled) {
        fputc(' ', index.file);
    }
    fputs(kIndexBeforeCards, index.file);
    putHead(study.file, set, kStudyTitle, kStudyStyle);
    fputs(kStudyBeforeCards, study.file);
    putHead(print.file, set, kPrintTitle, kPrintStyle);
    fputs(kPrintBeforeSheets, print.file);
    /* A set of more sheets than a part holds says so, in the room left for
     * the note with the longest count of ten digits. */
    const struct span inparts = word(words, "print.inparts");
    const long sheetcount = (count + QUORVANE_CARDS_PER_SHEET - 1) / QUORVANE_CARDS_PER_SHEET;
    const long parts = sheetcount > 0 ? (sheetcount - 1) / QUORVANE_PART_SHEETS + 1 : 1;
    const long partsroom =
        (long)(strlen(kPrintPartsNote) + inparts.size + 10 - 3 + strlen(kPrintPartsNoteEnd));
    const long partsstart = ftell(print.file);
    if (parts > 1) {
        fputs(kPrintPartsNote, print.file);
        putWithNumber(print.file, inparts, parts);
        fputs(kPrintPartsNoteEnd, print.file);
    }
    for (long filled = ftell(print.file) - partsstart; filled < partsroom; ++filled) {
        fputc(' ', print.file);
    }
    fputs(kPrintAfterParts, print.file);
    struct span backs[QUORVANE_CARDS_PER_SHEET];
    int sheetcards = 0;
    long sheets = 0;
    /* The sheet, beside its place until it is whole. */
    char* sheetpath = malloc(strlen(folder) + set.size + 16);
    char* sheetfresh = malloc(strlen(folder) + set.size + 16);
    sprintf(sheetpath, "%s%.*s.csv", folder, (int)set.size, set.at);
    sprintf(sheetfresh, "%s.new", sheetpath);
    FILE* sheet = fopen(sheetfresh, "wb");
    if (sheet == NULL) {
        perror(sheetfresh);
        return 1;
    }
    fputs("\xEF\xBB\xBFSide A,Side B\r\n", sheet);
    /* The workbook, beside its place until it is whole. */
    char* bookpath = malloc(strlen(folder) + set.size + 16);
    char* bookfresh = malloc(strlen(folder) + set.size + 16);
    sprintf(bookpath, "%s%.*s.xlsx", folder, (int)set.size, set.at);
    sprintf(bookfresh, "%s.new", bookpath);
    struct book book = cutWorkbook(workbook);
    book.file = fopen(bookfresh, "wb");
    if (book.file == NULL) {
        perror(bookfresh);
        return 1;
    }
    fwrite(book.before.at, 1, book.before.size, book.file);

    for (long card = 1; card <= count; ++card) {
        struct span sides[2];
        for (char side = 'a'; side <= 'b'; ++side) {
            const struct span text = nextLine(answers, &pos);
            sides[side - 'a'] = text;
            putCell(sheet, text);
            fputs(side == 'a' ? "," : "\r\n", sheet);
            char* end = page;
            append(&end, cut.fixed[0]);
            /* Side A flips to side B and side B back to side A. */
            appendName(&end, set, card, side == 'a' ? 'b' : 'a');
            append(&end, cut.fixed[1]);
            append(&end, text);
            append(&end, cut.fixed[2]);
            appendName(&end, set, card - 1, 'a');
            append(&end, cut.fixed[3]);
            appendName(&end, set, card + 1, 'a');
            append(&end, cut.fixed[4]);

            char* nameend = name;
            appendName(&nameend, set, card, side);
            *nameend = '\0';
            writePage(path, fresh, page, (size_t)(end - page), FLOOR_AS_IS);
        }
        putRow(&book, card, sides);
        /* The card opens the study page there; its own page is a second
         * link. */
        if (card > 1 && (card - 1) % QUORVANE_INDEX_BLOCK_CARDS == 0) {
            fprintf(index.file, "%s%ld%s", kIndexBlock, card, kIndexBlockStart);
        }
        fprintf(index.file, "%s%ld%s", kIndexCardLink, card, kIndexCardText);
        put(index.file, sides[0]);
        fputs(kIndexCardEnd, index.file);
        fputs(kIndexCardPage, index.file);
        char* nameend = name;
        appendName(&nameend, set, card, 'a');
        fwrite(name, 1, (size_t)(nameend - name), index.file);
        fputs(kIndexPageName, index.file);
        putWithNumber(index.file, cardpage, card);
        fputs(kIndexPageEnd, index.file);
        /* The study page's data; its list follows the script. */
        fputs(card > 1 ? kStudyDataNext : "", study.file);
        fputs(kStudyDataCard, study.file);
        put(study.file, sides[0]);
        fputs(kStudyDataSides, study.file);
        put(study.file, sides[1]);
        fputs(kStudyDataName, study.file);
        putCardName(study.file, sides[0], sides[1]);
        fputs(kStudyDataCardEnd, study.file);
        if (sheetcards == 0) {
            ++sheets;
            if (sheets > 1 && (sheets - 1) % QUORVANE_PART_SHEETS == 0) {
                const long part = (sheets - 1) / QUORVANE_PART_SHEETS + 1;
                fprintf(print.file, "%s%s%ld%s", part > 2 ? kPrintPartEnd : "", kPrintPart, part,
                        kPrintPartStart);
            }
            fprintf(print.file, "%s%ld%s", kPrintSheetHeading, sheets, kPrintFronts);
        }
        putPrinted(print.file, card, 'A', sides[0]);
        backs[sheetcards] = sides[1];
        if (++sheetcards == QUORVANE_CARDS_PER_SHEET) {
            putBacks(print.file, sheets, sheetcards, backs);
            sheetcards = 0;
        }
    }
    if (sheetcards > 0) {
        putBacks(print.file, sheets, sheetcards, backs);
    }
    fputs(kIndexEnd, index.file);
    /* The study page's list of cards, read again from the answers. */
    fputs(kStudyAfterData, study.file);
    size_t at = cardsat;
    for (long card = 1; card <= count; ++card) {
        const struct span sidea = nextLine(answers, &at);
        const struct span sideb = nextLine(answers, &at);
        if (card > 1 && (card - 1) % QUORVANE_STUDY_BLOCK_CARDS == 0) {
            fprintf(study.file, "%s%ld%s", kStudyBlock, card, kStudyBlockStart);
        }
        fputs(kStudyCardA, study.file);
        put(study.file, sidea);
        fputs(kStudyCardB, study.file);
        put(study.file, sideb);
        fputs(kStudyCardEnd, study.file);
    }
    fputs(kStudyEnd, study.file);
    if (parts > 1) {
        fputs(kPrintPartEnd, print.file);
    }
    fputs(kPrintEnd, print.file);
    if (parts > 1) {
        const struct span part = word(words, "print.part");
        fputs(kPrintParts, print.file);
        putWithNumber(print.file, part, 1);
        for (long n = 2; n <= parts; ++n) {
            fprintf(print.file, "%s%ld%s", kPrintPartLink, n, kPrintPartName);
            putWithNumber(print.file, part, n);
        }
        fputs(kPrintPartsEnd, print.file);
    }
    fputs(kPrintScript, print.file);
    endGrowing(&index);
    endGrowing(&study);
    endGrowing(&print);
    for (int start = 1; start >= 0; --start) {
        char* nameend = name;
        appendName(&nameend, set, start ? 0 : count + 1, 'a');
        *nameend = '\0';
        writePage(path, fresh, page, endPage(page, set, start, count), FLOOR_TEXT);
    }
    if (fclose(sheet) != 0 || rename(sheetfresh, sheetpath) != 0) {
        perror(sheetpath);
        return 1;
    }
    fwrite(book.after.at, 1, book.after.size, book.file);
    if (crcOn(book.taken, book.after.at, book.sheetend) != book.crc) {
        fprintf(stderr, "floor: the workbook's sheet is not the program's\n");
        return 1;
    }
    if (fclose(book.file) != 0 || rename(bookfresh, bookpath) != 0) {
        perror(bookpath);
        return 1;
    }
    return 0;
}
