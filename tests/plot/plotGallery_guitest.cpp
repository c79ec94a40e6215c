// Renders one of each layer kind into plot_gallery.png in the test's working
// folder, for a person to look at.
#include "PlotGuiSupport.h"

#include "plot/plotLayerImage.h"
#include "plot/plotLayerPolar.h"
#include "plot/plotLayerSector.h"
#include "plot/plotLayerShape.h"
#include "plot/plotLayerText.h"
#include "plot/plotLayerXY.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>

#include <cmath>
#include <functional>

namespace {

// One size serves the test window, the rendered bitmap and the paste offsets, so six tiles in
// three columns and two rows make a picture of 1440 x 720 pixels.
const wxSize tile(480, 360);

// Pie, ring, bar and shape layers carry their own positions as fractions of the surface, so the
// three axes would only clutter the tile.
void ChartOnly(plotStaticWindow& plot)
{
    plot.SetMargins(0.02, 0.1, 0.98, 0.98);
    for (unsigned char i = 0; i < 3; ++i)
        plot.GetAxis(i)->SetVisible(false);
}

void Curves(plotStaticWindow& plot)
{
    plot.SetTitle("Lines, markers, annotations");
    plot.SetMargins(0.08, 0.08, 0.9, 0.92);
    std::vector<double> x, sine, cosine;
    // The 41 samples cover x 0 to 10 in steps of 0.25. The marker loop below reads the cosine up
    // to index 34, so a shorter loop here could run it past the end.
    for (int i = 0; i <= 40; ++i) {
        x.push_back(i * 0.25);
        sine.push_back(std::sin(i * 0.25));
        cosine.push_back(2 + 2 * std::cos(i * 0.25));
    }
    auto* line = new plotLayerXY(wxPen(wxColour(200, 30, 30), 2), 1, plotXYLines);
    line->SetData(x, sine);
    // Both forms of annotation are shown: one with a label and one with an empty text, which is
    // drawn as a circle.
    line->Annotations().push_back({2.0, "step"});
    line->Annotations().push_back({6.0, ""});
    plot.AddLayer(line);
    // Each marker style gets a layer of its own holding a single point. Style 17 reads cosine[34]
    // and sits at x 9.35, still inside the range of the curve.
    for (int style = 1; style <= 17; ++style) {
        auto* markers = new plotLayerXY(wxPen(wxColour(30, 30, 200), 1), 2, style);
        markers->SetData({style * 0.55}, {cosine[style * 2]});
        plot.AddLayer(markers);
    }
    // The cosine runs from 0 to 4 on the second Y axis; half a unit of room on both sides keeps
    // the markers off the border.
    plot.GetAxis(2)->SetMin(-0.5);
    plot.GetAxis(2)->SetMax(4.5);
    plot.GetAxis(1)->SetTickMode(3);
    plot.Fit();
}

void Bars(plotStaticWindow& plot)
{
    plot.SetTitle("Bars and regression");
    plot.SetMargins(0.08, 0.08, 0.92, 0.92);
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i) {
        x.push_back(i);
        // A rising trend plus a repeatable scatter of -2 to 2, so the picture is the same on every
        // run. For i = 2 it gives 3 + 1.6 + (14 % 5 - 2) = 6.6.
        y.push_back(3 + 0.8 * i + ((i * 7) % 5 - 2));
    }
    auto* bars = new plotLayerXY(wxPen(wxColour(20, 90, 20), 1), 1, plotXYBars);
    bars->SetBrush(wxBrush(wxColour(120, 200, 120)));
    bars->SetData(x, y);
    plot.AddLayer(bars);
    std::vector<double> fit;
    // A failed ASSERT returns from this helper only, not from the test that called it, and it
    // compiles here because the helper returns void. It also keeps the reads of fit below from
    // touching an unfilled vector.
    ASSERT_TRUE(bars->LinearRegression(fit));
    auto* line = new plotLayerXY(wxPen(*wxRED, 2, wxPENSTYLE_DOT), 1, plotXYLines);
    // Two points are enough for a straight line: elements 1 and 2 are the first x and the value
    // fitted there, elements 3 and 4 serve as the other end.
    line->SetData({fit[1], fit[3]}, {fit[2], fit[4]});
    plot.AddLayer(line);
    // Bars stand on the bottom edge of the plot area, so with the minimum at 0 their heights are
    // proportional to their values.
    plot.GetAxis(1)->SetMin(0);
    plot.GetAxis(2)->SetVisible(false);
    plot.Fit();
}

void Radar(plotStaticWindow& plot)
{
    plot.SetTitle("Polar");
    ChartOnly(plot);
    auto* radar = new plotLayerPolar;
    radar->centreY = 0.55;
    radar->radius = 0.3;
    // Each series has six values, one for each of the six labels, and the colours follow the order
    // of the series.
    radar->series = {{0.9, 0.6, 0.8, 0.4, 0.7, 0.5}, {0.5, 0.8, 0.3, 0.9, 0.4, 0.6}};
    radar->colours = {wxColour(200, 30, 30), wxColour(30, 30, 200)};
    radar->labels = {"Gain", "Tau", "Dead time", "Noise", "Usage", "Quality"};
    plot.AddLayer(radar);
}

void Pie(plotStaticWindow& plot)
{
    plot.SetTitle("Pie");
    ChartOnly(plot);
    auto* pie = new plotLayerPie;
    pie->centreY = 0.55;
    pie->radius = 0.28;
    pie->exploded = true;
    pie->showPercentages = true;
    // The total is set by hand and must match the sum, 5 + 3 + 2 + 0 + 6 = 16. The zero keeps an
    // empty slice, with its label, in the picture.
    pie->values = {5, 3, 2, 0, 6};
    pie->total = 16;
    pie->labels = {"MAN", "PID", "QVL", "off", "idle"};
    plot.AddLayer(pie);
}

void Gauge(plotStaticWindow& plot)
{
    plot.SetTitle("Half ring and stacked bar");
    ChartOnly(plot);
    auto* arc = new plotLayerArc;
    arc->centreY = 0.6;
    arc->innerRadius = 0.25;
    arc->outerRadius = 0.4;
    arc->showPercentages = true;
    arc->values = {55, 30, 15};
    arc->total = 100;
    arc->labels = {"good", "fair", "poor"};
    plot.AddLayer(arc);
    auto* bar = new plotLayerRect;
    bar->centreY = 0.8;
    bar->height = 0.06;
    bar->showPercentages = true;
    // Against the total of 4 the parts take a half, a quarter and a quarter of the bar.
    bar->values = {2, 1, 1};
    bar->total = 4;
    plot.AddLayer(bar);
}

void Figures(plotStaticWindow& plot)
{
    plot.SetTitle("Shapes, image, text");
    ChartOnly(plot);
    // One box per shape kind, as left, top, right and bottom fractions of the surface, in two rows
    // of three.
    const double places[6][4] = {{0.05, 0.15, 0.3, 0.45}, {0.35, 0.15, 0.6, 0.45}, {0.65, 0.15, 0.95, 0.45},
                                 {0.05, 0.5, 0.3, 0.8},   {0.35, 0.5, 0.6, 0.8},   {0.65, 0.5, 0.95, 0.8}};
    // The loop index is both the shape kind and the row of the table, so a further kind needs a
    // further box.
    for (int kind = 0; kind < 6; ++kind) {
        auto* shape = new plotLayerShape;
        shape->kind = kind;
        shape->SetPlacement(places[kind][0], places[kind][1], places[kind][2], places[kind][3]);
        shape->pen = wxPen(wxColour(60, 60, 160), 2);
        if (kind == plotShapeRoundedRectangle)
            shape->brush = wxBrush(wxColour(255, 230, 160));
        plot.AddLayer(shape);
    }
    wxImage gradient(64, 32);
    // With x up to 63 and y up to 31 the products reach 252 and 248, which still fit a colour
    // byte.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.SetRGB(x, y, x * 4, y * 8, 160);
    auto* image = new plotLayerImage;
    image->image = gradient;
    // A height of 0 keeps the image's proportions: 0.16 of 480 pixels is about 77 wide, so the 64
    // x 32 image becomes about 38 tall.
    image->SetPlacement(0.42, 0.56, 0.16, 0);
    plot.AddLayer(image);
    auto* text = new plotLayerText;
    text->text = "Anchored, fitted text";
    text->x = 0.5;
    text->y = 0.93;
    // Anchor 1 in both directions centres the text on its point, and the fit width below asks for
    // 0.6 of the surface, 288 pixels here.
    text->horizontalAnchor = 1;
    text->verticalAnchor = 1;
    text->fitWidth = 0.6;
    text->colour = wxColour(160, 30, 30);
    plot.AddLayer(text);
    auto* turned = new plotLayerText;
    turned->text = "rotated";
    turned->x = 0.12;
    turned->y = 0.65;
    turned->angle = 30;
    plot.AddLayer(turned);
}

} // namespace

// Each helper fills a plot of its own, which is rendered off screen and pasted into the gallery.
// The checks cover only that the pictures exist and that the file reads back at the right size;
// the looks are left to the viewer.
TEST(plotGallery, RendersEveryLayerKindIntoOnePicture)
{
    // The list needs exactly columns * rows entries, because the loop below indexes it by that
    // product.
    const std::function<void(plotStaticWindow&)> tiles[] = {Curves, Bars, Radar, Pie, Gauge, Figures};
    constexpr int columns = 3, rows = 2;
    wxBitmap gallery(tile.x * columns, tile.y * rows);
    wxMemoryDC canvas(gallery);
    canvas.SetBackground(*wxWHITE_BRUSH);
    canvas.Clear();
    for (int i = 0; i < columns * rows; ++i) {
        // A new window for each tile keeps axis settings and layers of one helper from reaching
        // the next.
        ShownPlot plot(tile);
        tiles[i](*plot);
        const wxBitmap picture = plot->GetBitmap(tile);
        ASSERT_TRUE(picture.IsOk());
        // Tiles fill the picture row by row: tile 4 lands in column 1, row 1, at (480, 360).
        canvas.DrawBitmap(picture, (i % columns) * tile.x, (i / columns) * tile.y);
        canvas.SetPen(*wxLIGHT_GREY_PEN);
        // Without the transparent brush the frame drawn next would paint over the tile just
        // pasted.
        canvas.SetBrush(*wxTRANSPARENT_BRUSH);
        canvas.DrawRectangle((i % columns) * tile.x, (i / columns) * tile.y, tile.x, tile.y);
    }
    // The bitmap has to be released from the device context before it is saved, or pending drawing
    // may be missing and wxWidgets may refuse the access.
    canvas.SelectObject(wxNullBitmap);

    const wxString file = wxFileName::GetCwd() + "/plot_gallery.png";
    ASSERT_TRUE(gallery.SaveFile(file, wxBITMAP_TYPE_PNG));
    wxImage decoded;
    ASSERT_TRUE(decoded.LoadFile(file, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(decoded.GetSize(), wxSize(tile.x * columns, tile.y * rows));
}
