/*
 * Runs a file logger in a temporary folder and compares the bytes it leaves there. The clock is
 * passed to the constructor and stands still, so whole lines can be compared. A file begins with a
 * header line without a number; the numbers run on across the files of one Logger and start again
 * at 1 with the next. Files are renamed on two occasions, when the current one is full and when a
 * new Logger starts.
 */
#include "core/Logger.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
// Builds the time from local calendar values, so the expected text is the same in whatever zone
// the test runs.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime find out whether daylight saving applies; with 0, a summer time
    // would come out an hour off.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

const auto fixedClock = [] { return LocalTime(2026, 12, 14, 19, 36, 18); };

std::vector<std::string> LinesOf(const std::filesystem::path& file)
{
    const std::string bytes = ReadFileBytes(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text after the last CR LF is not returned, but it leaves start short of the file size:
    // "a\r\nb" stops at 3 of 4 bytes and fails the check below.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
    return lines;
}

struct LogFixture : testing::Test
{
    TempDir folder;
    wxString Folder() const { return folder.Path().string(); }
    std::filesystem::path File(const char* name) const { return folder / name; }
};
}

TEST(LogTime, FormatsLikeCtimeWithEnglishNames)
{
    const auto when = [](int day, int hour) {
        return std::chrono::system_clock::to_time_t(LocalTime(2026, 3, day, hour, 8, 9));
    };
    // A one-digit day is padded with a blank, the hour with a zero.
    EXPECT_EQ(FormatCTime(when(5, 7)), "Thu Mar  5 07:08:09 2026");
    EXPECT_EQ(FormatCTime(when(15, 23)), "Sun Mar 15 23:08:09 2026");
}

TEST_F(LogFixture, WritesTheHeaderThenNumberedLinesWithTheirLabels)
{
    {
        // The inner scope destroys the logger before the file is read.
        Logger logger(Folder(), fixedClock);
        logger.Log("Log started", 0);
        logger.Log("QVL-LoopID[3]: Communication lost!", 1);
        logger.Log("failed", 2);
    }
    // INFO and ERROR are padded to the width of WARNING, so the texts line up.
    const std::vector<std::string> expected = {
        "Quorvel",
        "1, Mon Dec 14 19:36:18 2026, INFO   : Log started",
        "2, Mon Dec 14 19:36:18 2026, WARNING: QVL-LoopID[3]: Communication lost!",
        "3, Mon Dec 14 19:36:18 2026, ERROR  : failed",
    };
    EXPECT_EQ(LinesOf(File("log.txt")), expected);
}

TEST_F(LogFixture, LevelsOutsideTheTableWriteNothingAndKeepTheNumbering)
{
    Logger logger(Folder(), fixedClock);
    // Levels 0 to 2 have a label. A refused level must not use up a number, so the line kept below
    // is number 1.
    logger.Log("below", -1);
    logger.Log("above", 3);
    logger.Log("kept", 0);
    // The logger is still alive here, so a line has to be in the file by the time Log returns.
    const auto lines = LinesOf(File("log.txt"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 3), "1, ");
}

TEST_F(LogFixture, AMultiLineTextIsOneNumberedLineWithCrLfInside)
{
    Logger logger(Folder(), fixedClock);
    // The line feed inside the text is written as CR LF, which LinesOf sees as two lines, yet only
    // one number is used.
    logger.Log("first\nsecond", 0);
    logger.Log("third", 0);
    const std::vector<std::string> expected = {
        "Quorvel",
        "1, Mon Dec 14 19:36:18 2026, INFO   : first",
        "second",
        "2, Mon Dec 14 19:36:18 2026, INFO   : third",
    };
    EXPECT_EQ(LinesOf(File("log.txt")), expected);
}

TEST_F(LogFixture, AfterTenThousandLinesTheFileBecomesLogOldAndNumberingGoesOn)
{
    Logger logger(Folder(), fixedClock);
    for (int i = 1; i <= 10001; ++i)
        logger.Log(wxString::Format("line %d", i), 0);

    const auto old = LinesOf(File("logOld.txt"));
    // 10000 numbered lines and the header.
    ASSERT_EQ(old.size(), 10001u);
    EXPECT_EQ(old.front(), "Quorvel");
    EXPECT_EQ(old[1], "1, Mon Dec 14 19:36:18 2026, INFO   : line 1");
    EXPECT_EQ(old.back(), "10000, Mon Dec 14 19:36:18 2026, INFO   : line 10000");

    const auto current = LinesOf(File("log.txt"));
    const std::vector<std::string> expected = {"Quorvel", "10001, Mon Dec 14 19:36:18 2026, INFO   : line 10001"};
    EXPECT_EQ(current, expected);

    // A second rotation in the same run replaces logOld.txt.
    for (int i = 10002; i <= 20000; ++i)
        logger.Log(wxString::Format("line %d", i), 0);
    const auto replaced = LinesOf(File("logOld.txt"));
    EXPECT_EQ(replaced[1].substr(0, 7), "10001, ");
    EXPECT_EQ(replaced.back().substr(0, 7), "20000, ");
    EXPECT_EQ(LinesOf(File("log.txt")), std::vector<std::string>{"Quorvel"});
}

TEST_F(LogFixture, EachStartKeepsOnlyThePreviousRunsFiles)
{
    // The logger lives only inside the lambda, so one call stands for one start and end of the
    // program.
    const auto run = [&](const char* text, int lines = 1) {
        Logger logger(Folder(), fixedClock);
        for (int i = 0; i < lines; ++i)
            logger.Log(text, 0);
    };
    run("first run");
    run("second run");
    EXPECT_EQ(LinesOf(File("logPrevious.txt")).back(), "1, Mon Dec 14 19:36:18 2026, INFO   : first run");
    EXPECT_EQ(LinesOf(File("log.txt")).back(), "1, Mon Dec 14 19:36:18 2026, INFO   : second run");

    // One line more than a file takes leaves 10000 lines in logOld.txt and one in log.txt, so the
    // next start has two files to keep.
    run("third run", static_cast<int>(Logger::linesPerFile) + 1);
    EXPECT_EQ(LinesOf(File("logPrevious.txt")).back(), "1, Mon Dec 14 19:36:18 2026, INFO   : second run");
    EXPECT_TRUE(std::filesystem::exists(File("logOld.txt")));

    run("fourth run");
    EXPECT_EQ(LinesOf(File("logPreviousOld.txt")).back().substr(0, 7), "10000, ") << "the third run's logOld.txt";
    EXPECT_EQ(LinesOf(File("logPrevious.txt")).back().substr(0, 7), "10001, ");
    EXPECT_FALSE(std::filesystem::exists(File("logOld.txt")));
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(ReadFileBytes(entry.path()).find("first run"), std::string::npos) << entry.path();
}

TEST(LogWithoutFolder, WritesNothingAndNeverFails)
{
    // The test holds if nothing throws or crashes with an empty folder name.
    Logger logger("", fixedClock);
    logger.Log("nowhere", 0);
    logger.WriteHeader();
}

TEST_F(LogFixture, LinesFromManyThreadsNeverInterleaveAndNumbersRise)
{
    {
        Logger logger(Folder(), fixedClock);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&logger, t] {
                // t % 3 stays within the valid levels, so no line is dropped: 4 * 200 lines and
                // the header make 801.
                for (int i = 0; i < 200; ++i)
                    logger.Log(wxString::Format("thread %d line %d", t, i), t % 3);
            });
        for (auto& thread : threads)
            thread.join();
    }
    const auto lines = LinesOf(File("log.txt"));
    ASSERT_EQ(lines.size(), 801u);
    // The order of the threads' texts is open, so only the number before the first comma is
    // compared; the header at index 0 makes index and number agree.
    for (std::size_t n = 1; n < lines.size(); ++n)
        EXPECT_EQ(lines[n].substr(0, lines[n].find(',')), std::to_string(n));
}
