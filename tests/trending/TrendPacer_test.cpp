// The pacing thread of a trending page, on simulated time.
#include "trending/TrendPacer.h"

#include "../controller/SteppedTicks.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

// Records the simulated time of every queued pass.
struct DueLog
{
    SteppedTicks& ticks;
    std::mutex mutex;
    std::vector<std::int64_t> times;

    std::function<void()> Callback()
    {
        return [this] {
            const std::int64_t now = ticks.NowMs();
            std::lock_guard<std::mutex> lock(mutex);
            times.push_back(now);
        };
    }
    std::vector<std::int64_t> Since(std::int64_t start)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::int64_t> relative;
        for (const std::int64_t t : times)
            relative.push_back(t - start);
        return relative;
    }
};

} // namespace

TEST(TrendPacer, QueuesAPassEveryPeriodAndAChangeWaitsForTheNextWait)
{
    SteppedTicks ticks;
    DueLog log{ticks, {}, {}};
    const std::int64_t start = ticks.NowMs();
    TrendPacer pacer(log.Callback(), 1000, ticks);
    ticks.WaitUntilParked(1);
    ticks.AdvanceTo(start + 2500);
    EXPECT_EQ(log.Since(start), (std::vector<std::int64_t>{1000, 2000}));

    // The wait under way (2000..3000) keeps its end; the next one is 10 s.
    pacer.SetPeriod(10000);
    ticks.AdvanceTo(start + 14000);
    EXPECT_EQ(log.Since(start), (std::vector<std::int64_t>{1000, 2000, 3000, 13000}));
}

TEST(TrendPacer, ANonsensePeriodNeverFloodsAndStoppingEndsTheQueueing)
{
    SteppedTicks ticks;
    DueLog log{ticks, {}, {}};
    const std::int64_t start = ticks.NowMs();
    {
        TrendPacer pacer(log.Callback(), 0, ticks);
        EXPECT_EQ(pacer.GetPeriod(), 100);
        ticks.WaitUntilParked(1);
        ticks.AdvanceTo(start + 1000);
        pacer.SetPeriod(-7);
        EXPECT_EQ(pacer.GetPeriod(), 100);
    }
    // Joined: nothing more is queued however far time moves.
    const std::size_t queued = log.Since(start).size();
    EXPECT_EQ(queued, 10u);
    ticks.AdvanceTo(start + 5000);
    EXPECT_EQ(log.Since(start).size(), queued);
}
