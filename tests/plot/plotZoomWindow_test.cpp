/*
 * Checks the zoom window, a pair of fractions start..end within 0..1 that says which part of a
 * plot is visible. Setting, zooming, scrolling and resetting each return a flag, and the tests
 * check it together with the window left behind. Zooming and scrolling do nothing while the window
 * is inactive, and switching it on starts from the full range, so a test must activate first and
 * set its range afterwards.
 */
#include "plot/plotZoomWindow.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Activates before setting, because activation would throw away a range set earlier. The range
// must be a valid one, or the check inside fails the calling test.
plotZoomWindow Active(double start, double end)
{
    plotZoomWindow zoom;
    zoom.SetActive(true);
    EXPECT_TRUE(zoom.Set(start, end));
    return zoom;
}

} // namespace

TEST(plotZoomWindow, InactiveWindowReportsTheFullRangeAndRefusesToMove)
{
    plotZoomWindow zoom;
    EXPECT_TRUE(zoom.Set(0.2, 0.4)); // stored all the same
    EXPECT_EQ(zoom.GetStart(), 0.0);
    EXPECT_EQ(zoom.GetEnd(), 1.0);
    EXPECT_EQ(zoom.GetSpan(), 1.0);
    EXPECT_EQ(zoom.GetFactor(), 1.0);
    // The centre comes from the stored range, (0.2 + 0.4) / 2, even while the other getters report
    // the full one.
    EXPECT_DOUBLE_EQ(zoom.GetCentre(), 0.3);
    EXPECT_FALSE(zoom.Zoom(+1, 0.9));
    EXPECT_FALSE(zoom.Scroll(+1, 0.25));

    zoom.SetActive(true); // switching on starts from the full range
    EXPECT_EQ(zoom.GetStart(), 0.0);
    EXPECT_EQ(zoom.GetEnd(), 1.0);
    zoom.Set(0.2, 0.4);
    zoom.SetActive(true); // no change of state: window kept
    EXPECT_DOUBLE_EQ(zoom.GetStart(), 0.2);
}

TEST(plotZoomWindow, SetAcceptsOnlyOrderedFractions)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double start, end; bool accepted; };
    // Both limits 0 and 1 are allowed, but an empty range such as 0.5..0.5 is not. NaN makes every
    // ordering comparison false, so it is refused only if the check asks for what is valid.
    const Case cases[] = {{0, 1, true},  {0.2, 0.3, true}, {-0.1, 0.5, false}, {0.5, 0.5, false},
                          {0.6, 0.5, false}, {0.5, 1.01, false}, {nan, 0.5, false}, {0.1, nan, false}};
    for (const Case& c : cases) {
        plotZoomWindow zoom;
        zoom.SetActive(true);
        EXPECT_EQ(zoom.Set(c.start, c.end), c.accepted) << c.start << ".." << c.end;
        // A refused range leaves the window as it was, here the full range from activation.
        if (!c.accepted) {
            EXPECT_EQ(zoom.GetStart(), 0.0);
            EXPECT_EQ(zoom.GetEnd(), 1.0);
        }
    }
}

TEST(plotZoomWindow, ZoomDoublesAroundTheCentreAndStaysInside)
{
    plotZoomWindow zoom = Active(0, 1);
    EXPECT_TRUE(zoom.Zoom(+1, 0.9)); // 0.65..1.15 moved inside
    EXPECT_DOUBLE_EQ(zoom.GetStart(), 0.5);
    EXPECT_DOUBLE_EQ(zoom.GetEnd(), 1.0);
    // The span halves to 0.25 around 0.05, giving -0.075..0.175, which is shifted to 0..0.25 with
    // its width kept.
    EXPECT_TRUE(zoom.Zoom(+1, 0.05));
    EXPECT_DOUBLE_EQ(zoom.GetStart(), 0.0);
    EXPECT_DOUBLE_EQ(zoom.GetEnd(), 0.25);
    // Zooming out doubles the span from 0.25 to 0.5 around the given centre, hence 0.25..0.75.
    EXPECT_TRUE(zoom.Zoom(-1, 0.5));
    EXPECT_DOUBLE_EQ(zoom.GetStart(), 0.25);
    EXPECT_DOUBLE_EQ(zoom.GetEnd(), 0.75);
    EXPECT_TRUE(zoom.Zoom(-1, 0.5));
    EXPECT_FALSE(zoom.Zoom(-1, 0.5)); // already the full range
    EXPECT_FALSE(zoom.Zoom(0, 0.5));
    EXPECT_FALSE(zoom.Zoom(+1, std::numeric_limits<double>::quiet_NaN()));
}

TEST(plotZoomWindow, TenStepsReachTheLimitAndTheTenthIsRefused)
{
    plotZoomWindow zoom = Active(0, 1);
    // Nine halvings shrink the span from 1 to 1/512, a factor of 512, which is the limit. A tenth
    // would give 1024.
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(zoom.Zoom(+1, 0.3)) << "step " << i + 1;
    EXPECT_NEAR(zoom.GetFactor(), plotZoomWindow::maxFactor, 1e-6);
    EXPECT_FALSE(zoom.Zoom(+1, 0.3));
    EXPECT_GE(zoom.GetStart(), 0.0);
    EXPECT_LE(zoom.GetEnd(), 1.0);
}

TEST(plotZoomWindow, ScrollMovesByAShareOfTheWidthUpToTheEdges)
{
    struct Case { double start, end; int direction; bool moved; double newStart, newEnd; };
    // The step is a quarter of the visible width: 0.7..0.9 is 0.2 wide and moves by 0.05 to
    // 0.75..0.95. A window already at the edge stays put and reports false, as does direction 0.
    const Case cases[] = {
        {0.8, 1.0, +1, false, 0.8, 1.0},    {0.7, 0.9, +1, true, 0.75, 0.95},
        {0.75, 0.95, +1, true, 0.8, 1.0},   {0.0, 0.2, -1, false, 0.0, 0.2},
        {0.1, 0.5, -1, true, 0.0, 0.4},     {0.3, 0.5, -1, true, 0.25, 0.45},
        {0.3, 0.5, 0, false, 0.3, 0.5},
    };
    for (const Case& c : cases) {
        plotZoomWindow zoom = Active(c.start, c.end);
        EXPECT_EQ(zoom.Scroll(c.direction, 0.25), c.moved) << c.start << ".." << c.end;
        // Values such as 0.7 and 0.05 have no exact binary form, so the sums are compared with a
        // tolerance.
        EXPECT_NEAR(zoom.GetStart(), c.newStart, 1e-12);
        EXPECT_NEAR(zoom.GetEnd(), c.newEnd, 1e-12);
    }
}

TEST(plotZoomWindow, ResetReportsWhetherItChangedAnything)
{
    plotZoomWindow zoom = Active(0, 1);
    // The window already covers everything, so there is nothing to change and the answer is false.
    EXPECT_FALSE(zoom.Reset());
    zoom.Set(0.1, 0.2);
    EXPECT_TRUE(zoom.Reset());
    EXPECT_EQ(zoom.GetStart(), 0.0);
    EXPECT_EQ(zoom.GetEnd(), 1.0);
}
