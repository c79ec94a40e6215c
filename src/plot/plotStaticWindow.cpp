/*
 * Shows layers against three axes and turns mouse input into zooming and a value read-out.
 * Painting goes through Render, which lays out the plot area, draws title and axes and then the
 * layers in list order; OnPaint adds the rubber band and the read-out on top. Mouse handlers
 * change state and request a repaint instead of drawing themselves. Fit gathers the extents of the
 * visible XY layers and hands them to the axes.
 */
#include "plot/plotStaticWindow.h"

#include "plot/plotAxis.h"
#include "plot/plotLayerXY.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <limits>

namespace {

// Largest box the read-out can draw; longer texts are cut at its edge.
constexpr int cursorBitmapSide = 200;

// Running union of ranges. It starts inverted, at +infinity and -infinity, so the first Add sets
// both ends: adding 1 to 5 and then -2 to 3 gives -2 to 5.
struct AxisBounds
{
    // Stays false until a range is added; Fit checks it so that the infinite starting bounds never
    // reach an axis.
    bool used = false;
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();

    void Add(double low, double high)
    {
        used = true;
        min = std::min(min, low);
        max = std::max(max, high);
    }
};

} // namespace

plotStaticWindow::plotStaticWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style)
    : plotBaseWindow(parent, id, pos, size, style)
    , cursorBitmap_(cursorBitmapSide, cursorBitmapSide)
    , cursorBoxBrush_(*wxWHITE_BRUSH)
    , cursorBoxColour_(*wxBLACK)
    , cursorBoxFont_(wxFontInfo(wxWindow::FromDIP(10, GetOwnerWindow())))
{
    SetScrollStep(0.2);
    SetTitleColour(wxColour(0, 0, 255));
    // The order fixes the indices used throughout: 0 is the x axis, 1 and 2 the y axes. Fit,
    // Render and DrawCursorInfo use these three without a null check.
    Axes().push_back(new plotAxis(this, wxHORIZONTAL, 0.0, "x", 2, plotAxisNumber, true));
    Axes().push_back(new plotAxis(this, wxVERTICAL, 0.0, "y1", 2, plotAxisNumber, true));
    Axes().push_back(new plotAxis(this, wxVERTICAL, 1.0, "y2", 2, plotAxisNumber, true));

    Bind(wxEVT_PAINT, &plotStaticWindow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &plotStaticWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &plotStaticWindow::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &plotStaticWindow::OnRightDown, this);
    Bind(wxEVT_MOTION, &plotStaticWindow::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &plotStaticWindow::OnCaptureLost, this);
    Bind(wxEVT_MOUSEWHEEL, &plotStaticWindow::OnWheel, this);
}

plotStaticWindow::~plotStaticWindow()
{
    // The toolkit requires that a window does not hold the mouse capture when it is destroyed.
    if (HasCapture())
        ReleaseMouse();
    // The layers were given a pointer to this window, so they are deleted while its members still
    // exist.
    layers_.clear();
}

plotLayer* plotStaticWindow::AddLayer(plotLayer* layer)
{
    if (!layer)
        return nullptr;
    layer->SetWindow(this);
    layers_.emplace_back(layer);
    return layer;
}

plotLayerData* plotStaticWindow::GetDataLayer(std::size_t n) const
{
    for (const auto& layer : layers_) {
        if (auto* data = dynamic_cast<plotLayerData*>(layer.get())) {
            // n counts down over the data layers passed: with n = 1 the first one lowers it to 0
            // and the second is returned. Other layers do not count.
            if (n == 0)
                return data;
            --n;
        }
    }
    return nullptr;
}

std::size_t plotStaticWindow::CountDataLayers() const
{
    return std::count_if(layers_.begin(), layers_.end(),
                         [](const auto& layer) { return dynamic_cast<plotLayerData*>(layer.get()) != nullptr; });
}

plotLayer* plotStaticWindow::FindLayer(const wxString& name) const
{
    if (name.empty())
        return layers_.empty() ? nullptr : layers_.front().get();
    for (const auto& layer : layers_)
        if (layer->GetName() == name)
            return layer.get();
    return nullptr;
}

bool plotStaticWindow::RemoveLayer(const wxString& name)
{
    // Unlike in FindLayer, an empty name has no special meaning here; it matches a layer whose
    // name is empty.
    const auto found = std::find_if(layers_.begin(), layers_.end(),
                                    [&](const auto& layer) { return layer->GetName() == name; });
    if (found == layers_.end())
        return false;
    layers_.erase(found);
    return true;
}

bool plotStaticWindow::RemoveLayer(plotLayer* layer)
{
    if (!layer) {
        // Succeeds even when the list was already empty.
        layers_.clear();
        return true;
    }
    const auto found = std::find_if(layers_.begin(), layers_.end(),
                                    [&](const auto& owned) { return owned.get() == layer; });
    if (found == layers_.end())
        return false;
    layers_.erase(found);
    return true;
}

plotAxis* plotStaticWindow::GetAxis(unsigned char index)
{
    return index < Axes().size() ? Axes()[index] : nullptr;
}

void plotStaticWindow::Fit()
{
    AxisBounds x, y[3];
    for (const auto& layer : layers_) {
        const auto* xy = dynamic_cast<const plotLayerXY*>(layer.get());
        if (!xy || !xy->IsVisible())
            continue;
        x.Add(xy->GetXMin(), xy->GetXMax());
        // The layer's axis number indexes the array directly, so it must be 0 to 2; the loop below
        // applies entries 1 and 2.
        y[xy->GetYAxis()].Add(xy->GetYMin(), xy->GetYMax());
    }
    if (x.used) {
        GetAxis(0)->SetDataRange(x.min, x.max);
        GetAxis(0)->UpdateRange();
    }
    for (unsigned char i = 1; i <= 2; ++i) {
        // An axis without a visible layer keeps its present range.
        if (!y[i].used)
            continue;
        GetAxis(i)->SetDataRange(y[i].min, y[i].max);
        GetAxis(i)->UpdateRange();
    }
    Refresh();
}

void plotStaticWindow::Render(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // Comes before the drawing because the plot rectangle also serves as the clipping region for
    // the layers.
    ComputePlotRect(dc);
    DrawTitle(dc);
    for (unsigned char i = 0; i < 3; ++i)
        GetAxis(i)->Draw(dc, GetForegroundColour(), i != 2);
    dc.SetClippingRegion(GetPlotRect());
    for (const auto& layer : layers_)
        layer->Draw(dc);
    // Lifted again so that what OnPaint draws afterwards can reach outside the plot area.
    dc.DestroyClippingRegion();
}

void plotStaticWindow::SetCursorBoxColours(const wxBrush& background, const wxColour& outlineAndText)
{
    cursorBoxBrush_ = background;
    cursorBoxColour_ = outlineAndText;
}

void plotStaticWindow::DrawCursorInfo(wxDC& dc, wxPoint point)
{
    plotAxis* x = GetAxis(0);
    if (!showCursorInfo_ || !x->IsVisible())
        return;
    wxString text = x->CursorLabel(point.x);
    for (unsigned char i = 1; i <= 2; ++i)
        if (GetAxis(i)->IsVisible())
            text << "\n" << GetAxis(i)->CursorLabel(point.y);

    wxMemoryDC box(cursorBitmap_);
    if (!box.IsOk())
        return;
    wxPen pen(cursorBoxColour_, 1);
    pen.SetQuality(wxPEN_QUALITY_LOW);
    box.SetPen(pen);
    box.SetBrush(cursorBoxBrush_);
    box.SetFont(cursorBoxFont_);
    box.SetTextForeground(cursorBoxColour_);
    // Measured after the font is selected, since the extent depends on it.
    const wxSize extent = box.GetMultiLineTextExtent(text);
    const int padding = FromDIP(10), inset = FromDIP(5);
    // The box only grows, so it does not flicker between sizes as the mouse moves.
    cursorBoxSize_.x = std::max(extent.x + padding, cursorBoxSize_.x);
    cursorBoxSize_.y = std::max(extent.y + padding, cursorBoxSize_.y);
    box.DrawRectangle(0, 0, cursorBoxSize_.x, cursorBoxSize_.y);
    box.DrawText(text, inset, inset);

    const wxSize client = GetClientSize();
    // The remembered size may exceed the bitmap, so the copy is capped: a box 260 pixels wide is
    // shown 200 wide.
    const int width = std::min(cursorBoxSize_.x, cursorBitmapSide);
    const int height = std::min(cursorBoxSize_.y, cursorBitmapSide);
    // The position is a fraction of the client area: at 0.8 and 0.1, a 1000 by 600 window puts the
    // box's corner at 800, 60.
    dc.Blit(int(client.x * cursorBoxX_), int(client.y * cursorBoxY_), width, height, &box, 0, 0);
    box.SelectObject(wxNullBitmap);
}

void plotStaticWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
    DrawRubberBand(dc);
    // Drawn last, so the box lies over the plot and the rubber band.
    DrawCursorInfo(dc, lastMouse_);
}

void plotStaticWindow::OnLeftDown(wxMouseEvent& event)
{
    BeginRubberBand(event.GetPosition());
    // Skipping lets the toolkit's default handling run too, such as taking the focus on a click.
    event.Skip();
}

void plotStaticWindow::OnMotion(wxMouseEvent& event)
{
    // The read-out is drawn by the paint handler, at the mouse position kept
    // from the events rather than asked of the display server.
    lastMouse_ = event.GetPosition();
    TrackRubberBand(event.GetPosition());
    // The whole window is repainted on each move while the read-out is on; Render clears the
    // background itself, so no separate erase is requested.
    if (showCursorInfo_)
        Refresh(false);
    event.Skip();
}

void plotStaticWindow::OnLeftUp(wxMouseEvent& event)
{
    // A release that ends no drag leaves the zoom alone.
    if (EndRubberBand()) {
        ZoomToRubberBand(event.GetPosition());
        Refresh();
    }
    event.Skip();
}

void plotStaticWindow::OnRightDown(wxMouseEvent& event)
{
    // Both resets run before the test; joined directly with ||, a changed x axis would keep the y
    // axis from being reset.
    const bool xChanged = GetAxis(0)->ZoomWindow().Reset();
    const bool yChanged = GetAxis(1)->ZoomWindow().Reset();
    if (xChanged || yChanged)
        Refresh();
    event.Skip();
}

void plotStaticWindow::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    // The capture is already gone at this point, so the drag is just dropped, without a release or
    // a zoom.
    dragging_ = false;
    Refresh(false);
    event.Skip();
}

void plotStaticWindow::OnWheel(wxMouseEvent& event)
{
    // A wheel turn that was not used is passed on, so that a parent can scroll with it.
    if (!WheelScrollOrZoom(event))
        event.Skip();
}
