// Zip archives, the container of .xlsx and .ods workbooks: the parts of one
// read as streams through zlib, each held to a bounded size, and a stored
// part's header and directory entry written.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// One part of a zip archive, as its central directory names it.
struct ZipPart {
    std::string name;          // its path inside the archive
    std::uint64_t header = 0;  // where its local header starts
    std::uint64_t packed = 0;  // its size as stored
    std::uint64_t size = 0;    // its size unpacked, as the directory says
    std::uint32_t crc = 0;     // its CRC-32, as the directory says
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint16_t flags = 0;   // bit 0: encrypted
};

// An archive open for reading: its file and its parts.
struct ZipArchive {
    std::ifstream file;          // the archive, open
    std::uint64_t filesize = 0;  // its size in bytes
    std::vector<ZipPart> parts;  // its parts in the directory's order
};

// A part being unpacked, piece by piece.
struct ZipStream {
    ZipArchive* zip = nullptr;
    ZipPart part;                   // the part being read
    std::uint64_t unread = 0;       // its stored bytes not yet read
    std::uint64_t produced = 0;     // its bytes unpacked so far
    std::uint64_t limit = 0;        // how many bytes it may unpack to at most
    std::uint32_t crc = 0;          // the CRC-32 of what was unpacked so far
    bool ended = false;             // the whole part was unpacked and checked
    std::vector<unsigned char> in;  // stored bytes read and not yet unpacked
    void* inflater = nullptr;       // zlib's state while a deflated part is read
};

// The most one part may unpack to, whatever its archive's size.
const std::uint64_t kZipPartLimit = std::uint64_t(1) << 30;

// Opens the zip archive `path` and reads its central directory into `zip`.
// False, with the reason, when it is no zip archive or a damaged one.
bool openZip(const std::string& path, ZipArchive& zip, std::string& reason);

// The part of `zip` named `name`, or null when it has none so named.
const ZipPart* findZipPart(const ZipArchive& zip, const std::string& name);

// Starts unpacking `part` of `zip` into `stream`, which then ends past
// `limit` bytes at most. False, with the reason, when the part is encrypted,
// packed in a way other than stored or deflated, or its header is damaged.
bool startZipPart(ZipArchive& zip, const ZipPart& part, std::uint64_t limit, ZipStream& stream,
                  std::string& reason);

// Appends the next piece of the part's bytes to `bytes`. False when none is
// left; `reason` then says why when the part is damaged, bigger than its
// limit, or its CRC-32 does not match, and stays empty at its whole end.
bool readZipPart(ZipStream& stream, std::string& bytes, std::string& reason);

// Lets go of what the stream holds; it may be started again.
void endZipPart(ZipStream& stream);

// Reads the whole part `name` of `zip`, at most `limit` bytes, into `bytes`.
// False, with the reason, when it is missing or cannot be read.
bool readWholeZipPart(ZipArchive& zip, const std::string& name, std::uint64_t limit,
                      std::string& bytes, std::string& reason);

// The CRC-32 of `size` bytes of `data` following `crc` (0 to start).
std::uint32_t zipCrc(std::uint32_t crc, const char* data, std::size_t size);

// The CRC-32 of bytes whose first part has `first` and whose second part, of
// `secondsize` bytes, has `second`.
std::uint32_t zipCrcCombine(std::uint32_t first, std::uint32_t second, std::uint64_t secondsize);

// A stored part's local header, for `name` with `size` bytes and `crc`.
std::string zipLocalHeader(const std::string& name, std::uint32_t size, std::uint32_t crc);

// Appends to `directory` the central directory entry of a stored part named
// `name` of `size` bytes and `crc`, whose local header is at `offset`.
void addZipDirectoryEntry(std::string& directory, const std::string& name, std::uint32_t size,
                          std::uint32_t crc, std::uint32_t offset);

// The end of the central directory: `entries` entries in `size` bytes from `offset`.
std::string zipDirectoryEnd(std::uint16_t entries, std::uint32_t size, std::uint32_t offset);
