// The pacing and quality rules of the group workers, as tables.
#include "connectivity/GroupCycleRules.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The cycle is cut to whole milliseconds before the subtraction: 299999999 ns counts as 299 ms, so
// 1000 less 299 gives 701. A cycle longer than the period and a zero or negative period all end at
// the 5 ms floor, not at a zero or negative wait.
TEST(GroupCycleRules, WaitIsTheBasePeriodLessTheCycleNeverBelowFiveMs)
{
    const struct
    {
        int basePeriodMs;
        std::chrono::nanoseconds cycle;
        long long waitMs;
    } cases[] = {
        {1000, 300ms, 700},   {1000, 0ms, 1000},          {1000, 1500ms, 5},
        {1000, 995ms, 5},     {1000, 994ms, 6},            {1000, 299999999ns, 701}, // whole ms, truncated
        {0, 0ms, 5},          {0, 3ms, 5},                 {-20, 0ms, 5},
        {2000, 10ms, 1990},   {100, 95ms, 5},              {100, 1ms, 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextCycleWait(c.basePeriodMs, c.cycle).count(), c.waitMs)
            << c.basePeriodMs << " ms less " << c.cycle.count() << " ns";

    // The first pair fixes the element type, and the braced ones take it over.
    for (const auto& [requested, granted] : {std::pair{0LL, 5LL}, {-7, 5}, {4, 5}, {5, 5}, {6, 6}, {1000, 1000}})
        EXPECT_EQ(ClampCycleWait(requested).count(), granted) << requested;
}

TEST(GroupCycleRules, RetriesWaitTwiceAsLongEachTimeFromOneUpToThirtySeconds)
{
    // Attempts count from 1. The sixth would double to 32000 ms and is cut to 30000; attempt 1000
    // checks that the doubling cannot overflow.
    const std::pair<int, long long> cases[] = {{1, 1000}, {2, 2000}, {3, 4000},  {4, 8000},
                                               {5, 16000}, {6, 30000}, {7, 30000}, {1000, 30000}};
    for (const auto& [attempt, waitMs] : cases)
        EXPECT_EQ(RetryWait(attempt).count(), waitMs) << attempt;
}

TEST(GroupCycleRules, OpcDaQualityBitsMapOntoThreeQualities)
{
    // Only the top two bits of the low byte decide: 0x58 & 0xC0 is 0x40, hence 50, and 0x1C0 is
    // good because its high byte is ignored.
    const struct
    {
        std::uint16_t word;
        int quality;
    } cases[] = {
        {0xC0, 100}, {0xD8, 100}, {0xFF, 100}, {0x40, 50}, {0x58, 50},
        {0x00, 0},   {0x80, 0},   {0x18, 0},   {0x1C0, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QualityFromDaWord(c.word), c.quality) << std::hex << c.word;
}

TEST(GroupCycleRules, OpcUaStatusGivesFailureOrQualityBySeverity)
{
    // Severity alone does not mean failure: 0x80000000 and 0x80340000 share their top two bits,
    // yet only the second is a failed read.
    const struct
    {
        std::uint32_t status;
        bool failed;
        int quality; // when not failed
    } cases[] = {
        {0x00000000, false, 100}, {0x40000000, false, 50}, {0x80000000, false, 0},
        {0xC0000000, false, 0},   {0x80340000, true, 0},   {0x00A90000, true, 0},
        {0x408F0000, true, 0},    {0x00000001, true, 0},   {0x04000000, false, 100},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(UaReadFailed(c.status), c.failed) << std::hex << c.status;
        // A failed status has no quality to check, so the 0 in those rows is just a filler.
        if (!c.failed)
        {
            EXPECT_EQ(QualityFromUaStatus(c.status), c.quality) << std::hex << c.status;
        }
    }
}
