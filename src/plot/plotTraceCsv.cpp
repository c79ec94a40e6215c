#include "plot/plotTraceCsv.h"

#include "core/CsvText.h"
#include "core/UnicodeText.h"
#include "plot/plotCsv.h"
#include "plot/plotMjd.h"
#include "plot/plotTrendGeometry.h"

#include <wx/intl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Only valid UTF-8: the reader's strict decoder would take a lone surrogate's
// bytes, and all after them, as Latin-1.
std::string Utf8(const wxString& text)
{
    return ValidUtf8(text);
}

// The longest cell a value takes as "%g": "-1.23457e+308".
constexpr std::size_t longestValue = 13;
// The longest Index: an int64's digits with its sign.
constexpr std::size_t longestIndex = 20;

// Writes a value as "%g" (six significant digits) with decimalSeparator at
// `at`; the end of what it wrote.
char* WriteValue(char* at, char* end, double value, char decimalSeparator)
{
    const auto result = std::to_chars(at, end, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return at;
    if (decimalSeparator != '.')
        std::replace(at, result.ptr, '.', decimalSeparator);
    return result.ptr;
}

// A data cell: a number with '.' or ',' as decimal point; NaN when it is none.
double CellValue(std::string cell)
{
    std::replace(cell.begin(), cell.end(), ',', '.');
    std::string_view text = cell;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool IsHeaderStart(const wxString& cell)
{
    return cell == _("Index") || cell == "Index";
}

} // namespace

std::string plotTraceCsvText(const std::vector<const DynamicTrace*>& traces, char separator,
                             wxChar decimalSeparator)
{
    const wxChar wideSeparator = wxChar(separator);
    std::string text = Utf8(CsvQuote(_("Index"), wideSeparator)) + separator + Utf8(CsvQuote(_("Time Stamp"), wideSeparator));
    for (const DynamicTrace* trace : traces)
        text += separator + Utf8(CsvQuote(trace->tag + "-" + trace->name, wideSeparator));
    text += '\n';

    // A decimal comma would split the cells of a comma-separated file.
    const char decimal = separator == ',' || decimalSeparator > 127 ? '.' : char(decimalSeparator);
    // A row holds the samples of one sampling pass: each trace's sample
    // taken within plotSameSampleTime of the row's oldest. A trace that
    // missed a pass leaves its cell empty there, and its later samples keep
    // their own times, not those of another trace's row.
    const std::size_t width = traces.size();
    std::vector<std::uint64_t> next(width, 0);
    const auto oldestPending = [&]() {
        double oldest = std::numeric_limits<double>::infinity();
        for (std::size_t t = 0; t < width; ++t) {
            // A sample without a time has no row.
            while (next[t] < traces[t]->GetSize() && !std::isfinite(traces[t]->Get(next[t]).time))
                ++next[t];
            if (next[t] < traces[t]->GetSize())
                oldest = std::min(oldest, traces[t]->Get(next[t]).time);
        }
        return oldest;
    };
    std::vector<double> rowTimes;
    std::vector<const plotDynamicPoint*> cells; // rows x traces
    for (double rowTime = oldestPending(); std::isfinite(rowTime); rowTime = oldestPending()) {
        rowTimes.push_back(rowTime);
        for (std::size_t t = 0; t < width; ++t) {
            const bool inRow = next[t] < traces[t]->GetSize() && traces[t]->Get(next[t]).time < rowTime + plotSameSampleTime;
            cells.push_back(inRow ? &traces[t]->Get(next[t]++) : nullptr);
        }
    }

    // The rows go straight into one buffer sized for their longest form: a
    // log holds a few hundred thousand cells, and building a string per cell
    // took most of its time.
    const std::size_t rows = rowTimes.size();
    const std::size_t headerSize = text.size();
    const std::size_t longestRow = longestIndex + 1 + plotUtcTimeStampLength + width * (1 + longestValue) + 1;
    text.resize(headerSize + rows * longestRow);
    char* at = text.data() + headerSize;
    char* const end = text.data() + text.size();
    for (std::size_t r = 0; r < rows; ++r) {
        at = std::to_chars(at, end, std::int64_t(rows - 1 - r)).ptr;
        *at++ = separator;
        at += plotWriteUtcTimeStamp(rowTimes[r], at);
        for (std::size_t t = 0; t < width; ++t) {
            *at++ = separator;
            if (const plotDynamicPoint* point = cells[r * width + t])
                at = WriteValue(at, end, point->value, decimal);
        }
        *at++ = '\n';
    }
    text.resize(std::size_t(at - text.data()));
    return text;
}

plotTraceTable plotReadTraceCsv(const wxString& path, char separator)
{
    plotTraceTable table;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        table.result = plotImportCannotOpen;
        return table;
    }
    std::string_view text = bytes;
    if (HasUnsupportedBom(text)) {
        table.result = plotImportBadHeader;
        return table;
    }
    if (StartsWith(text, Utf8Bom))
        text.remove_prefix(Utf8Bom.size());
    // The splitter skips empty lines; the header must be the very first.
    const auto lines = text.empty() || text.front() == '\n' || text.front() == '\r'
        ? std::nullopt
        : SplitCsvLines(DecodeCsvBytes(text), wxChar(separator));
    if (!lines || lines->empty() || lines->front().size() < 3 || !IsHeaderStart(lines->front()[0])) {
        table.result = plotImportBadHeader;
        return table;
    }
    const std::vector<wxString>& header = lines->front();
    table.columns.assign(header.begin() + 2, header.end());
    const std::size_t columnCount = table.columns.size();
    for (std::size_t row = 1; row < lines->size(); ++row) {
        const std::vector<wxString>& cells = (*lines)[row];
        if (cells.size() < columnCount + 2)
            continue; // short lines carry nothing
        double time;
        if (!plotParseUtcTimeStamp(cells[1].ToStdString(), time)) {
            table.result = plotImportBadTimeStamp;
            return table;
        }
        table.times.push_back(time);
        for (std::size_t c = 0; c < columnCount; ++c) {
            const wxString& cell = cells[c + 2];
            table.present.push_back(!cell.empty());
            table.values.push_back(cell.empty() ? 0.0 : CellValue(cell.ToStdString()));
        }
    }
    return table;
}

wxString plotImportReason(int result)
{
    switch (result) {
    case plotImportDone:
        return wxString();
    case plotImportNoPath:
        return _("it is not a CSV trace file");
    case plotImportCannotOpen:
        return _("it cannot be read as trace data");
    case plotImportBadHeader:
        return _("its first line is not the header of a trace file");
    case plotImportBadTimeStamp:
        return _("a time stamp in it cannot be read");
    case plotImportDeclined:
        return _("the import was declined");
    default:
        return _("it cannot be imported");
    }
}

wxString plotImportSummary(const plotImportTally& tally, const wxString& path)
{
    wxString text = wxString::Format(_("Imported %zu samples from '%s'."), tally.taken, path);
    if (tally.alreadyHeld > 0)
        text << "\n\n"
             << wxString::Format(_("%zu samples of the file were on the page already, at the same times, and were "
                                   "not added again."),
                                 tally.alreadyHeld);
    return text;
}

wxString plotColumnTag(const wxString& column)
{
    return column.BeforeFirst('-');
}

std::vector<int> plotMatchColumns(const std::vector<wxString>& columns, const std::vector<plotTraceKey>& traces)
{
    std::vector<int> match(columns.size(), -1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const wxString& column = columns[c];
        const auto exact = std::find_if(traces.begin(), traces.end(), [&](const plotTraceKey& trace) {
            return column == trace.tag + "-" + trace.name;
        });
        if (exact != traces.end()) {
            match[c] = int(exact - traces.begin());
            continue;
        }
        std::size_t longest = 0;
        for (std::size_t t = 0; t < traces.size(); ++t) {
            const wxString& tag = traces[t].tag;
            const bool named = column == tag || column.StartsWith(tag + "-");
            if (named && (match[c] < 0 || tag.length() > longest)) {
                match[c] = int(t);
                longest = tag.length();
            }
        }
    }
    return match;
}
