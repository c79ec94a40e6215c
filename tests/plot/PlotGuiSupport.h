#pragma once

// Helpers of the plot window tests: a shown window on the test display, events
// sent through the window's own handlers, and pixel probes of rendered images.

#include "Settle.h"
#include "plot/plotAxis.h"
#include "plot/plotStaticWindow.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cstdlib>
#include <utility>

// A plot window of type Window filling a shown frame of the given client
// size; the arguments after parent and id go to the window's constructor.
template <class Window>
class ShownPlotWindow
{
public:
    template <class... Args>
    explicit ShownPlotWindow(wxSize clientSize, Args&&... args)
        : frame_(new wxFrame(nullptr, wxID_ANY, "Plot"))
        , plot_(new Window(frame_, wxID_ANY, std::forward<Args>(args)...))
    {
        frame_->SetClientSize(clientSize);
        frame_->Show();
        Settle();
    }
    ~ShownPlotWindow()
    {
        frame_->Destroy();
        Settle();
    }
    ShownPlotWindow(const ShownPlotWindow&) = delete;
    ShownPlotWindow& operator=(const ShownPlotWindow&) = delete;

    Window& operator*() const { return *plot_; }
    Window* operator->() const { return plot_; }
    wxFrame* Frame() const { return frame_; }

    // Renders at the window's client size, as a paint would, so that the plot
    // rectangle (and what else the last render leaves for the mouse handlers)
    // is that of the screen.
    void RenderAsScreen() const
    {
        wxBitmap bitmap(plot_->GetClientSize());
        wxMemoryDC dc(bitmap);
        plot_->Render(dc);
    }

private:
    wxFrame* frame_;
    Window* plot_;
};

// A static plot window in a shown frame.
class ShownPlot : public ShownPlotWindow<plotStaticWindow>
{
public:
    explicit ShownPlot(wxSize clientSize = wxSize(600, 400))
        : ShownPlotWindow(clientSize)
    {
    }
};

inline wxImage RenderImage(plotBaseWindow& window, wxSize size)
{
    return window.GetBitmap(size).ConvertToImage();
}

inline bool SameColour(const wxImage& image, int x, int y, const wxColour& colour, int tolerance)
{
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return false;
    return std::abs(image.GetRed(x, y) - colour.Red()) <= tolerance
        && std::abs(image.GetGreen(x, y) - colour.Green()) <= tolerance
        && std::abs(image.GetBlue(x, y) - colour.Blue()) <= tolerance;
}

// Whether the colour is found within `radius` pixels of (x, y); antialiasing
// may move a one-pixel line by a pixel.
inline bool ColourNear(const wxImage& image, int x, int y, const wxColour& colour, int radius = 1, int tolerance = 48)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (SameColour(image, x + dx, y + dy, colour, tolerance))
                return true;
    return false;
}

inline wxColour ColourAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The smallest rectangle holding every pixel of the given colour.
inline wxRect ColourBounds(const wxImage& image, const wxColour& colour, int tolerance = 48)
{
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (SameColour(image, x, y, colour, tolerance)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// Sends a key through the window's handlers; true when the key was passed on.
inline bool SendKey(wxWindow& window, int keyCode, int modifiers = wxMOD_NONE)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

// Sends a mouse event; true when it was passed on.
inline bool SendMouse(wxWindow& window, wxEventType type, wxPoint position, int modifiers = wxMOD_NONE,
                      int wheelRotation = 0)
{
    wxMouseEvent event(type);
    event.SetPosition(position);
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
    event.m_wheelRotation = wheelRotation;
    event.m_wheelDelta = 120;
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

inline void ExpectZoom(plotAxis* axis, double start, double end)
{
    EXPECT_NEAR(axis->ZoomWindow().GetStart(), start, 1e-9);
    EXPECT_NEAR(axis->ZoomWindow().GetEnd(), end, 1e-9);
}
