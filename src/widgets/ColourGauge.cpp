/*
 * Paints a bar running from red to nearly green, with a black line marking the current value. The
 * setters only limit and store their numbers and request a repaint; OnPaint later derives
 * everything from the stored range and value and the current client size. The value never exceeds
 * the range, which keeps the marker inside the bar.
 */
#include "widgets/ColourGauge.h"

#include <wx/dcclient.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(ColourGauge, wxControl);

namespace
{
// Red at 0 to just short of green at 120 degrees.
constexpr int hueSpan = 120;
}

ColourGauge::ColourGauge(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size,
                         long style)
{
    // Has to come before Create, which compares the new range with the stored value.
    Init();
    Create(parent, id, range, pos, size, style);
}

void ColourGauge::Init()
{
    range_ = 100;
    value_ = 0;
}

bool ColourGauge::Create(wxWindow* parent, wxWindowID id, int range, const wxPoint& pos, const wxSize& size,
                         long style)
{
    range_ = std::max(range, minimumRange);
    value_ = std::min(value_, range_);
    Bind(wxEVT_PAINT, &ColourGauge::OnPaint, this);
    return wxControl::Create(parent, id, pos, size, style, wxDefaultValidator, "control");
}

void ColourGauge::SetRange(int range)
{
    range = std::max(range, minimumRange);
    if (range == range_)
        return;
    range_ = range;
    // Shrinking the range pulls a larger value down with it; -1 stays as it is.
    value_ = std::min(value_, range_);
    Refresh();
}

void ColourGauge::SetValue(int value)
{
    // -1 means that no marker is drawn. With a range of 100, 150 becomes 100 and -7 becomes -1.
    value = std::clamp(value, -1, range_);
    if (value == value_)
        return;
    value_ = value;
    Refresh();
}

// Converts a fully saturated hue in degrees to RGB. Negative hues become 0, larger ones wrap, so
// 360 is red again. Hue 90 at brightness 1 falls in sector 1 with f = 0.5, giving (127, 255, 0)
// because the cast drops the fraction.
wxColour ColourGauge::ValueColour(int hue, double brightness)
{
    if (hue < 0)
        hue = 0;
    if (hue > 359)
        hue %= 360;
    const double v = std::clamp(brightness, 0.0, 1.0);
    const double f = (hue % 60) / 60.0;
    double r = 0, g = 0, b = 0;
    switch (hue / 60) {
    case 0: r = 1; g = f; break;
    case 1: r = 1 - f; g = 1; break;
    case 2: g = 1; b = f; break;
    case 3: g = 1 - f; b = 1; break;
    case 4: r = f; b = 1; break;
    default: r = 1; b = 1 - f; break;
    }
    const auto channel = [v](double c) { return static_cast<unsigned char>(c * v * 255); };
    return wxColour(channel(r), channel(g), channel(b), wxALPHA_OPAQUE);
}

wxSize ColourGauge::DoGetBestSize() const
{
    // At 100% scaling and without borders, 101 pixels give each value from 0 to 100 its own
    // position.
    return FromDIP(IsVertical() ? wxSize(16, 101) : wxSize(101, 16));
}

void ColourGauge::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    const int w = client.x, h = client.y;
    // One line per pixel column (row): a smooth bar of exactly w (h) steps
    // that covers the whole client area, so nothing is filled first.
    if (IsVertical()) {
        for (int i = 0; i < h; ++i) {
            // Counts up from the bottom edge, so red is at the bottom. The last of 101 rows gets
            // hue 120 * 100 / 101 = 118.
            const int y = h - 1 - i;
            dc.SetPen(wxPen(ValueColour(hueSpan * i / h, 1.0), 1, wxPENSTYLE_SOLID));
            dc.DrawLine(0, y, w, y);
        }
    } else {
        for (int x = 0; x < w; ++x) {
            dc.SetPen(wxPen(ValueColour(hueSpan * x / w, 1.0), 1, wxPENSTYLE_SOLID));
            dc.DrawLine(x, 0, x, h);
        }
    }
    if (value_ < 0)
        return;
    dc.SetPen(wxPen(*wxBLACK, FromDIP(3), wxPENSTYLE_SOLID));
    if (IsVertical()) {
        const int y = h - 1 - value_ * (h - 1) / range_;
        dc.DrawLine(0, y, w, y);
    } else {
        // Multiplying first keeps the integer division from losing the position: value 50 of 100
        // in a width of 101 lands on column 50, and the full range on the last column, w - 1.
        const int x = value_ * (w - 1) / range_;
        dc.DrawLine(x, 0, x, h);
    }
}
