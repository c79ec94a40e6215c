#pragma once

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>

// Small drawing helpers shared by the plot window, its axes and its layers.

// The font at its point size times factor (texts that scale with the drawing
// width), never below one point so that a tiny surface still gets a valid font.
wxFont plotScaleFont(const wxFont& font, double factor);

// Sets a fill brush on dc. An SVG file cannot hold stipple brushes: there a
// stipple becomes a solid brush in the colour of the DC's current pen.
void plotSetDCBrush(wxDC& dc, const wxBrush& brush);

// A layer font scaled with the drawing width (point size x width / 1000),
// made again only when the width or the layer's font changes.
class plotScaledFont
{
public:
    const wxFont& For(const wxFont& font, int surfaceWidth);

private:
    wxFont base_;
    int width_ = 0;
    wxFont scaled_;
};
