/*
 * Draws a radar chart: rings and spokes first, then each series as an outline over them, with
 * labels just beyond the rim. Everything is worked out from the surface size on each draw, so the
 * chart scales with its surface. The first series sets the number of spokes for the whole chart.
 */
#include "plot/plotLayerPolar.h"

#include "plot/plotChartGeometry.h"
#include "plot/plotPixel.h"

#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <numbers>

wxIMPLEMENT_DYNAMIC_CLASS(plotLayerPolar, plotLayerData);

namespace {

// Angles are in degrees, counter-clockwise from the right. The sine is subtracted because y grows
// downwards: centre (100, 100), length 50 and angle 90 give (100, 50).
wxPoint Spoke(int cx, int cy, double length, double angle)
{
    const double a = angle * std::numbers::pi / 180.0;
    return wxPoint(plotToPixel(cx + length * std::cos(a)), plotToPixel(cy - length * std::sin(a)));
}

} // namespace

plotLayerPolar::plotLayerPolar()
    : font(wxFontInfo(12))
{
}

void plotLayerPolar::Clear()
{
    series.clear();
    colours.clear();
}

double plotLayerPolar::Area(std::size_t index) const
{
    return index < series.size() ? plotPolarArea(series[index]) : 0.0;
}

void plotLayerPolar::Draw(wxDC& dc)
{
    if (!IsVisible())
        return;
    const wxSize surface = dc.GetSize();
    const int cx = int(surface.x * centreX), cy = int(surface.y * centreY);
    const double r = std::min(surface.x, surface.y) * radius;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(scaledFont_.For(font, surface.x));

    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    for (double fraction : plotPolarRingFractions(r))
        dc.DrawCircle(cx, cy, plotToPixel(r * fraction));

    // Four values put spokes at 0, 90, 180 and 270 degrees. A longer series is cut to this count,
    // a shorter one closes after its last value.
    const std::size_t spokes = series.empty() ? 0 : series.front().size();
    dc.SetPen(wxPen(*wxBLACK, 1));
    for (std::size_t i = 0; i < spokes; ++i)
        dc.DrawLine(wxPoint(cx, cy), Spoke(cx, cy, r, i * 360.0 / spokes));
    if (spokes == 0)
        return;

    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (std::size_t k = 0; k < series.size(); ++k) {
        wxPen pen(k < colours.size() && colours[k].IsOk() ? colours[k] : *wxBLACK, 3);
        pen.SetQuality(wxPEN_QUALITY_LOW);
        dc.SetPen(pen);
        const std::vector<double>& values = series[k];
        // One spoke can't span a polygon, so the value becomes a line from the centre to the
        // right.
        if (spokes == 1) {
            if (!values.empty())
                dc.DrawLine(wxPoint(cx, cy), Spoke(cx, cy, r * values[0], 0.0));
        } else {
            std::vector<wxPoint> outline;
            for (std::size_t i = 0; i < std::min(spokes, values.size()); ++i)
                outline.push_back(Spoke(cx, cy, r * values[i], i * 360.0 / spokes));
            if (outline.size() >= 2) {
                // DrawLines leaves its line open, so the first point is repeated to close the
                // outline.
                outline.push_back(outline.front());
                dc.DrawLines(static_cast<int>(outline.size()), outline.data());
            }
        }
        DrawLabels(dc, cx, cy, r, spokes);
    }
}

void plotLayerPolar::DrawLabels(wxDC& dc, int cx, int cy, double r, std::size_t spokes)
{
    if (spokes == 1) {
        if (!labels.empty()) {
            const wxSize size = dc.GetTextExtent(labels[0]);
            dc.DrawText(labels[0], plotToPixel(cx + 1.025 * r), cy - size.y / 2);
        }
        return;
    }
    for (std::size_t i = 0; i < std::min(spokes, labels.size()); ++i) {
        const double angle = i * 360.0 / spokes;
        // Labels sit 2.5 % beyond the rim, at 205 for a radius of 200, and are then shifted by
        // their own size and angle.
        const wxPoint anchor = Spoke(cx, cy, 1.025 * r, angle);
        dc.DrawText(labels[i], anchor + plotLabelOffset(dc.GetTextExtent(labels[i]), angle));
    }
}
