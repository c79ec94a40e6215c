#pragma once

#include "core/Clock.h"

// An interval timer on a steady clock: CheckAndRestart reports once per
// period and counts the next period from the moment it reported. It does not
// lock; its owner serialises the calls.
class cTimer
{
public:
    explicit cTimer(const Clock& clock = SteadyClock());
    virtual ~cTimer() = default;

    // Runs the timer with a period of the given seconds, counted from now.
    void Start(double seconds);
    // True when at least the period (in whole elapsed milliseconds) has passed
    // since the start; the timer then starts over from now.
    bool CheckAndRestart();

private:
    const Clock* clock;
    bool running = false;
    double interval = 0.0; // milliseconds
    Clock::TimePoint start;
};
