// A file that grows piece by piece beside its place and takes its name only
// when it is whole: until then whatever had the name stays as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// One file growing beside its place.
struct GrowingFile {
    std::string path;           // its place, as the file system takes it
    std::string fresh;          // the file it grows in until it is whole
    std::FILE* file = nullptr;  // open while it grows
    std::string failure;        // the system's reason for the first write that failed; empty
                                // while none has
};

// Starts `file` beside `path` (as the file system takes it), in text mode
// when `text`. False, with the system's reason, when it cannot be made.
bool beginGrowing(GrowingFile& file, const std::string& path, bool text, std::string& reason);

// Appends `size` bytes of `data` to `file`. Once a write has failed nothing
// more is written, and its reason is kept in `failure`.
void grow(GrowingFile& file, const char* data, std::size_t size);

// Where in `file` the next byte goes; -1, with the reason kept in `failure`,
// when that cannot be told.
long growingOffset(GrowingFile& file);

// Writes `text` over what `file` holds from `offset` (as growingOffset gave
// it) on; a failure is kept as grow keeps it.
void growAt(GrowingFile& file, long offset, const std::string& text);

// Closes `part` (begun in binary mode), appends what it holds to `file` as
// grow does, and removes it. A failure, of either, is kept in `file`'s
// `failure`.
void growFrom(GrowingFile& file, GrowingFile& part);

// Closes `file` and gives it its name. False, with the system's reason, when
// any of it was lost; what grew beside the name is removed then.
bool finishGrowing(GrowingFile& file, std::string& reason);

// Closes `file` and removes what grew, leaving its place as it was.
void dropGrowing(GrowingFile& file);
