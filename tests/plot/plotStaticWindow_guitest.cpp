/*
 * Drives a shown plot window through its public calls and through sent mouse events, then checks
 * the state of its axes and layers or the pixels of a rendered image. The mouse tests call
 * RenderAsScreen first, because they take their positions from the plot rectangle. A zoom window
 * is a pair of fractions, 0 to 1, of an axis range. Vertical fractions grow upwards while pixel
 * rows grow downwards, so the tests subtract rows from the bottom edge. Every test builds its own
 * window, so no state passes between them.
 */
#include "PlotGuiSupport.h"

#include "plot/plotLayerSector.h"
#include "plot/plotLayerText.h"
#include "plot/plotLayerXY.h"

namespace {

// Hands the new layer to the window and returns the same pointer, so that a test can still name,
// hide or compare the layer after it was added.
plotLayerXY* AddCurve(plotStaticWindow& plot, unsigned char yAxis, std::vector<double> x, std::vector<double> y,
                      const wxColour& colour = *wxRED, int style = plotXYLines)
{
    auto* layer = new plotLayerXY(wxPen(colour, 1), yAxis, style);
    layer->SetData(x, y);
    plot.AddLayer(layer);
    return layer;
}

} // namespace

TEST(plotStaticWindow, HasThreeAxesAndNoFourth)
{
    ShownPlot plot;
    const char* names[] = {"x", "y1", "y2"};
    const double positions[] = {0.0, 0.0, 1.0};
    for (unsigned char i = 0; i < 3; ++i) {
        plotAxis* axis = plot->GetAxis(i);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->GetName(), names[i]);
        EXPECT_EQ(axis->GetPosition(), positions[i]);
        EXPECT_EQ(axis->GetOrientation(), i == 0 ? wxHORIZONTAL : wxVERTICAL);
        EXPECT_EQ(axis->GetTickMode(), 2);
    }
    EXPECT_EQ(plot->GetAxis(3), nullptr);
    // The index is an unsigned char, so 255 is the largest one a caller can pass; it gives null
    // like 3 does and is not clamped to the last axis.
    EXPECT_EQ(plot->GetAxis(255), nullptr);
    EXPECT_EQ(plot->GetScrollStep(), 0.2);
    EXPECT_EQ(plot->GetTitleColour(), wxColour(0, 0, 255));
}

TEST(plotStaticWindow, KeepsItsLayersInOrderAndFindsThem)
{
    ShownPlot plot;
    auto* text = new plotLayerText;
    text->SetName("note");
    plot->AddLayer(text);
    plotLayerXY* first = AddCurve(*plot, 1, {0, 1}, {0, 1});
    first->SetName("pv");
    auto* pie = new plotLayerPie;
    plot->AddLayer(pie);
    EXPECT_EQ(text->GetWindow(), &*plot);

    // The text layer was added first but is not a data layer, so data index 0 is the curve and not
    // the text. Once the curve is removed, the pie moves down to index 0.
    EXPECT_EQ(plot->CountDataLayers(), 2u);
    EXPECT_EQ(plot->GetDataLayer(0), first);
    EXPECT_EQ(plot->GetDataLayer(1), pie);
    EXPECT_EQ(plot->GetDataLayer(2), nullptr);
    EXPECT_EQ(plot->FindLayer(""), text);
    EXPECT_EQ(plot->FindLayer("pv"), first);
    EXPECT_EQ(plot->FindLayer("PV"), nullptr);

    EXPECT_TRUE(plot->RemoveLayer("pv"));
    EXPECT_FALSE(plot->RemoveLayer("pv"));
    EXPECT_EQ(plot->GetDataLayer(0), pie);
    // This layer was never added to the window, so removing it by pointer has to report failure.
    plotLayerText stranger;
    EXPECT_FALSE(plot->RemoveLayer(&stranger));
    EXPECT_TRUE(plot->RemoveLayer(pie));
    // The cast picks the overload that takes a pointer rather than a name. Only the text layer is
    // left here; a null pointer is accepted, and afterwards the window holds no layer.
    EXPECT_TRUE(plot->RemoveLayer(static_cast<plotLayer*>(nullptr)));
    EXPECT_EQ(plot->CountLayers(), 0u);
    EXPECT_EQ(plot->FindLayer(""), nullptr);
}

TEST(plotStaticWindow, FitTakesVisibleXYLayersPerAxis)
{
    ShownPlot plot;
    plot->Fit(); // no XY layer: nothing changes
    EXPECT_EQ(plot->GetAxis(0)->GetRangeMin(), 0);
    EXPECT_EQ(plot->GetAxis(0)->GetRangeMax(), 1);

    AddCurve(*plot, 1, {0, 10}, {0, 5});
    AddCurve(*plot, 1, {2, 12}, {-2, 3});
    // Counted in, this curve would widen the x axis to -50..50 and the second vertical axis to
    // 100..200. Hidden, it leaves x at the union of 0..10 and 2..12, which is 0..12, and y1 at the
    // union of 0..5 and -2..3, which is -2..5.
    plotLayerXY* hidden = AddCurve(*plot, 2, {-50, 50}, {100, 200});
    hidden->SetVisible(false);
    plot->AddLayer(new plotLayerPie);
    plot->Fit();
    EXPECT_EQ(plot->GetAxis(0)->GetDataMin(), 0);
    EXPECT_EQ(plot->GetAxis(0)->GetDataMax(), 12);
    EXPECT_EQ(plot->GetAxis(1)->GetDataMin(), -2);
    EXPECT_EQ(plot->GetAxis(1)->GetDataMax(), 5);
    EXPECT_EQ(plot->GetAxis(2)->GetDataMin(), 0); // no visible layer on it: kept
    EXPECT_EQ(plot->GetAxis(2)->GetDataMax(), 1);

    // A cleared layer still brings its old bounds.
    static_cast<plotLayerXY*>(plot->GetDataLayer(0))->Clear();
    // Data layer 0 is the curve that reached 5. The other curve on this axis stops at 3, so a
    // maximum of 5 can only come from the bounds the cleared layer has kept.
    plot->Fit();
    EXPECT_EQ(plot->GetAxis(1)->GetDataMax(), 5);
}

TEST(plotStaticWindow, RubberBandZoomsFromItsMinimumSizeOn)
{
    ShownPlot plot;
    plot->EnableZoom(wxBOTH);
    plot.RenderAsScreen();
    const wxRect area = plot->GetPlotRect();
    const wxPoint start = area.GetTopLeft() + wxPoint(100, 50);

    SendMouse(*plot, wxEVT_LEFT_DOWN, start);
    // Both corner pixels belong to the band, so an offset of (29, 99) makes it 30 wide and 100
    // tall. That is still refused, while 40 by 30 is accepted below, so height cannot make up for
    // a narrow band.
    SendMouse(*plot, wxEVT_MOTION, start + wxPoint(29, 99));
    SendMouse(*plot, wxEVT_LEFT_UP, start + wxPoint(29, 99)); // 30 x 100
    ExpectZoom(plot->GetAxis(0), 0, 1);
    ExpectZoom(plot->GetAxis(1), 0, 1);
    EXPECT_FALSE(plot->HasCapture());

    SendMouse(*plot, wxEVT_LEFT_DOWN, start);
    // No motion event is sent this time: the point of release alone sets the second corner.
    SendMouse(*plot, wxEVT_LEFT_UP, start + wxPoint(39, 29)); // 40 x 30
    EXPECT_NEAR(plot->GetAxis(0)->ZoomWindow().GetStart(), 100.0 / area.width, 1e-9);
    EXPECT_NEAR(plot->GetAxis(0)->ZoomWindow().GetEnd(), 139.0 / area.width, 1e-9);
    const double bottom = area.y + area.height;
    // A pixel row r stands for the fraction (bottom - r - 1) / height. The lower corner is row
    // start.y + 29, which gives the start; the upper corner is start.y, which gives the end. With
    // a height of 300 and start.y 50 rows below the top, the window is 220/300 to 249/300.
    EXPECT_NEAR(plot->GetAxis(1)->ZoomWindow().GetStart(), (bottom - start.y - 30) / area.height, 1e-9);
    EXPECT_NEAR(plot->GetAxis(1)->ZoomWindow().GetEnd(), (bottom - start.y - 1) / area.height, 1e-9);

    // Right click goes back to the full range; a second one changes nothing.
    SendMouse(*plot, wxEVT_RIGHT_DOWN, start);
    ExpectZoom(plot->GetAxis(0), 0, 1);
    ExpectZoom(plot->GetAxis(1), 0, 1);
    SendMouse(*plot, wxEVT_RIGHT_DOWN, start);
    ExpectZoom(plot->GetAxis(0), 0, 1);
}

TEST(plotStaticWindow, NoRubberBandWhileTheHorizontalZoomIsOff)
{
    ShownPlot plot;
    plot.RenderAsScreen();
    const wxPoint start = plot->GetPlotRect().GetTopLeft() + wxPoint(10, 10);
    SendMouse(*plot, wxEVT_LEFT_DOWN, start);
    EXPECT_FALSE(plot->HasCapture());
    SendMouse(*plot, wxEVT_LEFT_UP, start + wxPoint(200, 200));
    EXPECT_EQ(plot->GetAxis(0)->ZoomWindow().StoredEnd(), 1.0);
}

TEST(plotStaticWindow, WheelScrollsAndZoomsByModifier)
{
    ShownPlot plot;
    plot.RenderAsScreen();
    const wxRect area = plot->GetPlotRect();
    // At three eighths of the width, the windows that follow fit inside 0..1 and are not cut at an
    // end: first about 0.125..0.625, then about 0.225..0.725 after the scroll.
    const wxPoint inside = area.GetTopLeft() + wxPoint(area.width * 3 / 8, area.height / 2);
    EXPECT_TRUE(SendMouse(*plot, wxEVT_MOUSEWHEEL, inside, wxMOD_NONE, 120)); // no zoom on: passed on

    plot->EnableZoom(wxBOTH);
    EXPECT_TRUE(SendMouse(*plot, wxEVT_MOUSEWHEEL, area.GetTopLeft() - wxPoint(5, 5), wxMOD_NONE, 120));

    // SendMouse gives false once the window has used the event up. Control zooms the horizontal
    // axis to half its range, centred on the pointer.
    EXPECT_FALSE(SendMouse(*plot, wxEVT_MOUSEWHEEL, inside, wxMOD_CONTROL, 120));
    const double centre = double(inside.x - area.x) / area.width;
    ExpectZoom(plot->GetAxis(0), centre - 0.25, centre + 0.25);
    EXPECT_FALSE(SendMouse(*plot, wxEVT_MOUSEWHEEL, inside, wxMOD_NONE, 120));
    // One wheel notch scrolls by the scroll step times the visible width: 0.2 of 0.5 is 0.1.
    ExpectZoom(plot->GetAxis(0), centre - 0.25 + 0.1, centre + 0.25 + 0.1);
    EXPECT_FALSE(SendMouse(*plot, wxEVT_MOUSEWHEEL, inside, wxMOD_NONE, -120));
    ExpectZoom(plot->GetAxis(0), centre - 0.25, centre + 0.25);

    const double middle = double(area.y + area.height - inside.y - 1) / area.height;
    // Adding Shift sends the same zoom and scroll to the vertical axis. The last two checks of the
    // test show that the horizontal window stayed where it was.
    EXPECT_FALSE(SendMouse(*plot, wxEVT_MOUSEWHEEL, inside, wxMOD_CONTROL | wxMOD_SHIFT, 120));
    ExpectZoom(plot->GetAxis(1), middle - 0.25, middle + 0.25);
    EXPECT_FALSE(SendMouse(*plot, wxEVT_MOUSEWHEEL, inside, wxMOD_SHIFT, -120));
    ExpectZoom(plot->GetAxis(1), middle - 0.35, middle + 0.15);

    EXPECT_FALSE(SendMouse(*plot, wxEVT_MOUSEWHEEL, inside, wxMOD_ALT, 120)); // swallowed, no effect
    ExpectZoom(plot->GetAxis(0), centre - 0.25, centre + 0.25);
    ExpectZoom(plot->GetAxis(1), middle - 0.35, middle + 0.15);
}

TEST(plotStaticWindow, RendersTitleAxesAndCurvesWhereTheyBelong)
{
    ShownPlot plot;
    plot->SetTitle("Title");
    plot->SetMargins(0.1, 0.1, 0.9, 0.9);
    plot->GetAxis(0)->SetMin(0);
    plot->GetAxis(0)->SetMax(10);
    plot->GetAxis(1)->SetMin(0);
    plot->GetAxis(1)->SetMax(10);
    plot->GetAxis(2)->SetVisible(false);
    plot->GetAxis(1)->SetTickMode(3);
    AddCurve(*plot, 1, {0, 10}, {5, 5}, *wxRED);
    AddCurve(*plot, 1, {2, 2}, {0, 10}, *wxGREEN);

    const wxImage image = RenderImage(*plot, wxSize(500, 500)); // plot area (50, 50) to (450, 450)
    // y 5 of 0..10 sits half-way up: bottom row 450 less 200 pixels.
    EXPECT_TRUE(ColourNear(image, 300, 250, *wxRED));
    EXPECT_FALSE(ColourNear(image, 300, 240, *wxRED, 2));
    // x 2 of 0..10: a fifth of the width from the left edge.
    EXPECT_TRUE(ColourNear(image, 50 + 80, 350, *wxGREEN));
    // Axis lines in the foreground colour along the left and bottom edges.
    EXPECT_TRUE(ColourNear(image, 50, 300, *wxBLACK, 1, 60));
    EXPECT_TRUE(ColourNear(image, 300, 450, *wxBLACK, 1, 60));
    // Dashed grid lines of the vertical axis, 75 % background: light grey at the tick of 8.
    const wxColour grid(191, 191, 191);
    // The tick of 8 on 0..10 lies 320 of the 400 pixels above the bottom edge, at row 130. The
    // lines are dashed, so only part of the 380 columns scanned can match, and more than 60 is
    // enough.
    int gridPixels = 0;
    for (int x = 60; x < 440; ++x)
        gridPixels += SameColour(image, x, 450 - 320, grid, 24);
    EXPECT_GT(gridPixels, 60);
    // The title in blue, centred in the top margin.
    const wxRect title = ColourBounds(image, wxColour(0, 0, 255), 60);
    EXPECT_FALSE(title.IsEmpty());
    EXPECT_LT(title.GetBottom(), 50);
    EXPECT_NEAR(title.x + title.width / 2, 250, 3);
    // Nothing of the curves outside the plot area.
    EXPECT_FALSE(ColourNear(image, 470, 250, *wxRED, 3));
    EXPECT_DOUBLE_EQ(plot->GetAxis(1)->GetRangeMax(), 10);
    double low, high;
    plot->GetAxis(0)->GetVisibleRange(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10);
}

TEST(plotStaticWindow, ZoomedAxesShowTheirBarAndTheVisibleRange)
{
    ShownPlot plot;
    plot->SetMargins(0.1, 0.1, 0.9, 0.9);
    plot->GetAxis(0)->SetMin(0);
    plot->GetAxis(0)->SetMax(10);
    plot->EnableZoom(wxHORIZONTAL);
    // Half to full of 0..10 leaves 5..10 visible. The curve at 6 is then drawn at column 130;
    // without the zoom it would be at column 290.
    plot->GetAxis(0)->ZoomWindow().Set(0.5, 1.0);
    AddCurve(*plot, 1, {6, 6}, {0, 1}, *wxBLUE);

    const wxImage image = RenderImage(*plot, wxSize(500, 500));
    double low, high;
    plot->GetAxis(0)->GetVisibleRange(&low, &high);
    EXPECT_DOUBLE_EQ(low, 5);
    EXPECT_DOUBLE_EQ(high, 10);
    // x 6 of the visible 5..10: a fifth of the width.
    EXPECT_TRUE(ColourNear(image, 50 + 80, 300, *wxBLUE));
    // The zoom bar just above the plot area covers its right half.
    EXPECT_TRUE(ColourNear(image, 400, 47, *wxBLACK, 1, 60));
    EXPECT_FALSE(ColourNear(image, 150, 47, *wxBLACK, 1, 60));
}

TEST(plotStaticWindow, CursorBoxShowsEveryVisibleAxisAndNeverShrinks)
{
    ShownPlot plot;
    plot->ShowCursorInfo(true);
    plot.RenderAsScreen();
    wxBitmap surface(plot->GetClientSize());
    wxMemoryDC dc(surface);
    plot->DrawCursorInfo(dc, wxPoint(200, 200));
    const wxSize threeLines = plot->GetCursorBoxSize();
    EXPECT_GT(threeLines.y, 0);

    plot->GetAxis(2)->SetVisible(false);
    plot->DrawCursorInfo(dc, wxPoint(200, 200));
    // Two axes are left to show, yet the box keeps the height it needed for three.
    EXPECT_EQ(plot->GetCursorBoxSize(), threeLines);
    dc.SelectObject(wxNullBitmap);

    // The box sits at 80 % and 10 % of the client size, white, as tall as three lines still.
    const wxImage image = surface.ConvertToImage();
    const wxPoint corner(int(plot->GetClientSize().x * 0.8), int(plot->GetClientSize().y * 0.1));
    EXPECT_TRUE(ColourNear(image, corner.x + 2, corner.y + threeLines.y - 3, *wxWHITE, 0, 10));
    EXPECT_FALSE(ColourNear(image, corner.x + 2, corner.y + threeLines.y + 3, *wxWHITE, 0, 10));
}
