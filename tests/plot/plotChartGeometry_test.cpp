/*
 * Checks the pure geometry behind the chart kinds and the mouse zoom: sectors, ring outlines,
 * label and text placement, colours, polar areas, bar segments, rubber bands and wheel positions.
 * The functions take plain numbers, points and sizes, so no window is needed and expected pixels
 * can be worked out by hand. Screen y grows downwards while angles and zoom fractions grow
 * upwards, which is why many expected values count from the bottom edge.
 */
#include "plot/plotChartGeometry.h"
#include "plot/plotZoomGestures.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(plotSectorAngles, SharesTheFullAngleByValue)
{
    // The arguments are the values, their total and the full angle; a sector starts where the one
    // before ended. With a total of 4, the value 2 sweeps 2 / 4 * 360 = 180 degrees.
    const std::vector<plotSector> pie = plotSectorAngles({1, 1, 2}, 4, 360);
    ASSERT_EQ(pie.size(), 3u);
    const double expected[3][2] = {{0, 90}, {90, 90}, {180, 180}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(pie[i].start, expected[i][0]);
        EXPECT_DOUBLE_EQ(pie[i].sweep, expected[i][1]);
    }
    const std::vector<plotSector> gauge = plotSectorAngles({3, 1}, 4, 180);
    EXPECT_DOUBLE_EQ(gauge[1].start, 135);
    EXPECT_DOUBLE_EQ(gauge[1].sweep, 45);
    // A total of 0 gives no sectors, which avoids dividing by it.
    EXPECT_TRUE(plotSectorAngles({1, 2}, 0, 360).empty());
    EXPECT_TRUE(plotSectorAngles({}, 5, 360).empty());
}

TEST(plotRingSector, OutlineDensityFollowsTheSweep)
{
    struct Case { double sweep; std::size_t points; };
    // Both arcs get the same number of points. Above 90 degrees that is 65 each, 130 together; the
    // count of steps halves at 90, 45 and 22.5, and each limit itself belongs to the coarser
    // class.
    const Case cases[] = {{180, 130}, {90, 66}, {46, 66}, {45, 34}, {23, 34}, {22.5, 18}, {1, 18}};
    for (const Case& c : cases)
        EXPECT_EQ(plotRingSectorPoints(100, 100, 20, 40, 0, c.sweep).size(), c.points) << c.sweep;

    // Angle 0 points left, 90 up; the outline starts outside and comes back inside.
    EXPECT_EQ(plotRingPoint(100, 100, 40, 0), wxPoint(60, 100));
    EXPECT_EQ(plotRingPoint(100, 100, 40, 90), wxPoint(100, 60));
    const std::vector<wxPoint> half = plotRingSectorPoints(100, 100, 20, 40, 0, 180);
    EXPECT_EQ(half.front(), wxPoint(60, 100));
    // Point 64 ends the outer arc at 180 degrees and point 65 starts the inner arc there, so the
    // outline turns inwards without crossing itself.
    EXPECT_EQ(half[64], wxPoint(140, 100));
    EXPECT_EQ(half[65], wxPoint(120, 100));
    EXPECT_EQ(half.back(), wxPoint(80, 100));
}

TEST(plotLabelOffset, KeepsLabelsOutsideTheCircle)
{
    const wxSize text(40, 10);
    struct Case { double angle; wxPoint offset; };
    // Unlike the ring points, angle 0 lies to the right here. Labels on the left half move back by
    // their full width, those at the top up by their full height, and those near the horizontal by
    // half of it.
    const Case cases[] = {{0, {0, -5}},    {45, {0, -5}},    {60, {0, -10}},  {90, {0, -10}}, {100, {-40, -10}},
                          {135, {-40, -5}}, {225, {-40, -5}}, {250, {-40, 0}}, {270, {0, 0}},  {300, {0, 0}},
                          {315, {0, -5}},   {359, {0, -5}}};
    for (const Case& c : cases)
        EXPECT_EQ(plotLabelOffset(text, c.angle), c.offset) << c.angle;
}

TEST(plotTextPlacement, AnchorsAndRotatedExtents)
{
    const wxSize size(100, 20);
    // The horizontal codes 0, 1 and 2 shift by none, half or all of the width; the vertical codes
    // 3, 1 and 4 do the same with the height.
    EXPECT_EQ(plotAnchorText(500, 300, size, 0, 3), wxPoint(500, 300));
    EXPECT_EQ(plotAnchorText(500, 300, size, 1, 1), wxPoint(450, 290));
    EXPECT_EQ(plotAnchorText(500, 300, size, 2, 4), wxPoint(400, 280));
    EXPECT_EQ(plotRotatedExtent(size, 0), size);
    // The negative height says that text turned by 90 degrees runs upwards from its anchor.
    EXPECT_EQ(plotRotatedExtent(size, 90), wxSize(20, -100));
}

TEST(plotHueRgb, WalksTheColourWheel)
{
    struct Case { int hue; double brightness; int r, g, b; };
    // Hues wrap at 360, so 390 equals 30 and -120 equals 240. Channels are cut, not rounded: half
    // of 255 gives 127.
    const Case cases[] = {{0, 1, 255, 0, 0},   {60, 1, 255, 255, 0}, {120, 1, 0, 255, 0},  {180, 1, 0, 255, 255},
                          {240, 1, 0, 0, 255}, {300, 1, 255, 0, 255}, {30, 1, 255, 127, 0}, {390, 1, 255, 127, 0},
                          {-120, 1, 0, 0, 255}, {120, 0.5, 0, 127, 0}};
    for (const Case& c : cases) {
        const plotRgb rgb = plotHueRgb(c.hue, c.brightness);
        EXPECT_EQ(rgb.red, c.r) << c.hue;
        EXPECT_EQ(rgb.green, c.g) << c.hue;
        EXPECT_EQ(rgb.blue, c.b) << c.hue;
    }
    // Blue and yellow both have a channel at 255, so the brightest channel alone cannot decide
    // this.
    EXPECT_TRUE(plotIsDark({0, 0, 255}));
    EXPECT_FALSE(plotIsDark({255, 255, 0}));
}

TEST(plotPolar, AreaAndGridRings)
{
    EXPECT_NEAR(plotPolarArea({1, 1, 1, 1}), 2.0, 1e-12); // a square of diagonal 2
    // Three triangles with unit sides and 120 degrees between them: 3 * sin(120) / 2.
    EXPECT_NEAR(plotPolarArea({1, 1, 1}), 3 * std::sqrt(3.0) / 4, 1e-12);
    EXPECT_EQ(plotPolarArea({1}), 0.0);
    EXPECT_EQ(plotPolarRingFractions(200).size(), 10u);
    EXPECT_EQ(plotPolarRingFractions(199).size(), 5u);
    // The rings run from the outside in, so the last of five is the innermost, at 0.2.
    EXPECT_DOUBLE_EQ(plotPolarRingFractions(150).back(), 0.2);
}

TEST(plotStackedBar, SegmentsAndImageSizes)
{
    EXPECT_EQ(plotSegmentLengths(800, {1, 1, 2}, 4), (std::vector<int>{200, 200, 400}));
    EXPECT_TRUE(plotSegmentLengths(800, {1}, 0).empty());

    const wxSize image(200, 100);
    EXPECT_EQ(plotImageDrawSize(1000, 500, 0, 0, image), image);
    // The fractions are of the plot area and 0 means not given. With one given, the other side
    // follows the image's proportions: 0.4 * 1000 = 400 wide makes 200 high.
    EXPECT_EQ(plotImageDrawSize(1000, 500, 0.5, 0.5, image), wxSize(500, 250));
    EXPECT_EQ(plotImageDrawSize(1000, 500, 0.4, 0, image), wxSize(400, 200));
    EXPECT_EQ(plotImageDrawSize(1000, 500, 0, 0.4, image), wxSize(400, 200));
}

TEST(plotRubberBandZoom, SmallBandsAreIgnoredOthersMapToTheCurrentWindow)
{
    const wxRect plot(50, 20, 400, 300); // bottom edge at 320
    // Both corner pixels belong to the band, so 100 to 129 is 30 wide.
    EXPECT_FALSE(plotRubberBandZoom({100, 100}, {129, 199}, plot, 0, 1, 0, 1).has_value()); // 30 x 100
    EXPECT_TRUE(plotRubberBandZoom({100, 100}, {139, 129}, plot, 0, 1, 0, 1).has_value());  // 40 x 30
    // Clipping to the plot area happens first: mostly outside is too small.
    EXPECT_FALSE(plotRubberBandZoom({20, 100}, {80, 200}, plot, 0, 1, 0, 1).has_value());

    // Dragged up and to the left: a 100 x 100 band at (150, 70), y zoomed to its upper half already.
    const auto zoom = plotRubberBandZoom({249, 169}, {150, 70}, plot, 0, 1, 0.5, 1);
    ASSERT_TRUE(zoom.has_value());
    EXPECT_DOUBLE_EQ(zoom->xStart, 100.0 / 400);
    EXPECT_DOUBLE_EQ(zoom->xEnd, 199.0 / 400);
    // The bottom pixel row is 319, and 319 - 169 = 150 is half the height. Half of the current
    // window 0.5..1 is 0.75, so zooming again refines the view instead of starting over.
    EXPECT_DOUBLE_EQ(zoom->yStart, 0.5 + 150.0 / 300 * 0.5);
    EXPECT_DOUBLE_EQ(zoom->yEnd, 0.5 + 249.0 / 300 * 0.5);
}

TEST(plotWheel, PositionInsideThePlotArea)
{
    const wxRect plot(50, 20, 400, 300);
    EXPECT_TRUE(plotWheelInPlot({50, 319}, plot));
    // The column just past the right edge, 50 + 400, still counts as inside; the row just past the
    // bottom does not.
    EXPECT_TRUE(plotWheelInPlot({450, 20}, plot));
    EXPECT_FALSE(plotWheelInPlot({49, 100}, plot));
    EXPECT_FALSE(plotWheelInPlot({100, 320}, plot));
    EXPECT_DOUBLE_EQ(plotWheelFractionX({150, 100}, plot), 0.25);
    // Vertical fractions count from the bottom row: (319 - 169) / 300.
    EXPECT_DOUBLE_EQ(plotWheelFractionY({150, 169}, plot), 0.5);
}
