#pragma once

#include <chrono>

// Where timed code asks for "now". Production code uses the steady clock;
// tests hand in a clock they advance themselves, so intervals are exercised
// exactly and nothing has to sleep.
class Clock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint Now() const = 0;
};

// The process's steady clock, unaffected by changes of the wall-clock time.
const Clock& SteadyClock();
