#pragma once

#include "core/SettingsKeys.h"

#include <atomic>
#include <chrono>
#include <cstdint>

class wxConfigBase;

// The four periods of a loop's control thread in milliseconds, with their defaults.
struct MpcRateValues
{
    std::int32_t main = SettingsKey::MPCMainRate.defaultValue;
    std::int32_t watchDog = SettingsKey::MPCWatchDogRate.defaultValue;
    std::int32_t command = SettingsKey::MPCCommandRate.defaultValue;
    std::int32_t script = SettingsKey::MPCScriptRate.defaultValue;
};

// The loop-thread rates: the defaults and the current values. Threads keep
// the record's address and read `current` on every tick, so an edit in the
// preferences takes effect at the next tick; each value is atomic, read and
// written without a further lock. Only the application context's end writes
// `current` to the settings.
class MpcRates
{
public:
    using Values = MpcRateValues;

    // A thread never waits less than this per tick: a rate of 0 or less in
    // the settings must not turn a loop or the simulator into a spinning core.
    static constexpr std::int32_t minimumTickWaitMs = 10;

    static constexpr Values defaults{};

    struct Current
    {
        std::atomic<std::int32_t> main{defaults.main};
        std::atomic<std::int32_t> watchDog{defaults.watchDog};
        std::atomic<std::int32_t> command{defaults.command};
        std::atomic<std::int32_t> script{defaults.script};
    } current;

    // Reads "MPCMainRate", "MPCWatchDogRate", "MPCCommandRate" and
    // "MPCScriptRate", each with its default and clamped to its range.
    explicit MpcRates(const wxConfigBase& config);
    MpcRates(const MpcRates&) = delete;
    MpcRates& operator=(const MpcRates&) = delete;

    // Writes the four current values under the same keys.
    void Save(wxConfigBase& config) const;

    // How long a thread waits for a tick of the given rate.
    static std::chrono::milliseconds TickWait(std::int32_t rateMs);
};
