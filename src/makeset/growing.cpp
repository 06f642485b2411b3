#include "makeset/growing.h"

#include <fstream>

#include "platform/platform.h"

bool beginGrowing(GrowingFile& file, const std::string& path, bool text, std::string& reason) {
    file.path = path;
    file.fresh = path + kBesideEnding;
    file.failure.clear();
    file.file = createFile(file.fresh, text, reason);
    if (file.file == nullptr) {
        return false;
    }
    // Speed: one write to the file system for many small pieces.
    std::setvbuf(file.file, nullptr, _IOFBF, 1 << 16);
    return true;
}

void grow(GrowingFile& file, const char* data, std::size_t size) {
    if (file.failure.empty()) {
        writeBytes(file.file, data, size, file.failure);
    }
}

long growingOffset(GrowingFile& file) {
    long offset = -1;
    if (file.failure.empty()) {
        fileOffset(file.file, offset, file.failure);
    }
    return offset;
}

void growAt(GrowingFile& file, long offset, const std::string& text) {
    if (file.failure.empty() && seekFile(file.file, offset, file.failure)) {
        grow(file, text.data(), text.size());
    }
}

// Closes `file`, whole, beside its name. False, with the system's reason,
// when any of it was lost; what grew beside the name is removed then.
static bool closeGrowing(GrowingFile& file, std::string& reason) {
    // What is still buffered is written by the close, which says why it failed.
    std::string closed;
    if (!closeFile(file.file, closed) && file.failure.empty()) {
        file.failure = closed;
    }
    file.file = nullptr;
    if (file.failure.empty()) {
        return true;
    }
    std::string ignored;
    removeFile(file.fresh, ignored);
    reason = file.failure;
    return false;
}

void growFrom(GrowingFile& file, GrowingFile& part) {
    std::string reason;
    std::ifstream in;
    const bool written = closeGrowing(part, reason) &&
                         openRegularFile(part.fresh, in, reason) == FoundFile::regular &&
                         (!file.failure.empty() || writeRest(in, file.file, reason));
    if (!written && file.failure.empty()) {
        file.failure = reason;
    }
    in.close();
    std::string ignored;
    removeFile(part.fresh, ignored);
}

bool finishGrowing(GrowingFile& file, std::string& reason) {
    if (!closeGrowing(file, reason)) {
        return false;
    }
    if (replaceFile(file.fresh, file.path, reason)) {
        return true;
    }
    std::string ignored;
    removeFile(file.fresh, ignored);
    return false;
}

void dropGrowing(GrowingFile& file) {
    if (file.file != nullptr) {
        std::string ignored;
        closeFile(file.file, ignored);
        file.file = nullptr;
        removeFile(file.fresh, ignored);
    }
}
