/*
 * Draws one shape whose corners are fractions of the drawing surface, so its pixel position is
 * worked out from the device size at each Draw. Pen and brush go into the DC first, then the kind
 * picks the device call; an unknown kind draws nothing.
 */
#include "plot/plotLayerShape.h"

#include "plot/plotDrawing.h"

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(plotLayerShape, plotLayer);

plotLayerShape::plotLayerShape()
    : pen(*wxBLACK_PEN)
    , brush(*wxTRANSPARENT_BRUSH)
{
    pen.SetQuality(wxPEN_QUALITY_LOW);
}

void plotLayerShape::SetPlacement(double a, double b, double c, double d)
{
    x1 = std::clamp(a, 0.0, 1.0);
    y1 = std::clamp(b, 0.0, 1.0);
    x2 = std::clamp(c, 0.0, 1.0);
    y2 = std::clamp(d, 0.0, 1.0);
}

void plotLayerShape::Draw(wxDC& dc)
{
    if (!IsVisible())
        return;
    const wxSize surface = dc.GetSize();
    dc.SetPen(pen);
    plotSetDCBrush(dc, brush);
    const wxPoint corner1(int(surface.x * x1), int(surface.y * y1));
    // Fractions are cut to whole pixels: on a surface 1000 wide the default 0.5 and 0.2 give 500
    // and 200, so the box starts at 200 and is 300 wide.
    const wxPoint corner2(int(surface.x * x2), int(surface.y * y2));
    // The box may run from right to left; devices want it with a positive size.
    const wxRect box(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y),
                     std::abs(corner2.x - corner1.x), std::abs(corner2.y - corner1.y));
    const int midX = box.x + box.width / 2, midY = box.y + box.height / 2;
    switch (kind) {
    case plotShapeEllipse:
        dc.DrawEllipse(box);
        break;
    case plotShapeLine:
        // Takes the corners, not the box, which no longer knows whether the line rises or falls.
        dc.DrawLine(corner1, corner2);
        break;
    case plotShapeRectangle:
        dc.DrawRectangle(box);
        break;
    case plotShapeRoundedRectangle:
        dc.DrawRoundedRectangle(box, 10);
        break;
    case plotShapeDiamond: {
        const wxPoint corners[5] = {{box.x, midY}, {midX, box.y}, {box.x + box.width, midY},
                                    {midX, box.y + box.height}, {box.x, midY}};
        // A polyline, so the fifth point has to close it and the brush does not fill it.
        dc.DrawLines(5, corners);
        break;
    }
    case plotShapeCross:
        dc.DrawLine(box.x, box.y, box.x + box.width, box.y + box.height);
        dc.DrawLine(box.x, box.y + box.height, box.x + box.width, box.y);
        break;
    default:
        break;
    }
}
