/*
 * Prints into a memory bitmap and reads its pixels back to prove that the page is laid out at its
 * own size, and opens real preview frames to check their title, size, orientation and print
 * button. AddMiddleLine gives both kinds of test something to draw. A printout needs its device
 * context and its window set before OnPrintPage succeeds.
 */
#include "PlotGuiSupport.h"

#include "plot/plotLayerXY.h"
#include "plot/plotPrintout.h"

#include <wx/prntbase.h>

namespace {

// A plot with one red horizontal line half-way up its fixed 0..1 range.
void AddMiddleLine(plotStaticWindow& plot)
{
    // Both points have the value 0.5, so the data alone gives the axis no height; the fixed range
    // is what puts the line half-way up.
    plot.GetAxis(1)->SetMin(0);
    plot.GetAxis(1)->SetMax(1);
    auto* line = new plotLayerXY(wxPen(*wxRED, 3), 1, plotXYLines);
    line->SetData({0, 1}, {0.5, 0.5});
    plot.AddLayer(line);
    plot.Fit();
}

} // namespace

TEST(plotPrintout, OnePageTitledPrintout)
{
    plotPrintout printout;
    EXPECT_EQ(printout.GetTitle(), "Printout");
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 1);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 1);
}

TEST(plotPrintout, PrintsTheWindowsDrawingAtThePagesSize)
{
    ShownPlot plot;
    AddMiddleLine(*plot);
    // The screen layout must exist before printing, because its plot rectangle is compared again
    // at the end to show that drawing the page leaves it alone.
    plot.RenderAsScreen();
    const wxRect screen = plot->GetPlotRect();

    wxBitmap page(1200, 1600);
    wxMemoryDC dc(page);
    plotPrintout printout;
    printout.SetDC(&dc);
    EXPECT_FALSE(printout.OnPrintPage(1)); // no window yet
    printout.SetWindow(&*plot);
    ASSERT_TRUE(printout.OnPrintPage(1));
    dc.SelectObject(wxNullBitmap);

    // Margins 0.05 .. 0.95 of 1600 rows: the line half-way is at row 800.
    const wxImage image = page.ConvertToImage();
    EXPECT_TRUE(ColourNear(image, 600, 800, *wxRED));
    EXPECT_FALSE(ColourNear(image, 600, 780, *wxRED, 2));
    EXPECT_EQ(plot->GetPlotRect(), screen);
}

TEST(plotPrintout, OrientationFollowsTheWindowsShape)
{
    EXPECT_EQ(plotPrintOrientation(wxSize(600, 400)), wxLANDSCAPE);
    EXPECT_EQ(plotPrintOrientation(wxSize(400, 600)), wxPORTRAIT);
    // A square window counts as portrait; landscape needs a width greater than the height.
    EXPECT_EQ(plotPrintOrientation(wxSize(500, 500)), wxPORTRAIT);
}

TEST(plotPrintout, PreviewOpensAtItsSizeWithPrintingOnlyWhenAllowed)
{
    ShownPlot plot(wxSize(600, 400));
    AddMiddleLine(*plot);

    wxPreviewFrame* frame = PreviewPlot(&*plot, false);
    ASSERT_NE(frame, nullptr);
    Settle();
    EXPECT_EQ(frame->GetTitle(), "Print preview");
    EXPECT_EQ(frame->GetSize(), plot->FromDIP(wxSize(1024, 600)));
    wxPrintPreviewBase* preview = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child))
            preview = bar->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPrintDialogData().GetPrintData().GetOrientation(), wxLANDSCAPE);
    // When printing is not allowed, the preview holds no printout for it and the frame has no
    // print button.
    EXPECT_EQ(preview->GetPrintoutForPrinting(), nullptr);
    EXPECT_EQ(frame->FindWindow(wxID_PREVIEW_PRINT), nullptr);
    frame->Close(true); // closing, not destroying, lets the frame re-enable the windows it disabled
    Settle();

    frame = PreviewPlot(&*plot, true);
    ASSERT_NE(frame, nullptr);
    Settle();
    EXPECT_NE(frame->FindWindow(wxID_PREVIEW_PRINT), nullptr);
    frame->Close(true);
    Settle();
}
