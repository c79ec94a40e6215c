#include "TrendGuiSupport.h"

#include <cmath>

namespace {

// A trend with zoom windows on and the plot area of the screen, paused when asked.
struct MouseTrend
{
    explicit MouseTrend(bool paused)
    {
        trend->EnableZoom(wxHORIZONTAL | wxVERTICAL);
        FeedTrace(*trend->AddTrace("PV", "PV_In", *wxRED, true, 0, 1000, "", ""), 1000);
        if (paused)
            trend->PauseAll();
        trend.RenderAsScreen();
        plot = trend->GetPlotRect();
    }

    double PositionAt(int x) const { return trend->GetVisiblePositions().PositionAt(x, plot); }

    ShownTrend trend;
    wxRect plot;
};

} // namespace

TEST(plotDynamicMouse, RubberBandZoomsBothAxesFromItsMinimumSize)
{
    MouseTrend m(false);
    const wxPoint start = m.plot.GetTopLeft() + wxPoint(100, 50);
    EXPECT_TRUE(SendMouse(*m.trend, wxEVT_LEFT_DOWN, start));
    EXPECT_TRUE(m.trend->HasCapture());
    EXPECT_TRUE(SendMouse(*m.trend, wxEVT_MOTION, start + wxPoint(20, 20)));
    EXPECT_TRUE(SendMouse(*m.trend, wxEVT_LEFT_UP, start + wxPoint(38, 99))); // 39 x 100
    EXPECT_FALSE(m.trend->HasCapture());
    ExpectZoom(m.trend->GetAxis(0), 0, 1);
    ExpectZoom(m.trend->GetAxis(1), 0, 1);

    // A band leaving the plot area is clipped to it first: 40 x 30 inside.
    const wxPoint corner(m.plot.GetRight() - 39, m.plot.GetBottom() - 29);
    SendMouse(*m.trend, wxEVT_LEFT_DOWN, corner);
    EXPECT_TRUE(SendMouse(*m.trend, wxEVT_LEFT_UP, corner + wxPoint(500, 500)));
    const double s = double(m.plot.width - 40) / m.plot.width;
    EXPECT_NEAR(m.trend->GetAxis(0)->ZoomWindow().GetStart(), s, 1e-9);
    EXPECT_NEAR(m.trend->GetAxis(0)->ZoomWindow().GetEnd(), double(m.plot.width - 1) / m.plot.width, 1e-9);
    EXPECT_NEAR(m.trend->GetAxis(1)->ZoomWindow().GetStart(), 0.0, 1e-9);
    EXPECT_NEAR(m.trend->GetAxis(1)->ZoomWindow().GetEnd(), 29.0 / m.plot.height, 1e-9);
    EXPECT_TRUE(std::isnan(m.trend->GetCursorA())); // live: no cursor
}

TEST(plotDynamicMouse, ClicksWhilePausedPlaceTheCursors)
{
    MouseTrend m(true);
    const wxPoint first = m.plot.GetTopLeft() + wxPoint(m.plot.width / 4, 40);
    const wxPoint second = m.plot.GetTopLeft() + wxPoint(m.plot.width / 2, 40);

    // A drag too small to zoom still places the cursor where it was released.
    SendMouse(*m.trend, wxEVT_LEFT_DOWN, first - wxPoint(30, 0));
    SendMouse(*m.trend, wxEVT_LEFT_UP, first);
    ExpectZoom(m.trend->GetAxis(0), 0, 1);
    EXPECT_DOUBLE_EQ(m.trend->GetCursorA(), m.PositionAt(first.x));
    EXPECT_TRUE(std::isnan(m.trend->GetCursorB()));

    SendMouse(*m.trend, wxEVT_LEFT_UP, second);
    EXPECT_DOUBLE_EQ(m.trend->GetCursorA(), m.PositionAt(second.x));
    EXPECT_DOUBLE_EQ(m.trend->GetCursorB(), m.PositionAt(first.x));

    // Modifiers and clicks outside the plot area place nothing.
    SendMouse(*m.trend, wxEVT_LEFT_UP, first, wxMOD_SHIFT);
    SendMouse(*m.trend, wxEVT_LEFT_UP, first, wxMOD_ALT);
    SendMouse(*m.trend, wxEVT_LEFT_UP, m.plot.GetBottomRight() + wxPoint(5, 5));
    EXPECT_DOUBLE_EQ(m.trend->GetCursorA(), m.PositionAt(second.x));

    // Resuming clears both.
    m.trend->ResumeAll();
    EXPECT_TRUE(std::isnan(m.trend->GetCursorA()));
    EXPECT_TRUE(std::isnan(m.trend->GetCursorB()));
}

TEST(plotDynamicMouse, DeltaReadoutAppearsWithTheSecondCursor)
{
    MouseTrend m(true);
    const wxColour foreground(0, 90, 200);
    m.trend->SetForegroundColour(foreground);
    // Cursor lines and read-outs are the only things drawn in the foreground colour inside the plot.
    const auto inkInPlot = [&] {
        const wxImage image = RenderImage(*m.trend, m.trend->GetClientSize());
        const wxRect inside = wxRect(m.plot).Deflate(3);
        int count = 0;
        for (int y = inside.y; y < inside.GetBottom(); ++y)
            for (int x = inside.x; x < inside.GetRight(); ++x)
                count += SameColour(image, x, y, foreground, 40);
        return count;
    };
    EXPECT_EQ(inkInPlot(), 0);
    SendMouse(*m.trend, wxEVT_LEFT_UP, m.plot.GetTopLeft() + wxPoint(m.plot.width / 4, 40));
    const int one = inkInPlot();
    EXPECT_GT(one, 2 * (m.plot.height - 8)); // at least the cursor line, two pixels wide
    SendMouse(*m.trend, wxEVT_LEFT_UP, m.plot.GetTopLeft() + wxPoint(m.plot.width * 3 / 4, 40));
    EXPECT_GT(inkInPlot(), one + 2 * (m.plot.height - 8)); // a second line and the delta read-out
}

TEST(plotDynamicMouse, WheelScrollsAndZoomsOnlyOverThePlot)
{
    MouseTrend m(false);
    const wxPoint rightQuarter(m.plot.x + m.plot.width * 3 / 4, m.plot.y + m.plot.height / 2);
    m.trend->GetAxis(0)->ZoomWindow().Set(0.25, 0.75);

    // Ctrl zooms about the time-range position under the mouse: 0.625, not 0.75.
    EXPECT_FALSE(SendMouse(*m.trend, wxEVT_MOUSEWHEEL, rightQuarter, wxMOD_CONTROL, 120));
    const double centre = 0.25 + 0.5 * double(rightQuarter.x - m.plot.x) / m.plot.width;
    ExpectZoom(m.trend->GetAxis(0), centre - 0.125, centre + 0.125);

    // No modifier scrolls back by half the window's width.
    SendMouse(*m.trend, wxEVT_MOUSEWHEEL, rightQuarter, wxMOD_NONE, -120);
    ExpectZoom(m.trend->GetAxis(0), centre - 0.25, centre);
    // Shift scrolls the value axis; at its full range there is nowhere to go.
    SendMouse(*m.trend, wxEVT_MOUSEWHEEL, rightQuarter, wxMOD_SHIFT, 120);
    ExpectZoom(m.trend->GetAxis(1), 0, 1);
    // Ctrl+Shift zooms the value axis about the height under the mouse.
    SendMouse(*m.trend, wxEVT_MOUSEWHEEL, rightQuarter, wxMOD_CONTROL | wxMOD_SHIFT, 120);
    EXPECT_NEAR(m.trend->GetAxis(1)->ZoomWindow().GetFactor(), 2.0, 1e-9);

    // Outside the plot area, or without zoom windows, the wheel goes on to the parent.
    EXPECT_TRUE(SendMouse(*m.trend, wxEVT_MOUSEWHEEL, m.plot.GetBottomRight() + wxPoint(10, 10), wxMOD_NONE, 120));
    m.trend->EnableZoom(0);
    EXPECT_TRUE(SendMouse(*m.trend, wxEVT_MOUSEWHEEL, rightQuarter, wxMOD_NONE, 120));
}

TEST(plotDynamicMouse, MiddleClickWithCtrlResetsOneAxis)
{
    MouseTrend m(false);
    const wxPoint centre(m.plot.x + m.plot.width / 2, m.plot.y + m.plot.height / 2);
    m.trend->GetAxis(0)->ZoomWindow().Set(0.5, 1.0);
    m.trend->GetAxis(1)->ZoomWindow().Set(0.0, 0.5);

    EXPECT_FALSE(SendMouse(*m.trend, wxEVT_MIDDLE_DOWN, centre));
    ExpectZoom(m.trend->GetAxis(0), 0.5, 1.0);
    SendMouse(*m.trend, wxEVT_MIDDLE_DOWN, centre, wxMOD_CONTROL);
    ExpectZoom(m.trend->GetAxis(0), 0, 1);
    ExpectZoom(m.trend->GetAxis(1), 0, 0.5);
    SendMouse(*m.trend, wxEVT_MIDDLE_DOWN, centre, wxMOD_CONTROL | wxMOD_SHIFT);
    ExpectZoom(m.trend->GetAxis(1), 0, 1);

    m.trend->EnableZoom(0);
    EXPECT_TRUE(SendMouse(*m.trend, wxEVT_MIDDLE_DOWN, centre, wxMOD_CONTROL));
}

TEST(plotDynamicMouse, LostCaptureEndsTheBand)
{
    MouseTrend m(true);
    const wxPoint start = m.plot.GetTopLeft() + wxPoint(10, 10);
    SendMouse(*m.trend, wxEVT_LEFT_DOWN, start);
    wxMouseCaptureLostEvent lost(m.trend->GetId());
    m.trend->GetEventHandler()->ProcessEvent(lost);
    if (m.trend->HasCapture())
        m.trend->ReleaseMouse();
    // The release is now a plain click: no zoom, a cursor.
    SendMouse(*m.trend, wxEVT_LEFT_UP, start + wxPoint(200, 200));
    ExpectZoom(m.trend->GetAxis(0), 0, 1);
    EXPECT_DOUBLE_EQ(m.trend->GetCursorA(), m.PositionAt(start.x + 200));
}
