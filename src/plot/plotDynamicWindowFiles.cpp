// The trend window's trace files: export to CSV and import from it.
#include "plot/plotDynamicWindow.h"

#include "core/AtomicFile.h"
#include "plot/plotCsv.h"
#include "plot/plotNumberFormat.h"
#include "plot/plotTraceCsv.h"

#include <wx/msgdlg.h>

#include <cmath>

namespace {

// A separator the files can use: one plain character that is not part of the
// quoting, escaping or line structure.
bool UsableSeparator(wxChar separator)
{
    // Below 128 the character survives the casts to char in ExportCsvBytes and ImportCsv unchanged
    // and takes a single byte in UTF-8.
    return separator > 0 && separator < 128 && separator != '"' && separator != '\\' && separator != '\n'
        && separator != '\r';
}

} // namespace

bool plotDynamicWindow::ExportCsv(const wxString& path, int traceIndex, wxChar separator, bool withBom,
                                  std::error_code* error)
{
    // The whole text is built before the file is touched. When there is nothing to write, the
    // caller's error is left unchanged, so false alone does not mean that it holds a reason.
    const auto bytes = ExportCsvBytes(traceIndex, separator, withBom);
    if (!bytes)
        return false;
    std::error_code reason;
    const bool written = WriteFileAtomically(path, *bytes, reason);
    if (error != nullptr)
        *error = reason;
    return written;
}

std::optional<std::string> plotDynamicWindow::ExportCsvBytes(int traceIndex, wxChar separator, bool withBom)
{
    // Any negative index means all traces, so only the others are checked against the count, and
    // the cast to size_t happens only for them.
    if (traces_.empty() || (traceIndex >= 0 && std::size_t(traceIndex) >= traces_.size())
        || !UsableSeparator(separator))
        return std::nullopt;
    // Borrowed pointers, used only during this call; the window keeps the traces.
    std::vector<const DynamicTrace*> exported;
    if (traceIndex >= 0)
        exported.push_back(traces_[std::size_t(traceIndex)].get());
    else
        for (const auto& trace : traces_)
            exported.push_back(trace.get());

    // A window the user had paused must stay paused: ResumeAll would also append its queued
    // samples and clear its cursors.
    const bool wasLive = !paused_;
    PauseAll();
    std::string bytes = plotCsvFileBytes(
        plotTraceCsvText(exported, char(separator), plotDecimalSeparator()), withBom);
    if (wasLive)
        ResumeAll();
    return bytes;
}

int plotDynamicWindow::ImportCsv(const wxString& path, wxChar separator, bool append, plotImportTally* tally)
{
    // Each early return from here to the question comes before ImportTable, so the traces are
    // unchanged and tally is not written.
    if (path.empty())
        return plotImportNoPath;
    if (!UsableSeparator(separator))
        return plotImportBadHeader;
    const plotTraceTable table = plotReadTraceCsv(path, char(separator));
    if (table.result != plotImportDone)
        return table.result;

    const std::vector<int> match = MatchColumns(table);
    // Collects the tags of columns that match no trace, one per line, so that the user is asked
    // once for all of them.
    wxString unknown;
    for (std::size_t c = 0; c < match.size(); ++c)
        if (match[c] < 0)
            unknown << plotColumnTag(table.columns[c]) << "\n";
    if (!unknown.empty()) {
        // Drops the line break after the last tag.
        unknown.RemoveLast();
        wxMessageDialog question(this,
                                 wxString::Format(_("The imported file has information for the following "
                                                    "non-existent tags:\n%s\nDo you want to continue importing?"),
                                                  unknown),
                                 _("Missing output tags"), wxYES_NO | wxICON_QUESTION);
        if (question.ShowModal() != wxID_YES)
            return plotImportDeclined;
    }
    // Works out the column match itself, so it can also be called without this method and its
    // question.
    const plotImportTally took = ImportTable(table, append);
    if (tally != nullptr)
        *tally = took;
    return plotImportDone;
}

std::vector<int> plotDynamicWindow::MatchColumns(const plotTraceTable& table) const
{
    std::vector<plotTraceKey> keys;
    // Keys are in the order of traces_, so the numbers that come back can be used directly as
    // indexes into it.
    for (const auto& trace : traces_)
        keys.push_back({trace->tag, trace->name});
    return plotMatchColumns(table.columns, keys);
}

plotImportTally plotDynamicWindow::ImportTable(const plotTraceTable& table, bool append)
{
    const std::vector<int> match = MatchColumns(table);
    const std::size_t columns = table.columns.size();
    // Each trace's points from the file; a trace the file has nothing for
    // keeps in step with the others through gaps.
    std::vector<std::vector<plotDynamicPoint>> points(traces_.size());
    // Marks the traces that some column names, even if that column turns out to have no values.
    // Only unmarked ones get gaps.
    std::vector<bool> fed(traces_.size(), false);
    for (const int trace : match)
        if (trace >= 0)
            fed[std::size_t(trace)] = true;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const double time = table.times[row];
        // Cells are stored row by row: with 3 columns, row 2 and column 1 is cell 2 * 3 + 1 = 7.
        // An absent cell adds no point to its trace.
        for (std::size_t c = 0; c < columns; ++c)
            if (match[c] >= 0 && table.present[row * columns + c])
                points[std::size_t(match[c])].push_back({table.values[row * columns + c], time});
        for (std::size_t t = 0; t < traces_.size(); ++t)
            if (!fed[t])
                points[t].push_back({std::nan(""), time});
    }

    plotImportTally tally;
    // While the traces are paused, AddPoint below only queues the points and ResumeAll moves them
    // into the buffers. MergePoints writes to the buffer directly.
    PauseAll();
    for (std::size_t t = 0; t < traces_.size(); ++t) {
        DynamicTrace& trace = *traces_[t];
        if (append) {
            std::size_t alreadyHeld = 0;
            const std::size_t kept = trace.MergePoints(points[t], &alreadyHeld);
            // Gaps put into unmatched traces are not data from the file, so they stay out of the
            // tally.
            if (fed[t]) {
                tally.taken += kept;
                tally.alreadyHeld += alreadyHeld;
            }
            continue;
        }
        trace.Clear();
        for (const plotDynamicPoint& point : points[t])
            trace.AddPoint(point);
        // A trace keeps only its newest capacity_ samples: 1500 points into a capacity of 1000
        // count as 1000.
        if (fed[t])
            tally.taken += std::min<std::size_t>(points[t].size(), std::size_t(capacity_));
    }
    ResumeAll();
    Refresh();
    return tally;
}

int plotDynamicWindow::ImportJson(const wxString& path, bool)
{
    // The result depends on the path alone; no file is opened and the append argument is ignored.
    return path.empty() ? plotImportNoPath : plotImportCannotOpen;
}

int plotDynamicWindow::ImportXml(const wxString& path, bool)
{
    return path.empty() ? plotImportNoPath : plotImportCannotOpen;
}
