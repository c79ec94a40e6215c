/*
 * Draws one plot axis with its name, ticks, labels, grid and zoom bar, and converts between pixels
 * and values. The setters feed automatic, data and fixed limits into UpdateRange, which yields the
 * full range; ZoomedRange narrows that by the zoom. Draw stores the narrowed range in visibleMin_
 * and visibleMax_, which tick placement and GetVisibleRange then read, so those two reflect the
 * last drawing. ValueAtPixel and GetZoomedRange work the range out at each call instead.
 */
#include "plot/plotAxis.h"

#include "plot/plotAxisLabels.h"
#include "plot/plotBaseWindow.h"
#include "plot/plotNumberFormat.h"
#include "plot/plotPixel.h"

#include <wx/pen.h>

#include <algorithm>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(plotAxis, wxObject);

namespace {

wxFont NameFont(plotBaseWindow* window)
{
    const int points = wxWindow::FromDIP(10, window);
    return wxFont(wxFontInfo(points).Bold());
}

// Scales from the name font, so 10 points give labels of 8 and a change to the name size carries
// over.
wxFont LabelFont(const wxFont& nameFont)
{
    wxFont base = nameFont;
    base.SetWeight(wxFONTWEIGHT_NORMAL);
    return base.Scaled(0.8f);
}

} // namespace

plotAxis::plotAxis()
    : plotAxis(nullptr, wxHORIZONTAL, 0.0, wxString(), 1, plotAxisNumber, true)
{
}

// labelFont_ is built from nameFont_, so nameFont_ has to be declared first in the class. A null
// window is accepted: Draw then does nothing and ValueAtPixel gives rangeMin_.
plotAxis::plotAxis(plotBaseWindow* window, int orientation, double position, const wxString& name,
                   unsigned char tickMode, unsigned char kind, bool utcLabels)
    : utcLabels_(utcLabels)
    , orientation_(orientation)
    , position_(position)
    , tickMode_(tickMode)
    , kind_(kind)
    , name_(name)
    , window_(window)
    , colour_(0, 0, 0)
    , nameFont_(NameFont(window))
    , labelFont_(LabelFont(nameFont_))
{
    UpdateRange();
}

plotAxis::~plotAxis() = default;

// Must run after any change to the limits, as the range members are not derived on reading. Only
// the plotAxisNumber kind passes true to plotComputeRange.
void plotAxis::UpdateRange()
{
    plotRangeLimits limits;
    limits.autoMin = autoMin_;
    limits.autoMax = autoMax_;
    limits.dataMin = dataMin_;
    limits.dataMax = dataMax_;
    limits.fixedMin = fixedMin_;
    limits.fixedMax = fixedMax_;
    const plotValueRange range = plotComputeRange(limits, kind_ == plotAxisNumber);
    rangeMin_ = range.min;
    rangeMax_ = range.max;
}

// Fixes the lower end alone; the upper end stays automatic or fixed as it was.
void plotAxis::SetMin(double value)
{
    autoMin_ = false;
    fixedMin_ = value;
    UpdateRange();
}

void plotAxis::SetMax(double value)
{
    autoMax_ = false;
    fixedMax_ = value;
    UpdateRange();
}

// Only stores the data limits; rangeMin_ and rangeMax_ keep their old values until UpdateRange
// runs.
void plotAxis::SetDataRange(double min, double max)
{
    dataMin_ = min;
    dataMax_ = max;
}

plotValueRange plotAxis::ZoomedRange() const
{
    return plotVisibleRange({rangeMin_, rangeMax_}, zoom_.IsActive(), zoom_.StoredStart(), zoom_.StoredEnd());
}

void plotAxis::Draw(wxDC& dc, const wxColour& colour, bool showZoomBar)
{
    if (!window_ || !visible_)
        return;
    const int surfaceWidth = dc.GetSize().x;
    // Both lengths follow the surface width, for vertical axes too: 1000 pixels give ticks of 10
    // and a gap of 5, and below 100 pixels the ticks have no length.
    const int tickLength = surfaceWidth / 100;
    const int gap = surfaceWidth / 200;
    const wxRect plot = window_->GetPlotRect();

    dc.SetPen(wxPen(colour, 1));
    dc.SetTextForeground(colour_);
    int axisPixel;
    if (IsHorizontal()) {
        // Position counts up from the bottom row, which is y + height - 1: a plot at y 20 with
        // height 200 ends at row 219. For a vertical axis it counts from the left edge.
        axisPixel = plot.y + plot.height - 1 - plotToPixel(plot.height * position_);
        dc.DrawLine(plot.x, axisPixel, plot.x + plot.width - 1, axisPixel);
    } else {
        axisPixel = plot.x + plotToPixel(plot.width * position_);
        dc.DrawLine(axisPixel, plot.y + plot.height - 1, axisPixel, plot.y);
    }

    if (showZoomBar && zoom_.IsActive()) {
        dc.SetBrush(wxBrush(colour));
        DrawZoomBar(dc, plot, axisPixel);
    }
    DrawName(dc, plot, axisPixel, gap);

    const plotValueRange visible = ZoomedRange();
    // Stored before DrawTicks, because TickPixel maps values through these members.
    visibleMin_ = visible.min;
    visibleMax_ = visible.max;
    // With a label map the span is measured in mapped units, so the precision suits the numbers
    // that are printed.
    const double span = MapsLabels() ? labelValueMap_(visibleMax_) - labelValueMap_(visibleMin_)
                                     : visibleMax_ - visibleMin_;
    const int precision = plotLabelPrecision(span, kind_);
    if (tickMode_ != 0)
        DrawTicks(dc, colour, plot, axisPixel, tickLength, gap, precision);
}

void plotAxis::DrawZoomBar(wxDC& dc, const wxRect& plot, int axisPixel)
{
    const double start = zoom_.GetStart(), end = zoom_.GetEnd();
    if (IsHorizontal()) {
        const int from = plotToPixel((plot.width - 1) * start);
        const int to = plotToPixel((plot.width - 1) * end);
        // Lies above the plot when the axis is at the bottom: with y 20, height 200 and the axis
        // at row 219, it covers rows 16 to 18. The added 1 keeps the bar visible when both ends
        // fall on one pixel.
        dc.DrawRectangle(plot.x + from, axisPixel - plot.height - 3, to - from + 1, 3);
    } else {
        const int from = plotToPixel((plot.height - 1) * start);
        const int to = plotToPixel((plot.height - 1) * end);
        // The bar goes on the side away from the axis. With x 50 and width 300, an axis at 50 puts
        // it at 351, and a right-hand axis at 350 puts it at 47.
        const int left = position_ >= 0.9 ? axisPixel - plot.width - 3 : axisPixel + plot.width + 1;
        // Rows grow downwards while the zoom grows upwards, so the zoom's end gives the top of the
        // rectangle.
        dc.DrawRectangle(left, plot.y + plot.height - 1 - to, 3, to - from + 1);
    }
}

void plotAxis::DrawName(wxDC& dc, const wxRect& plot, int axisPixel, int gap)
{
    if (name_.empty())
        return;
    dc.SetFont(nameFont_);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize text = dc.GetTextExtent(name_);
    if (IsHorizontal()) {
        // The right-hand axis puts its labels where the name would go.
        plotAxis* right = window_->GetAxis(2);
        if (!right || !right->IsVisible())
            dc.DrawText(name_, plot.x + plot.width - 1 + gap, axisPixel - text.y / 2);
    } else {
        dc.DrawText(name_, axisPixel - text.x / 2, plot.y - text.y - gap);
    }
}

// Returns an unrounded position, so that callers can test it against the plot edges before
// rounding. Vertical values start at the bottom row.
double plotAxis::TickPixel(double value, const wxRect& plot) const
{
    const plotValueRange visible{visibleMin_, visibleMax_};
    if (IsHorizontal())
        return plotValueToPixel(value, visible, plot.x, plot.width, false);
    return plotValueToPixel(value, visible, plot.y + plot.height - 1, plot.height, true);
}

// Mode 1 draws major ticks with labels, mode 2 adds minor ticks, and mode 3 adds grid lines; Draw
// does not call this for mode 0.
void plotAxis::DrawTicks(wxDC& dc, const wxColour& colour, const wxRect& plot, int axisPixel, int tickLength,
                         int gap, int precision)
{
    const plotTicks ticks = plotComputeTicks(visibleMin_, visibleMax_, kind_ == plotAxisReversedIndex);
    const bool horizontal = IsHorizontal();
    const int lineStart = horizontal ? plot.x : plot.y;
    const int lineEnd = horizontal ? plot.x + plot.width - 1 : plot.y + plot.height - 1;
    const bool ticksRight = position_ >= 0.9;

    if (tickMode_ >= 2) {
        for (int i = 0; i < ticks.minor.count; ++i) {
            const double pixel = TickPixel(ticks.minor.At(i), plot);
            // Minor ticks may fall outside the visible range and are dropped here.
            if (pixel < lineStart || pixel > lineEnd)
                continue;
            const int p = plotToPixel(pixel);
            if (horizontal)
                dc.DrawLine(p, axisPixel, p, axisPixel + gap);
            else
                dc.DrawLine(axisPixel, p, ticksRight ? axisPixel + gap : axisPixel - gap, p);
        }
    }

    dc.SetFont(labelFont_);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxColour grid;
    const int blend = window_->GetGridBlend();
    // In other modes, or at a blend of 100, grid stays an invalid colour, and the IsOk test in the
    // loop then leaves out the grid lines.
    if (tickMode_ == 3 && blend != 100) {
        const wxColour background = dc.GetBackground().IsOk() ? dc.GetBackground().GetColour() : *wxWHITE;
        grid = wxColour(plotBlendChannel(colour.Red(), background.Red(), blend),
                        plotBlendChannel(colour.Green(), background.Green(), blend),
                        plotBlendChannel(colour.Blue(), background.Blue(), blend), 255);
    }
    const wxPen tickPen(colour, 1);
    for (int i = 0; i < ticks.major.count; ++i) {
        const double tick = ticks.major.At(i);
        const int p = plotToPixel(TickPixel(tick, plot));
        // Grid lines on the plot's own edges are left out. This comes before the skip of a raised
        // axis's first label, so that tick can still have its grid line.
        if (grid.IsOk() && p != lineStart && p != lineEnd) {
            dc.SetPen(wxPen(grid, 1, wxPENSTYLE_SHORT_DASH));
            if (horizontal)
                dc.DrawLine(p, plot.y + plot.height - 1, p, plot.y);
            else
                dc.DrawLine(plot.x, p, plot.x + plot.width - 1, p);
        }
        // A reversed index counts back from the end of the full range, not the visible one: with
        // rangeMax_ 100, the tick at 30 is labelled 70.
        const double value = kind_ == plotAxisReversedIndex ? rangeMax_ - tick : tick;
        const wxString label = FormatLabel(value, precision);
        const wxSize text = dc.GetTextExtent(label);
        // Set again for each tick, since a grid line leaves its dashed pen in the context.
        dc.SetPen(tickPen);
        if (horizontal) {
            // The first label of a raised axis would sit on the vertical axis.
            if (i == 0 && position_ != 0.0)
                continue;
            dc.DrawLine(p, axisPixel, p, axisPixel + tickLength);
            dc.DrawText(label, p - text.x / 2, axisPixel + tickLength);
        } else if (ticksRight) {
            dc.DrawLine(axisPixel, p, axisPixel + tickLength, p);
            dc.DrawText(label, axisPixel + tickLength + gap, p - text.y / 2);
        } else {
            dc.DrawLine(axisPixel, p, axisPixel - tickLength, p);
            // Subtracting the text width aligns labels at their right ends: with the axis at 100,
            // a tick of 10, a gap of 5 and a text 30 wide, the label runs from 55 to 85.
            dc.DrawText(label, axisPixel - text.x - gap - tickLength, p - text.y / 2);
        }
    }
}

// A map that is set has no effect on kinds that plotIsTimeKind does not accept.
bool plotAxis::MapsLabels() const
{
    return labelValueMap_ && plotIsTimeKind(kind_);
}

wxString plotAxis::FormatLabel(double value, int precision) const
{
    if (MapsLabels())
        value = labelValueMap_(value);
    return plotFormatAxisLabel(kind_, value, precision, utcLabels_, plotDecimalSeparator());
}

// Takes the value as given: unlike FormatLabel, neither this nor FormatTime applies
// labelValueMap_.
wxString plotAxis::FormatDate(double value, const wxString& format) const
{
    return plotFormatAxisDate(value, utcLabels_, format);
}

wxString plotAxis::FormatTime(double value, int kind, int precision) const
{
    return plotFormatAxisTime(value, utcLabels_, kind, precision, plotDecimalSeparator());
}

// The reverse of tick placement, including the count back from rangeMax_ for a reversed index, so
// a cursor reads the same values as the labels.
double plotAxis::ValueAtPixel(int pixel) const
{
    if (!window_)
        return rangeMin_;
    const wxRect& plot = window_->GetPlotRect();
    const double n = IsHorizontal() ? plot.width : plot.height;
    double d = IsHorizontal() ? pixel - plot.x : (plot.y + plot.height - 1) - pixel;
    // Pixels outside the plot give the value at the nearer end. The inner max keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    d = std::clamp(d, 0.0, std::max(n, 0.0));
    const double value = plotValueAtOffset(ZoomedRange(), d, n);
    return kind_ == plotAxisReversedIndex ? rangeMax_ - value : value;
}

wxString plotAxis::CursorLabel(int pixel) const
{
    return name_ + ": " + FormatLabel(ValueAtPixel(pixel), -1);
}

// Gives the range of the last Draw, so a later zoom or limit change does not show here yet. Either
// pointer may be null.
void plotAxis::GetVisibleRange(double* min, double* max) const
{
    if (min)
        *min = visibleMin_;
    if (max)
        *max = visibleMax_;
}

// Fills in the current range even when it returns false; true means that a zoom is active with a
// factor other than 1.
bool plotAxis::GetZoomedRange(double* min, double* max) const
{
    const plotValueRange range = ZoomedRange();
    if (min)
        *min = range.min;
    if (max)
        *max = range.max;
    return zoom_.IsActive() && zoom_.GetFactor() != 1.0;
}

// Measures against the full range, ignoring the zoom: in a range of 20 to 120, 45 gives 0.25.
// Values outside the range give results below 0 or above 1, and an empty range gives 0 instead of
// dividing by zero.
double plotAxis::ToFraction(double value) const
{
    if (rangeMax_ == rangeMin_)
        return 0.0;
    return (value - rangeMin_) / (rangeMax_ - rangeMin_);
}
