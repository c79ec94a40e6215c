#include "plot/plotCircularBuffer.h"
#include "plot/plotDynamicTrace.h"
#include "plot/plotTrendGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

DynamicTrace MakeTrace(std::uint64_t capacity)
{
    return DynamicTrace(capacity, "PV", "PV_In", wxColour(255, 0, 0), true, 0.0, 100.0, "%", "Loop.PV_In");
}

// Values 0, 1, 2, ... at times 100, 101, 102, ...
void Feed(DynamicTrace& trace, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        trace.AddPoint({double(i), 100.0 + i});
}

std::vector<double> Values(const DynamicTrace& trace)
{
    std::vector<double> values;
    for (std::uint64_t i = 0; i < trace.GetSize(); ++i)
        values.push_back(trace.Get(i).value);
    return values;
}

} // namespace

TEST(CircularBuffer, OverwritesTheOldestOnceFull)
{
    CircularBuffer<int> tiny(1);
    EXPECT_EQ(tiny.GetCapacity(), 4u); // never below four slots

    CircularBuffer<int> ring(5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(ring.Push(i), std::uint64_t(i));
    EXPECT_EQ(ring.Push(6), 5u);
    EXPECT_EQ(ring.Push(7), 5u);
    for (std::uint64_t i = 0; i < 5; ++i)
        EXPECT_EQ(ring.Get(i), int(i) + 3);
    EXPECT_EQ(ring.Get(99), 3); // beyond the capacity: the oldest

    ring.Clear();
    EXPECT_TRUE(ring.IsEmpty());
    ring.Push(42);
    EXPECT_EQ(ring.Get(0), 42);
}

TEST(DynamicPointCircularBuffer, TracksTheExtremesSinceTheLastClear)
{
    DynamicPointCircularBuffer buffer(4);
    EXPECT_EQ(buffer.GetLargest(), -DBL_MAX);
    EXPECT_EQ(buffer.GetSmallest(), DBL_MAX);
    for (double v : {3.0, -2.0, notANumber, 7.5, 1.0, 0.0})
        buffer.Push({v, 0.0});
    // Overwritten samples still count: the extremes are of everything pushed.
    EXPECT_EQ(buffer.GetLargest(), 7.5);
    EXPECT_EQ(buffer.GetSmallest(), -2.0);
    buffer.Clear();
    EXPECT_EQ(buffer.GetLargest(), -DBL_MAX);
    EXPECT_EQ(buffer.GetSmallest(), DBL_MAX);
}

TEST(DynamicTrace, PausedPointsWaitAndArriveInOrder)
{
    DynamicTrace trace = MakeTrace(8);
    Feed(trace, 0, 3);
    trace.Pause();
    Feed(trace, 3, 3);
    EXPECT_EQ(Values(trace), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(trace.GetPendingPoints().size(), 3u);

    trace.Clear(); // empties the buffer, keeps what waits
    EXPECT_EQ(trace.GetPendingPoints().size(), 3u);
    trace.Resume();
    EXPECT_FALSE(trace.IsPaused());
    EXPECT_EQ(Values(trace), (std::vector<double>{3, 4, 5}));
    EXPECT_TRUE(trace.GetPendingPoints().empty());
}

TEST(DynamicTrace, PendingPointsKeepOnlyABuffersWorth)
{
    DynamicTrace trace = MakeTrace(5);
    trace.Pause();
    Feed(trace, 0, 12);
    ASSERT_EQ(trace.GetPendingPoints().size(), 5u);
    EXPECT_EQ(trace.GetPendingPoints().front().value, 7);
    trace.Resume();
    EXPECT_EQ(Values(trace), (std::vector<double>{7, 8, 9, 10, 11}));
}

TEST(DynamicTrace, DecimateKeepsTheEndsAndCachesItsResult)
{
    DynamicTrace trace = MakeTrace(5000);
    for (int i = 0; i < 3000; ++i)
        trace.AddPoint({std::sin(i / 50.0) + (i == 1234 ? 10.0 : 0.0), double(i)});

    const auto& reduced = trace.Decimate(0, 3000, 5000);
    ASSERT_EQ(reduced.size(), 1000u);
    EXPECT_EQ(reduced.front().time, 0);
    EXPECT_EQ(reduced.back().time, 2999);
    for (std::size_t i = 1; i < reduced.size(); ++i)
        ASSERT_LT(reduced[i - 1].time, reduced[i].time);
    // The spike is the largest triangle of its bucket.
    EXPECT_TRUE(std::any_of(reduced.begin(), reduced.end(), [](const plotDynamicPoint& p) { return p.time == 1234; }));

    const plotDynamicPoint* cached = trace.Decimate(0, 3000, 5000).data();
    EXPECT_EQ(cached, reduced.data());
    EXPECT_EQ(trace.GetDecimatedPoints().size(), 1000u);

    // A new sample invalidates the cache.
    trace.AddPoint({0.0, 3000.0});
    EXPECT_EQ(trace.Decimate(1, 3000, 5000).back().time, 3000);
}

TEST(DynamicTrace, DecimateSmallLimitsAndSmallCounts)
{
    DynamicTrace trace = MakeTrace(100);
    Feed(trace, 0, 10);
    struct Case { std::uint64_t first, count, limit; std::vector<double> values; };
    const Case cases[] = {
        {0, 10, 0, {}},
        {0, 0, 10, {}},
        {2, 3, 10, {2, 3, 4}},   // fewer samples than the limit: all of them
        {0, 10, 1, {0}},
        {0, 10, 2, {0, 9}},
        {5, 50, 100, {5, 6, 7, 8, 9}}, // only what the buffer holds
    };
    for (const Case& c : cases) {
        std::vector<double> values;
        for (const plotDynamicPoint& p : trace.Decimate(c.first, c.count, c.limit))
            values.push_back(p.value);
        EXPECT_EQ(values, c.values) << c.first << "/" << c.count << "/" << c.limit;
    }
}

TEST(plotTrendGeometry, SamplesSitRightAligned)
{
    DynamicTrace trace = MakeTrace(1000);
    Feed(trace, 0, 3);
    EXPECT_EQ(plotOldestPosition(1000, 3), 998);
    EXPECT_FALSE(plotSampleIndexAt(1000, 3, 997));
    EXPECT_EQ(*plotSampleIndexAt(1000, 3, 998), 0u);
    EXPECT_EQ(*plotSampleIndexAt(1000, 3, 1000), 2u);
    EXPECT_FALSE(plotSampleIndexAt(1000, 3, 1001));

    EXPECT_EQ(plotSampleNear(trace, 1000, 999.4).value, 1);
    EXPECT_EQ(plotSampleNear(trace, 1000, 999.6).value, 2);
    EXPECT_TRUE(std::isnan(plotSampleNear(trace, 1000, 997.4).time));

    // Times between samples are interpolated for the axis labels; none beyond them.
    EXPECT_DOUBLE_EQ(plotTimeAtPosition(trace, 1000, 998.5), 100.5);
    EXPECT_DOUBLE_EQ(plotTimeAtPosition(trace, 1000, 1000), 102);
    EXPECT_TRUE(std::isnan(plotTimeAtPosition(trace, 1000, 997.9)));
}

TEST(plotTrendGeometry, VisiblePositionsFollowTheZoomWindow)
{
    const plotVisiblePositions full = plotComputeVisiblePositions(0, 1000, false, 0.25, 0.75, 1000);
    EXPECT_EQ(full.from, 0);
    EXPECT_EQ(full.to, 1000);
    EXPECT_EQ(full.first, 1); // position 0 holds no sample
    EXPECT_EQ(full.last, 1000);

    const plotVisiblePositions zoomed = plotComputeVisiblePositions(0, 1000, true, 0.2505, 0.75, 1000);
    EXPECT_DOUBLE_EQ(zoomed.from, 250.5);
    EXPECT_EQ(zoomed.first, 250);
    EXPECT_EQ(zoomed.last, 750);
    const wxRect plot(100, 0, 1000, 500);
    EXPECT_DOUBLE_EQ(zoomed.PositionAt(600, plot), 500.25);
    EXPECT_DOUBLE_EQ(zoomed.PixelAt(500.25, plot), 600);

    // The left end of the axis holds no sample position.
    EXPECT_TRUE(plotComputeVisiblePositions(0, 1000, true, 0.0, 0.0005, 1000).IsEmpty());
}

TEST(plotTrendGeometry, WindowsOnTheRecordedSamplesLeaveTheEmptyCapacityOut)
{
    struct Case
    {
        std::uint64_t recorded;
        double start; // of the window showing all of them, at least 250 positions
    };
    for (const Case& c : std::vector<Case>{{360, 1.0 - 360.0 / 65536.0},
                                           {3, 1.0 - 250.0 / 65536.0},
                                           {0, 1.0 - 250.0 / 65536.0},
                                           {65536, 0.0},
                                           {70000, 0.0}})
    {
        const plotTimeWindow all = plotRecordedWindow(65536, c.recorded, 250);
        EXPECT_DOUBLE_EQ(all.start, c.start) << c.recorded;
        EXPECT_EQ(all.end, 1.0) << c.recorded;
        // That window's first drawn position is the oldest sample.
        if (c.recorded >= 250 && c.recorded < 65536) {
            EXPECT_EQ(plotComputeVisiblePositions(0, 65536, true, all.start, all.end, 65536).first + 1,
                      plotOldestPosition(65536, c.recorded))
                << c.recorded;
        }
    }

    // "Go to first": a narrow window starts at the oldest sample; one wider
    // than the samples ends at the newest.
    EXPECT_DOUBLE_EQ(plotFirstRecordedStart(1000, 100, 0.05), 0.9);
    EXPECT_DOUBLE_EQ(plotFirstRecordedStart(1000, 100, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(plotFirstRecordedStart(1000, 0, 0.05), 0.95);
    EXPECT_DOUBLE_EQ(plotFirstRecordedStart(1000, 1000, 0.05), 0.0);
    EXPECT_EQ(plotFirstRecordedStart(0, 10, 0.5), 0.0);
}

TEST(plotTraceCurve, OnePointPerSampleWhenThereIsRoom)
{
    DynamicTrace trace = MakeTrace(1000);
    trace.AddPoint({0.0, 0});
    trace.AddPoint({100.0, 0});
    trace.AddPoint({50.0, 0});
    const plotVisiblePositions visible = plotComputeVisiblePositions(0, 1000, true, 0.99, 1.0, 1000); // 990..1000
    const wxRect plot(0, 0, 1000, 101);
    plotPolylines curve;
    plotTraceCurve(trace, 1000, visible, plot, 0.0, 101.0, curve);
    // Positions 998, 999, 1000 at x = 800, 900, 1000; values from the bottom row up.
    EXPECT_EQ(curve.points, (std::vector<wxPoint>{{800, 100}, {900, 0}, {1000, 50}}));
    EXPECT_EQ(curve.ends, (std::vector<std::size_t>{3}));
}

TEST(plotTraceCurve, ManySamplesPerColumnKeepTheirEnvelope)
{
    // 100 samples in 10 pixel columns, a spike hidden in the middle of each column.
    DynamicTrace trace = MakeTrace(1000);
    for (int i = 0; i < 100; ++i)
        trace.AddPoint({i % 10 == 5 ? 90.0 : (i % 10 == 6 ? 10.0 : 50.0), 0});
    const plotVisiblePositions visible = plotComputeVisiblePositions(0, 1000, true, 0.9, 1.0, 1000); // 900..1000
    const wxRect plot(0, 0, 10, 101);
    plotPolylines curve;
    plotTraceCurve(trace, 1000, visible, plot, 0.0, 101.0, curve);
    ASSERT_EQ(curve.ends.size(), 1u);
    EXPECT_LE(curve.points.size(), 4u * 11u);
    int highest = 1000, lowest = -1000;
    for (const wxPoint& p : curve.points) {
        highest = std::min(highest, p.y);
        lowest = std::max(lowest, p.y);
    }
    EXPECT_EQ(highest, 10); // value 90
    EXPECT_EQ(lowest, 90);  // value 10
    // Points never go back to the left.
    for (std::size_t i = 1; i < curve.points.size(); ++i)
        ASSERT_LE(curve.points[i - 1].x, curve.points[i].x);
}

TEST(plotTraceCurve, GapsSplitTheCurveAndFarValuesStayInReach)
{
    DynamicTrace trace = MakeTrace(1000);
    for (double v : {10.0, 20.0, notANumber, 30.0, 1e300, std::numeric_limits<double>::infinity(), 40.0})
        trace.AddPoint({v, 0});
    const plotVisiblePositions visible = plotComputeVisiblePositions(0, 1000, true, 0.99, 1.0, 1000);
    const wxRect plot(0, 0, 1000, 101);
    plotPolylines curve;
    plotTraceCurve(trace, 1000, visible, plot, 0.0, 100.0, curve);
    EXPECT_EQ(curve.ends, (std::vector<std::size_t>{2, 4, 5}));
    EXPECT_GE(curve.points[3].y, -1000001);
    EXPECT_LT(curve.points[3].y, -999000);

    // A scale with no height draws nothing.
    plotTraceCurve(trace, 1000, visible, plot, 5.0, 5.0, curve);
    EXPECT_TRUE(curve.points.empty());
}

TEST(plotRasteriseCurve, CoversThePixelsOfCrispLines)
{
    const wxRect plot(0, 0, 100, 101);
    const auto rasterise = [&](std::vector<wxPoint> points, std::vector<std::size_t> ends) {
        std::vector<wxRect> spans;
        plotRasteriseCurve({std::move(points), std::move(ends)}, plot, spans);
        return spans;
    };
    // A shallow line: one row per column, the nearest to the line.
    EXPECT_EQ(rasterise({{0, 0}, {4, 2}}, {2}),
              (std::vector<wxRect>{{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {3, 2, 1, 1}, {4, 2, 1, 1}}));
    // A steep line: every row once, in the column whose middle the line crosses it in.
    EXPECT_EQ(rasterise({{0, 0}, {2, 10}}, {2}), (std::vector<wxRect>{{0, 0, 1, 3}, {1, 3, 1, 5}, {2, 8, 1, 3}}));
    // Samples sharing a column join into one span; runs stay apart; a single point is drawn.
    EXPECT_EQ(rasterise({{5, 50}, {5, 40}, {5, 60}, {6, 55}, {9, 9}}, {4, 5}),
              (std::vector<wxRect>{{5, 40, 1, 21}, {6, 55, 1, 3}, {9, 9, 1, 1}}));
    // Rows far outside the plot area are held just beyond its edges.
    EXPECT_EQ(rasterise({{1, -1000000}, {1, 1000000}}, {2}), (std::vector<wxRect>{{1, -1, 1, 103}}));
}
