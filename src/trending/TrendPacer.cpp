// The pacing thread of a trending page.
#include "trending/TrendPacer.h"

#include "trending/RefreshPeriod.h"

TrendPacer::TrendPacer(std::function<void()> due, int periodMs, TickSource& ticks)
    : due_(std::move(due)), ticks_(ticks), period_(ClampRefreshPeriod(periodMs))
{
    // Started in the body, once every member that Run reads has been initialised.
    thread_ = std::thread(&TrendPacer::Run, this, stop_.get_future());
}

TrendPacer::~TrendPacer()
{
    // Set before the ticks are told, so that a wait woken by that call finds the stop signalled.
    stop_.set_value(1);
    ticks_.StopSignalled();
    // Waits for a call of `due` still running; Run uses the members until then.
    thread_.join();
}

void TrendPacer::SetPeriod(int periodMs)
{
    period_.store(ClampRefreshPeriod(periodMs));
}

void TrendPacer::Run(std::future<int> stop)
{
    for (;;) {
        const std::chrono::milliseconds wait(period_.load());
        if (ticks_.WaitForStop(stop, wait))
            return;
        due_();
    }
}
