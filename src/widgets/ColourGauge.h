#pragma once

#include <wx/control.h>
#include <wx/gauge.h>

// An integer 0..range shown as a black line over a hue bar running from red
// (0) through yellow to green (range); -1 shows the bar alone. Horizontal or
// vertical by the gauge style bits (wxGA_HORIZONTAL, wxGA_VERTICAL); a
// vertical gauge has red at the bottom. Never takes the keyboard focus. GUI
// thread only.
class ColourGauge : public wxControl
{
public:
    static constexpr int minimumRange = 50;

    ColourGauge() { Init(); }
    ColourGauge(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxGA_HORIZONTAL);

    bool Create(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxGA_HORIZONTAL);

    // The range is at least minimumRange; a value above a lowered range
    // comes down to it. Repaints only on a change.
    void SetRange(int range);
    int GetRange() const { return range_; }
    // Below -1 becomes -1 (no value), above the range the range. Repaints
    // only on a change.
    void SetValue(int value);
    int GetValue() const { return value_; }

    bool IsVertical() const { return HasFlag(wxGA_VERTICAL); }

    // Fully saturated colour of a hue in degrees at a brightness 0..1.
    static wxColour ValueColour(int hue, double brightness);

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void Init();
    void OnPaint(wxPaintEvent& event);

    int range_ = 100;
    int value_ = 0;

    wxDECLARE_DYNAMIC_CLASS(ColourGauge);
};
