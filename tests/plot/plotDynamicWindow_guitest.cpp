/*
 * Exercises the trend window itself: capacity limits, trace ownership, pausing, fitting, the value
 * axis and drawing. Samples enter through the traces and are right-aligned, so the newest sits at
 * the position equal to the capacity. While paused, new samples wait and Fit has no effect;
 * resuming appends them in order. The plot rectangle, title box and legend boxes come from layout
 * during rendering, so tests render before they read them or click. Colours found in rendered
 * images then show where traces, legends and cursors ended up.
 */
#include "TrendGuiSupport.h"

#include "plot/plotMjd.h"

#include <wx/filename.h>

#include <cfloat>
#include <cmath>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(plotDynamicWindow, LimitsItsCapacityAndSetsUpTwoAxes)
{
    // The trends below are stack objects with this frame as their parent. They must go out of
    // scope before the frame is destroyed, because a parent window deletes the children it still
    // has.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Trend");
    struct Case { std::uint64_t requested, capacity; };
    // Requests are clamped to 1000..256000 and otherwise kept: 500 becomes 1000, 300000 becomes
    // 256000 and 65536 stays. The time axis range and the buffer of an added trace take the same
    // limit.
    for (const Case& c : {Case{500, 1000}, Case{1000, 1000}, Case{65536, 65536}, Case{300000, 256000}}) {
        plotDynamicWindow trend(frame, wxID_ANY, c.requested);
        EXPECT_EQ(trend.GetCapacity(), c.capacity);
        EXPECT_EQ(trend.GetAxis(0)->GetRangeMax(), double(c.capacity));
        EXPECT_EQ(trend.AddTrace("PV", "PV", *wxRED, true, 0, 1, "", "")->GetBuffer().GetCapacity(), c.capacity);
    }
    {
    plotDynamicWindow byDefault(frame);
    EXPECT_EQ(byDefault.GetCapacity(), 64000u);
    EXPECT_EQ(byDefault.GetScrollStep(), 0.5);
    EXPECT_EQ(byDefault.GetName(), "Plot");
    plotAxis* time = byDefault.GetAxis(0);
    EXPECT_EQ(time->GetOrientation(), wxHORIZONTAL);
    EXPECT_EQ(time->GetKind(), plotAxisTimeOfDay);
    EXPECT_FALSE(time->HasUtcLabels());
    EXPECT_EQ(time->GetTickMode(), 1);
    EXPECT_EQ(byDefault.GetAxis(1)->GetPosition(), 0.0);
    // Index 0 is the time axis; the larger indices tried here fall back to the value axis instead
    // of giving null.
    EXPECT_EQ(byDefault.GetAxis(2), byDefault.GetAxis(1));
    EXPECT_EQ(byDefault.GetAxis(255), byDefault.GetAxis(1));
    // The last argument moves the value axis from the left edge, position 0.0, to the right edge,
    // position 1.0.
    plotDynamicWindow rightAxis(frame, wxID_ANY, 1000, false);
    EXPECT_EQ(rightAxis.GetAxis(1)->GetPosition(), 1.0);
    }
    // Destroy only schedules a top-level window for deletion, so pending events are dealt with
    // before the test ends.
    frame->Destroy();
    Settle();
}

TEST(plotDynamicWindow, OwnsItsTracesInOrder)
{
    ShownTrend trend;
    DynamicTrace* pv = trend->AddTrace("PV", "PV_In", wxNullColour, true, 0, 100, "%", "Loop.PV_In");
    DynamicTrace* sp = trend->AddTrace("SP", "SP_In", wxColour(1, 2, 3), true, 0, 100, "%", "Loop.SP_In");
    DynamicTrace* cv = trend->AddTrace("CV", "CV_In", wxNullColour, true, 0, 100, "%", "Loop.CV_In");
    EXPECT_EQ(pv->colour, trend->GetPaletteColour(0)); // invalid colours take the palette's next
    EXPECT_EQ(sp->colour, wxColour(1, 2, 3));
    // SP brought its own colour and used up no palette entry, so CV gets entry 1 and not 2.
    EXPECT_EQ(cv->colour, trend->GetPaletteColour(1));
    EXPECT_EQ(pv->source, "Loop.PV_In");
    EXPECT_EQ(trend->GetTraceCount(), 3u);
    EXPECT_EQ(trend->GetTrace(3), nullptr);

    trend->SetValueAxisTrace(2);
    // An index past the end, a trace the window does not own and a null pointer must all be
    // ignored. The stranger lives on the stack, so deleting it would be an error.
    trend->RemoveTrace(std::size_t(7));
    DynamicTrace stranger(1000, "x", "x", *wxRED, true, 0, 1, "", "");
    trend->RemoveTrace(&stranger);
    trend->RemoveTrace(static_cast<DynamicTrace*>(nullptr));
    EXPECT_EQ(trend->GetTraceCount(), 3u);
    // The cast picks the index overload, as a plain 0 would also fit the pointer one. Removing PV
    // shifts CV from index 2 to 1, and the value axis has to follow the trace rather than the
    // number.
    trend->RemoveTrace(std::size_t(0));
    EXPECT_EQ(trend->GetTrace(0), sp);
    EXPECT_EQ(trend->GetValueAxisTrace(), 1); // still CV
    trend->RemoveTrace(cv);
    // Losing the followed trace leaves the axis with none, and the unit shown as its name goes
    // too.
    EXPECT_EQ(trend->GetValueAxisTrace(), -1);
    EXPECT_EQ(trend->GetAxis(1)->GetName(), "");

    trend->RemoveAllTraces();
    EXPECT_EQ(trend->GetTraceCount(), 0u);
    // Removing all traces restarts the palette; without that, this trace would get entry 2.
    EXPECT_EQ(trend->AddTrace("again", "", wxNullColour, true, 0, 1, "", "")->colour, trend->GetPaletteColour(0));
}

TEST(plotDynamicWindow, PausedSamplesWaitUntilResumed)
{
    ShownTrend trend;
    TrendEvents events(*trend.Frame());
    DynamicTrace* pv = trend->AddTrace("PV", "PV_In", *wxRED, true, 0, 100, "", "");
    FeedTrace(*pv, 2, 10);
    trend->TogglePause();
    EXPECT_TRUE(trend->IsPaused());
    // A trace added during a pause starts paused, so its samples wait just like those of PV.
    DynamicTrace* late = trend->AddTrace("late", "x", *wxBLUE, true, 0, 100, "", "");
    EXPECT_TRUE(late->IsPaused());
    FeedTrace(*pv, 3, 20);
    FeedTrace(*late, 3, 30);
    EXPECT_EQ(pv->GetSize(), 2u);
    EXPECT_EQ(late->GetSize(), 0u);

    trend->Fit(); // nothing while paused
    // Already paused, so this sends no second event: the list below holds one 1 and one 0.
    trend->PauseAll();
    trend->TogglePause();
    EXPECT_FALSE(trend->IsPaused());
    // Two stored samples plus three that waited. Fatal, because the loop reads indices 0 to 4.
    ASSERT_EQ(pv->GetSize(), 5u);
    for (std::uint64_t i = 0; i < 5; ++i)
        EXPECT_EQ(pv->Get(i).value, (std::vector<double>{10, 11, 20, 21, 22})[i]);
    EXPECT_EQ(late->GetSize(), 3u);
    EXPECT_EQ(events.pauses, (std::vector<int>{1, 0}));
    EXPECT_EQ(events.changed, 0);
}

TEST(plotDynamicWindow, PushesBeyondTheCapacityDropTheOldest)
{
    ShownTrend trend(1000);
    DynamicTrace* pv = trend->AddTrace("PV", "PV_In", *wxRED, true, 0, 2000, "", "");
    // The values run from 0 to 1004, so the five oldest, 0 to 4, drop out and index 0 then holds
    // 5.
    FeedTrace(*pv, 1005);
    EXPECT_EQ(pv->GetSize(), 1000u);
    EXPECT_EQ(pv->Get(0).value, 5);
    std::vector<double> values, times;
    trend->GetValuesAt(1000, values, times);
    EXPECT_EQ(values, std::vector<double>{1004});
    // In a full buffer position 1 is the oldest sample and position 1000 the newest. 1.4 is
    // nearest to position 1, which holds 5.
    trend->GetValuesAt(1.4, values, times);
    EXPECT_EQ(values, std::vector<double>{5});
}

TEST(plotDynamicWindow, FitTakesTheExtremesOfVisibleTracesWithSamples)
{
    ShownTrend trend;
    DynamicTrace* a = trend->AddTrace("a", "a", *wxRED, true, 0, 1, "", "");
    DynamicTrace* b = trend->AddTrace("b", "b", *wxBLUE, true, 0, 1, "", "");
    DynamicTrace* hidden = trend->AddTrace("c", "c", *wxGREEN, false, 0, 1, "", "");
    trend->AddTrace("empty", "d", *wxGREEN, true, 0, 1, "", "");
    // With no samples to measure, Fit falls back to -1..1.
    trend->Fit();
    EXPECT_EQ(trend->GetAxis(1)->GetDataMin(), -1);
    EXPECT_EQ(trend->GetAxis(1)->GetDataMax(), 1);

    FeedTrace(*a, 3, -5, 1);    // -5 .. -3
    FeedTrace(*b, 3, 2, 10);    // 2 .. 22
    FeedTrace(*hidden, 1, 500);
    trend->Fit();
    EXPECT_EQ(trend->GetAxis(1)->GetDataMin(), -5);
    EXPECT_EQ(trend->GetAxis(1)->GetDataMax(), 22);
    // The time axis keeps its whole range, although no trace has more than three samples.
    EXPECT_EQ(trend->GetAxis(0)->GetRangeMin(), 0);
    EXPECT_EQ(trend->GetAxis(0)->GetRangeMax(), 1000);

    trend->PauseAll();
    FeedTrace(*hidden, 1, 900);
    // This trace already has 500 in its buffer and would now raise the maximum, but Fit does
    // nothing while paused, so 22 stays.
    hidden->visible = true;
    trend->Fit();
    EXPECT_EQ(trend->GetAxis(1)->GetDataMax(), 22);
}

TEST(plotDynamicWindow, ValueAxisFollowsOneTraceOrNone)
{
    ShownTrend trend;
    trend->SetForegroundColour(wxColour(10, 20, 30));
    trend->AddTrace("PV", "PV_In", wxColour(200, 0, 0), true, 20, 80, "m3/h", "");
    // The axis takes over the trace's colour, range and unit.
    trend->SetValueAxisTrace(0);
    plotAxis* axis = trend->GetAxis(1);
    EXPECT_EQ(axis->GetColour(), wxColour(200, 0, 0));
    EXPECT_EQ(axis->GetRangeMin(), 20);
    EXPECT_EQ(axis->GetRangeMax(), 80);
    EXPECT_EQ(axis->GetName(), "m3/h");
    trend->SetValueAxisTrace(5); // no such trace: unchanged
    EXPECT_EQ(trend->GetValueAxisTrace(), 0);
    // -1 stands for no trace and restores the foreground colour, the range 0..1 and an empty name.
    trend->SetValueAxisTrace(-1);
    EXPECT_EQ(axis->GetColour(), wxColour(10, 20, 30));
    EXPECT_EQ(axis->GetRangeMin(), 0);
    EXPECT_EQ(axis->GetRangeMax(), 1);
    EXPECT_EQ(axis->GetName(), "");
}

TEST(plotDynamicWindow, DrawsTracesRightAlignedWithTheirOwnScale)
{
    ShownTrend trend(1000);
    trend->EnableZoom(wxHORIZONTAL);
    trend->GetAxis(0)->ZoomWindow().Set(0.9, 1.0); // positions 900..1000
    const wxColour red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0);
    DynamicTrace* top = trend->AddTrace("top", "a", red, true, 0, 10, "", "");
    // Minimum and maximum are equal, which leaves no range to scale the value by.
    DynamicTrace* flat = trend->AddTrace("flat", "b", blue, true, 5, 5, "", "");
    DynamicTrace* hidden = trend->AddTrace("hidden", "c", green, false, 0, 10, "", "");
    // Fifty samples at a constant 9.5 take positions 951 to 1000.
    FeedTrace(*top, 50, 9.5, 0); // near the top of its scale, newest half of the view
    FeedTrace(*flat, 50, 5, 0);
    FeedTrace(*hidden, 50, 5, 0);
    const wxImage image = RenderImage(*trend, trend->GetClientSize());
    const wxRect plot = trend->GetPlotRect();

    const int y = plot.y + plot.height - 1 - int(std::lround(9.5 * plot.height / 10.0));
    EXPECT_TRUE(ColourNear(image, plot.x + plot.width - 2, y, red));
    // Three quarters across is about position 975, which has samples; one quarter across is about
    // 925, which has none.
    EXPECT_TRUE(ColourNear(image, plot.x + plot.width * 3 / 4, y, red));
    EXPECT_FALSE(ColourNear(image, plot.x + plot.width / 4, y, red, 2)); // no samples there yet
    // A trace without height and a hidden trace draw nothing in the plot, but keep their legend.
    const wxRect inside = wxRect(plot).Deflate(2);
    for (const wxColour& colour : {blue, green}) {
        const wxRect drawn = ColourBounds(image, colour);
        EXPECT_FALSE(drawn.IsEmpty());
        EXPECT_FALSE(drawn.Intersects(inside)) << drawn.x << "," << drawn.y;
    }
    // The hidden trace's name is struck through, beyond both ends of the text.
    const wxRect legend = hidden->legendBox;
    EXPECT_GT(legend.y, plot.GetBottom());
    // Probes 3 pixels left of the name, where the strike-through sticks out. The flat trace is
    // visible, so the same spot beside its name must stay free of its colour.
    EXPECT_TRUE(ColourNear(image, legend.x - 3, legend.y + legend.height / 2, green));
    EXPECT_FALSE(ColourNear(image, flat->legendBox.x - 3, flat->legendBox.y + flat->legendBox.height / 2, blue));

    trend->ShowLegend(false);
    // Lays the window out again with the legend off; the empty box leaves no legend area for a
    // click to hit.
    RenderImage(*trend, trend->GetClientSize());
    EXPECT_TRUE(hidden->legendBox.IsEmpty());
}

TEST(plotDynamicWindow, ReservesATitleAreaWhenAsked)
{
    ShownTrend trend(1000, wxSize(800, 200)); // a top margin too low for the title
    // Measures the layout without a title area first, as the baseline for the comparisons below.
    trend.RenderAsScreen();
    const int plainTop = trend->GetPlotRect().y;
    const int bottom = trend->GetPlotRect().GetBottom();
    EXPECT_TRUE(trend->GetTitleBox().IsEmpty());

    trend->SetMenuFlags(plotDynamicWindow::menuTitle);
    trend.RenderAsScreen();
    const wxRect box = trend->GetTitleBox();
    EXPECT_EQ(box.y, 0);
    // No title text was set, so the flag alone must give the box a width and leave something to
    // click on.
    EXPECT_GT(box.width, 0);
    EXPECT_GE(trend->GetPlotRect().y, box.height + trend->FromDIP(4));
    EXPECT_GT(trend->GetPlotRect().y, plainTop);
    // The bottom edge stays where it was.
    EXPECT_EQ(trend->GetPlotRect().GetBottom(), bottom);
    // Compares the two centres; one pixel of slack covers the rounding of odd widths.
    EXPECT_NEAR(box.x + box.width / 2.0, trend->GetPlotRect().x + trend->GetPlotRect().width / 2.0, 1.0);
}

TEST(plotDynamicWindow, TimeAxisLabelsShowTheSamplesClockTimes)
{
    ShownTrend trend;
    DynamicTrace* pv = trend->AddTrace("PV", "PV_In", *wxRED, true, 0, 100, "", "");
    // One hundred samples, a second apart with the newest at 60000.5, fill positions 901 to 1000.
    FeedTrace(*pv, 100, 0, 1, 60000.5);
    plotAxis* time = trend->GetAxis(0);
    EXPECT_EQ(time->FormatLabel(1000, 0), MjdToDateTime(60000.5, false).Format("%X"));
    // Position 951 is 49 samples before the newest, so 49 seconds, divided by the 86400 seconds of
    // a day.
    EXPECT_EQ(time->FormatLabel(951, 0), MjdToDateTime(60000.5 - 49 / 86400.0, false).Format("%X"));
    EXPECT_EQ(time->FormatLabel(500, 0), ""); // before the oldest sample
}

// Several traces, a zoom bar and both cursors, saved as trend_window.png in
// the working folder for a person to look at.
TEST(plotDynamicWindow, ScreenshotWithTracesAndCursors)
{
    ShownTrend trend(2000, wxSize(1000, 560));
    trend->SetBackgroundColour(wxColour(0x25, 0x25, 0x25));
    trend->SetForegroundColour(wxColour(0xC0, 0xC0, 0xC0));
    trend->GetAxis(0)->SetColour(trend->GetForegroundColour());
    trend->GetAxis(0)->SetTickMode(3);
    trend->GetAxis(1)->SetTickMode(3);
    trend->SetMenuFlags(plotDynamicWindow::menuPause);
    trend->EnableZoom(wxHORIZONTAL | wxVERTICAL);
    // Shows positions 1700 to 2000. The 260 samples fed below take 1741 to 2000, so the left end
    // of the picture stays empty.
    trend->GetAxis(0)->ZoomWindow().Set(0.85, 1.0);
    DynamicTrace* pv = trend->AddTrace("PV", "PV_In", wxColour(255, 0, 0), true, 0, 100, "%", "");
    DynamicTrace* sp = trend->AddTrace("SP", "SP_In", wxColour(255, 255, 0), true, 0, 100, "%", "");
    DynamicTrace* cv = trend->AddTrace("CV", "CV_In", wxColour(0, 255, 0), true, 0, 100, "%", "");
    DynamicTrace* ext = trend->AddTrace("Ext1", "Ext1_In", wxNullColour, false, -5, 5, "bar", "");
    const double newest = 60000.5;
    for (int i = 0; i < 260; ++i) {
        // The last sample, i = 259, falls exactly on newest, and the first lies 259 seconds
        // earlier.
        const double t = newest - (259 - i) / 86400.0;
        const double setpoint = i < 120 ? 40 : 60;
        // Samples since the setpoint step at i = 120. At k = 0 PV is 60 - 20 = 40, so it leaves
        // from the old level and swings in on 60, while CV jumps to 30 + 25 + 8 = 63 and decays
        // towards 38.
        const double k = i < 120 ? 0 : i - 120;
        sp->AddPoint({setpoint, t});
        pv->AddPoint({i < 120 ? 40 + std::sin(i / 5.0) : 60 - 20 * std::exp(-k / 25.0) * std::cos(k / 8.0), t});
        cv->AddPoint({i < 120 ? 30 : 30 + 25 * std::exp(-k / 40.0) + 8, t});
        ext->AddPoint({std::sin(i / 10.0), t});
    }
    trend->SetValueAxisTrace(0);
    // Has to come before PauseAll, since Fit is ignored while paused. The pause in turn has to
    // come before the clicks, because a live trend places no cursors.
    trend->Fit();
    trend->PauseAll();
    trend.RenderAsScreen();
    const wxRect plot = trend->GetPlotRect();
    // Each release sets cursor A and hands its former position to B, so B ends at 55 percent of
    // the width and A at 80.
    SendMouse(*trend, wxEVT_LEFT_UP, wxPoint(plot.x + plot.width * 55 / 100, plot.y + plot.height / 2));
    SendMouse(*trend, wxEVT_LEFT_UP, wxPoint(plot.x + plot.width * 80 / 100, plot.y + plot.height / 2));
    // NaN marks a cursor that is not set, and rounding it to a pixel column below would be
    // meaningless.
    ASSERT_FALSE(std::isnan(trend->GetCursorB()));

    const wxImage image = RenderImage(*trend, trend->GetClientSize());
    const wxString file = wxFileName::GetCwd() + "/trend_window.png";
    ASSERT_TRUE(image.SaveFile(file, wxBITMAP_TYPE_PNG));
    // Both cursor lines are drawn in the foreground colour.
    const int xA = int(std::lround(trend->GetVisiblePositions().PixelAt(trend->GetCursorA(), plot)));
    const int xB = int(std::lround(trend->GetVisiblePositions().PixelAt(trend->GetCursorB(), plot)));
    EXPECT_TRUE(ColourNear(image, xA, plot.y + plot.height / 2, trend->GetForegroundColour(), 1, 24));
    EXPECT_TRUE(ColourNear(image, xB, plot.y + plot.height / 2, trend->GetForegroundColour(), 1, 24));
}
