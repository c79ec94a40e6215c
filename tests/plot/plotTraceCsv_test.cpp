/*
 * Tests the path of trend traces out to CSV text and back: plotTraceCsvText makes the text,
 * plotWriteCsvFile stores it, plotReadTraceCsv turns the file into a table, and plotMatchColumns
 * assigns the table's columns to traces. The table is flat: values and present hold one entry per
 * column, row after row, beside one time per row. Writing and reading must use the same separator.
 * The traces made by the Trace helper end at the same noon, so those of different lengths line up
 * at their newest sample.
 */
#include "core/CsvText.h"
#include "plot/plotCsv.h"
#include "plot/plotMjd.h"
#include "plot/plotTraceCsv.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>

namespace {

// Modified Julian dates count days, so a millisecond is one part in 86400000.
constexpr double millisecond = 1.0 / 86400000.0;
// 2023-02-25 12:00:00.000 UTC.
constexpr double noonMjd = 60000.5;

// Three values are stamped 11:59:58, 11:59:59 and 12:00:00. The helper takes the tag before the
// name, while the constructor takes the name first.
std::unique_ptr<DynamicTrace> Trace(const wxString& tag, const wxString& name, std::vector<double> values,
                                    std::uint64_t capacity = 1000)
{
    auto trace = std::make_unique<DynamicTrace>(capacity, name, tag, wxColour(0, 0, 255), true, 0.0, 1.0,
                                                wxString(), wxString());
    // The newest sample is at noon, one sample per second before it.
    for (std::size_t i = 0; i < values.size(); ++i)
        trace->AddPoint({values[i], noonMjd - double(values.size() - 1 - i) * 1000 * millisecond});
    return trace;
}

// Binary mode keeps line ends and zero bytes as given. The stream is a temporary, so the file is
// closed when the statement ends and can be read at once.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(plotTraceCsvText, RightAlignsTracesOfDifferentLengths)
{
    const auto shorter = Trace("SP_In", "Setpoint", {1, 2, 3});
    const auto longer = Trace("PV_In", "Flow; total", {10, 20, 30, 40, 50});
    const auto empty = Trace("CV_In", "Output", {});
    // Columns follow the order of the list, and the index counts down to 0 at the newest row. The
    // longest trace sets the number of rows, and a trace without samples still gets its column. A
    // header that contains the separator is put in quotes.
    const std::string text = plotTraceCsvText({shorter.get(), longer.get(), empty.get()}, ';', '.');
    EXPECT_EQ(text,
              "Index;Time Stamp;SP_In-Setpoint;\"PV_In-Flow; total\";CV_In-Output\n"
              "4;2023-02-25 11:59:56.000Z;;10;\n"
              "3;2023-02-25 11:59:57.000Z;;20;\n"
              "2;2023-02-25 11:59:58.000Z;1;30;\n"
              "1;2023-02-25 11:59:59.000Z;2;40;\n"
              "0;2023-02-25 12:00:00.000Z;3;50;\n");

    const auto blank = Trace("", "x", {});
    const auto leading = Trace(" lead", "y", {});
    EXPECT_EQ(plotTraceCsvText({blank.get(), leading.get()}, '\t', '.'), "Index\tTime Stamp\t-x\t\" lead-y\"\n");
}

// A trace that had no reading in one sampling pass: its later samples stay
// at their own times, not at the times of the other trace's rows, and the
// file read back into the same traces adds nothing.
TEST(plotTraceCsvText, ASampleKeepsItsTimeWhenAnotherTraceMissedAPass)
{
    const auto pv = Trace("PV_In", "Flow", {10, 20, 30, 40});
    // Built by hand, because the Trace helper spaces its samples evenly and could not leave out
    // the pass at 11:59:59.
    auto sp = std::make_unique<DynamicTrace>(1000, "Setpoint", "SP_In", wxColour(0, 0, 255), true, 0.0, 1.0,
                                             wxString(), wxString());
    // The passes of 11:59:57 and 12:00:00, each a few milliseconds after the PV's.
    for (const auto& [value, seconds] : {std::pair{1.0, -3.0}, {2.0, -2.0}, {4.0, 0.0}})
        sp->AddPoint({value, noonMjd + (seconds * 1000 + 3) * millisecond});
    const std::string text = plotTraceCsvText({pv.get(), sp.get()}, ';', '.');
    EXPECT_EQ(text,
              "Index;Time Stamp;PV_In-Flow;SP_In-Setpoint\n"
              "3;2023-02-25 11:59:57.000Z;10;1\n"
              "2;2023-02-25 11:59:58.000Z;20;2\n"
              "1;2023-02-25 11:59:59.000Z;30;\n"
              "0;2023-02-25 12:00:00.000Z;40;4\n");

    const TempDir folder;
    const auto path = folder.Path() / "passes.csv";
    ASSERT_TRUE(plotWriteCsvFile(path.string(), text, false));
    const plotTraceTable table = plotReadTraceCsv(path.string(), ';');
    ASSERT_EQ(table.result, plotImportDone);
    // With two columns, the entry of the second one in a row is at row * 2 + 1. The present flag
    // is asked first, so the row that SP_In missed yields no point.
    std::vector<plotDynamicPoint> spPoints;
    for (std::size_t row = 0; row < table.times.size(); ++row)
        if (table.present[row * 2 + 1])
            spPoints.push_back({table.values[row * 2 + 1], table.times[row]});
    std::size_t alreadyHeld = 0;
    // The file gives each row the PV time, 3 milliseconds before the SP sample that was written
    // into it. The merge must still see these points as the ones it holds and not add them a
    // second time.
    EXPECT_EQ(sp->MergePoints(spPoints, &alreadyHeld), 0u);
    EXPECT_EQ(alreadyHeld, 3u);
}

TEST(plotTraceCsvText, NumbersAsPrintfGWithADecimalThatCannotSplitCells)
{
    // The values show six significant digits, a plain fraction, a negative number with an
    // exponent, and a gap written as nan.
    const auto trace = Trace("V", "v", {1234567, 0.5, -2.25e-7, std::numeric_limits<double>::quiet_NaN()});
    struct Case { char separator; wxChar decimal; const char* values; };
    const Case cases[] = {
        {';', ',', "1,23457e+06|0,5|-2,25e-07|nan"},
        {';', '.', "1.23457e+06|0.5|-2.25e-07|nan"},
        {',', ',', "1.23457e+06|0.5|-2.25e-07|nan"}, // a comma-separated file keeps the point
    };
    for (const Case& c : cases) {
        const std::string text = plotTraceCsvText({trace.get()}, c.separator, c.decimal);
        const auto lines = SplitCsvLines(wxString::FromUTF8(text), c.separator);
        ASSERT_TRUE(lines);
        std::string values;
        // Row 0 is the header, and cells 0 and 1 are the index and the time, so the first value is
        // in cell 2.
        for (std::size_t row = 1; row < lines->size(); ++row)
            values += (values.empty() ? "" : "|") + (*lines)[row][2].ToStdString();
        EXPECT_EQ(values, c.values) << c.separator << char(c.decimal);
    }
}

TEST(plotReadTraceCsv, RoundTripsWhatItWrites)
{
    TempDir folder;
    const auto a = Trace("PV_In", "Flow; total", {1.5, -2, 3});
    // One sample more than the other trace, so the oldest row has no value for the first column.
    // The quotes in the name must survive being quoted in the header.
    const auto b = Trace("Loop-SP", "Set \"point\"", {7, 8, 9, 10});
    struct Case { char separator; wxChar decimal; bool bom; bool lastLineEnd; };
    const Case cases[] = {{';', ',', true, true}, {',', ',', false, false}, {'\t', '.', true, false}};
    for (const Case& c : cases) {
        // Two of the cases drop the final line end, and the last row must still be read.
        std::string text = plotTraceCsvText({a.get(), b.get()}, c.separator, c.decimal);
        if (!c.lastLineEnd)
            text.pop_back();
        const auto path = folder / "traces.csv";
        ASSERT_TRUE(plotWriteCsvFile(path.string(), text, c.bom));
        EXPECT_EQ(ReadFileBytes(path).rfind("\xEF\xBB\xBF", 0) == 0, c.bom);

        const plotTraceTable table = plotReadTraceCsv(path.string(), c.separator);
        ASSERT_EQ(table.result, plotImportDone) << c.separator;
        EXPECT_EQ(table.columns, (std::vector<wxString>{"PV_In-Flow; total", "Loop-SP-Set \"point\""}));
        ASSERT_EQ(table.RowCount(), 4u);
        // Row 0 holds only the second trace. The missing cell has the value 0 in the next check,
        // so only this flag tells it from a real reading of 0.
        EXPECT_EQ(table.present, (std::vector<unsigned char>{0, 1, 1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(table.values, (std::vector<double>{0, 7, 1.5, 8, -2, 9, 3, 10}));
        // Times are compared as whole milliseconds, because a date written as text and read back
        // need not give the same double. Four samples one second apart put the first row 3000
        // milliseconds before the last.
        EXPECT_EQ(*plotUnixMillisecondsFromMjd(table.times.back()), *plotUnixMillisecondsFromMjd(noonMjd));
        EXPECT_EQ(*plotUnixMillisecondsFromMjd(table.times.front()),
                  *plotUnixMillisecondsFromMjd(noonMjd) - 3000);
    }
}

// Tags that begin with one another, and a tag holding a lone surrogate (the
// toolkit takes one in from a UTF-8 file): every column goes back to the
// trace that wrote it, and the written bytes are UTF-8 that reads back.
TEST(plotReadTraceCsv, ExportThenImportGivesEveryColumnToItsOwnTrace)
{
    TempDir folder;
    // A lone surrogate has no valid UTF-8 form, so the file holds U+FFFD in its place, and the
    // matching below has to use the replaced tag.
    wxString surrogate = "T";
    surrogate += wxUniChar(0xD800);
    const auto a = Trace("A", "m", {1});
    const auto ab = Trace("A-B", "m", {2});
    const auto abm = Trace("A-B-m", "x", {3});
    const auto odd = Trace(surrogate, wxString::FromUTF8("\xC3\xA4"), {4});
    const std::vector<const DynamicTrace*> written{ab.get(), a.get(), abm.get(), odd.get()};
    const auto path = folder / "traces.csv";
    for (const char separator : {';', ',', '\t'}) {
        SCOPED_TRACE(int(separator));
        ASSERT_TRUE(plotWriteCsvFile(path.string(), plotTraceCsvText(written, separator, '.'), true));
        const plotTraceTable table = plotReadTraceCsv(path.string(), separator);
        ASSERT_EQ(table.result, plotImportDone);
        wxString replaced = "T";
        replaced += wxUniChar(0xFFFD);
        EXPECT_EQ(table.columns.back(), replaced + wxString::FromUTF8("-\xC3\xA4")) << "not read as Latin-1";

        // The traces of the window, in another order than the file's columns.
        const std::vector<plotTraceKey> traces{{"A", "m"}, {"A-B-m", "x"}, {"A-B", "m"}, {replaced, odd->name}};
        // Each entry is the index of the trace for that column. The first column, A-B-m, is the
        // whole header of the trace tagged A-B and also the bare tag of another trace; the whole
        // header wins, which gives 2 and not 1.
        EXPECT_EQ(plotMatchColumns(table.columns, traces), (std::vector<int>{2, 0, 1, 3}));
        EXPECT_EQ(table.values, (std::vector<double>{2, 1, 3, 4}));
    }
}

TEST(plotReadTraceCsv, RefusesFilesItCannotUse)
{
    TempDir folder;
    struct Case { const char* name; std::string bytes; plotImportResult result; std::size_t rows; };
    const std::string header = "Index;Time Stamp;PV-pv\n";
    // The strings with zero bytes need an explicit length, or they would end at the first zero. An
    // unclosed quote refuses the whole file even though its header is good. A bad time stamp ends
    // the reading but keeps the row before it. A line without a value cell and an empty line are
    // passed over, while text that is no number still makes a row.
    const Case cases[] = {
        {"utf16", std::string("\xFF\xFEI\0n\0", 6), plotImportBadHeader, 0},
        {"utf32", std::string("\xFF\xFE\0\0I\0\0\0", 8), plotImportBadHeader, 0},
        {"empty", "", plotImportBadHeader, 0},
        {"blank first line", "\nIndex;Time Stamp;PV-pv\n", plotImportBadHeader, 0},
        {"two cells", "Index;Time Stamp\n", plotImportBadHeader, 0},
        {"open quote", header + "0;2023-02-25 12:00:01.000Z;\"2\n", plotImportBadHeader, 0},
        {"not index", "Row;Time Stamp;PV-pv\n", plotImportBadHeader, 0},
        {"month 13", header + "1;2023-02-25 12:00:00.000Z;1\n0;2023-13-25 12:00:01.000Z;2\n", plotImportBadTimeStamp, 1},
        {"short and empty lines", header + "1;2023-02-25 12:00:00.000Z\n\n0;2023-02-25 12:00:01.000Z;2", plotImportDone, 1},
        {"not a number", header + "0;2023-02-25 12:00:01.000Z;high\n", plotImportDone, 1},
    };
    for (const Case& c : cases) {
        const auto path = folder / "in.csv";
        WriteFile(path, c.bytes);
        const plotTraceTable table = plotReadTraceCsv(path.string(), ';');
        EXPECT_EQ(table.result, c.result) << c.name;
        EXPECT_EQ(table.RowCount(), c.rows) << c.name;
    }
    WriteFile(folder / "nan.csv", header + "0;2023-02-25 12:00:01.000Z; high \n");
    // The cell counts as a row whose value is NaN. Had the row been dropped, at(0) would throw.
    EXPECT_TRUE(std::isnan(plotReadTraceCsv((folder / "nan.csv").string(), ';').values.at(0)));
    EXPECT_EQ(plotReadTraceCsv((folder / "missing.csv").string(), ';').result, plotImportCannotOpen);
    // A folder is refused in the same way as a missing file.
    EXPECT_EQ(plotReadTraceCsv(folder.Path().string(), ';').result, plotImportCannotOpen);
}

TEST(plotMatchColumns, TakesTheWholeHeaderNameThenTheLongestTag)
{
    // A-B-x begins with both tags A and A-B, and the longer one takes it. A-C-m fits only A.
    // PV_Inx-Flow fits nothing, because a tag has to be followed by a hyphen or by the end of the
    // name.
    const std::vector<plotTraceKey> traces{
        {"PV_In", "Flow"}, {"SP_In", "Setpoint"}, {"PV_In", "Level"}, {"Loop-CV", "Output"}, {"A", "m"}, {"A-B", "m"}};
    const struct
    {
        wxString column;
        int trace;
    } cases[] = {
        {"PV_In-Flow", 0},
        {"PV_In-Level", 2},       // the second trace of a tag gets its own column
        {"SP_In-Renamed", 1},     // renamed since the export: by its tag
        {"SP_In", 1},
        {"Loop-CV-Output", 3},
        {"Loop-CV-Other", 3},
        {"A-B-m", 5},             // not the trace tagged "A"
        {"A-B-x", 5},
        {"A-m", 4},
        {"A-C-m", 4},
        {"Ext1_In-Ext", -1},
        {"-x", -1},
        {"PV_Inx-Flow", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plotMatchColumns({c.column}, traces), std::vector<int>{c.trace}) << c.column;
    EXPECT_EQ(plotMatchColumns({"-x"}, {{"", "x"}}), (std::vector<int>{0}));
    // There is no list of traces to compare with here, so the tag ends at the first hyphen and not
    // at the last.
    EXPECT_EQ(plotColumnTag("Ext1_In-Ext-1"), "Ext1_In");
}
