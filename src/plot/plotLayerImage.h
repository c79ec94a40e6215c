#pragma once

#include "plot/plotLayer.h"

#include <wx/image.h>

// One image placed by fractions of the drawing surface. A width or height of
// 0 keeps the image's aspect ratio; both 0 draw it at its own size. The owner
// sets the members directly.
class plotLayerImage : public plotLayer
{
public:
    void Draw(wxDC& dc) override;
    // Left, top, width and height, each clamped to 0..1.
    void SetPlacement(double left, double top, double width, double height);

    double left = 0.0;
    double top = 0.0;
    double width = 1.0;
    double height = 1.0;
    wxImage image;

private:
    wxDECLARE_DYNAMIC_CLASS(plotLayerImage);
};
