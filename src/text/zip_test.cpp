#include "text/zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// A part of a test archive: its name, its bytes, and whether it is deflated.
struct TestPart {
    std::string name;
    std::string content;
    bool deflated;
};

// `content` deflated raw, as a zip stores it.
std::string deflated(const std::string& content) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, content.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void putNumber(std::string& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// An archive of `parts`, written here field by field, apart from the
// program's own writing; `flags` go into every header.
std::string archiveOf(const std::vector<TestPart>& parts, std::uint16_t flags = 0) {
    std::string archive;
    std::string directory;
    for (const TestPart& part : parts) {
        const std::string stored = part.deflated ? deflated(part.content) : part.content;
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(part.content.data()),
                                             static_cast<uInt>(part.content.size())));
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        std::string common;
        putNumber(common, flags, 2);
        putNumber(common, part.deflated ? 8 : 0, 2);
        putNumber(common, 0, 4);  // time and date
        putNumber(common, crc, 4);
        putNumber(common, static_cast<std::uint32_t>(stored.size()), 4);
        putNumber(common, static_cast<std::uint32_t>(part.content.size()), 4);
        putNumber(common, static_cast<std::uint32_t>(part.name.size()), 2);
        putNumber(common, 0, 2);
        putNumber(archive, 0x04034b50, 4);
        putNumber(archive, 20, 2);
        archive += common + part.name + stored;
        putNumber(directory, 0x02014b50, 4);
        putNumber(directory, 20, 2);
        putNumber(directory, 20, 2);
        directory += common;
        putNumber(directory, 0, 2);
        putNumber(directory, 0, 2);
        putNumber(directory, 0, 2);
        putNumber(directory, 0, 4);
        putNumber(directory, offset, 4);
        directory += part.name;
    }
    const std::uint32_t start = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    putNumber(archive, 0x06054b50, 4);
    putNumber(archive, 0, 4);
    putNumber(archive, static_cast<std::uint32_t>(parts.size()), 2);
    putNumber(archive, static_cast<std::uint32_t>(parts.size()), 2);
    putNumber(archive, static_cast<std::uint32_t>(directory.size()), 4);
    putNumber(archive, start, 4);
    putNumber(archive, 0, 2);
    return archive;
}

class ZipTest : public TempFolderTest {};

// Every part comes back whole, stored or deflated, small or spanning many
// pieces, found by its name among others.
TEST_F(ZipTest, PartsComeBackWhole) {
    std::string big;
    for (int i = 0; i < 200000; ++i) {
        big += std::to_string(i * 7919 % 10007) + ",";
    }
    const std::vector<TestPart> parts = {{"mimetype", "plain stored", false},
                                         {"a/deflated.xml", "<a>" + big + "</a>", true},
                                         {"b/stored-big", big, false},
                                         {"empty", "", true}};
    writeFile("test.zip", archiveOf(parts));
    ZipArchive zip;
    std::string reason;
    ASSERT_TRUE(openZip("test.zip", zip, reason)) << reason;
    ASSERT_EQ(zip.parts.size(), parts.size());
    for (const TestPart& part : parts) {
        std::string bytes;
        EXPECT_TRUE(readWholeZipPart(zip, part.name, kZipPartLimit, bytes, reason)) << reason;
        EXPECT_EQ(bytes, part.content) << part.name;
    }
    std::string bytes;
    EXPECT_FALSE(readWholeZipPart(zip, "missing", kZipPartLimit, bytes, reason));
    EXPECT_EQ(reason, "it has no part missing.");
}

// What makes an archive unreadable, each told by its reason.
TEST_F(ZipTest, DamagedArchivesAreRefusedWithTheirReason) {
    const std::string good = archiveOf({{"part", "some text to keep", true}});
    std::string badcrc = archiveOf({{"part", "some text to keep", false}});
    badcrc[30 + 4 + 2] ^= 0x20;  // a byte of the stored content
    std::string encrypted = archiveOf({{"part", "secret", false}}, 1);
    std::string badmethod = good;
    badmethod[8] = 12;                               // bzip2, in the local header
    badmethod[good.size() - 22 - 46 - 4 + 10] = 12;  // and in the directory
    struct Case {
        const char* what;
        std::string archive;
        bool opens;
        const char* reason;
    };
    const Case cases[] = {
        {"cut short in its directory", good.substr(0, good.size() - 30), false, "damaged"},
        {"not a zip at all", "just some text, long enough to have twenty-two bytes", false,
         "damaged"},
        {"empty file", "", false, "damaged"},
        {"changed content", badcrc, true, "check sum"},
        {"encrypted", encrypted, true, "encrypted"},
        {"unknown method", badmethod, true, "packed in a way"},
    };
    for (const Case& c : cases) {
        writeFile("case.zip", c.archive);
        ZipArchive zip;
        std::string reason;
        const bool opened = openZip("case.zip", zip, reason);
        ASSERT_EQ(opened, c.opens) << c.what << ": " << reason;
        if (opened) {
            std::string bytes;
            EXPECT_FALSE(readWholeZipPart(zip, "part", kZipPartLimit, bytes, reason)) << c.what;
        }
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// A part that unpacks past its limit stops there, having held no more than
// a piece of it: a zip bomb is refused, its size whatever it says.
TEST_F(ZipTest, AZipBombStopsAtItsLimit) {
    const std::string zeros(64 << 20, '\0');
    writeFile("bomb.zip", archiveOf({{"part", zeros, true}}));
    ZipArchive zip;
    std::string reason;
    ASSERT_TRUE(openZip("bomb.zip", zip, reason)) << reason;
    EXPECT_LT(zip.filesize, 200000u);
    ZipStream stream;
    ASSERT_TRUE(startZipPart(zip, zip.parts[0], 1 << 20, stream, reason)) << reason;
    std::string piece;
    std::size_t most = 0;
    std::size_t total = 0;
    while (readZipPart(stream, piece, reason)) {
        most = std::max(most, piece.size());
        total += piece.size();
        piece.clear();
    }
    endZipPart(stream);
    EXPECT_NE(reason.find("zip bomb"), std::string::npos) << reason;
    EXPECT_LE(total, (1u << 20) + (1u << 16));
    EXPECT_LE(most, 1u << 16);
}

// The pieces a workbook is written with make an archive another reader
// (zlib's CRC, and this reader) takes whole.
TEST_F(ZipTest, WrittenPartsReadBack) {
    const std::string content = "<x>caf\xC3\xA9</x>";
    const std::uint32_t crc = zipCrc(0, content.data(), content.size());
    std::string archive = zipLocalHeader("dir/part.xml", content.size(), crc) + content;
    std::string directory;
    addZipDirectoryEntry(directory, "dir/part.xml", content.size(), crc, 0);
    const std::uint32_t start = archive.size();
    archive += directory + zipDirectoryEnd(1, directory.size(), start);
    writeFile("written.zip", archive);
    ZipArchive zip;
    std::string reason;
    ASSERT_TRUE(openZip("written.zip", zip, reason)) << reason;
    std::string bytes;
    EXPECT_TRUE(readWholeZipPart(zip, "dir/part.xml", kZipPartLimit, bytes, reason)) << reason;
    EXPECT_EQ(bytes, content);
    // The CRC of two pieces combined is the CRC of the whole.
    EXPECT_EQ(zipCrcCombine(zipCrc(0, content.data(), 3),
                            zipCrc(0, content.data() + 3, content.size() - 3), content.size() - 3),
              crc);
}

}  // namespace
