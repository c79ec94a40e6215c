#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <optional>
#include <vector>

// The texts and the placement of the trend window's cursor read-outs, apart
// from any window.

// One visible trace at a cursor: its sample there, NaN value and time where
// it has none.
struct plotReadoutRow
{
    wxString name;
    wxString units;
    double value;
    double time;
};

// The average of the rows' times that are numbers; NaN when there is none.
double plotAverageTime(const std::vector<plotReadoutRow>& rows);

// One line per row: name = value with three decimals (or "N/A"), then the units.
wxString plotCursorLines(const std::vector<plotReadoutRow>& rows);
// "time = " and the average time with tenths of a second, or "N/A"; ends with a line end.
wxString plotCursorHeader(double averageTime);

// One line per row: "Δ" name = the value at b minus the value at a, then the units.
wxString plotDeltaLines(const std::vector<plotReadoutRow>& a, const std::vector<plotReadoutRow>& b);
// "Δtime = " and the time from a to b in seconds with one decimal and " s", or "N/A".
wxString plotDeltaHeader(double averageTimeA, double averageTimeB);

// Where a cursor's read-out goes: the text box beside the cursor line at x,
// the header near the bottom of the plot on the same side, and the box,
// enlarged by the gap, that a second read-out must keep clear of.
struct plotCursorPlacement
{
    bool right = true;
    wxRect box;
    wxPoint header;
    wxRect avoid;
};

// The box goes right of the line without another cursor when the line is in
// the left half of the plot; with another cursor it goes to the side away from
// it, unless there is no room there. A box that would overlap `avoid` moves
// below it and its header moves up by a line.
plotCursorPlacement plotPlaceCursor(int x, std::optional<int> otherX, const wxSize& lines, const wxSize& header,
                                    const wxRect& plot, int gap, const wxRect& avoid);
