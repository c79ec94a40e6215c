// A trending page bound to a real loop: default traces, live samples paced
// on simulated time, historical display, the range clamp, and a loop or a
// page that goes while samples are queued.
#include "TrendingGuiSupport.h"

#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"
#include "trending/TraceReading.h"

#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

void PressTool(TrendingPanel* page, int tool)
{
    wxCommandEvent event(wxEVT_TOOL, tool);
    event.SetEventObject(page->GetTools());
    page->GetTools()->GetEventHandler()->ProcessEvent(event);
}

} // namespace

TEST_F(TrendingBookFixture, ANewPageShowsItsDefaultTracesWithTheStoresRanges)
{
    host.AddLoop(3);
    host.Feed(3, "PV_In", wxAny(40.0), 20.0, 80.0, "bar");
    TrendingPanel* page = AddPage(3);

    struct Row
    {
        const char* name;
        const char* tag;
        wxColour colour;
        double minimum, maximum;
    };
    const Row expected[] = {{"Tag 1", "PV_In", wxColour(255, 0, 0), 20, 80},
                            {"Tag 2", "SP_In", wxColour(255, 255, 0), 0, 100},
                            {"Tag 3", "CV_In", wxColour(0, 255, 0), 0, 100}};
    ASSERT_EQ(page->GetTraceList()->GetItemCount(), 3);
    ASSERT_EQ(page->GetTrendWindow()->GetTraceCount(), 3u);
    for (unsigned row = 0; row < 3; ++row) {
        const Row& e = expected[row];
        EXPECT_EQ(Cell(page, row, TrendingPanel::columnName), e.name);
        EXPECT_EQ(Cell(page, row, TrendingPanel::columnTag), e.tag);
        EXPECT_EQ(Rgb(page->GetRowColour(row)), Rgb(e.colour));
        EXPECT_EQ(NumberCell(page, row, TrendingPanel::columnMinimum), e.minimum);
        EXPECT_EQ(NumberCell(page, row, TrendingPanel::columnMaximum), e.maximum);
        const DynamicTrace* trace = page->GetTrendWindow()->GetTrace(row);
        EXPECT_EQ(trace->tag, e.tag);
        EXPECT_EQ(trace->minimum, e.minimum);
        EXPECT_EQ(trace->maximum, e.maximum);
    }
    EXPECT_EQ(book->FindPageByLabel("QVL3"), page);
    EXPECT_EQ(book->FindPageByLabel("QVL33"), nullptr);
    EXPECT_FALSE(page->GetTools()->GetToolEnabled(TrendingPanel::toolLive));
    EXPECT_TRUE(page->GetTools()->GetToolEnabled(TrendingPanel::toolHistorical));
    // The value axis shows the first trace's scale and units.
    EXPECT_EQ(page->GetTrendWindow()->GetValueAxisTrace(), 0);
    EXPECT_EQ(page->GetTrendWindow()->GetAxis(1)->GetFixedMax(), 80.0);
}

TEST_F(TrendingBookFixture, SamplesArriveAtThePeriodAndAPeriodChangeWaitsForTheNextWait)
{
    TrendingProbe& loop = host.AddLoop(2);
    host.Feed(2, "PV_In", wxAny(12.5), 0.0, 100.0, "degC");
    host.Feed(2, "MAN_Ctrl", wxAny(true));
    loop.SetOutput(33.0);
    TrendingPanel* page = AddPage(2);
    page->AddSeries(true, wxNullColour, "Out", "CV_Out");
    page->AddSeries(true, wxNullColour, "Manual", "MAN_Ctrl");
    WaitForPacers(1);

    RunPacingTo(999);
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 0u);
    RunPacingTo(1000);
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 1u);
    EXPECT_EQ(Cell(page, 0, TrendingPanel::columnValue), FormatTraceValue(12.5));
    EXPECT_EQ(Cell(page, 0, TrendingPanel::columnUnits), "degC");
    // SP_In is not in the store: no value, no sample.
    EXPECT_EQ(Cell(page, 1, TrendingPanel::columnValue), "");
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(1)->GetSize(), 0u);
    // CV_Out is the loop's own output with no units; a flag plots 1.
    EXPECT_EQ(Cell(page, 3, TrendingPanel::columnValue), FormatTraceValue(33.0));
    EXPECT_EQ(Cell(page, 3, TrendingPanel::columnUnits), "");
    EXPECT_EQ(Cell(page, 4, TrendingPanel::columnValue), "1");
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(4)->Get(0).value, 1.0);

    page->SetRefreshPeriod(10000);
    RunPacingTo(2000); // the wait under way still ends at 2 s
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 2u);
    RunPacingTo(11999);
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 2u);
    RunPacingTo(12000);
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 3u);
}

TEST_F(TrendingBookFixture, WhileHistoricalValuesChangeButThePlotStandsUntilLive)
{
    host.AddLoop(1);
    host.Feed(1, "PV_In", wxAny(1.0));
    TrendingPanel* page = AddPage(1);
    WaitForPacers(1);
    RunPacingTo(1000);
    const DynamicTrace* pv = page->GetTrendWindow()->GetTrace(0);
    ASSERT_EQ(pv->GetSize(), 1u);

    PressTool(page, TrendingPanel::toolHistorical);
    EXPECT_TRUE(page->GetTrendWindow()->IsPaused());
    EXPECT_TRUE(page->GetTools()->GetToolEnabled(TrendingPanel::toolLive));
    EXPECT_FALSE(page->GetTools()->GetToolEnabled(TrendingPanel::toolHistorical));
    host.Feed(1, "PV_In", wxAny(2.0));
    RunPacingTo(3000);
    EXPECT_EQ(Cell(page, 0, TrendingPanel::columnValue), FormatTraceValue(2.0));
    EXPECT_EQ(pv->GetSize(), 1u);
    EXPECT_EQ(pv->GetPendingPoints().size(), 2u);

    PressTool(page, TrendingPanel::toolLive);
    EXPECT_FALSE(page->GetTrendWindow()->IsPaused());
    EXPECT_EQ(pv->GetSize(), 3u);
    EXPECT_FALSE(page->GetTools()->GetToolEnabled(TrendingPanel::toolLive));

    // The window's own pause entry switches the tools as well.
    page->GetTrendWindow()->TogglePause();
    EXPECT_TRUE(page->GetTools()->GetToolEnabled(TrendingPanel::toolLive));
}

TEST_F(TrendingBookFixture, ALoopDeletedWhileItsPageLivesIsShownAsGone)
{
    host.AddLoop(5);
    host.Feed(5, "PV_In", wxAny(7.0));
    TrendingPanel* page = AddPage(5);
    WaitForPacers(1);
    RunPacingTo(1000);
    ASSERT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 1u);

    // A pass is queued, then the loop goes before it runs.
    host.pacing.AdvanceTo(host.pacing.NowMs() + 1000);
    host.DeleteLoop(5);
    Settle();
    EXPECT_TRUE(page->IsLoopGone());
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 1u);
    EXPECT_EQ(Cell(page, 0, TrendingPanel::columnValue), "");
    const auto* notice = dynamic_cast<wxStaticText*>(page->GetChildren()[1]);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsShown());
    EXPECT_TRUE(notice->GetLabel().Contains("QVL5"));
    SaveShot(frame, "trending_page_gone.png");

    // A new loop of that number is found again on the next pass.
    host.AddLoop(5);
    RunPacingTo(3000);
    EXPECT_FALSE(page->IsLoopGone());
    EXPECT_FALSE(notice->IsShown());
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 2u);
}

TEST_F(TrendingBookFixture, DeletingAPageJoinsItsThreadAndDropsItsQueuedPass)
{
    host.AddLoop(1);
    host.AddLoop(2);
    AddPage(1);
    TrendingPanel* second = AddPage(2);
    WaitForPacers(2);
    // Both pacers queue a pass; the first page goes before the passes run.
    host.pacing.AdvanceTo(host.pacing.NowMs() + 1000);
    book->DeleteLoopPage("QVL1");
    EXPECT_EQ(book->GetPageCount(), 1u);
    EXPECT_EQ(host.pacing.Parked(), 1u);
    host.Feed(2, "PV_In", wxAny(4.0));
    Settle(); // the deleted page's pass is discarded (AddressSanitizer would catch a late one)
    EXPECT_EQ(second->GetTrendWindow()->GetTrace(0)->GetSize(), 1u);
    book->DeleteLoopPage("QVL9"); // no such page: nothing happens
    EXPECT_EQ(book->GetPageCount(), 1u);
}

TEST_F(TrendingBookFixture, APageWithoutItsLoopBoundTakesNoSamples)
{
    host.AddLoop(4);
    host.Feed(4, "PV_In", wxAny(4.0));
    TrendingPanel* page = AddPage(4, false);
    WaitForPacers(1);
    RunPacingTo(2000);
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 0u);
    EXPECT_EQ(Cell(page, 0, TrendingPanel::columnValue), "");
    EXPECT_FALSE(page->IsLoopGone());

    page->SetController(host.FindLoop(4));
    RunPacingTo(3000);
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 1u);
}

TEST_F(TrendingBookFixture, TheRangeClampFindsThePageByLabelAndTreatsTheFirstRowOnly)
{
    host.AddLoop(1);
    host.AddLoop(2);
    AddPage(1);
    TrendingPanel* page = AddPage(2);
    page->AddSeriesRow(true, wxNullColour, "Second PV", "PV_In", 60.0, 80.0);
    page->AddSeriesRow(true, wxNullColour, "Narrow", "SP_In", 60.0, 80.0);
    modified = 0;

    EXPECT_TRUE(book->ClampPlotRange("QVL2", "PV_In", 0.0, 50.0));
    EXPECT_EQ(NumberCell(page, 0, TrendingPanel::columnMaximum), 50.0);
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->maximum, 50.0);
    EXPECT_EQ(page->GetTrendWindow()->GetValueAxisTrace(), 0);
    EXPECT_GT(modified, 0);
    // The second row on PV_In is untouched.
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(3)->minimum, 60.0);
    // The first page's rows are untouched.
    EXPECT_EQ(book->FindPageByLabel("QVL1")->GetTrendWindow()->GetTrace(0)->maximum, 100.0);

    // 60..80 into 0..50 would leave no span: the trace takes 0..50.
    EXPECT_TRUE(book->ClampPlotRange("QVL2", "SP_In", 0.0, 50.0));
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(1)->minimum, 0.0);
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(1)->maximum, 50.0);

    EXPECT_FALSE(book->ClampPlotRange("QVL7", "PV_In", 0.0, 50.0));
    EXPECT_FALSE(book->ClampPlotRange("QVL2", "Ext5_In", 0.0, 50.0));
}

TEST_F(TrendingBookFixture, APageWithLiveTracesLooksRight)
{
    TrendingProbe& loop = host.AddLoop(1);
    TrendingPanel* page = AddPage(1);
    book->SelectPage(page);
    page->ApplyProperty("title", wxVariant("Boiler drum level"));
    WaitForPacers(1);
    for (int second = 1; second <= 120; ++second) {
        host.Feed(1, "PV_In", wxAny(50.0 + 20.0 * std::sin(second / 10.0)), 0.0, 100.0, "%");
        host.Feed(1, "SP_In", wxAny(second < 60 ? 50.0 : 60.0), 0.0, 100.0, "%");
        host.Feed(1, "CV_In", wxAny(30.0 + second / 6.0), 0.0, 100.0, "%");
        loop.SetOutput(30.0 + second / 6.0);
        host.pacing.AdvanceTo(host.pacing.NowMs() + 1000);
        wxTheApp->ProcessPendingEvents();
    }
    Settle();
    page->GetTrendWindow()->ZoomStep(0, 0.0, wxHORIZONTAL);
    page->GetTrendWindow()->GetAxis(0)->ZoomWindow().Set(1.0 - 150.0 / 65536.0, 1.0);
    Settle();
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->GetSize(), 120u);
    SaveShot(frame, "trending_page.png");
    const wxImage shot = CaptureClient(frame);
    // The plot's dark background fills the middle of the trend.
    const wxRect plot = page->GetTrendWindow()->GetScreenRect();
    const wxPoint inside = frame->ScreenToClient(plot.GetPosition()) + wxPoint(plot.width / 3, plot.height / 2);
    EXPECT_TRUE(Near(PixelAt(shot, inside.x, inside.y), wxColour(37, 37, 37), 40)) << Rgb(PixelAt(shot, inside.x, inside.y));
}

// Six minutes of samples in a buffer of 65,536: "View all" shows those six
// minutes across the plot, "Go to first" the oldest of them, not the empty
// rest of the capacity.
TEST_F(TrendingBookFixture, ViewAllAndGoToFirstWorkOnTheRecordedSamples)
{
    TrendingProbe& loop = host.AddLoop(1);
    TrendingPanel* page = AddPage(1);
    book->SelectPage(page);
    WaitForPacers(1);
    constexpr int seconds = 360;
    for (int second = 1; second <= seconds; ++second) {
        host.Feed(1, "PV_In", wxAny(50.0 + 20.0 * std::sin(second / 30.0)), 0.0, 100.0, "%");
        host.Feed(1, "SP_In", wxAny(second < 180 ? 50.0 : 60.0), 0.0, 100.0, "%");
        host.Feed(1, "CV_In", wxAny(30.0 + second / 20.0), 0.0, 100.0, "%");
        loop.SetOutput(30.0 + second / 20.0);
        host.pacing.AdvanceTo(host.pacing.NowMs() + 1000);
        wxTheApp->ProcessPendingEvents();
    }
    Settle();
    plotDynamicWindow* trend = page->GetTrendWindow();
    ASSERT_EQ(trend->GetCapacity(), 65536u);
    ASSERT_EQ(trend->GetRecordedCount(), std::uint64_t(seconds));
    plotZoomWindow& zoom = trend->GetAxis(0)->ZoomWindow();

    PressTool(page, TrendingPanel::toolViewAll);
    EXPECT_DOUBLE_EQ(zoom.GetStart(), 1.0 - seconds / 65536.0);
    EXPECT_EQ(zoom.GetEnd(), 1.0);
    const plotVisiblePositions all = trend->GetVisiblePositions();
    EXPECT_EQ(all.first + 1, 65536 - seconds + 1) << "the oldest sample at the left edge";
    EXPECT_EQ(all.last, 65536);
    SaveShot(frame, "trend_view_all.png");

    // Zoomed in to a quarter of them, "Go to first" shows the first quarter.
    zoom.Set(1.0 - 90.0 / 65536.0, 1.0);
    PressTool(page, TrendingPanel::toolFirst);
    EXPECT_DOUBLE_EQ(zoom.GetStart(), 1.0 - seconds / 65536.0);
    EXPECT_DOUBLE_EQ(zoom.GetEnd(), 1.0 - (seconds - 90) / 65536.0);
    SaveShot(frame, "trend_go_to_first.png");
    // "Go to last" comes back to the newest ones.
    PressTool(page, TrendingPanel::toolLast);
    EXPECT_EQ(zoom.GetEnd(), 1.0);
}
