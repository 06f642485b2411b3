/* Built into floor.c for Windows (bench/wine.sh): a page is written as the
 * bytes given (binary, the pages' lines already end in CR LF) and moved over
 * the old one as the Windows program moves it, since the C library's rename
 * there keeps a name that is taken. */
#include <fcntl.h>
#include <stdio.h>
#include <windows.h>

#undef O_EXCL
#define O_EXCL (_O_EXCL | _O_BINARY)

static int replaceFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}
#define rename replaceFile
