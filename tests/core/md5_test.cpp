/*
 * Feeds an MD5 digester from C strings, std::string, raw bytes, C files and wx streams and
 * compares the hex digests with known values or with each other. The vectors with published
 * digests anchor the results; the file tests then only need the digest of the same bytes fed from
 * memory. An object takes input until its digest is read, and after that the result stays fixed.
 * The last test covers MakeUniqueId, whose ids are checked for shape and repeats.
 */
#include "core/MD5.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <wx/log.h>
#include <wx/wfstream.h>

namespace
{

struct Vector
{
    const char* text;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// toupper is undefined for negative values, and char may be signed, so each character goes through
// unsigned char first.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(MD5, MatchesTheRfcVectorsFedWholeOrByteByByte)
{
    for (const Vector& v : kRfcVectors)
    {
        EXPECT_EQ(MD5(v.text).HexDigest(false), v.digest) << v.text;
        EXPECT_EQ(MD5(std::string(v.text)).HexDigest(true), Upper(v.digest)) << v.text;

        // For the empty text the loop body never runs, so this also covers an object that got no
        // Update at all.
        MD5 pieces;
        for (const char* c = v.text; *c; ++c)
            pieces.Update(c, 1);
        EXPECT_EQ(pieces.HexDigest(), v.digest) << v.text;
    }
}

TEST(MD5, IsFinishedOnceTheDigestIsRead)
{
    MD5 md5("abc");
    const std::string first = md5.HexDigest();
    // Reading the digest has closed the sum, so these bytes must change neither the hex text nor
    // the raw digest, whose first byte 0x90 is the "90" that opens first.
    md5.Update("more bytes");
    EXPECT_EQ(md5.HexDigest(), first);
    EXPECT_EQ(md5.GetDigest()[0], 0x90);

    // Copies are independent, and hex texts are each object's own.
    MD5 open("a");
    // The copy is taken before either digest is read, so both can still go their own way: one
    // stays at "a", the other goes on to "abc".
    MD5 copy = open;
    copy.Update("bc");
    const std::string a = open.HexDigest();
    const std::string abc = copy.HexDigest();
    EXPECT_EQ(a, "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(abc, "900150983cd24fb0d6963f7d28e17f72");
}

class MD5File : public testing::Test
{
protected:
    // Writes `size` bytes of a pattern and returns the digest of the same bytes
    // fed from memory.
    std::string WriteFile(std::size_t size)
    {
        std::string bytes(size, '\0');
        // i * 7 alone repeats after 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 but byte
        // 256 is 1. A block read twice or out of order then changes the digest.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test opens it.
        std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        return MD5(bytes.data(), bytes.size()).HexDigest();
    }

    // dir_ has to stand before path_, whose initializer uses it.
    TempDir dir_;
    std::filesystem::path path_ = dir_ / "installer.bin";
};

TEST_F(MD5File, DigestsFilesAndStreamsAroundTheChunkSize)
{
    // The sizes cover no data, one byte either side of a chunk, exactly one chunk, and several
    // chunks with a short rest of 17 bytes.
    for (const std::size_t size : {std::size_t{0}, MD5::kChunkSize - 1, MD5::kChunkSize, MD5::kChunkSize + 1,
                                   3 * MD5::kChunkSize + 17})
    {
        const std::string expected = WriteFile(size);

        std::FILE* file = std::fopen(path_.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(MD5(file).HexDigest(), expected) << size << " bytes from a C file";
        // The handle still belongs to the test after the digest, so it is closed here.
        std::fclose(file);

        wxFileInputStream stream(path_.string());
        EXPECT_EQ(MD5(stream).HexDigest(), expected) << size << " bytes from a stream";
    }
}

TEST_F(MD5File, AbsentSourcesFeedNothing)
{
    const std::string empty = "d41d8cd98f00b204e9800998ecf8427e";
    EXPECT_EQ(MD5(static_cast<std::FILE*>(nullptr)).HexDigest(), empty);
    // Opening a missing file makes wx log an error; this object mutes the log until the test ends.
    wxLogNull quiet;
    wxFileInputStream missing((dir_ / "missing.bin").string());
    EXPECT_EQ(MD5(missing).HexDigest(), empty);
}

TEST(MakeUniqueId, IsShapedLikeAGuidAndNeverRepeats)
{
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
    {
        const std::string id = MakeUniqueId();
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        // insert returns false in second when the id is already in the set, which is how a repeat
        // shows.
        EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
}

} // namespace
