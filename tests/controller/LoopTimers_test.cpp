/*
 * Checks the timing and watchdog helpers and the numbering of the model kinds, mostly with tables
 * of inputs and expected results. The functions take what they need as arguments, so no clock or
 * running loop is involved.
 */
#include "controller/LaguerreModel.h"
#include "controller/LoopTimers.h"
#include "controller/LoopTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The limit is inclusive: at now 5000 and due 1000 the lag is exactly 4 x 1000, so the next time
// is 1000 + 1000 = 2000; at 5001 the backlog is dropped.
TEST(LoopTimers, NextDueTimeCatchesUpByAtMostFourPeriods)
{
    struct Case
    {
        std::int64_t now, due, period, next;
    };
    const Case cases[] = {
        {1000, 1000, 1000, 2000}, // on time
        {1050, 1000, 1000, 2000}, // a tick late: the rhythm is kept
        {5000, 1000, 1000, 2000}, // four periods late: runs again on the next ticks
        {5001, 1000, 1000, 5001}, // more than four: starts over from now
        {9000, 9000, 0, 9000},    // a period of 0 is due at every tick
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextDueTime(c.now, c.due, c.period), c.next) << c.now << " " << c.due << " " << c.period;
}

// Half a millisecond still gives 1, so this small positive period does not become 0, which
// NextDueTime treats as due at every tick. Zero, negative and NaN give 0, and infinity is capped.
TEST(LoopTimers, ControlPeriodInWholeMilliseconds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, std::int64_t> cases[] = {
        {1.0, 1000}, {0.5, 500}, {0.1234, 123}, {0.0005, 1}, {1000.0, 1000000},
        {0.0, 0},    {-2.0, 0},  {nan, 0},      {inf, 86400000},
    };
    for (const auto& [seconds, ms] : cases)
        EXPECT_EQ(ControlPeriodMs(seconds), ms) << seconds;
}

// Fractions are cut, not rounded, and text counts only if the whole of it is a number. A value
// with no int equivalent, such as NaN or 1e12, gives 0.
TEST(LoopTimers, WatchdogInputAsInteger)
{
    const std::pair<wxAny, int> cases[] = {
        {wxAny(), 0},
        {wxAny(17), 17},
        {wxAny(-3L), -3},
        {wxAny(41.9), 41},
        {wxAny(true), 1},
        {wxAny(wxString("12")), 12},
        {wxAny(wxString("12abc")), 0},
        {wxAny(wxString("")), 0},
        {wxAny(std::numeric_limits<double>::quiet_NaN()), 0},
        {wxAny(1e12), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(WatchdogInputValue(value), expected) << value.As<wxString>();
}

// Type 0 gives 0, type 1 turns 0 into 1 and other values into 0, type 2 passes the input on, and
// the other types tested hold the previous output.
TEST(LoopTimers, WatchdogOutputByPulseType)
{
    struct Case
    {
        int pulseType, previous, in, out;
    };
    const Case cases[] = {
        {0, 1, 7, 0}, {1, 0, 7, 1}, {1, 1, 7, 0}, {1, 5, 7, 0}, {2, 0, 7, 7}, {2, 1, -4, -4}, {3, 5, 7, 5}, {-1, 1, 7, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextWatchdogOut(c.pulseType, c.previous, c.in), c.out) << c.pulseType << " " << c.previous;
}

TEST(LoopTypes, ModelKindNamesAndStorageOrder)
{
    EXPECT_EQ(ModelKindName(0), "CV");
    EXPECT_EQ(ModelKindName(1), "Ext1");
    EXPECT_EQ(ModelKindName(5), "Ext5");
    for (int kind : {6, 7, -1})
        EXPECT_EQ(ModelKindName(kind), "Dist") << kind;

    // Dist is stored right after the main model, which moves the Ext models up by one: Ext5 is
    // kind 5 but index 6.
    EXPECT_EQ(ModelStorageIndex(MainModel), 0);
    EXPECT_EQ(ModelStorageIndex(DistModel), 1);
    EXPECT_EQ(ModelStorageIndex(Ext1Model), 2);
    EXPECT_EQ(ModelStorageIndex(Ext5Model), 6);
}
