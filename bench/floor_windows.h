/* Built into floor.c for Windows (bench/wine.sh): a card page is written as
 * the bytes given (binary, its lines already end in CR LF), a page put
 * together from text in text mode, as the program writes it, and a page is
 * moved over the old one as the Windows program moves it, since the C
 * library's rename there keeps a name that is taken. */
#include <fcntl.h>
#include <stdio.h>
#include <windows.h>

#define FLOOR_AS_IS _O_BINARY
#define FLOOR_TEXT _O_TEXT
/* A handle no child process inherits, as close-on-exec keeps a descriptor. */
#define O_CLOEXEC _O_NOINHERIT

static int replaceFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
}
#define rename replaceFile
