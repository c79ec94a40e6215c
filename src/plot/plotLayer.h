#pragma once

#include <wx/dc.h>
#include <wx/object.h>
#include <wx/string.h>

class plotBaseWindow;

// One drawable item of a static plot window: a curve, bars, a chart, a text.
// The window owns its layers and draws them in insertion order.
class plotLayer : public wxObject
{
public:
    plotLayer() = default;
    ~plotLayer() override = default;
    plotLayer(const plotLayer&) = delete;
    plotLayer& operator=(const plotLayer&) = delete;

    // Draws the layer in the window's plot rectangle of the last render;
    // an invisible layer draws nothing.
    virtual void Draw(wxDC& dc) = 0;

    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    const wxString& GetName() const { return name_; }
    void SetName(const wxString& name) { name_ = name; }
    plotBaseWindow* GetWindow() const { return window_; }
    void SetWindow(plotBaseWindow* window) { window_ = window; }

private:
    bool visible_ = true;
    wxString name_;
    plotBaseWindow* window_ = nullptr;

    wxDECLARE_ABSTRACT_CLASS(plotLayer);
};

// A layer that holds data the owner can clear.
class plotLayerData : public plotLayer
{
public:
    virtual void Clear() = 0;

private:
    wxDECLARE_ABSTRACT_CLASS(plotLayerData);
};
