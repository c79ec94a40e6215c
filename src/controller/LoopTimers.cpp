/*
 * Timing and watchdog rules without state of their own: the caller passes in the previous due time
 * or output and keeps the result.
 */
#include "controller/LoopTimers.h"

#include "controller/LoopInputs.h"

#include <cmath>

std::int64_t NextDueTime(std::int64_t now, std::int64_t due, std::int64_t period)
{
    // With period 100 and due 1000, a run at 1400 gives 1100, but one at 1401 gives 1401.
    if (now - due > 4 * period)
        return now;
    return due + period;
}

std::int64_t ControlPeriodMs(double updateIntervalSeconds)
{
    // A day is far beyond any valid interval and keeps the arithmetic finite.
    constexpr double longestMs = 86'400'000.0;
    const double ms = updateIntervalSeconds * 1000.0;
    if (!(ms > 0.0))
        return 0;
    // Rounding makes an interval below half a millisecond 0 too.
    return std::llround(std::fmin(ms, longestMs));
}

int WatchdogInputValue(const wxAny& value)
{
    return InputAsInteger(value);
}

int NextWatchdogOut(int pulseType, int previousOut, int watchdogIn)
{
    switch (pulseType)
    {
    case 0: return 0;
    case 1: return previousOut == 0 ? 1 : 0;
    case 2: return watchdogIn;
    default: return previousOut;
    }
}
