// The automatic logs' writer: files replaced on threads, a few at a time,
// every one complete when the writer finishes or goes.
#include "trending/AutoLogWriter.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The number in the value column makes each log's text different, so a file written with another's
// content would be noticed.
std::string Log(int i)
{
    return "Index;Time Stamp;PV_In-Flow\n0;2023-02-25 12:00:00.000Z;" + std::to_string(i) + "\n";
}

std::size_t FilesIn(const std::filesystem::path& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

TEST(AutoLogWriter, WritesEveryFileAndCountsThoseItCouldNot)
{
    TempDir folder;
    // One target exists beforehand, so the test covers replacing a file as well as creating one.
    WriteTestFile(folder / "log3.csv", "an older log", std::filesystem::perms(0644));
    AutoLogWriter writer(3);
    for (int i = 0; i < 10; ++i)
        writer.Write(folder / ("log" + std::to_string(i) + ".csv"), Log(i));
    writer.Write(folder / "missing" / "log.csv", Log(99)); // its folder does not exist
    // Eleven writes were queued; the one into the missing folder is not counted.
    EXPECT_EQ(writer.Finish(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ReadFileBytes(folder / ("log" + std::to_string(i) + ".csv")), Log(i)) << i;
    // The old log3.csv was replaced, not added to, and the failed write created no folder, so ten
    // entries remain.
    EXPECT_EQ(FilesIn(folder.Path()), 10u) << "no temporary file is left behind";
    EXPECT_EQ(writer.Finish(), 10u) << "a second finish waits for nothing";
    ASSERT_EQ(writer.Failures().size(), 1u);
    EXPECT_EQ(writer.Failures()[0].path, folder / "missing" / "log.csv");
    EXPECT_TRUE(writer.Failures()[0].error) << "the system's reason is kept for the message";
}

TEST(AutoLogWriter, GoingWaitsForTheWritesUnderWay)
{
    TempDir folder;
    // 8 MiB per file makes it likely that writes are still running when the block ends. Finish()
    // is not called, so the destructor alone must wait.
    const std::string big(8 << 20, 'x');
    {
        AutoLogWriter writer(2);
        for (int i = 0; i < 4; ++i)
            writer.Write(folder / ("log" + std::to_string(i) + ".csv"), big);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadFileBytes(folder / ("log" + std::to_string(i) + ".csv")).size(), big.size()) << i;
}
