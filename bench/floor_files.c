/* The file system's floor for a set made from a sheet: writes the files of
 * a set folder, byte for byte, and does nothing else. The files are packed
 * beforehand (untimed) into one archive; a timed run reads that one file and
 * makes each file of the set with one open (O_EXCL), one write and one
 * close, which is the least any program can do to leave the same files.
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

/* Packs every regular file of `folder` into `archive`. */
static int pack(const char* folder, const char* archive) {
    DIR* dir = opendir(folder);
    FILE* out = fopen(archive, "wb");
    if (dir == NULL || out == NULL) {
        perror(dir == NULL ? folder : archive);
        return 2;
    }
    char path[4096];
    for (struct dirent* entry = readdir(dir); entry != NULL; entry = readdir(dir)) {
        struct stat info;
        snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        size_t size = 0;
        char* bytes = loadFile(path, &size);
        fprintf(out, "%s%c%zu\n", entry->d_name, '\0', size);
        fwrite(bytes, 1, size, out);
        free(bytes);
    }
    closedir(dir);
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
    size_t size = 0;
    const char* archive = loadFile(argv[1], &size);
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
