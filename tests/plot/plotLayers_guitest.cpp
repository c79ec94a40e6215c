/*
 * Renders plot layers into images and checks single pixels, so that each layer kind is known to
 * land where its data or placement says. Most tests show a plot, prepare it either with two fixed
 * axes or as a bare grey surface, add layers and then probe the image at positions worked out by
 * hand. Layers stay reachable through their pointers after being added, so some tests change one
 * and render again. Data operations, colours and the brush handling for SVG output are checked
 * directly, without rendering a plot.
 */
#include "PlotGuiSupport.h"
#include "TempDir.h"

#include "plot/plotColours.h"
#include "plot/plotDrawing.h"
#include "plot/plotLayerImage.h"
#include "plot/plotLayerPolar.h"
#include "plot/plotLayerSector.h"
#include "plot/plotLayerShape.h"
#include "plot/plotLayerText.h"
#include "plot/plotLayerXY.h"

#include <wx/dcsvg.h>

#include <cmath>
#include <limits>

namespace {

// Differs from white, black and the series colours, so a grey pixel proves that nothing was
// painted there.
const wxColour grey(200, 200, 200);

// A 500 x 500 surface whose plot area is 400 x 401 pixels at (50, 50), both
// axes fixed at 0..10.
void PrepareAxes(plotStaticWindow& plot)
{
    // On a 500 pixel surface 0.1 gives 50 and 0.898 gives 449, so columns 50 to 449 make 400
    // pixels; rows 50 to 450 make 401. One axis unit is then 40 pixels, and a point lands at (50 +
    // 40x, 450 - 40y). Changing a margin or a range shifts every pixel probed by the tests that
    // use it.
    plot.SetMargins(0.1, 0.1, 0.898, 0.9);
    for (unsigned char i = 0; i < 2; ++i) {
        plot.GetAxis(i)->SetMin(0);
        plot.GetAxis(i)->SetMax(10);
    }
}

// The returned pointer lets a test restyle or annotate the layer after it has been added to the
// plot.
plotLayerXY* AddXY(plotStaticWindow& plot, const std::vector<double>& x, const std::vector<double>& y, int style,
                   const wxColour& colour = *wxRED)
{
    auto* layer = new plotLayerXY(wxPen(colour, 1), 1, style);
    layer->SetData(x, y);
    plot.AddLayer(layer);
    return layer;
}

// Chart layers place themselves on the whole surface: no margins, no axes, grey ground.
void PrepareChart(plotStaticWindow& plot)
{
    plot.SetMargins(0, 0, 1, 1);
    plot.SetBackgroundColour(grey);
    for (unsigned char i = 0; i < 3; ++i)
        plot.GetAxis(i)->SetVisible(false);
}

} // namespace

TEST(plotLayerXY, DataOperationsKeepPairsTogether)
{
    plotLayerXY layer(*wxBLUE_PEN, 7, plotXYLines);
    // An axis number that isn't valid, such as 7, falls back to the first Y axis.
    EXPECT_EQ(layer.GetYAxis(), 1);
    EXPECT_EQ(plotLayerXY(*wxBLUE_PEN, 2, 0).GetYAxis(), 2);

    // Of five x values and three y values only the first three pairs are kept.
    layer.SetData({5, 4, 3, 2, 1}, {1, 2, 3});
    EXPECT_EQ(layer.GetX(), (std::vector<double>{5, 4, 3}));
    EXPECT_EQ(layer.GetY().size(), 3u);
    // Each y has to travel with its x: the pair (3, 3) moves from last to first.
    layer.SortByX();
    EXPECT_EQ(layer.GetX(), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(layer.GetY(), (std::vector<double>{3, 2, 1}));

    // The x values are generated from a start of 10 and a spacing of 0.5.
    layer.SetDataSpaced({1, 2, 3}, 10, 0.5);
    EXPECT_EQ(layer.GetX(), (std::vector<double>{10, 10.5, 11}));
    EXPECT_EQ(layer.GetXMin(), 10);
    EXPECT_EQ(layer.GetXMax(), 11);
    EXPECT_EQ(layer.GetYMin(), 1);
    EXPECT_EQ(layer.GetYMax(), 3);
    // For a value that is present, the lower index is its own position and the upper index the one
    // after it, so the two enclose the matching entries.
    EXPECT_EQ(layer.LowerIndex(10.5), 1u);
    EXPECT_EQ(layer.UpperIndex(10.5), 2u);

    std::vector<double> line;
    // The points (10, 1), (10.5, 2) and (11, 3) lie exactly on a line, which gives a rise of 2
    // over a run of 1, a slope of 2, and a correlation of 1.
    ASSERT_TRUE(layer.LinearRegression(line));
    ASSERT_EQ(line.size(), 10u);
    EXPECT_EQ(line[0], 3);                // points
    EXPECT_EQ(line[1], 10);               // first x
    EXPECT_NEAR(line[2], 1, 1e-9);        // fitted there
    EXPECT_NEAR(line[6], 2, 1e-9);        // slope
    EXPECT_NEAR(line[7], 1, 1e-9);        // correlation

    TempDir folder;
    ASSERT_TRUE(layer.ExportCsv((folder / "xy.csv").string(), "t", "v", ';', false));
    // Only the heading is compared; it must use the given column names and separator and end in a
    // bare newline.
    EXPECT_EQ(ReadFileBytes(folder / "xy.csv").substr(0, 4), "t;v\n");

    layer.Clear();
    EXPECT_TRUE(layer.GetX().empty());
    EXPECT_EQ(layer.GetXMax(), 11); // bounds stay
    EXPECT_FALSE(layer.LinearRegression(line));
}

// All layers share one image, so their data is chosen to keep the probed spots apart. With 40
// pixels per unit, (5, 5) lands at (250, 250), (2.5, 7.5) at (150, 150) and (7, 2.5) at (330,
// 350).
TEST(plotLayerXY, LinesMarkersAndBarsLandOnTheirPixels)
{
    ShownPlot plot;
    PrepareAxes(*plot);
    AddXY(*plot, {5}, {5}, plotXYLines, *wxRED);                     // one point: a filled diamond
    AddXY(*plot, {2.5}, {7.5}, 8, *wxBLUE);                          // filled square
    // The neighbouring bars stand at x 6.5 and 7.5 and cover about columns 300 to 320 and 340 to
    // 360, so the marker at column 330 stays clear of them.
    AddXY(*plot, {7.0}, {9.5}, 7, *wxBLUE);                          // square outline, between bars
    AddXY(*plot, {7.0}, {2.5}, 3, *wxBLUE);                          // circle outline
    std::vector<double> x, y;
    for (int i = 0; i < 10; ++i) {
        x.push_back(i + 0.5);
        y.push_back(i + 1);
    }
    plotLayerXY* bars = AddXY(*plot, x, y, plotXYBars, wxColour(0, 160, 0));

    const wxImage image = RenderImage(*plot, wxSize(500, 500));
    // Diamond around (250, 250) filled.
    EXPECT_TRUE(ColourNear(image, 250, 250, *wxRED, 0));
    // Three pixels to the side are still inside the diamond, but three to the side and three down
    // are not; a square would fill both.
    EXPECT_TRUE(ColourNear(image, 253, 250, *wxRED, 0));
    EXPECT_FALSE(ColourNear(image, 253, 253, *wxRED, 0));
    // Filled square around (150, 150), outlines only around (330, 70) and (330, 350).
    EXPECT_TRUE(ColourNear(image, 150, 150, *wxBLUE, 0));
    EXPECT_FALSE(ColourNear(image, 330, 70, *wxBLUE, 2));
    EXPECT_TRUE(ColourNear(image, 335, 70, *wxBLUE, 1, 130)); // a smoothed one-pixel line
    EXPECT_FALSE(ColourNear(image, 330, 350, *wxBLUE, 2));
    EXPECT_TRUE(ColourNear(image, 335, 350, *wxBLUE, 1, 130));

    // Bars: slot 40, 20 wide, centred on x, standing on the bottom edge.
    const wxColour green(0, 160, 0);
    // The first bar is centred on column 70 and spans about 60 to 80, so 62 and 77 lie inside and
    // 57 and 82 outside.
    EXPECT_TRUE(ColourNear(image, 62, 440, green, 0));
    EXPECT_TRUE(ColourNear(image, 77, 440, green, 0));
    EXPECT_FALSE(ColourNear(image, 57, 440, green, 0));
    EXPECT_FALSE(ColourNear(image, 82, 440, green, 0));
    // Value 1 puts the top of the bar at row 410, between the two probed rows 415 and 404.
    EXPECT_TRUE(ColourNear(image, 70, 415, green, 0));  // first bar 40 pixels tall
    EXPECT_FALSE(ColourNear(image, 70, 404, green, 0));
    EXPECT_TRUE(ColourNear(image, 430, 60, green, 0));  // last bar the full height

    // An explicit brush fills the bars with its own colour inside the pen's outline.
    bars->SetBrush(*wxYELLOW_BRUSH);
    EXPECT_TRUE(ColourNear(RenderImage(*plot, wxSize(500, 500)), 70, 440, *wxYELLOW, 0));
}

TEST(plotLayerXY, FarPointsAndGapsDrawOnlyWhatIsThere)
{
    ShownPlot plot;
    PrepareAxes(*plot);
    // The second point lies far beyond any pixel coordinate, yet the line must keep its direction
    // inside the area, passing through (250, 250) and (370, 130).
    AddXY(*plot, {0, 1e12}, {0, 1e12}, plotXYLines, *wxRED);                          // the diagonal
    AddXY(*plot, {0, 5, 10}, {2, std::numeric_limits<double>::quiet_NaN(), 2}, 0, *wxBLUE); // a gap
    const wxImage image = RenderImage(*plot, wxSize(500, 500));
    EXPECT_TRUE(ColourNear(image, 50 + 200, 450 - 200, *wxRED));
    EXPECT_TRUE(ColourNear(image, 50 + 320, 450 - 320, *wxRED));
    // If the NaN were skipped and its neighbours joined, a blue line at y 2 would cross row 370
    // here.
    EXPECT_FALSE(ColourNear(image, 50 + 200, 450 - 80, *wxBLUE, 2));
}

TEST(plotLayerXY, AnnotationsMarkTheirXAndStayInsideThePlot)
{
    ShownPlot plot;
    PrepareAxes(*plot);
    // The curve runs along the bottom edge, which keeps it away from the annotation pixels probed
    // below.
    plotLayerXY* layer = AddXY(*plot, {0, 10}, {0, 0}, plotXYLines, *wxRED);
    layer->SetAnnotationColours(*wxBLUE, *wxYELLOW);
    layer->Annotations().push_back({5, ""});
    // x 9.9 is at column 446, so a label starting there would run far past the right edge of the
    // area.
    layer->Annotations().push_back({9.9, "A long annotation text"});
    layer->Annotations().push_back({12, "outside"});
    const wxImage image = RenderImage(*plot, wxSize(500, 500));

    EXPECT_TRUE(ColourNear(image, 250, 300, *wxBLUE)); // the vertical line at x 5
    // The label box near the right edge is moved left to end inside the area (x 450).
    const wxRect box = ColourBounds(image.GetSubImage(wxRect(300, 0, 200, 500)), *wxYELLOW, 10);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_LE(300 + box.GetRight(), 450);
    EXPECT_GT(box.x, 0);
    EXPECT_LT(box.y, 60);
    // The empty text gives a circle at the top of the area: background colour inside it.
    EXPECT_TRUE(ColourNear(image, 250, 58, *wxYELLOW, 3, 10));
}

// The centre is (200, 200) and the radius 100. The first quarter fills the upper right, the second
// the upper left, and the half lies below; row 320 is 120 pixels from the centre and so outside
// the pie.
TEST(plotLayerSector, PieSlicesRunCounterClockwiseFromAngleZero)
{
    ShownPlot plot;
    PrepareChart(*plot);
    auto* pie = new plotLayerPie;
    pie->values = {1, 1, 2};
    pie->total = 4;
    plot->AddLayer(pie);
    wxImage image = RenderImage(*plot, wxSize(400, 400)); // centre (200, 200), radius 100
    EXPECT_TRUE(ColourNear(image, 235, 165, plotDefaultColour(0), 0));
    EXPECT_TRUE(ColourNear(image, 165, 165, plotDefaultColour(1), 0));
    EXPECT_TRUE(ColourNear(image, 200, 260, plotDefaultColour(2), 0));
    EXPECT_TRUE(ColourNear(image, 200, 320, grey, 0));

    // An empty slice draws nothing; it must not paint the whole pie.
    pie->values = {0, 1};
    pie->total = 1;
    // The pointer still refers to the layer in the plot, so new values show up with the next
    // rendering.
    image = RenderImage(*plot, wxSize(400, 400));
    EXPECT_TRUE(ColourNear(image, 235, 165, plotDefaultColour(1), 0));
    EXPECT_TRUE(ColourNear(image, 200, 260, plotDefaultColour(1), 0));

    pie->total = 0; // nothing to share: a white disc
    image = RenderImage(*plot, wxSize(400, 400));
    EXPECT_TRUE(ColourNear(image, 200, 260, *wxWHITE, 0));
}

TEST(plotLayerSector, HalfRingAndStackedBar)
{
    ShownPlot plot;
    PrepareChart(*plot);
    auto* arc = new plotLayerArc; // radii 100 and 140 around (200, 200)
    plot->AddLayer(arc);
    wxImage image = RenderImage(*plot, wxSize(400, 400));
    // Row 80 is 120 pixels above the centre, midway between the radii; row 60 is on the outer
    // edge, where the black outline runs. Below the centre nothing may be drawn.
    EXPECT_TRUE(ColourNear(image, 200, 80, *wxWHITE, 0)); // empty: a white half ring
    EXPECT_TRUE(ColourNear(image, 200, 60, *wxBLACK, 1, 60));
    EXPECT_TRUE(ColourNear(image, 200, 280, grey, 0));

    arc->values = {3, 1};
    arc->total = 4;
    arc->showPercentages = true;
    image = RenderImage(*plot, wxSize(400, 400));
    // Values run from left to right here, unlike the pie. The probes are about 119 pixels from the
    // centre, inside the ring and close to its two ends.
    EXPECT_TRUE(ColourNear(image, 200 - 119, 200 - 10, plotDefaultColour(0), 0)); // from the left
    EXPECT_TRUE(ColourNear(image, 200 + 119, 200 - 10, plotDefaultColour(1), 0));

    // The bar is centred on the same surface, so the arc is taken out first to leave the probed
    // pixels to the bar alone.
    plot->RemoveLayer(arc);
    auto* bar = new plotLayerRect; // 320 x 40 centred
    bar->values = {1, 3};
    bar->total = 4;
    plot->AddLayer(bar);
    image = RenderImage(*plot, wxSize(400, 400));
    // The bar covers columns 40 to 360 and rows 180 to 220. A quarter of 320 is 80, so the colour
    // changes at column 120, between the probes at 115 and 125.
    EXPECT_TRUE(ColourNear(image, 60, 200, plotDefaultColour(0), 0));
    EXPECT_TRUE(ColourNear(image, 115, 200, plotDefaultColour(0), 0));
    EXPECT_TRUE(ColourNear(image, 125, 200, plotDefaultColour(1), 0));
    EXPECT_TRUE(ColourNear(image, 350, 200, plotDefaultColour(1), 0));
    EXPECT_TRUE(ColourNear(image, 200, 225, grey, 0));
}

TEST(plotLayerPolar, SeriesPolygonOverItsRings)
{
    ShownPlot plot;
    PrepareChart(*plot);
    auto* radar = new plotLayerPolar; // radius 100 around (200, 200)
    radar->series = {{1, 1, 1, 1}};
    radar->colours = {*wxRED};
    radar->labels = {"E", "N", "W", "S"};
    plot->AddLayer(radar);
    const wxImage image = RenderImage(*plot, wxSize(400, 400));
    // Full values put the corners on the outer ring, at (300, 200) and (200, 100) for the first
    // two; their edge has its middle at (250, 150).
    EXPECT_TRUE(ColourNear(image, 250, 150, *wxRED));   // the edge from east to north
    EXPECT_TRUE(ColourNear(image, 150, 250, *wxRED));   // from west to south
    // An offset of 14 pixels both ways is about 19.8 from the centre, the ring at 20; an offset of
    // 7 is about 9.9, where no ring belongs.
    EXPECT_TRUE(ColourNear(image, 214, 186, wxColour(128, 128, 128), 1, 40)); // ring at 0.2 R
    EXPECT_FALSE(ColourNear(image, 207, 193, wxColour(128, 128, 128), 0, 40)); // none at 0.1 R
    // The area is measured with the radius as 1: a square with both diagonals 2 has 2 * 2 / 2 = 2.
    // A series number past the last gives 0.
    EXPECT_DOUBLE_EQ(radar->Area(0), 2.0);
    EXPECT_EQ(radar->Area(1), 0.0);
}

TEST(plotLayerFigures, ShapeImageAndText)
{
    ShownPlot plot;
    PrepareChart(*plot);
    auto* shape = new plotLayerShape;
    // Placement is limited to the surface, so -1 becomes 0 and 2 becomes 1.
    shape->SetPlacement(-1, 2, 0.5, 0.5);
    EXPECT_EQ(shape->x1, 0.0);
    EXPECT_EQ(shape->y1, 1.0);
    shape->SetPlacement(0.25, 0.25, 0.75, 0.75);
    shape->pen = wxPen(*wxRED, 1);
    plot->AddLayer(shape);

    wxImage red(10, 10);
    red.SetRGB(wxRect(0, 0, 10, 10), 255, 0, 0);
    auto* picture = new plotLayerImage;
    picture->image = red;
    // 0.05 of 400 pixels is 20, so the picture covers columns 20 to 29; the probes at 25 and 32
    // sit on both sides of its right edge.
    picture->SetPlacement(0.05, 0.05, 0, 0); // its own size
    plot->AddLayer(picture);
    auto* stretched = new plotLayerImage;
    stretched->image = red;
    stretched->SetPlacement(0.8, 0.8, 0.1, 0); // 40 wide, square
    plot->AddLayer(stretched);

    const wxImage image = RenderImage(*plot, wxSize(400, 400));
    // The left edge of the shape is at 0.25 * 400 = 100. Its centre stays grey because only the
    // pen was set.
    EXPECT_TRUE(ColourNear(image, 100, 200, *wxRED));
    EXPECT_TRUE(ColourNear(image, 200, 200, grey, 0));
    EXPECT_TRUE(ColourNear(image, 25, 25, *wxRED, 0));
    EXPECT_FALSE(ColourNear(image, 32, 25, *wxRED, 0));
    // The stretched image starts at 320 and ends at 360 in both directions. A probe at (357, 357)
    // also proves the height, which was derived from the width.
    EXPECT_TRUE(ColourNear(image, 357, 357, *wxRED, 0));
    EXPECT_FALSE(ColourNear(image, 362, 340, *wxRED, 0));
}

TEST(plotLayerFigures, TextFitsItsShareOfTheWidthAroundItsAnchor)
{
    ShownPlot plot;
    PrepareChart(*plot);
    auto* text = new plotLayerText;
    text->text = "Fitted heading";
    text->colour = *wxBLUE;
    text->x = 0.5;
    text->y = 0.5;
    text->horizontalAnchor = 1;
    text->verticalAnchor = 1;
    text->fitWidth = 0.5;
    plot->AddLayer(text);
    // Half of the 1000 pixel width is 500. The limits are loose because the visible ink of the
    // letters needn't fill the measured text box exactly.
    const wxRect ink = ColourBounds(RenderImage(*plot, wxSize(1000, 400)), *wxBLUE, 100);
    EXPECT_NEAR(ink.width, 500, 30);
    EXPECT_NEAR(ink.x + ink.width / 2, 500, 15);
    EXPECT_NEAR(ink.y + ink.height / 2, 200, 15);
}

TEST(plotColours, ChartColoursContrastAndHues)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(plotDefaultColour(i).IsOk()) << i;
    // Outside 0 to 15 the palette returns an invalid colour instead of wrapping round.
    EXPECT_FALSE(plotDefaultColour(16).IsOk());
    EXPECT_FALSE(plotDefaultColour(-1).IsOk());
    EXPECT_EQ(plotDefaultColour(2), *wxRED);
    // Text on a dark ground becomes nearly white and on a bright ground nearly black.
    EXPECT_EQ(plotContrastColour(*wxBLUE), wxColour(240, 240, 240));
    EXPECT_EQ(plotContrastColour(*wxYELLOW), wxColour(16, 16, 16));
    EXPECT_EQ(plotHueColour(240, 1), wxColour(0, 0, 255));

    plotLayerPie pie;
    EXPECT_EQ(pie.brushes.size(), 16u);
    EXPECT_EQ(pie.brushes[15].GetColour(), *wxBLACK);
    // Only the leading digits are compared, which leaves the decimal separator open.
    EXPECT_EQ(plotLayerSectorBase::FormatPercent(0.125).Left(2), "12");
}

TEST(plotSetDCBrush, StipplesBecomeSolidOnlyInSvg)
{
    TempDir folder;
    wxBitmap pattern(8, 8);
    const wxBrush stipple(pattern);
    ASSERT_EQ(stipple.GetStyle(), wxBRUSHSTYLE_STIPPLE);

    wxSVGFileDC svg((folder / "brush.svg").string(), 100, 100);
    // The pen must be set before the brush, since its colour is what the solid replacement takes
    // on.
    svg.SetPen(wxPen(*wxGREEN));
    plotSetDCBrush(svg, stipple);
    EXPECT_EQ(svg.GetBrush().GetStyle(), wxBRUSHSTYLE_SOLID);
    EXPECT_EQ(svg.GetBrush().GetColour(), *wxGREEN);
    // A brush that is already solid passes through with its own colour, even though the pen is
    // still green.
    plotSetDCBrush(svg, *wxRED_BRUSH);
    EXPECT_EQ(svg.GetBrush().GetColour(), *wxRED);

    wxBitmap bitmap(10, 10);
    // A bitmap surface can draw patterns, so the same call has to leave the stipple as it is.
    wxMemoryDC memory(bitmap);
    plotSetDCBrush(memory, stipple);
    EXPECT_EQ(memory.GetBrush().GetStyle(), wxBRUSHSTYLE_STIPPLE);
}
