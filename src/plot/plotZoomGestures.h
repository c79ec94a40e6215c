#pragma once

#include <wx/gdicmn.h>

#include <optional>

// Mouse gestures of the static plot window turned into zoom-window fractions,
// apart from any window.

// The smallest rubber band, after clipping to the plot area, that zooms.
constexpr int plotMinBandWidth = 40;
constexpr int plotMinBandHeight = 30;

struct plotBandZoom
{
    double xStart = 0.0, xEnd = 1.0;
    double yStart = 0.0, yEnd = 1.0;
};

// The windows a rubber band from `from` to `to` selects, given the current
// windows (xs, xe) and (ys, ye) of the horizontal and vertical axis; none when
// the band clipped to the plot area is smaller than the minimum. The results
// still have to pass the zoom window's own check.
std::optional<plotBandZoom> plotRubberBandZoom(const wxPoint& from, const wxPoint& to, const wxRect& plot, double xs,
                                               double xe, double ys, double ye);

// Whether a mouse position lies in the plot area as the wheel sees it.
bool plotWheelInPlot(const wxPoint& mouse, const wxRect& plot);
// The mouse position as a fraction of the plot width (from the left) or height (from the bottom).
double plotWheelFractionX(const wxPoint& mouse, const wxRect& plot);
double plotWheelFractionY(const wxPoint& mouse, const wxRect& plot);
