#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/window.h>

#include <cstdint>
#include <vector>

class plotAxis;

// Posted by a plot window when its traces or looks changed, and when it was
// paused (integer 1) or resumed (0) from its menu.
extern const wxEventType PlotChangedEventType;
extern const wxEventType PlotPauseEventType;

// The base of every plot window: owns the axes, keeps the plot area as
// fractions of the drawing surface and draws everything through one Render on
// a device context, so the same picture reaches the screen, a bitmap, an SVG
// file and a printer. Moves the axes' zoom windows from the keyboard.
class plotBaseWindow : public wxWindow
{
public:
    plotBaseWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0);
    ~plotBaseWindow() override;

    // Fits the axes to the contents; the base only repaints.
    void Fit() override;
    // Draws the whole plot on dc, taking every size from the DC.
    virtual void Render(wxDC& dc);
    // The plot drawn into a new bitmap; wxDefaultSize takes the client size.
    virtual wxBitmap GetBitmap(const wxSize& size = wxDefaultSize);
    // Axis 0 horizontal, 1 and 2 vertical; null where the window has none.
    virtual plotAxis* GetAxis(unsigned char index);
    // Writes the plot as SVG; width or height -1 take the window's size,
    // resolution 0 the display's. False when the file could not be written.
    virtual bool SaveSvg(const wxString& file, int width, int height, double resolution);

    // Plot area as fractions of the surface; stored ordered, not limited to 0..1.
    void SetMargins(double left, double top, double right, double bottom);
    void GetMargins(double* left, double* top, double* right, double* bottom) const;
    // The plot area of the last Render, in device pixels of that render's DC.
    const wxRect& GetPlotRect() const { return plotRect_; }

    // Switches the zoom windows: wxHORIZONTAL the horizontal axis, wxVERTICAL the others.
    void EnableZoom(int orientations);
    double GetZoomFactor(bool vertical);
    // kind 0 to the start, 1 back, 2 forward, 3 to the end of the range.
    void ScrollZoom(int kind, int orientation);
    // kind 0 reset, 1 zoom in, 2 zoom out, around centre (a fraction of the full range).
    void ZoomStep(int kind, double centre, int orientation);
    double GetScrollStep() const { return scrollStep_; }
    void SetScrollStep(double step) { scrollStep_ = step; }

    void SetTitle(const wxString& title) { title_ = title; }
    // Text, colour and font in one call; an invalid font leaves the font as it is.
    void SetTitle(const wxString& title, const wxColour& colour, const wxFont& font);
    void SetTitleColour(const wxColour& colour) { titleColour_ = colour; }
    void SetTitleFont(const wxFont& font);
    const wxString& GetTitle() const { return title_; }
    const wxColour& GetTitleColour() const { return titleColour_; }
    const wxFont& GetTitleFont() const { return titleFont_; }

    // Percentage of the background in the colour of dashed grid lines, 0..100;
    // 100 switches grid lines off.
    void SetGridBlend(int percent);
    int GetGridBlend() const { return gridBlend_; }

    // The palette that hands out colours to traces given none.
    wxColour NextPaletteColour();
    void SetPaletteColour(std::size_t index, const wxColour& colour);
    wxColour GetPaletteColour(std::size_t index) const;
    void ResetPaletteIndex() { paletteIndex_ = 0; }

protected:
    wxSize DoGetBestSize() const override;
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnSizeChanged(wxSizeEvent& event);

    // Recomputes the plot rectangle from the DC's size and the margins.
    void ComputePlotRect(wxDC& dc);
    // For windows that lay out their plot area themselves.
    void SetPlotRect(const wxRect& rect) { plotRect_ = rect; }
    // Draws the title centred in the top margin.
    void DrawTitle(wxDC& dc);
    // The rubber band of a mouse zoom in progress, drawn over the rendered plot.
    void DrawRubberBand(wxDC& dc);

    // Mouse gestures shared by the plot windows. A rubber band starts on a
    // left press while the horizontal axis's zoom window is on and captures
    // the mouse until it ends.
    void BeginRubberBand(const wxPoint& at);
    void TrackRubberBand(const wxPoint& at);
    // Ends dragging and releases the mouse; false when no band was dragged.
    bool EndRubberBand();
    // Zooms axes 0 and 1 to the band from the drag start to `release`, clipped
    // to the plot area; false, and nothing changed, when it is too small.
    bool ZoomToRubberBand(const wxPoint& release);
    // The wheel over the plot area: no modifier scrolls the horizontal axis,
    // Shift the vertical one, Ctrl zooms the horizontal axis and Ctrl+Shift
    // the vertical one about the point under the mouse. False when the wheel
    // does not act here (no zoom window on, or outside the plot area).
    bool WheelScrollOrZoom(const wxMouseEvent& event);

    wxWindow* GetOwnerWindow() const { return owner_; }
    std::vector<plotAxis*>& Axes() { return axes_; }
    const std::vector<plotAxis*>& Axes() const { return axes_; }

    bool dragging_ = false;
    wxPoint dragStart_;
    wxPoint dragCurrent_;

private:
    friend class plotRenderScope;

    wxWindow* owner_;
    int gridBlend_ = 75;
    double x0_ = 0.05, y0_ = 0.05, x1_ = 0.92, y1_ = 0.95;
    double scrollStep_ = 0.25;
    std::vector<plotAxis*> axes_;
    wxRect plotRect_;
    wxString title_;
    wxColour titleColour_;
    wxFont titleFont_;
    std::vector<std::uint32_t> palette_;
    std::size_t paletteIndex_ = 0;
};

// Renders a window off screen without disturbing the plot rectangle that the
// mouse handlers use for the screen: the rectangle is restored when the scope ends.
class plotRenderScope
{
public:
    explicit plotRenderScope(plotBaseWindow& window) : window_(window), saved_(window.plotRect_) {}
    ~plotRenderScope() { window_.plotRect_ = saved_; }
    plotRenderScope(const plotRenderScope&) = delete;
    plotRenderScope& operator=(const plotRenderScope&) = delete;

private:
    plotBaseWindow& window_;
    wxRect saved_;
};
