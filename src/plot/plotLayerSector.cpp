/*
 * Draws shares of a total as a pie, a half ring or a divided bar. The common base holds the font,
 * brushes, labels and text helpers; each chart's Draw turns values and total into angles or pixel
 * lengths and then paints the parts in order. When that gives no parts, a plain white shape is
 * drawn instead. A part's index selects its value, label and brush alike, so these lists have to
 * be kept in the same order.
 */
#include "plot/plotLayerSector.h"

#include "plot/plotChartGeometry.h"
#include "plot/plotColours.h"
#include "plot/plotNumberFormat.h"
#include "plot/plotPixel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

wxIMPLEMENT_ABSTRACT_CLASS(plotLayerSectorBase, plotLayerData);
wxIMPLEMENT_DYNAMIC_CLASS(plotLayerPie, plotLayerSectorBase);
wxIMPLEMENT_DYNAMIC_CLASS(plotLayerArc, plotLayerSectorBase);
wxIMPLEMENT_DYNAMIC_CLASS(plotLayerRect, plotLayerSectorBase);

namespace {

constexpr int chartColourCount = 16;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Brings any finite angle into the range from 0 up to 360: 450 becomes 90. fmod keeps the sign, so
// -30 stays -30 and needs the added turn to become 330.
double NormalisedAngle(double degrees)
{
    const double a = std::fmod(degrees, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

// The point at angle a on a circle in the usual orientation: 0 right, 90 up.
wxPoint CirclePoint(double cx, double cy, double radius, double angle)
{
    return wxPoint(plotToPixel(cx + radius * std::cos(Radians(angle))),
                   plotToPixel(cy - radius * std::sin(Radians(angle))));
}

} // namespace

plotLayerSectorBase::plotLayerSectorBase()
    : font(wxFontInfo(12))
{
    ResetBrushes();
}

// Replaces the whole list, including brushes set by the owner. The constructor calls it, so a new
// chart starts with the default colours.
void plotLayerSectorBase::ResetBrushes()
{
    brushes.clear();
    for (int i = 0; i < chartColourCount; ++i)
        brushes.emplace_back(plotDefaultColour(i));
}

// Colours repeat when there are more parts than brushes: with 16 brushes, index 17 gets brush 1.
// The test for an empty list also prevents a division by zero.
const wxBrush& plotLayerSectorBase::BrushAt(std::size_t index) const
{
    return brushes.empty() ? *wxWHITE_BRUSH : brushes[index % brushes.size()];
}

// The index must be valid for values, which is read unchecked; labels may be shorter. The
// percentage comes from value over total, so 50 of 200 is passed on as 0.25. The dash appears only
// between two texts that are both there.
wxString plotLayerSectorBase::SectorText(std::size_t index) const
{
    wxString text;
    if (showPercentages)
        text = FormatPercent(values[index] / total);
    if (index < labels.size() && !labels[index].empty()) {
        if (!text.empty())
            text += " - ";
        text += labels[index];
    }
    return text;
}

// Has to run before a text is measured, since the extents depend on the font selected in the DC.
void plotLayerSectorBase::SelectFont(wxDC& dc)
{
    dc.SetFont(scaledFont_.For(font, dc.GetSize().x));
}

void plotLayerSectorBase::DrawRingSector(wxDC& dc, int cx, int cy, double inner, double outer, double start,
                                         double sweep)
{
    const std::vector<wxPoint> points = plotRingSectorPoints(cx, cy, inner, outer, start, sweep);
    dc.DrawPolygon(static_cast<int>(points.size()), points.data(), 0, 0, wxODDEVEN_RULE);
}

void plotLayerSectorBase::DrawTextAtAngle(wxDC& dc, int cx, int cy, double radius, double angle,
                                          const wxString& text, bool rotated)
{
    const wxSize size = dc.GetTextExtent(text);
    // Turned text is moved outwards by two thirds of its height, so that it clears the ring; level
    // text is centred on the radius given.
    const double r = rotated ? radius + 2.0 * size.y / 3.0 : radius;
    const wxPoint centre = plotRingPoint(cx, cy, r, angle);
    if (!rotated) {
        dc.DrawText(text, centre.x - size.x / 2, centre.y - size.y / 2);
        return;
    }
    // Text at 90 degrees stays level, at 0 it is turned by 90 and at 180 by -90, so it follows the
    // curve of the half ring.
    const double turn = 90.0 - angle;
    const wxSize extent = plotRotatedExtent(size, turn);
    dc.DrawRotatedText(text, centre.x - extent.x / 2, centre.y - extent.y / 2, turn);
}

wxPoint plotLayerSectorBase::LabelOffset(wxDC& dc, const wxString& text, double angle)
{
    return plotLabelOffset(dc.GetTextExtent(text), angle);
}

wxString plotLayerSectorBase::FormatPercent(double fraction)
{
    return plotFormatPercent(fraction);
}

void plotLayerPie::Draw(wxDC& dc)
{
    if (!IsVisible())
        return;
    const wxSize surface = dc.GetSize();
    const int cx = int(surface.x * centreX), cy = int(surface.y * centreY);
    const double r = std::min(surface.x, surface.y) * radius;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    SelectFont(dc);
    const std::vector<plotSector> sectors = plotSectorAngles(values, total, 360.0);
    if (sectors.empty()) {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawCircle(cx, cy, plotToPixel(r));
        return;
    }
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        const double start = sectors[i].start, sweep = sectors[i].sweep;
        const double middle = start + sweep / 2.0;
        plotSetDCBrush(dc, BrushAt(i));
        double sliceX = cx, sliceY = cy, sliceRadius = r;
        // The slice shrinks to 0.9 of the radius and moves out by 0.1 along its middle. With a
        // radius of 100 it is 90 long and shifted by 10, so the middle of its edge still reaches
        // 100 and the labels fit both styles.
        if (exploded) {
            sliceRadius = 0.9 * r;
            sliceX += 0.1 * r * std::cos(Radians(middle));
            sliceY -= 0.1 * r * std::sin(Radians(middle));
        }
        const wxPoint from = CirclePoint(sliceX, sliceY, sliceRadius, start);
        const wxPoint to = CirclePoint(sliceX, sliceY, sliceRadius, start + sweep);
        // The toolkit draws a whole circle when both ends meet: right for a
        // slice of the whole pie, wrong for an empty or hair-thin one.
        const bool drawable = sweep > 0.0 && (from != to || sweep >= 180.0);
        // A sweep of 360 has equal ends but passes through the 180 test; a sweep of 0.01 with both
        // ends on one pixel is left out. Its label is still drawn below.
        if (drawable)
            dc.DrawArc(from, to, wxPoint(plotToPixel(sliceX), plotToPixel(sliceY)));

        const wxString text = SectorText(i);
        if (text.empty())
            continue;
        dc.DrawLine(CirclePoint(cx, cy, 1.02 * r, middle), CirclePoint(cx, cy, 1.1 * r, middle));
        const wxPoint anchor = CirclePoint(cx, cy, 1.1 * r, middle);
        dc.DrawText(text, anchor + LabelOffset(dc, text, NormalisedAngle(middle)));
    }
}

void plotLayerArc::Draw(wxDC& dc)
{
    if (!IsVisible())
        return;
    const wxSize surface = dc.GetSize();
    const int cx = int(surface.x * centreX), cy = int(surface.y * centreY);
    const int side = std::min(surface.x, surface.y);
    // The two radii may be given in either order; the smaller one becomes the inner edge.
    const double inner = side * std::min(innerRadius, outerRadius);
    const double outer = side * std::max(innerRadius, outerRadius);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    SelectFont(dc);
    const std::vector<plotSector> sectors = plotSectorAngles(values, total, 180.0);
    if (sectors.empty()) {
        dc.SetBrush(*wxWHITE_BRUSH);
        DrawRingSector(dc, cx, cy, inner, outer, 0.0, 180.0);
        return;
    }
    const wxColour textColour = dc.GetTextForeground();
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        plotSetDCBrush(dc, BrushAt(i));
        DrawRingSector(dc, cx, cy, inner, outer, sectors[i].start, sectors[i].sweep);
        if (i < labels.size() && !labels[i].empty()) {
            // Set again for every label, so that the colour does not depend on what setting the
            // brush left in the DC.
            dc.SetTextForeground(textColour);
            DrawTextAtAngle(dc, cx, cy, outer, sectors[i].start + sectors[i].sweep / 2.0, labels[i], true);
        }
    }
    if (!showPercentages)
        return;
    // A second pass over the finished ring, so that no later sector is painted over a percentage.
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        dc.SetTextForeground(plotContrastColour(BrushAt(i).GetColour()));
        const double middle = std::round(sectors[i].start + sectors[i].sweep / 2.0);
        DrawTextAtAngle(dc, cx, cy, (inner + outer) / 2.0, middle, FormatPercent(values[i] / total), false);
    }
    // The layers after this one draw their texts in the colour they found.
    dc.SetTextForeground(textColour);
}

void plotLayerRect::Draw(wxDC& dc)
{
    if (!IsVisible())
        return;
    const wxSize surface = dc.GetSize();
    const int barWidth = int(surface.x * width), barHeight = int(surface.y * height);
    const int left = int(surface.x * centreX) - barWidth / 2;
    const int top = int(surface.y * centreY) - barHeight / 2;
    // Compares the fractions, not the pixels: 0.6 by 0.2 is divided from left to right, and equal
    // fractions give a bar divided from top to bottom.
    const bool horizontal = width > height;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    SelectFont(dc);
    const std::vector<int> lengths = plotSegmentLengths(horizontal ? barWidth : barHeight, values, total);
    if (lengths.empty()) {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(left, top, barWidth, barHeight);
        return;
    }
    // Each segment starts where the last one ended, so no gaps appear: lengths 30, 50 and 20 start
    // at 0, 30 and 80.
    int position = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int length = lengths[i];
        plotSetDCBrush(dc, BrushAt(i));
        if (horizontal)
            dc.DrawRectangle(left + position, top, length, barHeight);
        else
            dc.DrawRectangle(left, top + position, barWidth, length);

        // Percentages go below or to the left of the bar, labels above or to the right, so the two
        // don't meet.
        if (showPercentages) {
            const wxString text = FormatPercent(values[i] / total);
            const wxSize size = dc.GetTextExtent(text);
            if (horizontal)
                dc.DrawText(text, left + position + length / 2 - size.x / 2, top + barHeight + 4);
            else
                dc.DrawText(text, left - 4 - size.x, top + position + length / 2 - size.y / 2);
        }
        if (i < labels.size() && !labels[i].empty()) {
            const wxSize size = dc.GetTextExtent(labels[i]);
            if (horizontal) {
                // Turned by 45 degrees, the text's lower left corner lies cos(45) times its height
                // below the anchor. For a height of 20 that is 14, so a rise of 18 leaves 4 pixels
                // above the bar.
                const int rise = plotToPixel(std::cos(std::numbers::pi / 4.0) * size.y) + 4;
                dc.DrawRotatedText(labels[i], left + position, top - rise, 45.0);
            } else {
                dc.DrawText(labels[i], left + barWidth + 4, top + position + length / 2 - size.y / 2);
            }
        }
        position += length;
    }
}
