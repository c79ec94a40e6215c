/*
 * Runs a moving average, a first-order lag and an interval timer through known sequences. The
 * filters keep state from sample to sample, so each table row gets a fresh filter and its inputs
 * are fed in order. The timer reads a ManualClock that the test moves forward by hand, so periods
 * pass without waiting and their edges can be hit exactly.
 */
#include "core/FirstOrderFilter.h"
#include "core/cMA_Filter.h"
#include "core/cTimer.h"

#include "ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

// One run: build with window, feed fill, resize if asked, then compare output by output. expected
// needs at least as many entries as inputs, because the loop counts by inputs.
struct MovingAverageCase
{
    const char* name;
    int window;
    std::vector<double> fill;   // fed before the resize, outputs not checked
    // Empty means no resize at all, which differs from a resize to 0.
    std::optional<int> resize;
    std::vector<double> inputs;
    std::vector<double> expected;
};

TEST(MovingAverage, FollowsTheSequences)
{
    // A window that is not yet full divides by the samples it holds: 3, then (3 + 6) / 2 = 4.5.
    // Shrinking 1, 2, 3, 4 to two leaves 3, 4, and 5 then pushes out 3: (4 + 5) / 2 = 4.5.
    const MovingAverageCase cases[] = {
        {"window 3", 3, {}, {}, {3, 6, 9, 12}, {3, 4.5, 6, 9}},
        {"window 0 passes through", 0, {}, {}, {1, -2, 3.5}, {1, -2, 3.5}},
        {"shrink keeps newest", 4, {1, 2, 3, 4}, 2, {5}, {4.5}},
        {"grow keeps all", 4, {1, 2, 3, 4}, 6, {5}, {3}},
        {"shrink after the ring wrapped", 3, {1, 2, 3, 4, 5}, 2, {6, 7}, {5.5, 6.5}},
        {"grow after the ring wrapped", 3, {1, 2, 3, 4, 5}, 5, {6, 7, 8}, {4.5, 5, 6}},
        {"shrink a part-filled window", 5, {1, 2}, 4, {3, 4, 5}, {2, 2.5, 3.5}},
        {"resize to the same length", 2, {1, 2}, 2, {3}, {2.5}},
        {"resize to 0 passes through", 3, {1, 2, 3}, 0, {7}, {7}},
        {"grow from 0", 0, {1, 2}, 2, {4, 6}, {4, 5}},
        {"negative window taken as 0", -3, {}, {}, {1, 9}, {1, 9}},
        {"negative resize taken as 0", 4, {1, 2}, -1, {8}, {8}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMA_Filter filter(c.window);
        for (double x : c.fill)
            filter.Filter(x);
        if (c.resize)
            filter.Resize(*c.resize);
        for (std::size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_DOUBLE_EQ(filter.Filter(c.inputs[i]), c.expected[i]) << "sample " << i;
    }
}

struct LagCase
{
    const char* name;
    double dt;
    double tau;
    std::vector<double> inputs;
    std::vector<double> expected;
};

TEST(FirstOrderLag, FollowsTheSequences)
{
    // The share of a step covered in one sample when dt equals tau, 1 - exp(-dt / tau), about
    // 0.632. Two samples cover 1 - exp(-2), about 0.865.
    const double oneStep = 1.0 - std::exp(-1.0);
    const LagCase cases[] = {
        {"first sample primes", 0.25, 0.25, {0, 1}, {0, oneStep}},
        {"first sample passes unflushed", 1, 1, {5e-9}, {5e-9}},
        {"tiny output flushed to zero", 1, 1, {5e-9, 5e-9}, {5e-9, 0}},
        {"small output kept", 1, 1, {-1e-7, -1e-7}, {-1e-7, -1e-7}},
        {"constructor parameters", 1, 1, {0, 1, 1}, {0, oneStep, 1 - std::exp(-2.0)}},
        {"no time constant follows the input", 1, 0, {2, 5, -3}, {2, 5, -3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FirstOrderFilter lag;
        // Set directly, not through SetParameters, so that a tau of 0 can be tried too.
        lag.dt = c.dt;
        lag.tau = c.tau;
        for (std::size_t i = 0; i < c.inputs.size(); ++i)
            EXPECT_NEAR(lag.Filter(c.inputs[i]), c.expected[i], 1e-15) << "sample " << i;
    }
}

TEST(FirstOrderLag, FlushBoundIsTheSinglePrecisionConstant)
{
    // 1e-8 as a double lies above the float constant: it is kept.
    FirstOrderFilter lag;
    // The first sample primes the filter and passes unflushed, so the bound shows from the second
    // call on.
    lag.Filter(1e-8);
    EXPECT_GT(lag.Filter(1e-8), 0.0);
    FirstOrderFilter below;
    below.Filter(9.9e-9);
    EXPECT_EQ(below.Filter(9.9e-9), 0.0);
}

TEST(FirstOrderLag, SetParametersAcceptsOnlyTheRange)
{
    const struct
    {
        double dt;
        double tau;
        bool accepted;
    } cases[] = {
        {0.1, 0.1, true},   {10, 10, true},    {0.25, 0.25, true}, {0.25, 100, true},
        {0.25, 0.1, false}, {0.05, 1, false},  {11, 20, false},    {1, 0.09, false},
        {NAN, 1, false},    {1, NAN, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " tau " << c.tau);
        FirstOrderFilter lag;
        // 2 and 3 occur nowhere in the table, so a refused call that still changed a field would
        // show.
        lag.dt = 2;
        lag.tau = 3;
        EXPECT_EQ(lag.SetParameters(c.dt, c.tau), c.accepted);
        EXPECT_EQ(lag.dt, c.accepted ? c.dt : 2.0);
        EXPECT_EQ(lag.tau, c.accepted ? c.tau : 3.0);
    }
}

TEST(IntervalTimer, ReportsOncePerPeriodInWholeMilliseconds)
{
    ManualClock clock;
    cTimer timer(clock);
    EXPECT_FALSE(timer.CheckAndRestart()) << "a timer never started does not run";

    timer.Start(0.235);
    // 234.9 ms is still short of the 235 ms period; the next 0.1 ms completes it.
    clock.Advance(234900us);
    EXPECT_FALSE(timer.CheckAndRestart());
    clock.Advance(100us);
    EXPECT_TRUE(timer.CheckAndRestart());

    // The next period counts from the moment the timer reported.
    clock.Advance(234ms);
    EXPECT_FALSE(timer.CheckAndRestart());
    clock.Advance(1ms);
    EXPECT_TRUE(timer.CheckAndRestart());

    // A late check reports once, not once per missed period.
    clock.Advance(1s);
    // The second just advanced spans four whole periods of 235 ms, yet gives one report.
    EXPECT_TRUE(timer.CheckAndRestart());
    EXPECT_FALSE(timer.CheckAndRestart());
}

TEST(IntervalTimer, StartBeginsANewPeriod)
{
    ManualClock clock;
    cTimer timer(clock);
    timer.Start(0.1);
    clock.Advance(90ms);
    // Drops the 90 ms already run. If they still counted, the timer would report below at 1089 ms.
    timer.Start(1.0);
    clock.Advance(999ms);
    EXPECT_FALSE(timer.CheckAndRestart());
    clock.Advance(1ms);
    EXPECT_TRUE(timer.CheckAndRestart());
}
