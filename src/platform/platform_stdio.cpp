// The platform operations that the C and C++ libraries carry out alike on
// every system: the words for a failure, and files written through stdio.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <vector>

#include "platform/platform.h"

std::string systemWords(int error) {
    return std::strerror(error);
}

// Puts the system's words for `error` into `reason`; false, for a failing
// call to return.
static bool failWith(std::string& reason, int error) {
    reason = systemWords(error);
    return false;
}

bool writeBytes(std::FILE* file, const char* data, std::size_t size, std::string& reason) {
    return std::fwrite(data, 1, size, file) == size || failWith(reason, errno);
}

bool writeRest(std::istream& from, std::FILE* file, std::string& reason) {
    std::vector<char> piece(1 << 16);
    errno = 0;
    while (from.read(piece.data(), static_cast<std::streamsize>(piece.size())) ||
           from.gcount() > 0) {
        if (!writeBytes(file, piece.data(), static_cast<std::size_t>(from.gcount()), reason)) {
            return false;
        }
    }
    return !from.bad() || failWith(reason, errno != 0 ? errno : EIO);
}

bool closeFile(std::FILE* file, std::string& reason) {
    return std::fclose(file) == 0 || failWith(reason, errno);
}

bool fileOffset(std::FILE* file, long& offset, std::string& reason) {
    offset = std::ftell(file);
    return offset >= 0 || failWith(reason, errno);
}

bool seekFile(std::FILE* file, long offset, std::string& reason) {
    return std::fseek(file, offset, SEEK_SET) == 0 || failWith(reason, errno);
}

bool outputFlushed(std::ostream& out, std::string& reason) {
    out.flush();
    if (out) {
        return true;
    }
    // A second flush of what is still held gives the failure's own reason.
    out.clear();
    errno = 0;
    out.flush();
    const int error = errno;
    out.setstate(std::ios::badbit);
    reason = error != 0 ? systemWords(error) : std::string();
    return false;
}
