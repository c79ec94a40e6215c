/*
 * Pins down the arithmetic behind a plot axis, free of any window: data limits become a value
 * range, a zoom window cuts out the visible part, and that part yields ticks, label decimals and
 * pixel positions. The tests take these steps one at a time in that order, mostly as tables of
 * inputs with hand-worked results. Each stage also gets awkward input such as NaN, infinities,
 * empty or reversed spans, because a bad value passed down must not turn into endless ticks or a
 * division by zero.
 */
#include "plot/plotAxisScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Leaves the autoMin and autoMax flags at their defaults, so the cases that want fixed ends have
// to switch them off themselves.
plotRangeLimits Auto(double dataMin, double dataMax)
{
    plotRangeLimits limits;
    limits.dataMin = dataMin;
    limits.dataMax = dataMax;
    return limits;
}

} // namespace

TEST(plotNiceNumber, FollowsTheOneTwoFiveSeries)
{
    struct Case { double x; bool round; double nice; };
    // With round set, the nearest step of the series wins, so 3.5 gives 5 and 0.2 / 9 = 0.0222
    // gives 0.02. Without it the result is not below x: 2.0 stays 2 but 2.01 goes up to 5. Zero,
    // negative and non-finite input gives 0.
    const Case cases[] = {
        {0.7, false, 1.0}, {3.5, true, 5.0},  {7.0, true, 10.0},  {1.2, true, 1.0},  {7.6, false, 10.0},
        {10.0 / 9, true, 1.0}, {0.2, false, 0.2}, {0.2 / 9, true, 0.02}, {2.0, false, 2.0}, {2.01, false, 5.0},
        {1.5, true, 2.0},  {0.0, true, 0.0},  {-3.0, false, 0.0}, {infinity, true, 0.0},  {notANumber, false, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(plotNiceNumber(c.x, c.round), c.nice, 1e-12) << c.x << (c.round ? " rounded" : "");
}

TEST(plotComputeRange, AutomaticEndsRoundToTheNiceStepFixedEndsStay)
{
    struct Case { plotRangeLimits limits; double min, max; };
    plotRangeLimits fixedBoth;
    fixedBoth.autoMin = fixedBoth.autoMax = false;
    fixedBoth.fixedMin = 10;
    fixedBoth.fixedMax = 2;
    plotRangeLimits fixedLow = Auto(0.3, 7.9);
    fixedLow.autoMin = false;
    fixedLow.fixedMin = 0.25;
    plotRangeLimits equalFixed = fixedBoth;
    equalFixed.fixedMin = equalFixed.fixedMax = 0;
    // A step of 1 takes 0.3 down to 0 and 7.9 up to 8; a step of 10 takes -3.2 to -10 and 47 to
    // 50. Swapped ends are put in order, and equal ends are widened so that the range has a span.
    const Case cases[] = {
        {Auto(0.3, 7.9), 0, 8},       {Auto(5, 5), 4.9, 5.1},   {Auto(0, 0), -1, 1},
        {Auto(-3.2, 47), -10, 50},    {Auto(47, -3.2), -10, 50}, {fixedBoth, 2, 10},
        {fixedLow, 0.25, 8},          {equalFixed, -1, 1},
    };
    for (const Case& c : cases) {
        const plotValueRange range = plotComputeRange(c.limits, true);
        EXPECT_NEAR(range.min, c.min, 1e-12) << c.limits.dataMin << ".." << c.limits.dataMax;
        EXPECT_NEAR(range.max, c.max, 1e-12) << c.limits.dataMin << ".." << c.limits.dataMax;
    }
}

TEST(plotComputeRange, LeavesNonNumbersAndSkipsRoundingForOtherKinds)
{
    const plotValueRange unrounded = plotComputeRange(Auto(0.3, 7.9), false);
    EXPECT_DOUBLE_EQ(unrounded.min, 0.3);
    EXPECT_DOUBLE_EQ(unrounded.max, 7.9);

    const plotValueRange unknown = plotComputeRange(Auto(notANumber, 3), true);
    // NaN compares unequal to itself, so this end needs isnan where the others can use EXPECT_EQ.
    EXPECT_TRUE(std::isnan(unknown.min));
    EXPECT_EQ(unknown.max, 3);

    const plotValueRange infinite = plotComputeRange(Auto(-infinity, infinity), true);
    EXPECT_EQ(infinite.min, -infinity);
    EXPECT_EQ(infinite.max, infinity);

    // 5e-324 is the smallest positive double; a margin taken as a small fraction of it would
    // underflow to zero and leave the range empty.
    const plotValueRange subnormal = plotComputeRange(Auto(5e-324, 5e-324), true);
    EXPECT_LT(subnormal.min, subnormal.max);
}

TEST(plotVisibleRange, AppliesOnlyAnActivePartialWindow)
{
    const plotValueRange range{10, 20};
    EXPECT_DOUBLE_EQ(plotVisibleRange(range, false, 0.5, 1.0).min, 10);
    EXPECT_DOUBLE_EQ(plotVisibleRange(range, true, 0.0, 1.0).max, 20);
    // The fractions count from the range's start: 10 + 0.25 * 10 = 12.5 and 10 + 0.5 * 10 = 15.
    const plotValueRange zoomed = plotVisibleRange(range, true, 0.25, 0.5);
    EXPECT_DOUBLE_EQ(zoomed.min, 12.5);
    EXPECT_DOUBLE_EQ(zoomed.max, 15);
}

TEST(plotComputeTicks, ATenthOfTheSpanOnMultiplesOfTheStep)
{
    const plotTicks ticks = plotComputeTicks(0, 8, false);
    EXPECT_DOUBLE_EQ(ticks.major.step, 0.8);
    ASSERT_EQ(ticks.major.count, 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(ticks.major.At(i), 0.8 * i, 1e-12);
    EXPECT_DOUBLE_EQ(ticks.minor.step, 0.16);
    // Both ends carry a tick: 50 minor steps of 0.16 make 51.
    EXPECT_EQ(ticks.minor.count, 51);

    // A start off the step: the first tick is the next multiple, the series ends inside the range.
    const plotTicks shifted = plotComputeTicks(0.35, 8.35, false);
    EXPECT_NEAR(shifted.major.first, 0.8, 1e-12);
    // The multiples of 0.8 from 0.8 to 8.0 fit; the next, 8.8, lies past 8.35.
    EXPECT_EQ(shifted.major.count, 10);
    EXPECT_LE(shifted.major.At(shifted.major.count - 1), 8.35);

    // 0.7 has no exact binary form, yet the tick at 7 must not be lost to rounding.
    const plotTicks seven = plotComputeTicks(0, 7, false);
    EXPECT_DOUBLE_EQ(seven.major.step, 0.7);
    EXPECT_EQ(seven.major.count, 11);
}

TEST(plotComputeTicks, ReversedIndexSpreadsElevenAndFiftyOneTicks)
{
    const plotTicks ticks = plotComputeTicks(0, 100, true);
    EXPECT_EQ(ticks.major.count, 11);
    EXPECT_DOUBLE_EQ(ticks.major.step, 10);
    EXPECT_EQ(ticks.minor.count, 51);
    EXPECT_DOUBLE_EQ(ticks.minor.step, 2);
}

TEST(plotComputeTicks, DegenerateSpansGiveOneTickAndNeverRunAway)
{
    struct Case { double min, max; int count; };
    // A finite start keeps one tick, a non-finite start none. Near 1e15 doubles lie 0.125 apart,
    // so adding a tenth of that span would not move a tick at all.
    const Case cases[] = {
        {3, 3, 1}, {5, 2, 1}, {0, notANumber, 1}, {0, infinity, 1}, {-infinity, infinity, 0}, {notANumber, 1, 0},
        {1e15, 1e15 + 0.125, 1}, // finer than the values resolve
    };
    for (const Case& c : cases) {
        const plotTicks ticks = plotComputeTicks(c.min, c.max, false);
        EXPECT_EQ(ticks.major.count, c.count) << c.min << ".." << c.max;
        EXPECT_LE(ticks.minor.count, 1) << c.min << ".." << c.max;
    }
}

TEST(plotLabelPrecision, FollowsTheSpanAndTheKind)
{
    constexpr double second = 1.0 / 86400.0;
    struct Case { double span; int kind; int precision; };
    // Numbers get the decimals a tenth of the span needs: 8 gives 0.8 and one decimal, 0.05 gives
    // 0.005 and three. Time spans are in days, and exactly ten seconds still counts as short.
    const Case cases[] = {
        {8, plotAxisNumber, 1},        {100, plotAxisNumber, 0},         {0.05, plotAxisNumber, 3},
        {0, plotAxisNumber, 0},        {notANumber, plotAxisNumber, 0},         {1000, plotAxisReversedIndex, 0},
        {10 * second, plotAxisTimeOfDay, -1}, {11 * second, plotAxisTimeOfDay, 0}, {10 * second, plotAxisDate, -1},
        {1, plotAxisDateTime, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plotLabelPrecision(c.span, c.kind), c.precision) << c.span << " kind " << c.kind;
}

TEST(plotAxisPixels, ValuesAndPixelsMapBothWays)
{
    const plotValueRange visible{0, 10};
    EXPECT_DOUBLE_EQ(plotValueToPixel(0, visible, 50, 101, false), 50);
    // 101 pixels have 100 steps between the first and the last, hence 50 + 100.
    EXPECT_DOUBLE_EQ(plotValueToPixel(10, visible, 50, 101, false), 150);
    // Reversed, the pixels count down from the origin: 300 - 200.
    EXPECT_DOUBLE_EQ(plotValueToPixel(10, visible, 300, 201, true), 100);
    EXPECT_DOUBLE_EQ(plotValueAtOffset(visible, 25, 100), 2.5);
    EXPECT_DOUBLE_EQ(plotValueAtOffset(visible, 25, 0), 0);
    // 75 percent of 255 is 191.25, cut to a whole channel value.
    EXPECT_EQ(plotBlendChannel(0, 255, 75), 191);
    EXPECT_EQ(plotBlendChannel(200, 100, 0), 200);
}
