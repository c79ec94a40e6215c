/*
 * Keeps a series of points with its bounds and draws it into the plot area of its window. Draw
 * takes the zoomed ranges from the x axis and the chosen y axis, turns them into scales, narrows
 * the points to an index range when zoomed, and hands that to DrawPoints; annotations follow, so
 * they lie on top. Setting data refreshes the bounds, while Draw itself works from the axes and
 * not from those bounds.
 */
#include "plot/plotLayerXY.h"

#include "plot/plotAxis.h"
#include "plot/plotBaseWindow.h"
#include "plot/plotDrawing.h"
#include "plot/plotNumberFormat.h"
#include "plot/plotPixel.h"
#include "plot/plotXYMath.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(plotLayerXY, plotLayerData);

namespace {

// Pixels from a marker's centre to its edge; it does not grow with the surface.
constexpr int markerHalf = 5;

bool IsFilledMarker(int style)
{
    // These styles get a brush in the pen colour from DrawMarker; 3 and 4 are the same circle and
    // differ only in this.
    return style == 4 || style == 8 || style == 12 || style == 15 || style == 17;
}

bool IsMarker(int style)
{
    return style >= plotXYFirstMarker && style <= plotXYLastMarker;
}

// Far-off points are clipped to the plot area grown by its own size on every
// side: enough for lines to leave the area at their true slope, small enough
// for every device's coordinate range.
wxRect ClipBox(const wxRect& plot)
{
    // A plot of 800 by 600 gives a margin of 816 and so a box of 2432 by 2232.
    const int margin = std::max(plot.width, plot.height) + 16;
    return wxRect(plot.x - margin, plot.y - margin, plot.width + 2 * margin, plot.height + 2 * margin);
}

} // namespace

plotLayerXY::plotLayerXY()
    : plotLayerXY(*wxBLACK_PEN, 1, plotXYLines)
{
}

// Any yAxis other than 2 becomes 1, so Draw only ever asks the window for vertical axis 1 or 2.
plotLayerXY::plotLayerXY(const wxPen& pen, unsigned char yAxis, int style)
    : pen_(pen)
    , yAxis_(yAxis == 2 ? 2 : 1)
    , style_(style)
    , annotationText_(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT))
    , annotationBackground_(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW))
    , annotationFont_(wxFontInfo(10))
{
    pen_.SetQuality(wxPEN_QUALITY_LOW);
}

void plotLayerXY::SetPen(const wxPen& pen)
{
    pen_ = pen;
    pen_.SetQuality(wxPEN_QUALITY_LOW);
}

void plotLayerXY::SetData(const std::vector<double>& x, const std::vector<double>& y)
{
    // Cutting to the shorter length keeps x_ and y_ equally long, which the drawing code relies on
    // when it uses one index for both.
    const std::size_t n = std::min(x.size(), y.size());
    x_.assign(x.begin(), x.begin() + n);
    y_.assign(y.begin(), y.begin() + n);
    RecomputeBounds();
}

void plotLayerXY::SetDataSpaced(const std::vector<double>& y, double x0, double dx)
{
    x_ = plotSpacedValues(y.size(), x0, dx);
    y_ = y;
    RecomputeBounds();
}

void plotLayerXY::RecomputeBounds()
{
    const plotBounds bounds = plotComputeBounds(x_, y_);
    xMin_ = bounds.xMin;
    xMax_ = bounds.xMax;
    yMin_ = bounds.yMin;
    yMax_ = bounds.yMax;
}

void plotLayerXY::Clear()
{
    x_.clear();
    y_.clear();
}

std::size_t plotLayerXY::LowerIndex(double x) const
{
    return plotLowerIndex(x_, x);
}

std::size_t plotLayerXY::UpperIndex(double x) const
{
    return plotUpperIndex(x_, x);
}

void plotLayerXY::SortByX()
{
    plotSortByX(x_, y_);
}

bool plotLayerXY::LinearRegression(std::vector<double>& out) const
{
    // Without a fitted line, out keeps its old contents; otherwise they are replaced by ten values
    // in a fixed order.
    const std::optional<plotRegression> line = plotLinearRegression(x_, y_);
    if (!line)
        return false;
    out = {double(line->count), line->firstX, line->firstY, line->lastX,      line->lastY,
           line->intercept,     line->slope,  line->correlation, line->meanX, line->meanY};
    return true;
}

bool plotLayerXY::ExportCsv(const wxString& path, const wxString& xName, const wxString& yName, wxChar separator,
                            bool withBom) const
{
    return plotWriteXYCsv(path, x_, y_, xName, yName, separator, withBom, plotDecimalSeparator());
}

void plotLayerXY::SetAnnotationColours(const wxColour& text, const wxColour& background)
{
    annotationText_ = text;
    annotationBackground_ = background;
}

void plotLayerXY::SetAnnotationFont(const wxFont& font)
{
    annotationFont_ = font;
    // Width 0 differs from that of a real surface, so the next DrawAnnotations scales the new font
    // instead of using the cached one.
    fontWidth_ = 0;
}

void plotLayerXY::Draw(wxDC& dc)
{
    plotBaseWindow* window = GetWindow();
    if (!IsVisible() || x_.empty() || !window)
        return;
    plotAxis* xAxis = window->GetAxis(0);
    plotAxis* yAxis = window->GetAxis(yAxis_);
    if (!xAxis || !yAxis)
        return;

    dc.SetPen(pen_);
    // Bars without a valid brush fall through to the last branch and are filled in the pen colour.
    if (style_ == plotXYBars && brush_.IsOk())
        plotSetDCBrush(dc, brush_);
    else if (IsMarker(style_))
        dc.SetBrush(*wxTRANSPARENT_BRUSH); // outline markers stay outlines; filled ones set their own fill
    else
        dc.SetBrush(wxBrush(pen_.GetColour()));

    double vx0, vx1, vy0, vy1;
    xAxis->GetZoomedRange(&vx0, &vx1);
    yAxis->GetZoomedRange(&vy0, &vy1);
    // An empty range divides by zero and gives an infinite scale, which the check below turns into
    // drawing nothing.
    const double sx = 1.0 / (vx1 - vx0);
    const double sy = 1.0 / (vy1 - vy0);
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return;
    const wxRect& plot = window->GetPlotRect();

    const double zoomFactor = xAxis->ZoomWindow().GetFactor();
    std::size_t first = 0, last = x_.size();
    // One contiguous slice, last excluded, stands for the visible x range, which relies on x_
    // being in order. Without zoom all points are taken and no search is needed.
    if (zoomFactor != 1.0) {
        first = LowerIndex(vx0);
        last = UpperIndex(vx1);
    }
    if (first < last)
        DrawPoints(dc, plot, first, last, vx0, sx, vy0, sy, zoomFactor);
    if (!annotations_.empty())
        DrawAnnotations(dc, plot, vx0, vx1, sx);
}

void plotLayerXY::DrawPoints(wxDC& dc, const wxRect& plot, std::size_t first, std::size_t last, double vx0,
                             double sx, double vy0, double sy, double zoomFactor)
{
    // The y scale uses height - 1 so that both ends of the range fall on rows of the plot: with
    // plot.y 10 and height 101, vy0 lands on row 110, the middle of the range on 60 and vy1 on 10.
    const int bottom = plot.y + plot.height - 1;
    const auto pixelX = [&](std::size_t i) { return plot.x + (x_[i] - vx0) * plot.width * sx; };
    const auto pixelY = [&](std::size_t i) { return bottom - (y_[i] - vy0) * (plot.height - 1) * sy; };
    const wxRect box = ClipBox(plot);

    if (style_ == plotXYLines) {
        // A single point has no segment to draw, so it is shown as a filled diamond.
        if (last - first == 1) {
            if (std::isfinite(pixelX(first)) && std::isfinite(pixelY(first)))
                DrawMarker(dc, wxPoint(plotToPixel(pixelX(first)), plotToPixel(pixelY(first))), 12);
            return;
        }
        // A polyline broken where a value is not a number or a segment leaves the clip box.
        std::vector<wxPoint> run;
        // A run of fewer than two points is dropped, not drawn; either way the next run starts
        // empty.
        const auto flush = [&] {
            if (run.size() >= 2)
                dc.DrawLines(static_cast<int>(run.size()), run.data());
            run.clear();
        };
        for (std::size_t i = first; i + 1 < last; ++i) {
            double ax = pixelX(i), ay = pixelY(i), bx = pixelX(i + 1), by = pixelY(i + 1);
            bool startClipped = false, endClipped = false;
            if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)
                || !plotClipSegment(ax, ay, bx, by, box, &startClipped, &endClipped)) {
                flush();
                continue;
            }
            const wxPoint a(plotToPixel(ax), plotToPixel(ay));
            // A segment extends the run only if it starts where the last one ended. When the line
            // leaves the box and comes back, the clipped start opens a new run, so no false line
            // joins the exit and entry points.
            if (run.empty() || startClipped || run.back() != a) {
                flush();
                run.push_back(a);
            }
            run.emplace_back(plotToPixel(bx), plotToPixel(by));
            if (endClipped)
                flush();
        }
        flush();
        return;
    }

    if (style_ == plotXYBars) {
        // Takes the count of the whole series, not of the visible slice, together with the zoom
        // factor.
        const plotBarGeometry bars = plotComputeBarGeometry(plot.width, zoomFactor, x_.size(), barWidth_, barOffset_);
        // Limits the height before it becomes a pixel number: a plot 600 high allows 1816 pixels
        // up or down.
        const double tallest = 3.0 * plot.height + 16.0;
        for (std::size_t i = first; i < last; ++i) {
            const double px = pixelX(i);
            // Measured from the lower end of the visible range, not from zero, so a value below
            // that end gives a negative height.
            const double height = (y_[i] - vy0) * (plot.height - 1) * sy;
            if (!std::isfinite(px) || !std::isfinite(height) || px < box.x || px > box.GetRight())
                continue;
            const int centre = plot.x + plotToPixel((x_[i] - vx0) * plot.width * sx);
            dc.DrawRectangle(plotBarRect(bars, centre, bottom, plotToPixel(std::clamp(height, -tallest, tallest))));
        }
        return;
    }

    if (!IsMarker(style_))
        return;
    for (std::size_t i = first; i < last; ++i) {
        const double px = pixelX(i), py = pixelY(i);
        // The box is larger than the plot, so a marker centred just outside still draws the part
        // that reaches in.
        if (std::isfinite(px) && std::isfinite(py) && box.Contains(plotToPixel(px), plotToPixel(py)))
            DrawMarker(dc, wxPoint(plotToPixel(px), plotToPixel(py)), style_);
    }
}

void plotLayerXY::DrawMarker(wxDC& dc, wxPoint point, int style)
{
    const int px = point.x, py = point.y, d = markerHalf;
    // Outline styles keep the brush already in the DC, and the ellipse of style 3 would be filled
    // by it; Draw therefore selects a transparent one beforehand. The brush set here stays
    // selected after the call.
    if (IsFilledMarker(style))
        dc.SetBrush(wxBrush(pen_.GetColour()));
    const auto plus = [&] {
        dc.DrawLine(px - d, py, px + d, py);
        dc.DrawLine(px, py - d, px, py + d);
    };
    const auto cross = [&] {
        dc.DrawLine(px - d, py - d, px + d, py + d);
        dc.DrawLine(px - d, py + d, px + d, py - d);
    };
    const auto circle = [&] { dc.DrawEllipse(px - d, py - d, 2 * d, 2 * d); };
    const auto square = [&] {
        const wxPoint corners[5] = {{px - d, py - d}, {px + d, py - d}, {px + d, py + d}, {px - d, py + d},
                                    {px - d, py - d}};
        dc.DrawLines(5, corners);
    };
    const auto diamond = [&] {
        const wxPoint corners[5] = {{px - d, py}, {px, py - d}, {px + d, py}, {px, py + d}, {px - d, py}};
        dc.DrawLines(5, corners);
    };
    // Both arguments are y coordinates, which grow downwards: style 14 passes py - 5 as apex and
    // points up, style 16 passes py + 5 and points down.
    const auto triangle = [&](int apex, int base) {
        dc.DrawLine(px - d, base, px, apex);
        dc.DrawLine(px, apex, px + d, base);
        dc.DrawLine(px + d, base, px - d, base);
    };
    switch (style) {
    case 1: plus(); break;
    case 2: cross(); break;
    case 3:
    case 4: circle(); break;
    case 5: circle(); plus(); break;
    case 6: circle(); cross(); break;
    case 7: square(); break;
    case 8: dc.DrawRectangle(px - d, py - d, 2 * d, 2 * d); break;
    case 9: square(); plus(); break;
    case 10: square(); cross(); break;
    case 11: diamond(); break;
    case 12: {
        // A polygon closes itself, so unlike the polylines above it does not repeat the first
        // corner.
        const wxPoint corners[4] = {{px - d, py}, {px, py - d}, {px + d, py}, {px, py + d}};
        dc.DrawPolygon(4, corners, 0, 0, wxODDEVEN_RULE);
        break;
    }
    case 13: diamond(); cross(); break;
    case 14: triangle(py - d, py + d); break;
    case 15: {
        const wxPoint corners[3] = {{px, py - d}, {px + d, py + d}, {px - d, py + d}};
        dc.DrawPolygon(3, corners, 0, 0, wxODDEVEN_RULE);
        break;
    }
    case 16: triangle(py + d, py - d); break;
    case 17: {
        const wxPoint corners[3] = {{px, py + d}, {px - d, py - d}, {px + d, py - d}};
        dc.DrawPolygon(3, corners, 0, 0, wxODDEVEN_RULE);
        break;
    }
    default: break;
    }
}

void plotLayerXY::DrawAnnotations(wxDC& dc, const wxRect& plot, double vx0, double vx1, double sx)
{
    const int surfaceWidth = dc.GetSize().x;
    // The scaled font is kept until the surface width changes, for instance between screen and
    // printer. The font is used at its own size on a surface 1000 wide and at twice that on 2000.
    if (surfaceWidth != fontWidth_ || !scaledAnnotationFont_.IsOk()) {
        fontWidth_ = surfaceWidth;
        scaledAnnotationFont_ = plotScaleFont(annotationFont_, surfaceWidth / 1000.0);
    }
    dc.SetFont(scaledAnnotationFont_);
    dc.SetTextForeground(annotationText_);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int bottom = plot.y + plot.height - 1;
    for (const plotAnnotation& annotation : annotations_) {
        // Written as a negation so that an x that is not a number is skipped too.
        if (!(annotation.x >= vx0 && annotation.x <= vx1))
            continue;
        const int px = plot.x + plotToPixel((annotation.x - vx0) * plot.width * sx);
        dc.SetPen(wxPen(annotationText_, 1));
        // Drawn before the label, whose filled background then covers the upper end of the line.
        dc.DrawLine(px, bottom, px, plot.y + 1);
        dc.SetBrush(wxBrush(annotationBackground_));
        if (annotation.text.empty()) {
            // An empty text gets a circle about as high as a one-line label: a character height of
            // 14 gives radius 10.
            const int r = (dc.GetCharHeight() + 6) / 2;
            dc.DrawEllipse(px - r, plot.y + 1, 2 * r, 2 * r);
            continue;
        }
        const wxSize text = dc.GetMultiLineTextExtent(annotation.text);
        const int boxWidth = text.x + 6;
        // Centred on the line, then pushed back inside the plot: with a plot from 50 to 450 and a
        // box 40 wide, a line at 60 moves the box from 40 to 50, and one at 445 from 425 to 410.
        int boxLeft = px - boxWidth / 2;
        if (boxLeft < plot.x)
            boxLeft = plot.x;
        else if (boxLeft + boxWidth > plot.x + plot.width)
            boxLeft = plot.x + plot.width - boxWidth;
        // The 6 extra pixels are a 3 pixel border on each side, matching the text offsets below.
        dc.DrawRoundedRectangle(boxLeft, plot.y + 1, boxWidth, text.y + 6, 3);
        dc.DrawText(annotation.text, boxLeft + 3, plot.y + 4);
    }
}
