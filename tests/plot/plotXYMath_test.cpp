/*
 * Pins down the arithmetic and CSV output behind the plots with small inputs whose results can be
 * worked out by hand. The tests share no state, and the order they run in does not matter. The
 * numeric ones feed in literal series and compare extents, indices, fitted lines, bar rectangles
 * and clipped segments, often with an empty or degenerate input beside the normal one. The CSV
 * ones check the quoting rule alone first, then read a written file back byte by byte, so encoding
 * and line ends count too.
 */
#include "plot/plotXYMath.h"

#include "core/CsvText.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Serves as input only: NaN compares unequal even to itself, so an expected value of NaN could
// never match under EXPECT_EQ.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(plotComputeBounds, TakesTheFiniteExtentOfEachSeries)
{
    // The series have different lengths and are scanned separately. NaN drops out of x, leaving
    // -1..7, and infinity drops out of y, leaving 0.5..2.
    const plotBounds bounds = plotComputeBounds({3, -1, notANumber, 7}, {0.5, std::numeric_limits<double>::infinity(), 2});
    EXPECT_EQ(bounds.xMin, -1);
    EXPECT_EQ(bounds.xMax, 7);
    EXPECT_EQ(bounds.yMin, 0.5);
    EXPECT_EQ(bounds.yMax, 2);
    // No points and no finite points give the same answer, 0..0, so callers get finite bounds
    // either way.
    const plotBounds empty = plotComputeBounds({}, {notANumber});
    EXPECT_EQ(empty.xMin, 0);
    EXPECT_EQ(empty.xMax, 0);
    EXPECT_EQ(empty.yMin, 0);
    EXPECT_EQ(empty.yMax, 0);
}

TEST(plotSpacedValues, IsARunningSum)
{
    EXPECT_EQ(plotSpacedValues(3, 10, 0.5), (std::vector<double>{10, 10.5, 11}));
    EXPECT_TRUE(plotSpacedValues(0, 10, 0.5).empty());
}

TEST(plotIndexSearch, FindsTheVisibleRunOfAscendingValues)
{
    const std::vector<double> x{0, 1, 1, 2, 3};
    // The two indices form a half-open run: the value 1 sits at 1 and 2, so lower gives 1 and
    // upper gives 3, one past the last match.
    EXPECT_EQ(plotLowerIndex(x, 1), 1u);
    EXPECT_EQ(plotUpperIndex(x, 1), 3u);
    EXPECT_EQ(plotLowerIndex(x, 2.5), 4u);
    // An upper index for the largest value equals the size, 5 here, so it is an end marker and not
    // an element to read.
    EXPECT_EQ(plotUpperIndex(x, 3), 5u);
    EXPECT_EQ(plotLowerIndex(x, -1), 0u);
}

TEST(plotSortByX, SortsPairsByXThenY)
{
    std::vector<double> x{3, 1, 2, 1};
    std::vector<double> y{30, 12, 20, 11};
    // Both vectors are reordered in place as pairs. The pairs (1, 12) and (1, 11) tie on x, so y
    // decides and 11 comes first.
    plotSortByX(x, y);
    EXPECT_EQ(x, (std::vector<double>{1, 1, 2, 3}));
    EXPECT_EQ(y, (std::vector<double>{11, 12, 20, 30}));
}

TEST(plotLinearRegression, FitsTheLeastSquaresLine)
{
    // Deviations from the means 2.5 and 6.125 give 10.75 / 5 = 2.15 for the slope and 6.125 - 2.15
    // * 2.5 = 0.75 for the intercept.
    const auto line = plotLinearRegression({1, 2, 3, 4}, {3, 5, 7, 9.5});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->count, 4u);
    EXPECT_NEAR(line->slope, 2.15, 1e-12);
    EXPECT_NEAR(line->intercept, 0.75, 1e-12);
    EXPECT_NEAR(line->meanX, 2.5, 1e-12);
    EXPECT_NEAR(line->meanY, 6.125, 1e-12);
    EXPECT_EQ(line->firstX, 1);
    // First and last y lie on the fitted line, not on the data: 0.75 + 2.15 * 1 = 2.9, where the
    // sample itself is 3.
    EXPECT_NEAR(line->firstY, 2.9, 1e-12);
    EXPECT_EQ(line->lastX, 4);
    EXPECT_NEAR(line->lastY, 9.35, 1e-12);
    EXPECT_GT(line->correlation, 0.99);
    EXPECT_LE(line->correlation, 1.0);

    const auto falling = plotLinearRegression({0, 1, 2}, {4, 2, 0});
    ASSERT_TRUE(falling.has_value());
    EXPECT_NEAR(falling->correlation, -1.0, 1e-12);
    EXPECT_NEAR(falling->slope, -2.0, 1e-12);
}

TEST(plotLinearRegression, RefusesWhatHasNoLine)
{
    struct Case { std::vector<double> x, y; const char* why; };
    // Constant x leaves the slope undefined and constant y leaves the correlation undefined. In
    // the last case the longer series is cut to one pair, which fails like a single point.
    const Case cases[] = {
        {{}, {}, "no points"},
        {{1}, {2}, "one point"},
        {{2, 2, 2}, {1, 2, 3}, "x does not vary"},
        {{1, 2, 3}, {5, 5, 5}, "y does not vary"},
        {{1, notANumber, 3}, {1, 2, 3}, "not a number"},
        {{1, 2, 3}, {1}, "one pair after cutting"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(plotLinearRegression(c.x, c.y).has_value()) << c.why;
}

TEST(plotBarGeometry, SlotsShareThePlotWidth)
{
    const plotBarGeometry bars = plotComputeBarGeometry(400, 1.0, 10, 0.5, 0.0);
    EXPECT_EQ(bars.slot, 40);
    EXPECT_EQ(bars.width, 20);
    EXPECT_EQ(plotBarRect(bars, 120, 300, 50), wxRect(110, 250, 20, 50));
    EXPECT_EQ(plotBarRect(bars, 120, 300, -30), wxRect(110, 300, 20, 30));

    // Fourfold zoom stretches the 400 pixels to 1600, so each of ten slots gets 160. With no bars
    // at all the slot is 0 instead of a division by zero.
    const plotBarGeometry zoomed = plotComputeBarGeometry(400, 4.0, 10, 0.5, 0.25);
    EXPECT_EQ(zoomed.slot, 160);
    EXPECT_EQ(zoomed.offset, 40);
    EXPECT_EQ(plotComputeBarGeometry(400, 1.0, 0, 0.5, 0).slot, 0);
}

TEST(plotClipSegment, KeepsTheVisiblePartAtItsSlope)
{
    const wxRect box(0, 0, 101, 101); // 0..100 both ways
    double x0 = -100, y0 = 50, x1 = 200, y1 = 50;
    bool startClipped = false, endClipped = false;
    // The end points are passed by reference and overwritten with the clipped ones, hence the
    // named variables.
    ASSERT_TRUE(plotClipSegment(x0, y0, x1, y1, box, &startClipped, &endClipped));
    EXPECT_DOUBLE_EQ(x0, 0);
    EXPECT_DOUBLE_EQ(x1, 100);
    EXPECT_TRUE(startClipped);
    EXPECT_TRUE(endClipped);

    double a = 50, b = 50, c = 50, d = 1e12; // far below: a vertical line to the edge
    ASSERT_TRUE(plotClipSegment(a, b, c, d, box, &startClipped, &endClipped));
    // The flag is still true from the call before, so this also shows that each successful call
    // writes it afresh.
    EXPECT_FALSE(startClipped);
    EXPECT_DOUBLE_EQ(d, 100);

    // The segment runs from x 200 to 300, wholly right of the box, so nothing is visible. The two
    // flags may be left out.
    double p = 200, q = 0, r = 300, s = 100;
    EXPECT_FALSE(plotClipSegment(p, q, r, s, box));
}

// The header fields of the plot library's CSV files.
TEST(plotCsvHeaders, QuotedOnlyWhereAReaderWouldStumble)
{
    struct Case { const char* name; const char* field; };
    // The separator passed below is the semicolon, so "a;b" needs quotes and "a,b" does not. A
    // quote inside the text is doubled within the outer pair.
    const Case cases[] = {{"Time", "Time"},       {"", ""},                {" lead", "\" lead\""},
                          {"trail ", "\"trail \""}, {"a;b", "\"a;b\""},      {"say \"hi\"", "\"say \"\"hi\"\"\""},
                          {"two\nlines", "\"two\nlines\""}, {"a,b", "a,b"},
                          {"C:\\data", "\"C:\\data\""}};
    for (const Case& c : cases)
        EXPECT_EQ(CsvQuote(wxString::FromUTF8(c.name), ';'), wxString::FromUTF8(c.field)) << c.name;
}

TEST(plotWriteXYCsv, WritesHeaderAndShortestNumbers)
{
    TempDir folder;
    const wxString path = (folder / "curve.csv").string();
    ASSERT_TRUE(plotWriteXYCsv(path, {0, 0.5, 10}, {1.25, -3, 1e-7}, wxString::FromUTF8("Zeit µs"), "y;1", ';',
                               true, ','));
    // The three leading bytes are the UTF-8 byte order mark. Each hex escape ends only at a
    // character that is no hex digit, so take care when changing the letter after one.
    EXPECT_EQ(ReadFileBytes(folder / "curve.csv"),
              "\xEF\xBB\xBFZeit \xC2\xB5s;\"y;1\"\n0;1,25\n0,5;-3\n10;1e-07\n");

    // A decimal comma inside comma-separated fields is quoted, so columns stay columns.
    ASSERT_TRUE(plotWriteXYCsv(path, {1.5}, {2}, "x", "y", ',', false, ','));
    // The file holds nothing but the new rows, so a second write to the same path replaces the
    // first. No byte order mark this time.
    EXPECT_EQ(ReadFileBytes(folder / "curve.csv"), "x,y\n\"1,5\",2\n");

    // A missing folder is not created; the write reports failure.
    EXPECT_FALSE(plotWriteXYCsv((folder / "missing" / "curve.csv").string(), {1}, {2}, "x", "y", ';', false, '.'));
}
