/*
 * Draws one image at a place and size given as fractions of the surface, so it is laid out anew
 * for each surface it is drawn on.
 */
#include "plot/plotLayerImage.h"

#include "plot/plotChartGeometry.h"

#include <wx/bitmap.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(plotLayerImage, plotLayer);

void plotLayerImage::SetPlacement(double a, double b, double c, double d)
{
    left = std::clamp(a, 0.0, 1.0);
    top = std::clamp(b, 0.0, 1.0);
    width = std::clamp(c, 0.0, 1.0);
    height = std::clamp(d, 0.0, 1.0);
}

void plotLayerImage::Draw(wxDC& dc)
{
    if (!IsVisible() || !image.IsOk())
        return;
    const wxSize surface = dc.GetSize();
    const wxPoint position(int(surface.x * left), int(surface.y * top));
    const wxSize size = plotImageDrawSize(surface.x, surface.y, width, height, image.GetSize());
    if (size.x <= 0 || size.y <= 0)
        return;
    // An image already at its target size is drawn as it is; only other sizes pay for the
    // high-quality scaling, which works on a copy.
    if (size == image.GetSize())
        dc.DrawBitmap(wxBitmap(image), position);
    else
        dc.DrawBitmap(wxBitmap(image.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH)), position);
}
