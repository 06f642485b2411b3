/*
 * Finds the parts of a zip through the directory at its end and unpacks them piece by piece; the
 * other half builds the headers and directory for stored parts. openZip fills the part list,
 * startZipPart seeks to one part's data, and repeated readZipPart calls deliver it until the size
 * and CRC-32 are checked. Streams share the archive's file position, so one part must be finished
 * before another is started. A stream does not free its zlib state by itself: endZipPart must
 * follow, even after a failure.
 */
#include "text/zip.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "platform/platform.h"

// The signatures that start a zip's records.
static const std::uint32_t kLocalSignature = 0x04034b50;
static const std::uint32_t kDirectorySignature = 0x02014b50;
static const std::uint32_t kEndSignature = 0x06054b50;

// How many bytes are read from the archive at a time, and unpacked into.
static const std::size_t kPiece = std::size_t(1) << 16;

// How many parts an archive may name: far more than any workbook has.
static const std::size_t kMostParts = 65536;

// The little-endian number of `count` bytes at `at` of `bytes`.
static std::uint64_t littleEndian(const unsigned char* bytes, std::size_t count) {
    // Works from the last byte down, so the highest ends up on top: 50 4B 03 04 gives 0x04034b50.
    // The caller must have checked that `count` bytes are there.
    std::uint64_t value = 0;
    for (std::size_t i = count; i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return value;
}

// Reads `count` bytes from `at` of the archive into `bytes`; false when the
// archive is shorter.
static bool readAt(ZipArchive& zip, std::uint64_t at, std::size_t count,
                   std::vector<unsigned char>& bytes) {
    // The first test keeps the subtraction from wrapping below zero. Both come before the resize,
    // so a size field in the archive cannot ask for more memory than the file has bytes.
    if (at > zip.filesize || count > zip.filesize - at) {
        return false;
    }
    bytes.resize(count);
    // A fail state left by an earlier short read would make the seek and the read do nothing.
    zip.file.clear();
    zip.file.seekg(static_cast<std::streamoff>(at));
    zip.file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    return zip.file.gcount() == static_cast<std::streamsize>(count);
}

// The line that says the archive is damaged.
static const char kDamaged[] = "it is damaged (its zip directory cannot be read).";

// After a false return `parts` may still hold the entries read before the damage was met.
bool openZip(const std::string& path, ZipArchive& zip, std::string& reason) {
    zip.parts.clear();
    if (openRegularFile(path, zip.file, reason) != FoundFile::regular) {
        return false;
    }
    zip.file.seekg(0, std::ios_base::end);
    const std::streamoff size = zip.file.tellg();
    // A failed tellg gives -1; as size 0 it is then refused as damaged instead of becoming a huge
    // unsigned number.
    zip.filesize = size < 0 ? 0 : static_cast<std::uint64_t>(size);
    // The directory's end record is in the last 22 bytes and a comment of up to 64 KiB.
    const std::uint64_t tail = std::min<std::uint64_t>(zip.filesize, 22 + 65535);
    std::vector<unsigned char> bytes;
    if (tail < 22 || !readAt(zip, zip.filesize - tail, static_cast<std::size_t>(tail), bytes)) {
        reason = kDamaged;
        return false;
    }
    // `end` is one more than the position looked at, so 0 can mean "not found" in an unsigned
    // type. With 100 bytes it starts at 79 and looks at 78 first, the place of a record without a
    // comment, then moves towards the front.
    std::size_t end = bytes.size() - 22 + 1;
    while (end > 0 && littleEndian(&bytes[end - 1], 4) != kEndSignature) {
        --end;
    }
    if (end == 0) {
        reason = kDamaged;
        return false;
    }
    const unsigned char* record = &bytes[end - 1];
    // These are copied out before the directory is read, because that read reuses `bytes` and
    // leaves `record` pointing at nothing valid.
    const std::uint64_t entries = littleEndian(record + 10, 2);
    const std::uint64_t directorysize = littleEndian(record + 12, 4);
    const std::uint64_t directory = littleEndian(record + 16, 4);
    // Fields filled with ones say that the real values are in a zip64 record. Tested before the
    // directory is read, since such an offset would otherwise mostly be reported as damage.
    if (directory == 0xFFFFFFFF || entries == 0xFFFF) {
        reason = "it is a zip archive of the large kind (zip64), which no workbook needs.";
        return false;
    }
    if (entries > kMostParts ||
        !readAt(zip, directory, static_cast<std::size_t>(directorysize), bytes)) {
        reason = kDamaged;
        return false;
    }
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < entries; ++i) {
        // `at` never passes the end, as the length check below sees to it, so the subtraction
        // cannot wrap. Fewer than 46 bytes cannot hold an entry's fixed fields.
        if (bytes.size() - at < 46 || littleEndian(&bytes[at], 4) != kDirectorySignature) {
            reason = kDamaged;
            return false;
        }
        const unsigned char* entry = &bytes[at];
        ZipPart part;
        part.flags = static_cast<std::uint16_t>(littleEndian(entry + 8, 2));
        part.method = static_cast<std::uint16_t>(littleEndian(entry + 10, 2));
        part.crc = static_cast<std::uint32_t>(littleEndian(entry + 16, 4));
        part.packed = littleEndian(entry + 20, 4);
        part.size = littleEndian(entry + 24, 4);
        const std::size_t namesize = static_cast<std::size_t>(littleEndian(entry + 28, 2));
        const std::size_t extra = static_cast<std::size_t>(littleEndian(entry + 30, 2));
        const std::size_t comment = static_cast<std::size_t>(littleEndian(entry + 32, 2));
        part.header = littleEndian(entry + 42, 4);
        // The three lengths are at most 65535 each, so their sum cannot overflow, and the 46 was
        // already found to fit. Without this the name could be read from beyond the buffer.
        if (bytes.size() - at - 46 < namesize + extra + comment) {
            reason = kDamaged;
            return false;
        }
        part.name.assign(reinterpret_cast<const char*>(entry + 46), namesize);
        at += 46 + namesize + extra + comment;
        zip.parts.push_back(std::move(part));
    }
    return true;
}

// The pointer leads into `zip.parts` and is good only until that vector changes, as when the
// archive is opened again. Of parts with the same name the first is found.
const ZipPart* findZipPart(const ZipArchive& zip, const std::string& name) {
    for (const ZipPart& part : zip.parts) {
        if (part.name == name) {
            return &part;
        }
    }
    return nullptr;
}

// May be called repeatedly, or on a stream that was never started. It leaves the counts, the CRC
// and `ended` alone, which readZipPart needs for its final check.
void endZipPart(ZipStream& stream) {
    if (stream.inflater != nullptr) {
        z_stream* z = static_cast<z_stream*>(stream.inflater);
        inflateEnd(z);
        delete z;
        stream.inflater = nullptr;
    }
    stream.in.clear();
    stream.in.shrink_to_fit();
}

bool startZipPart(ZipArchive& zip, const ZipPart& part, std::uint64_t limit, ZipStream& stream,
                  std::string& reason) {
    // The old zlib state must go first, as the assignment below would overwrite the only pointer
    // to it.
    endZipPart(stream);
    stream = ZipStream();
    stream.zip = &zip;
    stream.part = part;
    stream.limit = std::min(limit, kZipPartLimit);
    if ((part.flags & 1) != 0) {
        reason = "it is encrypted (saved with a password): save it again without one.";
        return false;
    }
    if (part.method != 0 && part.method != 8) {
        reason = "its part " + part.name + " is packed in a way a workbook does not use.";
        return false;
    }
    std::vector<unsigned char> header;
    if (!readAt(zip, part.header, 30, header) ||
        littleEndian(header.data(), 4) != kLocalSignature) {
        reason = "its part " + part.name + " is damaged.";
        return false;
    }
    // The name and extra lengths are taken from the local header, since its extra field may differ
    // in length from the directory's. A header at 100 with a 4-byte name and no extra field puts
    // the data at 134.
    const std::uint64_t start =
        part.header + 30 + littleEndian(&header[26], 2) + littleEndian(&header[28], 2);
    if (start > zip.filesize || part.packed > zip.filesize - start) {
        reason = "its part " + part.name + " is cut short.";
        return false;
    }
    zip.file.clear();
    zip.file.seekg(static_cast<std::streamoff>(start));
    stream.unread = part.packed;
    if (part.method == 8) {
        // The unique_ptr frees the state if zlib refuses to start; after release() the stream owns
        // it. The negative window size asks for raw deflate data, without zlib's own header. A
        // stored part keeps a null `inflater`, by which readZipPart tells the two apart.
        std::unique_ptr<z_stream> z(new z_stream());
        if (inflateInit2(z.get(), -MAX_WBITS) != Z_OK) {
            reason = "its part " + part.name + " could not be unpacked.";
            return false;
        }
        stream.inflater = z.release();
    }
    return true;
}

// Reads the next stored bytes of the part into the stream's `in`.
static bool readStored(ZipStream& stream) {
    // A part of 150000 bytes comes as 65536, 65536 and 18928. The old contents of `in` are
    // overwritten, so a deflated part must have used them up first.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(stream.unread, kPiece));
    stream.in.resize(count);
    stream.zip->file.read(reinterpret_cast<char*>(stream.in.data()),
                          static_cast<std::streamsize>(count));
    stream.unread -= count;
    return stream.zip->file.gcount() == static_cast<std::streamsize>(count);
}

// Checks the whole part's size and CRC-32 against the directory's.
static bool checkWhole(ZipStream& stream, std::string& reason) {
    // False is returned either way, as there are no more bytes; only `reason` tells a good end
    // from a bad one.
    stream.ended = true;
    if (stream.produced != stream.part.size || stream.crc != stream.part.crc) {
        reason = "its part " + stream.part.name + " is damaged (its check sum does not match).";
        return false;
    }
    return false;
}

// A true return has added between 1 byte and one piece. Once the stream has ended, further calls
// return false and leave `reason` as it was.
bool readZipPart(ZipStream& stream, std::string& bytes, std::string& reason) {
    if (stream.ended) {
        return false;
    }
    const std::string damaged = "its part " + stream.part.name + " is damaged.";
    const std::size_t before = bytes.size();
    if (stream.inflater == nullptr) {
        if (stream.unread == 0) {
            return checkWhole(stream, reason);
        }
        if (!readStored(stream)) {
            reason = damaged;
            stream.ended = true;
            return false;
        }
        bytes.append(reinterpret_cast<const char*>(stream.in.data()), stream.in.size());
    } else {
        z_stream* z = static_cast<z_stream*>(stream.inflater);
        int status = Z_OK;
        // Inflate can take input without giving output yet, so this repeats until there is
        // something to hand over or the data ends.
        while (bytes.size() == before && status != Z_STREAM_END) {
            if (z->avail_in == 0) {
                if (stream.unread == 0) {
                    reason = damaged;
                    stream.ended = true;
                    return false;
                }
                if (!readStored(stream)) {
                    reason = damaged;
                    stream.ended = true;
                    return false;
                }
                z->next_in = stream.in.data();
                z->avail_in = static_cast<uInt>(stream.in.size());
            }
            bytes.resize(before + kPiece);
            // Taken anew each round, since the resize may have moved the string's memory.
            z->next_out = reinterpret_cast<Bytef*>(&bytes[before]);
            z->avail_out = static_cast<uInt>(kPiece);
            status = inflate(z, Z_NO_FLUSH);
            // Cuts off the unused room: with 65000 bytes of the piece left over, 536 are kept.
            bytes.resize(before + kPiece - z->avail_out);
            // Z_BUF_ERROR only says that no progress was possible this time, so it does not count
            // as damage.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                reason = damaged;
                stream.ended = true;
                return false;
            }
        }
        if (status == Z_STREAM_END && bytes.size() == before) {
            return checkWhole(stream, reason);
        }
        if (status == Z_STREAM_END) {
            // The next call finds nothing more and checks the whole.
            z->avail_in = 0;
            stream.unread = 0;
            // This deletes `z`, which must not be touched afterwards. With no inflater and nothing
            // unread, the next call takes the stored branch straight to checkWhole.
            endZipPart(stream);
            stream.in.clear();
            stream.inflater = nullptr;
        }
    }
    const std::size_t added = bytes.size() - before;
    stream.produced += added;
    stream.crc = zipCrc(stream.crc, bytes.data() + before, added);
    // Counts what really came out, not the size the directory claims. Exactly `limit` bytes pass;
    // the piece that goes over is already in `bytes` when false is returned.
    if (stream.produced > stream.limit) {
        reason = "its part " + stream.part.name +
                 " unpacks to more than a workbook can hold (it may be a zip bomb).";
        stream.ended = true;
        return false;
    }
    return true;
}

// `reason` must be empty on entry: it is not cleared here, and any text in it makes the result
// false.
bool readWholeZipPart(ZipArchive& zip, const std::string& name, std::uint64_t limit,
                      std::string& bytes, std::string& reason) {
    bytes.clear();
    const ZipPart* part = findZipPart(zip, name);
    if (part == nullptr) {
        reason = "it has no part " + name + ".";
        return false;
    }
    ZipStream stream;
    bool started = startZipPart(zip, *part, limit, stream, reason);
    while (started && readZipPart(stream, bytes, reason)) {
    }
    // Reached on failure too, so the zlib state is freed on every path.
    endZipPart(stream);
    return started && reason.empty();
}

std::uint32_t zipCrc(std::uint32_t crc, const char* data, std::size_t size) {
    while (size > 0) {
        // zlib takes the length as a uInt, which may be narrower than size_t, so 3 GiB go in as
        // three pieces of 1 GiB.
        const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data), piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

// Needs none of the bytes themselves, but the order matters, and `secondsize` must be the exact
// length behind `second`.
std::uint32_t zipCrcCombine(std::uint32_t first, std::uint32_t second, std::uint64_t secondsize) {
    return static_cast<std::uint32_t>(
        crc32_combine(first, second, static_cast<z_off_t>(secondsize)));
}

// Appends `value` to `bytes` as `count` little-endian bytes.
static void putNumber(std::string& bytes, std::uint32_t value, int count) {
    // Bytes of `value` above `count` are dropped, so a name's length, written in two bytes, must
    // stay below 65536.
    for (int i = 0; i < count; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The time 1980-01-01 00:00 as a zip's DOS time and date write it: a fixed
// time, so that the same set makes the same workbook.
static const std::uint32_t kDosTime = 0;
// Years since 1980, month and day, packed as 0, 1 and 1, which gives 33; a plain 0 would mean
// month 0 and day 0.
static const std::uint32_t kDosDate = (0 << 9) | (1 << 5) | 1;

// Gives 30 bytes and the name, with the content to follow directly. Size and CRC must be known
// beforehand; the size is written twice because stored bytes are as many packed as unpacked.
std::string zipLocalHeader(const std::string& name, std::uint32_t size, std::uint32_t crc) {
    std::string header;
    putNumber(header, kLocalSignature, 4);
    putNumber(header, 20, 2);        // the version needed: 2.0
    putNumber(header, 1u << 11, 2);  // the name is UTF-8
    putNumber(header, 0, 2);         // stored
    putNumber(header, kDosTime, 2);
    putNumber(header, kDosDate, 2);
    putNumber(header, crc, 4);
    putNumber(header, size, 4);
    putNumber(header, size, 4);
    putNumber(header, static_cast<std::uint32_t>(name.size()), 2);
    putNumber(header, 0, 2);
    return header + name;
}

// Adds 46 bytes and the name. Name, size and CRC must be those given to zipLocalHeader, since
// openZip takes them from here.
void addZipDirectoryEntry(std::string& directory, const std::string& name, std::uint32_t size,
                          std::uint32_t crc, std::uint32_t offset) {
    putNumber(directory, kDirectorySignature, 4);
    putNumber(directory, 20, 2);  // made by: MS-DOS, version 2.0
    putNumber(directory, 20, 2);
    putNumber(directory, 1u << 11, 2);
    putNumber(directory, 0, 2);
    putNumber(directory, kDosTime, 2);
    putNumber(directory, kDosDate, 2);
    putNumber(directory, crc, 4);
    putNumber(directory, size, 4);
    putNumber(directory, size, 4);
    putNumber(directory, static_cast<std::uint32_t>(name.size()), 2);
    putNumber(directory, 0, 2);  // no extra field
    putNumber(directory, 0, 2);  // no comment
    putNumber(directory, 0, 2);  // disk 0
    putNumber(directory, 0, 2);  // internal attributes
    putNumber(directory, 0, 4);  // external attributes
    putNumber(directory, offset, 4);
    directory += name;
}

// Always 22 bytes, as no comment is written. `size` is the length of all entries together and
// `offset` the place of the first. openZip takes 65535 entries for zip64, so 65534 is the most it
// reads back.
std::string zipDirectoryEnd(std::uint16_t entries, std::uint32_t size, std::uint32_t offset) {
    std::string end;
    putNumber(end, kEndSignature, 4);
    putNumber(end, 0, 2);
    putNumber(end, 0, 2);
    putNumber(end, entries, 2);
    putNumber(end, entries, 2);
    putNumber(end, size, 4);
    putNumber(end, offset, 4);
    putNumber(end, 0, 2);
    return end;
}
