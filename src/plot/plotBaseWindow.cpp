/*
 * Common base of the plot windows: it holds the axes, margins, title and palette, and turns key,
 * wheel and drag input into changes of the axes' zoom windows. Input handlers reach the axes
 * through GetAxis, change a zoom window and request a repaint, while the drawing itself is left to
 * Render. The same Render serves bitmaps and SVG files, so drawing code takes its size from the
 * device context. Rubber-band and wheel handling use the plot rectangle of the last rendering, so
 * ComputePlotRect has to run first.
 */
#include "plot/plotBaseWindow.h"

#include "plot/plotAxis.h"
#include "plot/plotDrawing.h"
#include "plot/plotPixel.h"
#include "plot/plotZoomGestures.h"

#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/log.h>

#include <algorithm>

const wxEventType PlotChangedEventType = wxNewEventType();
const wxEventType PlotPauseEventType = wxNewEventType();

namespace {

const std::vector<std::uint32_t> defaultPalette = {0x696484, 0x617184, 0x6a786c, 0x847165, 0x737be8,
                                                   0x71a2f2, 0x6fc9ed, 0x7eb78a, 0xb8af9f};

// Palette entries keep red in the low byte, as the settings store colours.
wxColour FromStored(std::uint32_t value)
{
    // The stored form has no alpha, so colours come back fully opaque.
    return wxColour(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff, 255);
}

std::uint32_t ToStored(const wxColour& colour)
{
    return colour.Red() | (std::uint32_t(colour.Green()) << 8) | (std::uint32_t(colour.Blue()) << 16);
}

} // namespace

plotBaseWindow::plotBaseWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, style, "Plot")
    , owner_(parent)
    , titleFont_(wxFontInfo(16))
    , palette_(defaultPalette)
{
    // With this style the system does not erase the background, so painting has to cover the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    SetForegroundColour(*wxBLACK);
    SetDoubleBuffered(true);
    // The four values are edge positions as fractions of the size, not widths: at 1000 pixels
    // across, the plot runs from 50 to 920.
    SetMargins(0.05, 0.05, 0.92, 0.95);
    Bind(wxEVT_SIZE, &plotBaseWindow::OnSizeChanged, this);
    Bind(wxEVT_KEY_DOWN, &plotBaseWindow::OnKeyDown, this);
}

plotBaseWindow::~plotBaseWindow()
{
    Unbind(wxEVT_SIZE, &plotBaseWindow::OnSizeChanged, this);
    Unbind(wxEVT_KEY_DOWN, &plotBaseWindow::OnKeyDown, this);
    // The window owns its axes, so an axis in this list must not be deleted elsewhere.
    for (plotAxis* axis : axes_)
        delete axis;
}

void plotBaseWindow::Fit()
{
    Refresh();
}

void plotBaseWindow::Render(wxDC& dc)
{
    dc.Clear();
}

wxBitmap plotBaseWindow::GetBitmap(const wxSize& size)
{
    const wxSize wanted = size == wxDefaultSize ? GetClientSize() : size;
    // A size with one end left open cannot make a bitmap; the toolkit would assert.
    if (wanted.x <= 0 || wanted.y <= 0)
        return wxBitmap();
    wxBitmap bitmap(wanted);
    wxMemoryDC dc(bitmap);
    if (dc.IsOk()) {
        plotRenderScope scope(*this);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        Render(dc);
    }
    // A bitmap still selected into a memory DC must not be used elsewhere, so it is released
    // before being handed out.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The base class offers no axis, which makes the zoom and input methods below do nothing. A
// derived class overrides this, returning the horizontal axis for 0 and the vertical one for 1, as
// the callers here expect.
plotAxis* plotBaseWindow::GetAxis(unsigned char)
{
    return nullptr;
}

// A width or height of -1 takes the window's own size, and a resolution of 0 takes the mean of the
// two screen DPI values, or 96 if that is zero as well. The return value is false for an unusable
// size or when the device reports failure before or after drawing.
bool plotBaseWindow::SaveSvg(const wxString& file, int width, int height, double resolution)
{
    const wxSize full = GetSize();
    if (width == -1)
        width = full.x;
    if (height == -1)
        height = full.y;
    if (resolution == 0.0) {
        const wxSize dpi = GetDPI();
        resolution = (dpi.x + dpi.y) / 2.0;
        if (resolution == 0.0)
            resolution = 96.0;
    }
    if (width <= 0 || height <= 0)
        return false;
    wxLogNull quiet; // no message here: the caller decides what to tell the user
    wxSVGFileDC dc(file, width, height, resolution, title_);
    if (!dc.IsOk())
        return false;
    plotRenderScope scope(*this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    Render(dc);
    return dc.IsOk();
}

void plotBaseWindow::SetMargins(double left, double top, double right, double bottom)
{
    // Sorting the edges lets callers pass them in either order and keeps the plot rectangle from
    // turning inside out.
    x0_ = std::min(left, right);
    x1_ = std::max(left, right);
    y0_ = std::min(top, bottom);
    y1_ = std::max(top, bottom);
}

void plotBaseWindow::GetMargins(double* left, double* top, double* right, double* bottom) const
{
    if (left)
        *left = x0_;
    if (top)
        *top = y0_;
    if (right)
        *right = x1_;
    if (bottom)
        *bottom = y1_;
}

void plotBaseWindow::EnableZoom(int orientations)
{
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        // The first axis follows the horizontal flag; the ones after it follow the vertical flag
        // together.
        const bool on = i == 0 ? (orientations & wxHORIZONTAL) != 0 : (orientations & wxVERTICAL) != 0;
        axes_[i]->ZoomWindow().SetActive(on);
    }
}

double plotBaseWindow::GetZoomFactor(bool vertical)
{
    plotAxis* axis = GetAxis(vertical ? 1 : 0);
    return axis ? axis->ZoomWindow().GetFactor() : 1.0;
}

// Moves the zoom window without changing its width: kind 0 goes to the start of the range, 1 one
// step back, 2 one step forward and 3 to the end. It does nothing while the axis is missing or its
// zoom is off.
void plotBaseWindow::ScrollZoom(int kind, int orientation)
{
    plotAxis* axis = GetAxis(orientation == wxHORIZONTAL ? 0 : 1);
    if (!axis || !axis->ZoomWindow().IsActive())
        return;
    plotZoomWindow& zoom = axis->ZoomWindow();
    const double width = zoom.GetEnd() - zoom.GetStart();
    bool changed = true;
    switch (kind) {
    case 0:
        changed = zoom.GetStart() != 0.0;
        if (changed && width > 0.0 && width <= 1.0)
            zoom.Set(0.0, width);
        break;
    case 1:
        changed = zoom.Scroll(-1, scrollStep_);
        break;
    case 2:
        changed = zoom.Scroll(+1, scrollStep_);
        break;
    case 3:
        changed = zoom.GetEnd() != 1.0;
        // A window 0.25 wide lands on 0.75 to 1. The check keeps the new start inside the range
        // and rejects a window of no width.
        if (changed && 1.0 - width >= 0.0 && 1.0 - width < 1.0)
            zoom.Set(1.0 - width, 1.0);
        break;
    default:
        break;
    }
    if (changed)
        Refresh();
}

// Kind 0 resets the window, 1 and 2 change its size in opposite directions around centre, which is
// a fraction of the full range and not of the visible part. Other kinds leave the window alone and
// cause no repaint.
void plotBaseWindow::ZoomStep(int kind, double centre, int orientation)
{
    plotAxis* axis = GetAxis(orientation == wxHORIZONTAL ? 0 : 1);
    if (!axis || !axis->ZoomWindow().IsActive())
        return;
    plotZoomWindow& zoom = axis->ZoomWindow();
    bool changed = false;
    if (kind == 0)
        changed = zoom.Reset();
    else if (kind == 1)
        changed = zoom.Zoom(+1, centre);
    else if (kind == 2)
        changed = zoom.Zoom(-1, centre);
    if (changed)
        Refresh();
}

void plotBaseWindow::SetTitle(const wxString& title, const wxColour& colour, const wxFont& font)
{
    title_ = title;
    titleColour_ = colour;
    SetTitleFont(font);
}

void plotBaseWindow::SetTitleFont(const wxFont& font)
{
    // An invalid font keeps the current one, so SetTitle can change the text and colour without
    // supplying a font.
    if (font.IsOk())
        titleFont_ = font;
}

void plotBaseWindow::SetGridBlend(int percent)
{
    gridBlend_ = std::clamp(percent, 0, 100);
}

wxColour plotBaseWindow::NextPaletteColour()
{
    const wxColour colour = FromStored(palette_[paletteIndex_]);
    // The index wraps around, so with the nine default entries the tenth call returns the first
    // colour again. The palette must not be empty, because its size is the divisor.
    paletteIndex_ = (paletteIndex_ + 1) % palette_.size();
    return colour;
}

void plotBaseWindow::SetPaletteColour(std::size_t index, const wxColour& colour)
{
    if (index < palette_.size() && colour.IsOk())
        palette_[index] = ToStored(colour);
}

wxColour plotBaseWindow::GetPaletteColour(std::size_t index) const
{
    // An index past the end gives an invalid colour, which the caller can detect with IsOk.
    return index < palette_.size() ? FromStored(palette_[index]) : wxColour();
}

wxSize plotBaseWindow::DoGetBestSize() const
{
    return FromDIP(wxSize(160, 90));
}

void plotBaseWindow::OnKeyDown(wxKeyEvent& event)
{
    plotAxis* horizontal = GetAxis(0);
    plotAxis* vertical = GetAxis(1);
    const bool horizontalOn = horizontal && horizontal->ZoomWindow().IsActive();
    const bool verticalOn = vertical && vertical->ZoomWindow().IsActive();
    // With no active zoom the keys have no meaning here, so the event is passed on for other
    // handlers.
    if (!horizontalOn && !verticalOn) {
        event.Skip();
        return;
    }
    const int modifiers = event.GetModifiers();
    switch (event.GetKeyCode()) {
    case WXK_DELETE:
        // Each axis is reset on its own, and a repaint is requested only if its window really
        // changed.
        if (horizontalOn && horizontal->ZoomWindow().Reset())
            Refresh();
        if (verticalOn && vertical->ZoomWindow().Reset())
            Refresh();
        break;
    case WXK_HOME:
        ScrollZoom(0, wxHORIZONTAL);
        break;
    case WXK_END:
        ScrollZoom(3, wxHORIZONTAL);
        break;
    case WXK_LEFT:
        ScrollZoom(1, wxHORIZONTAL);
        break;
    case WXK_RIGHT:
        ScrollZoom(2, wxHORIZONTAL);
        break;
    // Up moves towards larger values because the vertical axis counts upwards, so it shares kind 2
    // with the right arrow.
    case WXK_UP:
        ScrollZoom(2, wxVERTICAL);
        break;
    case WXK_DOWN:
        ScrollZoom(1, wxVERTICAL);
        break;
    case WXK_NUMPAD_ADD:
    case WXK_NUMPAD_SUBTRACT: {
        const int kind = event.GetKeyCode() == WXK_NUMPAD_ADD ? 1 : 2;
        // Control alone zooms the horizontal axis and Control with Shift the vertical one, each
        // around the middle of its current window. ZoomStep checks for itself whether that axis
        // has its zoom on, since only one of the two may be active here.
        if (modifiers == wxMOD_CONTROL && horizontal)
            ZoomStep(kind, horizontal->ZoomWindow().GetCentre(), wxHORIZONTAL);
        else if (modifiers == (wxMOD_CONTROL | wxMOD_SHIFT) && vertical)
            ZoomStep(kind, vertical->ZoomWindow().GetCentre(), wxVERTICAL);
        break;
    }
    default:
        event.Skip();
        break;
    }
}

void plotBaseWindow::OnSizeChanged(wxSizeEvent& event)
{
    // Margins and title font scale with the size, so the whole window is repainted. Skipping the
    // event keeps the toolkit's own size handling running.
    Refresh();
    event.Skip();
}

void plotBaseWindow::ComputePlotRect(wxDC& dc)
{
    // The size comes from the device context because a bitmap or SVG may differ from the window.
    const wxSize size = dc.GetSize();
    const wxPoint topLeft(plotToPixel(size.x * x0_), plotToPixel(size.y * y0_));
    const wxPoint bottomRight(plotToPixel(size.x * x1_), plotToPixel(size.y * y1_));
    // Building a wxRect from two points includes both corners, so columns 50 to 920 give a width
    // of 871.
    plotRect_ = wxRect(topLeft, bottomRight);
}

void plotBaseWindow::DrawTitle(wxDC& dc)
{
    if (title_.empty())
        return;
    const wxSize size = dc.GetSize();
    // The title keeps its nominal size at a width of 1000 and is halved at 500. The font must be
    // set before measuring, since the extent depends on it.
    dc.SetFont(plotScaleFont(titleFont_, size.x / 1000.0));
    const wxSize text = dc.GetMultiLineTextExtent(title_);
    dc.SetTextForeground(titleColour_.IsOk() ? titleColour_ : GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The text is centred across the full width, not over the plot rectangle, and vertically
    // within the margin above the plot.
    dc.DrawText(title_, (size.x - text.x) / 2, (plotToPixel(size.y * y0_) - text.y) / 2);
}

void plotBaseWindow::DrawRubberBand(wxDC& dc)
{
    if (!dragging_)
        return;
    wxPen pen(GetForegroundColour(), 1, wxPENSTYLE_DOT);
    pen.SetQuality(wxPEN_QUALITY_LOW);
    dc.SetPen(pen);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(dragStart_, dragCurrent_));
}

void plotBaseWindow::BeginRubberBand(const wxPoint& at)
{
    plotAxis* horizontal = GetAxis(0);
    if (!horizontal || !horizontal->ZoomWindow().IsActive())
        return;
    dragging_ = true;
    // Both corners start at the same point, so a repaint before the first movement cannot show the
    // corner of an earlier drag.
    dragStart_ = dragCurrent_ = at;
    // Capturing the mouse keeps movement and release events coming when the pointer leaves the
    // window. EndRubberBand gives the capture back.
    if (!HasCapture())
        CaptureMouse();
}

void plotBaseWindow::TrackRubberBand(const wxPoint& at)
{
    if (!dragging_)
        return;
    // The band is drawn by the paint handler, which works the same under
    // every display server.
    dragCurrent_ = at;
    Refresh(false);
}

// Tells the caller whether a drag was in progress. The start corner is kept, so ZoomToRubberBand
// can still use it afterwards, and no repaint is requested here.
bool plotBaseWindow::EndRubberBand()
{
    if (!dragging_)
        return false;
    dragging_ = false;
    if (HasCapture())
        ReleaseMouse();
    return true;
}

// Applies the dragged rectangle to both axes, or returns false and leaves both windows as they
// were. It requests no repaint itself.
bool plotBaseWindow::ZoomToRubberBand(const wxPoint& release)
{
    plotAxis* horizontal = GetAxis(0);
    plotAxis* vertical = GetAxis(1);
    if (!horizontal || !vertical)
        return false;
    plotZoomWindow& xZoom = horizontal->ZoomWindow();
    plotZoomWindow& yZoom = vertical->ZoomWindow();
    // An axis with its zoom off counts as showing its full range, 0 to 1, so the rectangle is
    // converted against what is on display.
    const auto windowOf = [](const plotZoomWindow& zoom, double& start, double& end) {
        start = zoom.IsActive() ? zoom.StoredStart() : 0.0;
        end = zoom.IsActive() ? zoom.StoredEnd() : 1.0;
    };
    double xs, xe, ys, ye;
    windowOf(xZoom, xs, xe);
    windowOf(yZoom, ys, ye);
    const auto zoom = plotRubberBandZoom(dragStart_, release, GetPlotRect(), xs, xe, ys, ye);
    if (!zoom)
        return false;
    // Both new windows were computed from the old ones before either is set, so the order of these
    // two calls does not affect the result.
    xZoom.Set(zoom->xStart, zoom->xEnd);
    yZoom.Set(zoom->yStart, zoom->yEnd);
    return true;
}

// Returns true once the wheel event belongs to the plot, even if the modifiers select no action or
// the window could not move; false means the caller may use the event otherwise.
bool plotBaseWindow::WheelScrollOrZoom(const wxMouseEvent& event)
{
    plotAxis* horizontal = GetAxis(0);
    plotAxis* vertical = GetAxis(1);
    if (!horizontal || !vertical)
        return false;
    const plotZoomWindow& xZoom = horizontal->ZoomWindow();
    const plotZoomWindow& yZoom = vertical->ZoomWindow();
    const wxPoint mouse = event.GetPosition();
    const wxRect& plot = GetPlotRect();
    if ((!xZoom.IsActive() && !yZoom.IsActive()) || !plotWheelInPlot(mouse, plot))
        return false;
    const bool forward = event.GetWheelRotation() > 0;
    switch (event.GetModifiers()) {
    case wxMOD_NONE:
        ScrollZoom(forward ? 2 : 1, wxHORIZONTAL);
        break;
    case wxMOD_SHIFT:
        ScrollZoom(forward ? 2 : 1, wxVERTICAL);
        break;
    case wxMOD_CONTROL: {
        // The pointer's position within the plot is converted to a fraction of the full range, so
        // zooming centres on the value under it: a quarter of the way across a window of 0.4 to
        // 0.8 gives 0.5.
        const double f = plotWheelFractionX(mouse, plot);
        ZoomStep(forward ? 1 : 2, xZoom.GetStart() + f * (xZoom.GetEnd() - xZoom.GetStart()), wxHORIZONTAL);
        break;
    }
    case wxMOD_CONTROL | wxMOD_SHIFT: {
        const double f = plotWheelFractionY(mouse, plot);
        ZoomStep(forward ? 1 : 2, yZoom.GetStart() + f * (yZoom.GetEnd() - yZoom.GetStart()), wxVERTICAL);
        break;
    }
    default:
        break;
    }
    return true;
}
