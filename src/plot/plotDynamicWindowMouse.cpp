// The trend window's mouse: rubber-band zoom, wheel scrolling and zooming,
// axis resets with the middle button, and the measuring cursors while paused.
#include "plot/plotDynamicWindow.h"

#include "plot/plotAxis.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>

void plotDynamicWindow::BindMouse()
{
    Bind(wxEVT_PAINT, &plotDynamicWindow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &plotDynamicWindow::OnLeftDown, this);
    Bind(wxEVT_MOTION, &plotDynamicWindow::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &plotDynamicWindow::OnLeftUp, this);
    // The toolkit expects a window that captures the mouse to handle the loss of the capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &plotDynamicWindow::OnCaptureLost, this);
    Bind(wxEVT_MIDDLE_DOWN, &plotDynamicWindow::OnMiddleDown, this);
    Bind(wxEVT_RIGHT_DOWN, &plotDynamicWindow::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &plotDynamicWindow::OnWheel, this);
}

void plotDynamicWindow::OnPaint(wxPaintEvent& event)
{
    // This DC expects the window's background style to be wxBG_STYLE_PAINT. The band is drawn
    // after Render, which begins by clearing the surface.
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
    DrawRubberBand(dc);
    event.Skip();
}

void plotDynamicWindow::OnLeftDown(wxMouseEvent& event)
{
    BeginRubberBand(event.GetPosition());
    event.Skip();
}

void plotDynamicWindow::OnMotion(wxMouseEvent& event)
{
    TrackRubberBand(event.GetPosition());
    event.Skip();
}

void plotDynamicWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    dragging_ = false;
    Refresh(false); // erases the band
}

void plotDynamicWindow::OnLeftUp(wxMouseEvent& event)
{
    // Read before the band ends, so that the click test below uses the state at the moment of
    // release.
    const bool wasPaused = paused_;
    const wxPoint release = event.GetPosition();
    if (EndRubberBand()) {
        Refresh(false);
        if (ZoomToRubberBand(release)) {
            event.Skip();
            return;
        }
    }
    // A short click while paused moves the cursor; the previous one becomes
    // the reference of the delta read-out.
    if (wasPaused && event.GetModifiers() == wxMOD_NONE && GetPlotRect().Contains(release)) {
        // B must take A's value before A is replaced: clicks at 10 and then 25 leave B at 10 and A
        // at 25. When A was still unset, B becomes NaN and DrawReadouts shows A alone.
        cursorB_ = cursorA_;
        cursorA_ = GetVisiblePositions().PositionAt(release.x, GetPlotRect());
        Refresh();
    }
    event.Skip();
}

// Control resets the time axis, Control with Shift the value axis. The modifiers are compared as a
// whole, so adding Alt resets neither. With no zoom active the event is passed on.
void plotDynamicWindow::OnMiddleDown(wxMouseEvent& event)
{
    plotZoomWindow& timeZoom = GetAxis(0)->ZoomWindow();
    plotZoomWindow& valueZoom = GetAxis(1)->ZoomWindow();
    if (!timeZoom.IsActive() && !valueZoom.IsActive()) {
        event.Skip();
        return;
    }
    plotZoomWindow* reset = nullptr;
    if (event.GetModifiers() == wxMOD_CONTROL)
        reset = &timeZoom;
    else if (event.GetModifiers() == (wxMOD_CONTROL | wxMOD_SHIFT))
        reset = &valueZoom;
    if (reset && reset->IsActive() && reset->Reset())
        Refresh();
}

void plotDynamicWindow::OnWheel(wxMouseEvent& event)
{
    if (!WheelScrollOrZoom(event))
        event.Skip();
}

// No flags means no menu at all, not even Save image. The menu is owned here because PopupMenu
// needs it alive until the user has dismissed it.
void plotDynamicWindow::OnRightDown(wxMouseEvent& event)
{
    if (menuFlags_ == 0) {
        event.Skip();
        return;
    }
    if (std::unique_ptr<wxMenu> menu = BuildContextMenu(event.GetPosition()))
        PresentMenu(*menu, event.GetPosition());
}
