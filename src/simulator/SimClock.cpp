/*
 * Reads the steady clock in milliseconds and lets the wait between two ticks double as the stop
 * check.
 */
#include "simulator/SimClock.h"

std::int64_t SteadySimClock::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool SteadySimClock::WaitTick(const std::future<int>& stop, std::chrono::milliseconds period)
{
    return stop.wait_for(period) == std::future_status::ready;
}
