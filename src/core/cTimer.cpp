/*
 * Measures a period by polling: Start arms it, and a late poll shifts the periods that follow.
 */
#include "core/cTimer.h"

cTimer::cTimer(const Clock& clock) : clock(&clock), start(clock.Now())
{
}

void cTimer::Start(double seconds)
{
    running = true;
    start = clock->Now();
    interval = seconds * 1000.0;
}

bool cTimer::CheckAndRestart()
{
    if (!running)
        return false;
    const Clock::TimePoint now = clock->Now();
    // Truncated to whole milliseconds: 999.9 ms counts as 999, short of 1000.
    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
    if (static_cast<double>(elapsedMs) < interval)
        return false;
    start = now;
    return true;
}
