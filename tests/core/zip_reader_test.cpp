/*
 * Builds archives in a temporary folder with the wxWidgets zip writer and checks which entries the
 * reader finds and which bytes it returns. WriteZip makes the input, and ReadAll drains the entry
 * that OpenNamedEntry last selected, so a successful open has to come before each read. The later
 * tests tell IsOk, which stays true for a file that opens but holds no archive, from
 * OpenNamedEntry, which fails there.
 */
#include "core/ZipReader.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace
{

using Entries = std::vector<std::pair<std::string, std::string>>;

// Keeps the given order and any repeated names, which the same-name test relies on. ASSERT_TRUE
// returns only from this function, so the calling test runs on after a failed Close.
void WriteZip(const std::filesystem::path& path, const Entries& entries)
{
    wxFFileOutputStream file(path.string());
    wxZipOutputStream zip(file);
    for (const auto& [name, bytes] : entries)
    {
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(zip.Close());
}

std::string ReadAll(wxInputStream& stream)
{
    std::string bytes;
    char chunk[256];
    // A short read is appended at its LastRead length. A read of zero bytes ends the loop, at the
    // end of the entry and on an error alike.
    while (stream.Read(chunk, sizeof chunk).LastRead() > 0)
        bytes.append(chunk, stream.LastRead());
    return bytes;
}

class ZipReaderTest : public testing::Test
{
protected:
    TempDir dir_;
};

TEST_F(ZipReaderTest, OpensEntriesByExactName)
{
    const std::string first(5000, 'a');
    std::string second;
    // 13 is odd, so the bytes run through all 256 values, zeros and line ends included.
    for (int i = 0; i < 3000; ++i)
        second += static_cast<char>(i * 13);
    const auto path = dir_ / "project.zip";
    WriteZip(path, {{"1.png", first}, {"2.png", second}});

    ZipReader reader(path.string());
    EXPECT_TRUE(reader.IsOk());
    ASSERT_TRUE(reader.OpenNamedEntry("2.png"));
    EXPECT_EQ(ReadAll(reader), second);
    // Goes back to an entry that lies earlier in the file, after the later one was read to its
    // end.
    ASSERT_TRUE(reader.OpenNamedEntry("1.png"));
    EXPECT_EQ(ReadAll(reader), first);

    EXPECT_FALSE(reader.OpenNamedEntry("3.png"));
    EXPECT_FALSE(reader.OpenNamedEntry("1.PNG"));
}

TEST_F(ZipReaderTest, ALaterEntryOfTheSameNameWins)
{
    const auto path = dir_ / "twice.zip";
    WriteZip(path, {{"1.png", "old"}, {"1.png", "new"}});
    ZipReader reader(path.string());
    ASSERT_TRUE(reader.OpenNamedEntry("1.png"));
    EXPECT_EQ(ReadAll(reader), "new");
}

TEST_F(ZipReaderTest, MissingFileIsAnErrorButNoArchiveIsNot)
{
    ZipReader missing((dir_ / "missing.zip").string());
    EXPECT_FALSE(missing.IsOk());
    EXPECT_FALSE(missing.OpenNamedEntry("1.png"));

    const auto text = dir_ / "notes.zip";
    std::ofstream(text) << "This is no archive.\n";
    ZipReader notArchive(text.string());
    EXPECT_TRUE(notArchive.IsOk());
    EXPECT_FALSE(notArchive.OpenNamedEntry("1.png"));

    const auto empty = dir_ / "empty.zip";
    // The braces matter: with round brackets this would declare a stream named empty instead of
    // creating the file.
    std::ofstream{empty};
    ZipReader emptyFile(empty.string());
    EXPECT_TRUE(emptyFile.IsOk());
    EXPECT_FALSE(emptyFile.OpenNamedEntry("1.png"));
}

TEST_F(ZipReaderTest, ATruncatedArchiveIsNoErrorButMissesEntries)
{
    // Bytes that do not compress, so that the cut falls inside the second entry.
    std::string noise(4000, '\0');
    unsigned int state = 12345;
    for (char& c : noise)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    const auto path = dir_ / "cut.zip";
    WriteZip(path, {{"1.png", noise.substr(0, 2000)}, {"2.png", noise.substr(2000)}});
    // The entries hold 4000 bytes of noise, so a cut at 3000 also removes the central directory,
    // which a zip keeps at its end.
    std::filesystem::resize_file(path, 3000);

    ZipReader reader(path.string());
    EXPECT_TRUE(reader.IsOk());
    EXPECT_FALSE(reader.OpenNamedEntry("2.png"));
}

} // namespace
