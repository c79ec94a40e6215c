#pragma once

#include "core/Clock.h"

#include <atomic>
#include <chrono>

// A clock that stands still until the test advances it; safe to read from
// other threads while the test moves it on.
class ManualClock final : public Clock
{
public:
    TimePoint Now() const override { return TimePoint(std::chrono::nanoseconds(nanoseconds.load())); }

    template <class Rep, class Period>
    void Advance(std::chrono::duration<Rep, Period> step)
    {
        nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(step).count();
    }

private:
    // Away from zero, so that "now" is never the clock's epoch.
    std::atomic<long long> nanoseconds{1'000'000'000'000};
};
