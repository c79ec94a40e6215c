#pragma once

#include "plot/plotDynamicTrace.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

// Trace files, apart from any window: one column per trace, right-aligned like
// the trend (the newest samples of every trace share the last line), times as
// UTC text, numbers free of the process locale.

enum plotImportResult
{
    plotImportDone = 0,
    plotImportNoPath = 1,
    plotImportCannotOpen = 2,
    plotImportBadHeader = 3,
    plotImportBadTimeStamp = 4,
    plotImportDeclined = 5
};

// The whole text of a trace file for these traces: the header line, then one
// line per sampling pass (the traces' samples taken within
// plotSameSampleTime of each other), oldest first, with the Index counting
// rows back from the newest. Values are written as "%g" with
// decimalSeparator, except that a comma-separated file always takes '.'.
std::string plotTraceCsvText(const std::vector<const DynamicTrace*>& traces, char separator,
                             wxChar decimalSeparator);

// A trace file as read, before it touches any trace.
struct plotTraceTable
{
    plotImportResult result = plotImportDone;
    // The header cells after the time stamp, as they stand.
    std::vector<wxString> columns;
    // One time per data line.
    std::vector<double> times;
    // Data lines x columns, row by row; `present` tells the cells that held a
    // value. A cell that is not a number holds NaN.
    std::vector<double> values;
    std::vector<unsigned char> present;

    std::size_t RowCount() const { return times.size(); }
};

// What an import put into the traces: the file's values taken, and those
// left out because the trace held a sample of that time already.
struct plotImportTally
{
    std::size_t taken = 0;
    std::size_t alreadyHeld = 0;
};

// Reads a trace file. The result is plotImportCannotOpen when the file cannot
// be read; plotImportBadHeader for a UTF-16 or UTF-32 byte-order mark, an
// empty first line, fewer than three header cells or a first cell other than
// the translated or the English "Index", or a quoted cell that never closes;
// plotImportBadTimeStamp for a time stamp that does not read. Empty lines and
// lines with fewer cells than the header are skipped; a decimal comma is read
// as well as a point.
plotTraceTable plotReadTraceCsv(const wxString& path, char separator);

// Why an import with that result failed, in words the user can act on
// ("its first line is not the header of a trace file"); empty for
// plotImportDone.
wxString plotImportReason(int result);

// What an import took, for the user: "Imported 120 samples from '<path>'.",
// and how many of the file's samples the page held already.
wxString plotImportSummary(const plotImportTally& tally, const wxString& path);

// The tag a header cell names: the part before its first "-". Only for
// telling the user which columns no trace takes.
wxString plotColumnTag(const wxString& column);

// A trace as a file's header names it: the export writes its tag, "-" and
// its name.
struct plotTraceKey
{
    wxString tag;
    wxString name;
};

// For every column the index of the trace that receives it, -1 for none:
// the first trace, in list order, whose tag, "-" and name make the whole
// cell. A cell that names no trace so (a trace renamed since the file was
// written) goes to the trace with the longest tag that the cell equals or
// begins with followed by "-", so that a tag holding a "-" ("A-B") is never
// taken for a shorter one ("A").
std::vector<int> plotMatchColumns(const std::vector<wxString>& columns, const std::vector<plotTraceKey>& traces);
