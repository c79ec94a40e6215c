#pragma once

#include "controller/TickSource.h"

#include <atomic>
#include <functional>
#include <future>
#include <thread>

// The pacing thread of a trending page: it waits one refresh period on its
// stop signal, then hands `due` the job of queueing the page's sampling
// pass to the GUI thread, and starts over. It never touches a window or a
// loop itself; `due` must only queue. The period is read afresh before every
// wait, so a change takes effect with the next wait, not the one under way.
class TrendPacer
{
public:
    // Starts the thread at once. The ticks must outlive the pacer.
    TrendPacer(std::function<void()> due, int periodMs, TickSource& ticks = SteadyTicks());
    // Stops and joins the thread: once this returns `due` is never called again.
    ~TrendPacer();
    TrendPacer(const TrendPacer&) = delete;
    TrendPacer& operator=(const TrendPacer&) = delete;

    // Clamped to the refresh period's limits (trending/RefreshPeriod.h).
    void SetPeriod(int periodMs);
    int GetPeriod() const { return period_.load(); }

private:
    void Run(std::future<int> stop);

    std::function<void()> due_;
    TickSource& ticks_;
    std::atomic<int> period_;
    std::promise<int> stop_;
    std::thread thread_;
};
