#pragma once

#include "plot/plotDrawing.h"
#include "plot/plotLayer.h"

#include <wx/colour.h>
#include <wx/font.h>

// One text (several lines allowed) at a point given as fractions of the
// drawing surface, anchored by its left edge, centre or right edge and its
// top, centre or bottom, optionally rotated or stretched to a share of the
// surface width. The owner sets the members directly.
class plotLayerText : public plotLayer
{
public:
    plotLayerText();
    void Draw(wxDC& dc) override;

    wxString text;
    double x = 0.0;
    double y = 0.0;
    double fitWidth = -1.0; // share of the surface width the text fills; off when not above 0
    double angle = 0.0;     // degrees, counter-clockwise
    wxFont font;
    wxColour colour;
    int horizontalAnchor = 0; // 0 left, 1 centre, 2 right
    int verticalAnchor = 3;   // 1 centre, 4 bottom, others top

private:
    plotScaledFont scaledFont_;

    wxDECLARE_DYNAMIC_CLASS(plotLayerText);
};
