#pragma once

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class wxPropertyGrid;

// What the property panel's "Trending" grid shows of a trending page.
struct TrendingPageLooks
{
    double periodSeconds = 1.0;
    bool showGrid = true;
    unsigned gridBlend = 80;
    wxColour background;
    wxColour foreground;
    wxString title;
    wxColour titleColour;
    wxFont titleFont;
    wxColour timeAxisColour;
};

// Clears the grid and fills it with the page's rows, named like the
// attributes of the page's project element ("refreshperiod", "showgrid",
// "gridblend", "backgroundcolour", "foregroundcolour", "title",
// "titlecolour", "titlefont", "xaxiscolour"). Null: nothing.
void FillTrendingGrid(wxPropertyGrid* grid, const TrendingPageLooks& looks);
