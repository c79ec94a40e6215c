#pragma once

#include <chrono>
#include <cstdint>

// The small rules of the group workers, apart from any thread or server.

// The shortest wait between two cycles of a worker.
inline constexpr std::chrono::milliseconds MinimumCycleWait{5};

// A requested wait of `waitMs`, never below the minimum (a scan rate of 0
// does not make a worker spin).
std::chrono::milliseconds ClampCycleWait(long long waitMs);

// The wait after a cycle that took `cycle`: the base period less the cycle
// in whole milliseconds (truncated), never below the minimum. So cycles start
// one base period apart as long as each is shorter than the period.
std::chrono::milliseconds NextCycleWait(int basePeriodMs, std::chrono::nanoseconds cycle);

// While its server is gone a worker tries to connect again: first after
// the shortest retry wait, then after twice the last wait, never after more
// than the longest. `attempt` counts the failed attempts of the outage,
// from 1.
inline constexpr std::chrono::seconds ShortestRetryWait{1};
inline constexpr std::chrono::seconds LongestRetryWait{30};
std::chrono::milliseconds RetryWait(int attempt);

// A tag's quality (100 good, 50 uncertain, 0 bad) from the quality bits 7
// and 6 of an OPC DA quality word.
int QualityFromDaWord(std::uint16_t quality);

// An OPC UA read counts as failed when any of the 26 low bits of its status
// is set; a reading's quality then comes from the severity in the two top
// bits (good 100, uncertain 50, bad 0).
bool UaReadFailed(std::uint32_t status);
int QualityFromUaStatus(std::uint32_t status);
