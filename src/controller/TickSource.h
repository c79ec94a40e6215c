#pragma once

#include <chrono>
#include <future>

// Where a loop's control thread reads the time and waits between ticks. The
// program uses the steady clock; tests drive a source of their own, so the
// thread's timers are exercised on simulated time without sleeping.
class TickSource
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~TickSource() = default;

    virtual TimePoint Now() = 0;
    // Waits for `wait` or until the stop signal is set, whichever comes
    // first; true when the stop signal is set.
    virtual bool WaitForStop(std::future<int>& stop, std::chrono::milliseconds wait) = 0;
    // Called by the owner right after it has set a stop signal, for sources
    // whose waits do not end on the signal by themselves.
    virtual void StopSignalled() {}
};

// The steady clock and plain waits on the stop signal.
TickSource& SteadyTicks();
