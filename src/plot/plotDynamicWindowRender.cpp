// The trend window's picture: plot area, title, axes, legend, traces and the
// cursor read-outs, drawn on any device context.
#include "plot/plotDynamicWindow.h"

#include "plot/plotAxis.h"
#include "plot/plotAxisScale.h"
#include "plot/plotCursorReadout.h"
#include "plot/plotDrawing.h"
#include "plot/plotPixel.h"

#include <wx/graphics.h>

#include <cmath>

namespace {

// The title area of a window without a title keeps the width of this many blanks.
constexpr int blankTitleWidth = 20;
constexpr int readoutPointSize = 9;

// Both ends count as visible. A NaN position never does, since comparisons with NaN are false.
bool Within(double position, const plotVisiblePositions& visible)
{
    return position >= visible.from && position <= visible.to;
}

} // namespace

// The order matters: LayOutPlotArea stores the plot rectangle that the legend, traces and
// read-outs then fetch. The legend comes before the early return, so that its boxes are refreshed
// even when there is nothing to plot.
void plotDynamicWindow::Render(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const int surfaceHeight = LayOutPlotArea(dc);
    const wxRect plot = GetPlotRect();

    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(wxPen(GetForegroundColour(), 1));
    dc.DrawRectangle(plot);
    GetAxis(0)->Draw(dc, GetForegroundColour(), true);
    GetAxis(1)->Draw(dc, GetForegroundColour(), true);
    DrawLegend(dc, surfaceHeight);
    if (traces_.empty() || plot.width <= 0 || plot.height <= 0)
        return;

    // Cuts curves and cursor read-outs off at the plot area. The clipping is removed again at the
    // end, so that it does not affect what the caller draws next, such as the rubber band in
    // OnPaint.
    dc.SetClippingRegion(plot);
    const plotVisiblePositions visible = GetVisiblePositions();
    if (!visible.IsEmpty()) {
        DrawTraces(dc, visible);
        DrawReadouts(dc, visible);
    }
    dc.DestroyClippingRegion();
}

// Turns the margins, which are fractions of the surface, into pixels, then takes the room for
// title, axis labels and legend out of the plot. It also stores titleBox_ for the hit test in
// BuildContextMenu. The surface height is returned for the spacing in DrawLegend.
int plotDynamicWindow::LayOutPlotArea(wxDC& dc)
{
    const wxSize size = dc.GetSize();
    double left, top, right, bottom;
    GetMargins(&left, &top, &right, &bottom);
    const int plotX = plotToPixel(size.x * left);
    int plotY = plotToPixel(size.y * top);
    const int plotW = plotToPixel(size.x * (right - left));
    int plotH = plotToPixel(size.y * (bottom - top));

    if (!GetTitle().empty() || (menuFlags_ & menuTitle)) {
        // The factor is 1 on a surface 1000 pixels wide and 0.5 on one of 500, so the title
        // follows the size of the picture.
        dc.SetFont(plotScaleFont(GetTitleFont(), size.x / 1000.0));
        const wxString text = GetTitle().empty() ? wxString(' ', blankTitleWidth) : GetTitle();
        const wxSize extent = dc.GetMultiLineTextExtent(text);
        // Centres the title over the plot: with plotX 100, plotW 600 and a text 200 wide, x is
        // (200 + 600 - 200 - 1) / 2 = 299.
        titleBox_ = wxRect((2 * plotX + plotW - extent.x - 1) / 2, 0, extent.x, extent.y);
        if (!GetTitle().empty()) {
            dc.SetTextForeground(GetTitleColour().IsOk() ? GetTitleColour() : GetForegroundColour());
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.DrawText(text, titleBox_.GetPosition());
        }
        const int needed = extent.y + FromDIP(4);
        // The top edge moves down and the height shrinks by the same amount, so the bottom edge
        // stays: with plotY 20 and needed 30, plotY becomes 30 and plotH loses 10.
        if (plotY < needed) {
            plotH -= needed - plotY;
            plotY = needed;
        }
    } else {
        // An empty box contains no point, so a right click can't hit a title that is not there.
        titleBox_ = wxRect();
    }

    // Room below the plot for the time-axis labels and the legend.
    dc.SetFont(legendFont_);
    const int line = FromDIP(2) + dc.GetTextExtent("0").y;
    plotH -= legendShown_ ? 2 * line : line;
    plotH -= size.y / 100;
    SetPlotRect(wxRect(plotX, plotY, plotW, std::max(plotH, 0)));
    return size.y;
}

void plotDynamicWindow::DrawLegend(wxDC& dc, int surfaceHeight)
{
    // Empty boxes keep BuildContextMenu from finding names that are not drawn.
    if (!legendShown_ || traces_.empty()) {
        for (const auto& trace : traces_)
            trace->legendBox = wxRect();
        return;
    }
    const wxRect plot = GetPlotRect();
    // The traces share the width equally, each name centred in its slot: 600 pixels and 3 traces
    // give slots of 200, so a name 50 wide in the second slot starts 75 + 200 = 275 pixels from
    // the plot's left edge.
    const int slot = plot.width / int(traces_.size());
    dc.SetFont(legendFont_);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (std::size_t i = 0; i < traces_.size(); ++i) {
        DynamicTrace& trace = *traces_[i];
        const wxSize extent = dc.GetTextExtent(trace.name);
        const int x = plot.x + (slot - extent.x) / 2 + int(i) * slot;
        const int y = plot.y + plot.height + FromDIP(2) + extent.y + surfaceHeight / 100 - 1;
        dc.SetTextForeground(trace.colour);
        dc.DrawText(trace.name, x, y);
        trace.legendBox = wxRect(x, y, extent.x, extent.y);
        if (!trace.visible) {
            dc.SetPen(wxPen(trace.colour, 1));
            dc.DrawLine(x - FromDIP(5), y + extent.y / 2, x + extent.x + FromDIP(5), y + extent.y / 2);
        }
    }
}

void plotDynamicWindow::DrawTraces(wxDC& dc, const plotVisiblePositions& visible)
{
    const wxRect plot = GetPlotRect();
    const plotZoomWindow& valueZoom = GetAxis(1)->ZoomWindow();
    // Curves are drawn crisp, without antialiasing. On a raster surface a curve
    // with a point for every pixel column or more is drawn as the columns of
    // pixels its lines cover, filled as rectangles: many times faster than
    // stroking thousands of steep lines. Vector surfaces (SVG, printers) and
    // sparse curves get the lines themselves.
    wxGraphicsContext* context = dc.GetGraphicsContext();
    const wxAntialiasMode antialias = context ? context->GetAntialiasMode() : wxANTIALIAS_DEFAULT;
    if (context)
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    for (const auto& trace : traces_) {
        // Equal limits make a scale of no height, on which no value could be placed.
        if (!trace->visible || trace->GetSize() == 0 || trace->maximum == trace->minimum)
            continue;
        // The value zoom window shows the same part of every trace's own scale.
        const plotValueRange window = plotVisibleRange({trace->minimum, trace->maximum}, valueZoom.IsActive(),
                                                       valueZoom.StoredStart(), valueZoom.StoredEnd());
        plotTraceCurve(*trace, capacity_, visible, plot, window.min, window.max, curve_);
        if (context && curve_.points.size() >= std::size_t(plot.width)) {
            plotRasteriseCurve(curve_, plot, spans_);
            wxGraphicsPath path = context->CreatePath();
            for (const wxRect& span : spans_)
                path.AddRectangle(span.x, span.y, span.width, span.height);
            context->SetBrush(wxBrush(trace->colour));
            context->FillPath(path);
            continue;
        }
        wxPen pen(trace->colour, 1);
        pen.SetJoin(wxJOIN_BEVEL);
        pen.SetCap(wxCAP_BUTT);
        dc.SetPen(pen);
        std::size_t start = 0;
        // Each end is the index just past one unbroken piece: with ends 3 and 4, points 0 to 2
        // form a line and point 3 stands alone. A single point is drawn as a dot, since a line
        // needs two.
        for (const std::size_t end : curve_.ends) {
            if (end - start == 1)
                dc.DrawPoint(curve_.points[start]);
            else
                dc.DrawLines(int(end - start), &curve_.points[start]);
            start = end;
        }
    }
    if (context) {
        context->SetAntialiasMode(antialias);
        // The DC's own pen and brush again, for what it draws next.
        context->SetPen(dc.GetPen());
        context->SetBrush(dc.GetBrush());
    }
}

// NaN marks a cursor that is not set. A alone shows its values; when B is set and in view, the
// read-out at B shows the differences between the two. A's rows are worked out even when A lies
// outside the view, because those differences need them.
void plotDynamicWindow::DrawReadouts(wxDC& dc, const plotVisiblePositions& visible)
{
    if (std::isnan(cursorA_))
        return;
    const wxRect plot = GetPlotRect();
    // Hidden traces are left out in the same way for both cursors, so the two lists of rows match
    // entry for entry.
    const auto rowsAt = [&](double position) {
        std::vector<plotReadoutRow> rows;
        for (const auto& trace : traces_) {
            if (!trace->visible)
                continue;
            const plotDynamicPoint point = plotSampleNear(*trace, capacity_, position);
            rows.push_back({trace->name, trace->units, point.value, point.time});
        }
        return rows;
    };
    const auto pixelOf = [&](double position) { return plotToPixel(visible.PixelAt(position, plot)); };

    const bool aVisible = Within(cursorA_, visible);
    const std::vector<plotReadoutRow> rowsA = rowsAt(cursorA_);
    const wxString linesA = plotCursorLines(rowsA);
    const double timeA = plotAverageTime(rowsA);
    const wxString headerA = plotCursorHeader(timeA);
    if (std::isnan(cursorB_) || !Within(cursorB_, visible)) {
        if (aVisible)
            DrawCursor(dc, pixelOf(cursorA_), std::nullopt, linesA, headerA, wxRect());
        return;
    }
    const std::vector<plotReadoutRow> rowsB = rowsAt(cursorB_);
    const int xA = pixelOf(cursorA_), xB = pixelOf(cursorB_);
    wxRect avoid;
    // A goes first, as the area it returns is passed to the placement of B's read-out as the one
    // to avoid.
    if (aVisible)
        avoid = DrawCursor(dc, xA, xB, linesA, headerA, wxRect());
    DrawCursor(dc, xB, aVisible ? std::optional<int>(xA) : std::nullopt, plotDeltaLines(rowsA, rowsB),
               plotDeltaHeader(timeA, plotAverageTime(rowsB)), avoid);
}

wxRect plotDynamicWindow::DrawCursor(wxDC& dc, int x, std::optional<int> otherX, const wxString& lines,
                                     const wxString& header, const wxRect& avoid)
{
    const wxRect plot = GetPlotRect();
    const int gap = FromDIP(4);
    // A copy, so that the fixed read-out size leaves the legend font as it is.
    wxFont font = legendFont_;
    font.SetPointSize(readoutPointSize);
    dc.SetFont(font);
    dc.SetPen(wxPen(GetForegroundColour(), 2));
    // Stays inside the frame: with plot.y 10 and height 100 the frame lies on rows 10 and 109, and
    // the line is drawn from 11 to 108.
    dc.DrawLine(x, plot.y + 1, x, plot.y + plot.height - 2);

    const wxSize linesExtent = dc.GetMultiLineTextExtent(lines);
    const wxSize headerExtent = dc.GetMultiLineTextExtent(header);
    const plotCursorPlacement placed = plotPlaceCursor(x, otherX, linesExtent, headerExtent, plot, gap, avoid);
    dc.SetTextForeground(GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(lines, placed.box);
    dc.DrawText(header, placed.header);
    return placed.avoid;
}
