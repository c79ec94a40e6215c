/*
 * Converts mouse pixels into zoom fractions: a dragged band becomes new windows inside the current
 * ones, a wheel position a fraction of the plot area. Rows grow downwards but fractions upwards,
 * so heights are measured from the bottom edge.
 */
#include "plot/plotZoomGestures.h"

std::optional<plotBandZoom> plotRubberBandZoom(const wxPoint& from, const wxPoint& to, const wxRect& plot, double xs,
                                               double xe, double ys, double ye)
{
    const wxRect band = wxRect(from, to).Intersect(plot);
    if (band.width < plotMinBandWidth || band.height < plotMinBandHeight || plot.width <= 0 || plot.height <= 0)
        return std::nullopt;
    plotBandZoom zoom;
    // In a plot 400 wide showing 0.5 to 1.0, a band starting 100 pixels in begins at 0.25 * 0.5 +
    // 0.5 = 0.625.
    zoom.xStart = double(band.x - plot.x) / plot.width * (xe - xs) + xs;
    zoom.xEnd = double(band.x + band.width - plot.x - 1) / plot.width * (xe - xs) + xs;
    const int bottom = plot.y + plot.height;
    zoom.yStart = double(bottom - band.y - band.height) / plot.height * (ye - ys) + ys;
    zoom.yEnd = double(bottom - band.y - 1) / plot.height * (ye - ys) + ys;
    return zoom;
}

bool plotWheelInPlot(const wxPoint& mouse, const wxRect& plot)
{
    const int across = mouse.x - plot.x;
    const int up = plot.y + plot.height - mouse.y - 1;
    // Both upper limits are inclusive, so the fractions can reach exactly 1.
    return across >= 0 && across <= plot.width && up >= 0 && up <= plot.height;
}

double plotWheelFractionX(const wxPoint& mouse, const wxRect& plot)
{
    return plot.width > 0 ? double(mouse.x - plot.x) / plot.width : 0.0;
}

double plotWheelFractionY(const wxPoint& mouse, const wxRect& plot)
{
    return plot.height > 0 ? double(plot.y + plot.height - mouse.y - 1) / plot.height : 0.0;
}
