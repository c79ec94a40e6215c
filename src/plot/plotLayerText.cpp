/*
 * Draws one text in a font scaled for the surface, placed by its measured extent and its anchors.
 */
#include "plot/plotLayerText.h"

#include "plot/plotChartGeometry.h"

wxIMPLEMENT_DYNAMIC_CLASS(plotLayerText, plotLayer);

plotLayerText::plotLayerText()
    : font(wxFontInfo(12))
    , colour(*wxBLACK)
{
}

void plotLayerText::Draw(wxDC& dc)
{
    if (!IsVisible() || text.empty())
        return;
    const wxSize surface = dc.GetSize();
    wxFont drawn = scaledFont_.For(font, surface.x);
    if (fitWidth > 0.0) {
        dc.SetFont(drawn);
        // Measured before rotation, then corrected by the ratio: on a surface 1000 wide, fitWidth
        // 0.5 and 250 measured pixels double the font.
        const int measured = dc.GetMultiLineTextExtent(text).x;
        if (measured > 0)
            drawn = plotScaleFont(drawn, surface.x * fitWidth / measured);
    }
    dc.SetFont(drawn);
    wxSize extent = dc.GetMultiLineTextExtent(text);
    dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The anchors work on the extent of the turned text, so this must precede the position.
    if (angle != 0.0)
        extent = plotRotatedExtent(extent, angle);
    const wxPoint position =
        plotAnchorText(int(surface.x * x), int(surface.y * y), extent, horizontalAnchor, verticalAnchor);
    if (angle != 0.0)
        dc.DrawRotatedText(text, position, angle);
    else
        dc.DrawText(text, position);
}
