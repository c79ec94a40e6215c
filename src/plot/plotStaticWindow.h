#pragma once

#include "plot/plotBaseWindow.h"

#include <wx/bitmap.h>
#include <wx/brush.h>

#include <memory>
#include <vector>

class plotLayer;
class plotLayerData;

// The chart window: three axes ("x" below, "y1" left, "y2" right) and an
// ordered list of owned layers drawn in the plot area. Fits its axes to the
// visible XY layers; zooms with a rubber band, the wheel and the keyboard;
// optionally shows the values under the mouse in a small read-out box.
class plotStaticWindow : public plotBaseWindow
{
public:
    plotStaticWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = 0);
    ~plotStaticWindow() override;

    // Takes ownership of the layer and appends it; returns it.
    plotLayer* AddLayer(plotLayer* layer);
    // The n-th layer (from 0) that holds data, null when there are fewer.
    plotLayerData* GetDataLayer(std::size_t n) const;
    std::size_t CountDataLayers() const;
    // The first layer of that name; with an empty name the first layer.
    plotLayer* FindLayer(const wxString& name) const;
    // Deletes the first layer of that name; false when there is none.
    bool RemoveLayer(const wxString& name);
    // Deletes that layer (null: every layer); false when it is not in the list.
    bool RemoveLayer(plotLayer* layer);
    std::size_t CountLayers() const { return layers_.size(); }

    plotAxis* GetAxis(unsigned char index) override;
    // Fits the axes to the visible XY layers and repaints.
    void Fit() override;
    void Render(wxDC& dc) override;

    // Draws the read-out box for a mouse position in client coordinates onto
    // dc, the window's own paint surface.
    void DrawCursorInfo(wxDC& dc, wxPoint point);
    void ShowCursorInfo(bool show) { showCursorInfo_ = show; }
    bool IsCursorInfoShown() const { return showCursorInfo_; }
    const wxSize& GetCursorBoxSize() const { return cursorBoxSize_; }
    void SetCursorBoxColours(const wxBrush& background, const wxColour& outlineAndText);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnWheel(wxMouseEvent& event);

    bool showCursorInfo_ = false;
    double cursorBoxX_ = 0.8, cursorBoxY_ = 0.1;
    std::vector<std::unique_ptr<plotLayer>> layers_;
    wxBitmap cursorBitmap_;
    wxBrush cursorBoxBrush_;
    wxColour cursorBoxColour_;
    wxSize cursorBoxSize_;
    wxFont cursorBoxFont_;
    wxPoint lastMouse_;
};
