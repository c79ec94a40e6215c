/*
 * Adapts fonts and brushes to the device being drawn on.
 */
#include "plot/plotDrawing.h"

#include <wx/dcsvg.h>

#include <algorithm>

wxFont plotScaleFont(const wxFont& font, double factor)
{
    wxFont scaled = font;
    scaled.SetFractionalPointSize(std::max(1.0, font.GetFractionalPointSize() * factor));
    return scaled;
}

void plotSetDCBrush(wxDC& dc, const wxBrush& brush)
{
    const wxBrushStyle style = brush.IsOk() ? brush.GetStyle() : wxBRUSHSTYLE_INVALID;
    const bool stipple = style == wxBRUSHSTYLE_STIPPLE_MASK_OPAQUE || style == wxBRUSHSTYLE_STIPPLE_MASK
        || style == wxBRUSHSTYLE_STIPPLE;
    // The pen's colour is read here, so the wanted pen must be set on the DC first.
    if (stipple && dynamic_cast<wxSVGFileDC*>(&dc)) {
        dc.SetBrush(wxBrush(dc.GetPen().GetColour()));
        return;
    }
    dc.SetBrush(brush);
}

const wxFont& plotScaledFont::For(const wxFont& font, int surfaceWidth)
{
    // A 10 point font on a 2000 pixel wide surface becomes 20 points; the font behind the returned
    // reference changes at the next rescaling call.
    if (surfaceWidth != width_ || !scaled_.IsOk() || !(font == base_)) {
        base_ = font;
        width_ = surfaceWidth;
        scaled_ = plotScaleFont(font, surfaceWidth / 1000.0);
    }
    return scaled_;
}
