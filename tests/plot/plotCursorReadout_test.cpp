/*
 * Covers what a plot cursor shows and where: rows of name, unit, value and time become text lines
 * and a time header, two cursors become differences, and the boxes are placed so that they do not
 * hide each other. Times are days as modified Julian dates, and NaN marks a value or time that is
 * not known.
 */
#include "plot/plotCursorReadout.h"
#include "plot/plotMjd.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double second = 1.0 / 86400.0;
constexpr double noonMjd = 60000.5;

} // namespace

TEST(plotCursorReadout, OneLinePerTraceWithUnitsAndGaps)
{
    // The tests run without a locale, so the decimal separator is '.'.
    const std::vector<plotReadoutRow> rows{{"PV", "%", 42.12345, noonMjd},
                                           {"SP", "", -1.0, noonMjd + 2 * second},
                                           {"CV", "%", notANumber, notANumber}};
    EXPECT_EQ(plotCursorLines(rows), "PV = 42.123 %\nSP = -1.000\nCV = N/A %");
    // Rows without a time are left out of the mean: the two known times, two seconds apart, give
    // one second past noon.
    EXPECT_DOUBLE_EQ(plotAverageTime(rows), noonMjd + second);
    EXPECT_EQ(plotCursorHeader(plotAverageTime(rows)), "time = " + FormatCursorTime(noonMjd + second, 1) + "\n");
    EXPECT_EQ(plotCursorHeader(plotAverageTime({{"CV", "", notANumber, notANumber}})), "time = N/A\n");
}

TEST(plotCursorReadout, DeltaSubtractsTheFirstCursorFromTheSecond)
{
    const std::vector<plotReadoutRow> a{{"PV", "%", 40.0, noonMjd}, {"SP", "", 5.0, noonMjd}};
    const std::vector<plotReadoutRow> b{{"PV", "%", 42.5, noonMjd + 90.25 * second}, {"SP", "", notANumber, notANumber}};
    EXPECT_EQ(plotDeltaLines(a, b), wxString::FromUTF8("ΔPV = 2.500 %\nΔSP = N/A"));
    // The second cursor's mean rests on its one known time, and 90.25 s is shown with one decimal.
    EXPECT_EQ(plotDeltaHeader(plotAverageTime(a), plotAverageTime(b)), wxString::FromUTF8("Δtime = 90.3 s"));
    EXPECT_EQ(plotDeltaHeader(notANumber, noonMjd), wxString::FromUTF8("Δtime = N/A"));
}

TEST(plotPlaceCursor, PutsTheBoxWhereThereIsRoom)
{
    const wxRect plot(100, 50, 800, 400); // the middle column is 499
    const wxSize lines(120, 60), header(90, 15);
    const int gap = 4;
    struct Case { int x; std::optional<int> other; bool right; };
    // A box needs 120 + 4 pixels beside its cursor. At 300 the left side has them; at 200 it would
    // start at 76, before the plot's edge at 100, so it goes right. At 790 it would run past 899
    // and goes left.
    const Case cases[] = {
        {498, std::nullopt, true},  {499, std::nullopt, false}, // alone: towards the middle
        {300, 600, false},          {200, 600, true},            // left of the other: away from it if room
        {600, 300, true},           {790, 300, false},           // right of the other: away from it if room
    };
    for (const Case& c : cases) {
        const plotCursorPlacement placed = plotPlaceCursor(c.x, c.other, lines, header, plot, gap, wxRect());
        EXPECT_EQ(placed.right, c.right) << c.x;
        EXPECT_EQ(placed.box, wxRect(c.right ? c.x + gap : c.x - lines.x - gap, plot.y + gap, lines.x, lines.y));
        // The header sits at the bottom, on the same side as the box but set off by its own width.
        EXPECT_EQ(placed.header, wxPoint(c.right ? c.x + gap : c.x - header.x - gap, 50 + 400 - 1 - 15 - gap));
        EXPECT_EQ(placed.avoid, wxRect(placed.box).Inflate(gap));
    }
}

TEST(plotPlaceCursor, MovesBelowABoxInTheWay)
{
    const wxRect plot(100, 50, 800, 400);
    // Near the left edge both boxes go right and would overlap.
    const plotCursorPlacement first = plotPlaceCursor(150, 170, wxSize(120, 60), wxSize(90, 15), plot, 4, wxRect());
    // The order matters: the first placement's avoid rectangle is handed to the second, which
    // gives way.
    const plotCursorPlacement second =
        plotPlaceCursor(170, 150, wxSize(120, 60), wxSize(90, 15), plot, 4, first.avoid);
    EXPECT_TRUE(first.right);
    EXPECT_TRUE(second.right);
    // The first box ends at row 113 and its avoid area at 117, so the second starts at 121.
    EXPECT_EQ(second.box.y, first.avoid.GetBottom() + 1 + 4 - 1);
    // The header gives way upwards by one header height, from 430 to 415.
    EXPECT_EQ(second.header.y, 50 + 400 - 1 - 15 - 4 - 15);
    EXPECT_FALSE(second.box.Intersects(first.box));
}
