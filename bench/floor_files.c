/* The file system's floor for a set made from a sheet: writes the files of
 * a set folder, byte for byte, and does nothing else. The files are packed
 * beforehand (untimed) into one archive, in the order the program wrote
 * them; a timed run maps that one file into memory and makes each file of
 * the set with one open (O_EXCL), one write and one close, which is the
 * least any program can do to leave the same files.
 *
 * Usage: floor_files pack SETFOLDER ARCHIVE   packs the regular files of SETFOLDER
 *        floor_files ARCHIVE SETFOLDER        writes them into SETFOLDER (existing,
 *                                             ending in a slash)
 * An archive entry is the file's name, a NUL, its size in decimal, a line
 * feed, then its bytes.
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

/* Reads a whole file into memory; exits with a message when it cannot. */
static char* loadFile(const char* path, size_t* size) {
    FILE* in = fopen(path, "rb");
    if (in == NULL || fseek(in, 0, SEEK_END) != 0) {
        perror(path);
        exit(2);
    }
    const long length = ftell(in);
    char* bytes = malloc(length > 0 ? (size_t)length : 1);
    rewind(in);
    if (length < 0 || bytes == NULL || fread(bytes, 1, (size_t)length, in) != (size_t)length) {
        perror(path);
        exit(2);
    }
    fclose(in);
    *size = (size_t)length;
    return bytes;
}

/* A file of the set folder and when it was last written. */
struct entry {
    char name[256];
    struct timespec written;
};

/* Orders files by when they were written, then by name. */
static int byWriting(const void* a, const void* b) {
    const struct entry* x = a;
    const struct entry* y = b;
    if (x->written.tv_sec != y->written.tv_sec) {
        return x->written.tv_sec < y->written.tv_sec ? -1 : 1;
    }
    if (x->written.tv_nsec != y->written.tv_nsec) {
        return x->written.tv_nsec < y->written.tv_nsec ? -1 : 1;
    }
    return strcmp(x->name, y->name);
}

/* Packs every regular file of `folder` into `archive`, in the order they
 * were written. */
static int pack(const char* folder, const char* archive) {
    DIR* dir = opendir(folder);
    FILE* out = fopen(archive, "wb");
    if (dir == NULL || out == NULL) {
        perror(dir == NULL ? folder : archive);
        return 2;
    }
    size_t count = 0;
    size_t room = 1024;
    struct entry* entries = malloc(room * sizeof *entries);
    char path[4096];
    for (struct dirent* item = readdir(dir); item != NULL; item = readdir(dir)) {
        struct stat info;
        snprintf(path, sizeof path, "%s/%s", folder, item->d_name);
        if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        if (count == room) {
            room *= 2;
            entries = realloc(entries, room * sizeof *entries);
        }
        snprintf(entries[count].name, sizeof entries[count].name, "%s", item->d_name);
        entries[count].written = info.st_mtim;
        ++count;
    }
    closedir(dir);
    qsort(entries, count, sizeof *entries, byWriting);
    for (size_t i = 0; i < count; ++i) {
        size_t size = 0;
        snprintf(path, sizeof path, "%s/%s", folder, entries[i].name);
        char* bytes = loadFile(path, &size);
        fprintf(out, "%s%c%zu\n", entries[i].name, '\0', size);
        fwrite(bytes, 1, size, out);
        free(bytes);
    }
    free(entries);
    return fclose(out) == 0 ? 0 : 2;
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "pack") == 0) {
        return pack(argv[2], argv[3]);
    }
    if (argc != 3) {
        fprintf(stderr, "usage: floor_files pack SETFOLDER ARCHIVE | floor_files ARCHIVE SETFOLDER\n");
        return 2;
    }
    const int archivefd = open(argv[1], O_RDONLY);
    struct stat info;
    if (archivefd < 0 || fstat(archivefd, &info) != 0) {
        perror(argv[1]);
        return 2;
    }
    const size_t size = (size_t)info.st_size;
    const char* archive = mmap(NULL, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, archivefd, 0);
    if (archive == MAP_FAILED) {
        perror(argv[1]);
        return 2;
    }
    const size_t folderlength = strlen(argv[2]);
    char path[4096];
    memcpy(path, argv[2], folderlength);
    for (size_t at = 0; at < size;) {
        const char* name = archive + at;
        const size_t namelength = strlen(name);
        char* end = NULL;
        const size_t length = strtoul(name + namelength + 1, &end, 10);
        const char* bytes = end + 1;
        memcpy(path + folderlength, name, namelength + 1);
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 || write(fd, bytes, length) != (ssize_t)length || close(fd) != 0) {
            perror(path);
            return 1;
        }
        at = (size_t)(bytes - archive) + length;
    }
    return 0;
}
