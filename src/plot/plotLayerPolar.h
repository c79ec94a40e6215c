#pragma once

#include "plot/plotDrawing.h"
#include "plot/plotLayer.h"

#include <wx/colour.h>
#include <wx/font.h>

#include <vector>

// A radar chart: each series a closed polygon through its values (fractions
// of the radius) on evenly spaced spokes. The owner sets the members directly.
class plotLayerPolar : public plotLayerData
{
public:
    plotLayerPolar();

    // Empties the series and their colours.
    void Clear() override;
    void Draw(wxDC& dc) override;
    // Area of a series' polygon in units of the radius squared; 0 for a
    // missing series or one of fewer than two values.
    double Area(std::size_t series) const;

    double centreX = 0.5; // of the surface width
    double centreY = 0.5; // of the surface height
    double radius = 0.25; // of the smaller side of the surface
    wxFont font;
    std::vector<std::vector<double>> series;
    std::vector<wxString> labels; // one per spoke
    std::vector<wxColour> colours; // one per series

private:
    void DrawLabels(wxDC& dc, int cx, int cy, double r, std::size_t spokes);

    plotScaledFont scaledFont_;

    wxDECLARE_DYNAMIC_CLASS(plotLayerPolar);
};
