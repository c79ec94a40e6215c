#pragma once

#include "plot/plotLayer.h"

#include <wx/brush.h>
#include <wx/pen.h>

// Kinds of shape.
enum plotShapeKind : int
{
    plotShapeEllipse = 0,
    plotShapeLine = 1,
    plotShapeRectangle = 2,
    plotShapeRoundedRectangle = 3,
    plotShapeDiamond = 4,
    plotShapeCross = 5
};

// One geometric shape in the box between two corners given as fractions of
// the drawing surface. The owner sets the members directly.
class plotLayerShape : public plotLayer
{
public:
    plotLayerShape();

    void Draw(wxDC& dc) override;
    // Both corners, each fraction clamped to 0..1.
    void SetPlacement(double x1, double y1, double x2, double y2);

    double x1 = 0.5, y1 = 0.5;
    double x2 = 0.2, y2 = 0.2;
    int kind = plotShapeRectangle;
    wxPen pen;
    wxBrush brush;

private:
    wxDECLARE_DYNAMIC_CLASS(plotLayerShape);
};
