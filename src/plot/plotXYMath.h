#pragma once

#include "plot/plotCsv.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <optional>
#include <vector>

// The data side of an XY curve: bounds, searches, sorting, the regression line,
// bar geometry and the CSV export, apart from any window.

struct plotBounds
{
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
};

// Smallest and largest finite x and y; 0 and 0 for a vector without any.
plotBounds plotComputeBounds(const std::vector<double>& x, const std::vector<double>& y);

// x0, x0 + dx, ... as a running sum, one value per y value.
std::vector<double> plotSpacedValues(std::size_t count, double x0, double dx);

// Index of the first x >= value / > value in ascending x values.
std::size_t plotLowerIndex(const std::vector<double>& x, double value);
std::size_t plotUpperIndex(const std::vector<double>& x, double value);

// Sorts the points by x and, for equal x, by y, keeping each x with its y.
void plotSortByX(std::vector<double>& x, std::vector<double>& y);

struct plotRegression
{
    std::size_t count = 0;
    double firstX = 0.0;
    double firstY = 0.0;   // fitted y at firstX
    double lastX = 0.0;
    double lastY = 0.0;    // fitted y at lastX
    double intercept = 0.0;
    double slope = 0.0;
    double correlation = 0.0;
    double meanX = 0.0;
    double meanY = 0.0;
};

// Least-squares line of y on x with population moments. None with fewer than
// two points, when x or y does not vary, or when the data are not finite.
std::optional<plotRegression> plotLinearRegression(const std::vector<double>& x, const std::vector<double>& y);

// A bar of an XY bar layer: a slot of plot width x zoom factor / number of
// values, the bar `widthFraction` of it wide and shifted by `offsetFraction`
// of it, centred on the point and standing on the bottom edge of the plot.
struct plotBarGeometry
{
    int slot = 0;
    int width = 0;
    int offset = 0;
};

plotBarGeometry plotComputeBarGeometry(int plotWidth, double zoomFactor, std::size_t valueCount,
                                       double widthFraction, double offsetFraction);

// The rectangle of one bar whose point maps to pixel column centreX and whose
// height above the bottom edge is height pixels (negative below it).
wxRect plotBarRect(const plotBarGeometry& bars, int centreX, int bottom, int height);

// Writes a header line and one "x<sep>y" line per point, numbers in their
// shortest form with the given decimal separator (a number holding the field
// separator is quoted), optionally after a UTF-8 byte-order mark. The file is
// replaced atomically. False when it cannot be written.
bool plotWriteXYCsv(const wxString& path, const std::vector<double>& x, const std::vector<double>& y,
                    const wxString& xName, const wxString& yName, wxChar separator, bool withBom,
                    wxChar decimalSeparator);

// Clips the segment (x0, y0)-(x1, y1) to the box; false when nothing of it is
// inside. Keeps far-off points of a zoomed curve from overflowing the
// device's coordinate range while the visible part keeps its slope.
// startClipped / endClipped tell whether an end was moved.
bool plotClipSegment(double& x0, double& y0, double& x1, double& y1, const wxRect& box, bool* startClipped = nullptr,
                     bool* endClipped = nullptr);
