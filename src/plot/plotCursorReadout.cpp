/*
 * Builds the text for one cursor or for the difference between two, and places a read-out beside
 * its cursor line. Missing samples travel as NaN: averages skip them, differences pass them on,
 * and they turn into the not-available text only when formatted. Placing one cursor yields the
 * area to hand over when placing the next, so the two are placed in turn.
 */
#include "plot/plotCursorReadout.h"

#include "plot/plotMjd.h"
#include "plot/plotNumberFormat.h"

#include <wx/intl.h>

#include <cmath>

namespace {

wxString NotAvailable()
{
    return _("N/A");
}

wxString WithUnits(const wxString& text, const wxString& units)
{
    return units.empty() ? text : text + " " + units;
}

wxString ValueText(double value)
{
    return std::isnan(value) ? NotAvailable() : plotFormatNumber(value, 3);
}

} // namespace

double plotAverageTime(const std::vector<plotReadoutRow>& rows)
{
    double sum = 0.0;
    int count = 0;
    for (const plotReadoutRow& row : rows)
        if (!std::isnan(row.time)) {
            sum += row.time;
            ++count;
        }
    // Without a single time the result is NaN, which the headers show as not available.
    return count ? sum / count : std::nan("");
}

wxString plotCursorLines(const std::vector<plotReadoutRow>& rows)
{
    wxString text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i)
            text += "\n";
        text += WithUnits(rows[i].name + " = " + ValueText(rows[i].value), rows[i].units);
    }
    return text;
}

wxString plotCursorHeader(double averageTime)
{
    const wxString time = std::isnan(averageTime) ? NotAvailable() : FormatCursorTime(averageTime, 1);
    return wxString::Format("%s = %s\n", _("time"), time);
}

wxString plotDeltaLines(const std::vector<plotReadoutRow>& a, const std::vector<plotReadoutRow>& b)
{
    wxString text;
    // Rows are paired by position, so both lists need the same traces in the same order; extra
    // rows of the longer list are dropped.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (i)
            text += "\n";
        text += WithUnits(wxString::FromUTF8("Δ") + b[i].name + " = " + ValueText(b[i].value - a[i].value),
                          b[i].units);
    }
    return text;
}

wxString plotDeltaHeader(double averageTimeA, double averageTimeB)
{
    // Times are in days, hence the 86400 seconds: half a day apart gives 43200 seconds.
    const wxString seconds = std::isnan(averageTimeA) || std::isnan(averageTimeB)
        ? NotAvailable()
        : plotFormatNumber((averageTimeB - averageTimeA) * 86400.0, 1) + " s";
    return wxString::FromUTF8("Δ") + _("time") + " = " + seconds;
}

plotCursorPlacement plotPlaceCursor(int x, std::optional<int> otherX, const wxSize& lines, const wxSize& header,
                                    const wxRect& plot, int gap, const wxRect& avoid)
{
    // The midpoint for a lone cursor includes the plot's offset: plot.x 50 and width 400 give 249,
    // so x 248 goes right and 249 left.
    plotCursorPlacement placed;
    if (!otherX)
        placed.right = x < (plot.width + 2 * plot.x - 1) / 2;
    else if (x < *otherX)
        placed.right = x < plot.x + gap + lines.x; // no room on the left
    else
        placed.right = x < plot.x + plot.width - lines.x - gap;

    placed.box = wxRect(placed.right ? x + gap : x - lines.x - gap, plot.y + gap, lines.x, lines.y);
    int headerY = plot.y + plot.height - 1 - header.y - gap;
    if (!avoid.IsEmpty() && placed.box.Intersects(avoid)) {
        placed.box.y = avoid.y + avoid.height + gap - 1;
        headerY -= header.y;
    }
    placed.header = wxPoint(placed.right ? x + gap : x - header.x - gap, headerY);
    // Taken after any move below, so it describes where the box ended up.
    placed.avoid = placed.box;
    placed.avoid.Inflate(gap);
    return placed;
}
