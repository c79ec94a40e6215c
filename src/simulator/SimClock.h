#pragma once

#include <chrono>
#include <cstdint>
#include <future>

// The simulator thread's sense of time: "now" for the loops' timers and the
// wait between two ticks. Tests drive the thread tick by tick through their own.
class SimClock
{
public:
    virtual ~SimClock() = default;
    // Milliseconds on a clock that never jumps.
    virtual std::int64_t NowMs() = 0;
    // Waits one tick of `period`, returning early with true as soon as `stop`
    // is ready; false when the tick is due.
    virtual bool WaitTick(const std::future<int>& stop, std::chrono::milliseconds period) = 0;
    // Called by the simulator right after it set the stop promise.
    virtual void StopRequested() {}
};

// The clock of the running program: the steady clock, waiting on the stop signal.
class SteadySimClock : public SimClock
{
public:
    std::int64_t NowMs() override;
    bool WaitTick(const std::future<int>& stop, std::chrono::milliseconds period) override;
};
