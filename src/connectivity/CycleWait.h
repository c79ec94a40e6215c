#pragma once

#include "core/Clock.h"

#include <future>

// How a group worker waits between its cycles: until a deadline on its clock
// or until its stop signal is set. The program waits on the steady clock;
// tests hand in a wait that releases the worker when they move their manual
// clock on, so pacing is checked without sleeping.
class CycleWait
{
public:
    virtual ~CycleWait() = default;
    // True when the stop signal was set, false when the deadline came.
    virtual bool Until(std::future<int>& stop, Clock::TimePoint deadline) = 0;
    // The owner calls this right after setting a stop signal, for waits that
    // do not end on the signal by themselves.
    virtual void StopSignalled() {}
};

// The steady clock's wait on the stop signal; pairs with SteadyClock().
CycleWait& SteadyCycleWait();
