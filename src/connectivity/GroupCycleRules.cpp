/*
 * Pure arithmetic for pacing, retries and quality, with no state kept between calls.
 */
#include "connectivity/GroupCycleRules.h"

#include <algorithm>

std::chrono::milliseconds ClampCycleWait(long long waitMs)
{
    return std::max(std::chrono::milliseconds(waitMs), MinimumCycleWait);
}

std::chrono::milliseconds NextCycleWait(int basePeriodMs, std::chrono::nanoseconds cycle)
{
    const long long cycleMs = std::chrono::duration_cast<std::chrono::milliseconds>(cycle).count();
    // With a period of 100 ms, a cycle of 30.9 ms leaves 70; one of 120 gives -20, which is raised
    // to 5.
    return ClampCycleWait(static_cast<long long>(basePeriodMs) - cycleMs);
}

std::chrono::milliseconds RetryWait(int attempt)
{
    std::chrono::milliseconds wait = ShortestRetryWait;
    // Attempt 1 waits 1 s, attempt 5 waits 16, attempt 6 reaches 32 and is cut to 30. Stopping at
    // the limit keeps large attempt numbers from overflowing.
    for (int i = 1; i < attempt && wait < LongestRetryWait; ++i)
        wait *= 2;
    return std::min<std::chrono::milliseconds>(wait, LongestRetryWait);
}

int QualityFromDaWord(std::uint16_t quality)
{
    switch (quality & 0xC0)
    {
    case 0xC0: return 100;
    case 0x40: return 50;
    default: return 0;
    }
}

bool UaReadFailed(std::uint32_t status)
{
    return (status & 0x03FFFFFFu) != 0;
}

int QualityFromUaStatus(std::uint32_t status)
{
    switch (status >> 30)
    {
    case 0: return 100;
    case 1: return 50;
    default: return 0;
    }
}
