/*
 * Picks chart colours by index, background or hue, leaving luminance and hue arithmetic to the
 * chart geometry functions.
 */
#include "plot/plotColours.h"

#include "plot/plotChartGeometry.h"

#include <wx/gdicmn.h>

#include <iterator>

namespace {

const char* const chartColourNames[] = {"BLUE",   "GREEN",     "RED",       "MAGENTA", "ORANGE",     "PURPLE",
                                        "AQUAMARINE", "SALMON", "TURQUOISE", "YELLOW",  "GREY", "PALE GREEN",
                                        "PINK",   "BROWN",     "GOLD",      "BLACK"};

} // namespace

wxColour plotDefaultColour(int index)
{
    if (index < 0 || index >= int(std::size(chartColourNames)))
        return wxNullColour;
    // Looked up by name in the wxWidgets colour database on each call, so that database has to
    // exist before the first one.
    return wxTheColourDatabase->Find(chartColourNames[index]);
}

wxColour plotContrastColour(const wxColour& background)
{
    // Pure blue has luminance 0.114, below 0.4, and gets light text.
    if (plotIsDark({background.Red(), background.Green(), background.Blue()}))
        return wxColour(240, 240, 240);
    return wxColour(16, 16, 16);
}

wxColour plotHueColour(int hue, double brightness)
{
    const plotRgb rgb = plotHueRgb(hue, brightness);
    return wxColour(rgb.red, rgb.green, rgb.blue);
}
