#pragma once

#include "plot/plotDrawing.h"
#include "plot/plotLayer.h"

#include <wx/brush.h>
#include <wx/font.h>

#include <vector>

// The common data of the sector charts: values that are shares of a total
// kept by the owner, their labels and the brushes used in turn. The owner
// sets the members directly. They place themselves by fractions of the
// drawing surface, not by the axes.
class plotLayerSectorBase : public plotLayerData
{
public:
    plotLayerSectorBase();

    // Empties the values only.
    void Clear() override { values.clear(); }
    // The sixteen chart colours as solid brushes.
    void ResetBrushes();

    // A ring sector from start over sweep degrees (0 points left, 90 up), odd-even filled.
    static void DrawRingSector(wxDC& dc, int cx, int cy, double inner, double outer, double start, double sweep);
    // A text centred on the point at radius and angle; rotated texts run along the ring, outside it.
    static void DrawTextAtAngle(wxDC& dc, int cx, int cy, double radius, double angle, const wxString& text,
                                bool rotated);
    // Where a label starts relative to its anchor on a circle at that angle.
    static wxPoint LabelOffset(wxDC& dc, const wxString& text, double angle);
    static wxString FormatPercent(double fraction);

    bool showPercentages = false;
    double centreX = 0.5;
    double centreY = 0.5;
    double total = 0.0;
    std::vector<double> values;
    std::vector<wxString> labels;
    std::vector<wxBrush> brushes;
    wxFont font;

protected:
    const wxBrush& BrushAt(std::size_t index) const;
    // The label of a value: its percentage when shown, then " - " and its label when it has one.
    wxString SectorText(std::size_t index) const;
    void SelectFont(wxDC& dc);

private:
    plotScaledFont scaledFont_;

    wxDECLARE_ABSTRACT_CLASS(plotLayerSectorBase);
};

// A pie chart: each value a slice of value / total of the circle, from angle 0 counter-clockwise.
class plotLayerPie : public plotLayerSectorBase
{
public:
    void Draw(wxDC& dc) override;

    double radius = 0.25; // of the smaller side of the surface
    bool exploded = false;

private:
    wxDECLARE_DYNAMIC_CLASS(plotLayerPie);
};

// A half-ring gauge: the values share the upper half ring from left to right.
class plotLayerArc : public plotLayerSectorBase
{
public:
    void Draw(wxDC& dc) override;

    // Of the smaller side of the surface; drawn in whichever order they are given.
    double innerRadius = 0.25;
    double outerRadius = 0.35;

private:
    wxDECLARE_DYNAMIC_CLASS(plotLayerArc);
};

// A stacked bar: the values share the bar's length, horizontally when it is
// wider than tall, otherwise from top to bottom.
class plotLayerRect : public plotLayerSectorBase
{
public:
    void Draw(wxDC& dc) override;

    double width = 0.8;  // of the surface width
    double height = 0.1; // of the surface height

private:
    wxDECLARE_DYNAMIC_CLASS(plotLayerRect);
};
