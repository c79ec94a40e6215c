/*
 * Runs the trend window's file export and import against real files in a temporary folder. A
 * fixture fills three traces of unequal length, the tests export them as CSV, read them back or
 * feed in hand-written files, and then compare the stored samples, the result code and the tally.
 * Replacing and appending are checked apart: a replacing import swaps the samples, an appending
 * one merges by time and skips what is held already. An import that fails or is declined must
 * leave the traces as they were.
 */
#include "TrendGuiSupport.h"

#include "CommaLocale.h"
#include "TempDir.h"
#include "plot/plotNumberFormat.h"
#include "plot/plotTraceCsv.h"

#include <cmath>
#include <fstream>

namespace {

// Reads the stored samples in index order, oldest first. Samples waiting during a pause are not
// among them; those are looked up through GetPendingPoints.
std::vector<double> Values(const DynamicTrace& trace)
{
    std::vector<double> values;
    for (std::uint64_t i = 0; i < trace.GetSize(); ++i)
        values.push_back(trace.Get(i).value);
    return values;
}

// Takes just the lines closed by a newline; text after the last one is dropped. A line count from
// here therefore also shows that the file's final line was ended properly.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode keeps newlines and zero bytes exactly as given. The temporary stream closes at
    // the end of the statement, so the file is complete before an import opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A trend with three traces of 3, 5 and 4 samples.
struct FileTrend
{
    // All three traces end at the same time, noon of 2023-02-25, and differ in how far back they
    // reach. Their values are 1 to 3, 10 to 14, and 0.5 to 1.25 in steps of 0.25. The semicolon in
    // the first name is there to force quoting in the CSV header.
    FileTrend()
    {
        pv = trend->AddTrace("Flow; total", "PV_In", *wxRED, true, 0, 100, "", "");
        sp = trend->AddTrace("Setpoint", "SP_In", *wxBLUE, true, 0, 100, "", "");
        cv = trend->AddTrace("Output", "CV_In", *wxGREEN, true, 0, 100, "", "");
        FeedTrace(*pv, 3, 1);
        FeedTrace(*sp, 5, 10);
        FeedTrace(*cv, 4, 0.5, 0.25);
    }

    std::string Path(const char* name) const { return (folder / name).string(); }

    // Declared before the trend window, so the folder is destroyed after it.
    TempDir folder;
    ShownTrend trend;
    // Plain pointers from AddTrace, which the fixture does not delete; do not use them after
    // RemoveAllTraces.
    DynamicTrace* pv;
    DynamicTrace* sp;
    DynamicTrace* cv;
};

} // namespace

TEST(plotDynamicFiles, ExportWritesAllTracesOrOne)
{
    FileTrend f;
    // The arguments after the path are the trace index, with -1 for all, the separator, and
    // whether to start with a UTF-8 byte order mark.
    ASSERT_TRUE(f.trend->ExportCsv(f.Path("all.csv"), -1, ';', true));
    const std::string all = ReadFileBytes(f.folder / "all.csv");
    // Searching backwards from position 0 can match at the very start alone, so this tests for the
    // mark as a prefix; its three bytes are then cut off, as they would spoil the first header
    // cell.
    ASSERT_EQ(all.rfind("\xEF\xBB\xBF", 0), 0u);
    const auto lines = Lines(all.substr(3));
    // One header and five rows, as many as the longest trace has samples. The index counts down,
    // so the newest row is 0.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Index;Time Stamp;\"PV_In-Flow; total\";SP_In-Setpoint;CV_In-Output");
    // The shorter traces' cells stay empty on the first lines; the time comes from the longest.
    EXPECT_EQ(lines[1], "4;2023-02-25 11:59:56.000Z;;10;");
    EXPECT_EQ(lines[5], "0;2023-02-25 12:00:00.000Z;3;14;1.25");

    ASSERT_TRUE(f.trend->ExportCsv(f.Path("one.csv"), 1, '\t', false));
    const auto one = Lines(ReadFileBytes(f.folder / "one.csv"));
    EXPECT_EQ(one.front(), "Index\tTime Stamp\tSP_In-Setpoint");
    EXPECT_EQ(one.size(), 6u);

    EXPECT_FALSE(f.trend->ExportCsv(f.Path("none.csv"), 3, ';', true));
    // The trace index is checked before the file is created, so a refused export leaves no empty
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(f.folder / "none.csv"));
    EXPECT_FALSE(f.trend->ExportCsv(f.Path("missing/x.csv"), -1, ';', true));
    // The quote character encloses cells that contain the separator, so it cannot be the separator
    // as well.
    EXPECT_FALSE(f.trend->ExportCsv(f.Path("quote.csv"), -1, '"', true));

    // The pause state is as it was, and samples that waited are still waiting.
    f.trend->PauseAll();
    // While paused, a new point goes to the pending list instead of the stored samples.
    FeedTrace(*f.pv, 1, 99);
    ASSERT_TRUE(f.trend->ExportCsv(f.Path("paused.csv"), 0, ';', false));
    EXPECT_TRUE(f.trend->IsPaused());
    EXPECT_EQ(f.pv->GetPendingPoints().size(), 1u);
    f.trend->RemoveAllTraces();
    EXPECT_FALSE(f.trend->ExportCsv(f.Path("empty.csv"), -1, ';', true));
}

TEST(plotDynamicFiles, ImportRestoresWhatWasExported)
{
    FileTrend f;
    // Copies taken before the first import, since each round replaces the samples they are
    // compared with.
    const std::vector<double> pv = Values(*f.pv), sp = Values(*f.sp), cv = Values(*f.cv);
    // Each separator puts different demands on quoting; the semicolon also occurs inside a trace
    // name.
    for (char separator : {';', ',', '\t'}) {
        ASSERT_TRUE(f.trend->ExportCsv(f.Path("round.csv"), -1, separator, true));
        const std::string first = ReadFileBytes(f.folder / "round.csv");
        ASSERT_EQ(f.trend->ImportCsv(f.Path("round.csv"), separator, false), plotImportDone);
        EXPECT_EQ(Values(*f.pv), pv);
        EXPECT_EQ(Values(*f.sp), sp);
        EXPECT_EQ(Values(*f.cv), cv);
        EXPECT_FALSE(f.trend->IsPaused());
        // Times come back to the millisecond: a second export is the same file.
        ASSERT_TRUE(f.trend->ExportCsv(f.Path("again.csv"), -1, separator, true));
        EXPECT_EQ(ReadFileBytes(f.folder / "again.csv"), first);
    }

    // Appended to the very samples it holds, the file adds nothing: each of
    // its samples is there already, at its time.
    plotImportTally tally;
    // The file was last written by the loop's final round, so it has to be read with the tab.
    ASSERT_EQ(f.trend->ImportCsv(f.Path("round.csv"), '\t', true, &tally), plotImportDone);
    EXPECT_EQ(Values(*f.pv), pv);
    EXPECT_EQ(Values(*f.sp), sp);
    EXPECT_EQ(Values(*f.cv), cv);
    EXPECT_EQ(tally.taken, 0u);
    EXPECT_EQ(tally.alreadyHeld, 3u + 5u + 4u);
}

TEST(plotDynamicFiles, AppendedSamplesStandAtTheirOwnTimes)
{
    FileTrend f;
    // The same traces an hour earlier, and the page going on meanwhile.
    ShownTrend earlier;
    DynamicTrace* earlierPv = earlier->AddTrace("Flow; total", "PV_In", *wxRED, true, 0, 100, "", "");
    DynamicTrace* earlierSp = earlier->AddTrace("Setpoint", "SP_In", *wxBLUE, true, 0, 100, "", "");
    // Times are in days, so 1 / 24.0 is one hour back. The two traces end exactly an hour before
    // the fixture's newest sample.
    FeedTrace(*earlierPv, 2, 70, 1, 60000.5 - 1 / 24.0);
    FeedTrace(*earlierSp, 2, 80, 1, 60000.5 - 1 / 24.0);
    ASSERT_TRUE(earlier->ExportCsv(f.Path("earlier.csv"), -1, ';', false));
    ASSERT_TRUE(f.trend->ExportCsv(f.Path("now.csv"), -1, ';', false));
    // Added after now.csv was written, so the file lacks this point; it must survive both imports
    // below.
    f.pv->AddPoint({4, 60000.5 + 1 / 86400.0});

    plotImportTally tally;
    ASSERT_EQ(f.trend->ImportCsv(f.Path("earlier.csv"), ';', true, &tally), plotImportDone);
    // Two samples for each of the two traces in the file. The gaps given to the third trace are
    // not counted.
    EXPECT_EQ(tally.taken, 4u);
    EXPECT_EQ(Values(*f.pv), (std::vector<double>{70, 71, 1, 2, 3, 4})) << "the hour before stands before";
    EXPECT_EQ(Values(*f.sp), (std::vector<double>{80, 81, 10, 11, 12, 13, 14}));
    EXPECT_TRUE(std::isnan(f.cv->Get(0).value)) << "a trace the file has nothing for gets gaps";
    // Two gaps in front of the four samples it had.
    EXPECT_EQ(f.cv->GetSize(), 6u);
    for (const DynamicTrace* trace : {f.pv, f.sp, f.cv})
        for (std::uint64_t i = 1; i < trace->GetSize(); ++i)
            EXPECT_LT(trace->Get(i - 1).time, trace->Get(i).time) << trace->name << " " << i;

    // The page's own export read back: not a sample twice.
    ASSERT_EQ(f.trend->ImportCsv(f.Path("now.csv"), ';', true, &tally), plotImportDone);
    EXPECT_EQ(tally.taken, 0u);
    // Two from the hour before, three from the fixture and the one added later.
    EXPECT_EQ(f.pv->GetSize(), 6u);
    EXPECT_EQ(f.sp->GetSize(), 7u);
    EXPECT_EQ(f.cv->GetSize(), 6u);
    EXPECT_EQ(plotImportSummary(tally, "now.csv"),
              "Imported 0 samples from 'now.csv'.\n\n12 samples of the file were on the page already, at the same "
              "times, and were not added again.");
}

TEST(plotDynamicFiles, ImportOfAFileItCannotUseChangesNothing)
{
    FileTrend f;
    const std::vector<double> before = Values(*f.sp);
    const std::string header = "Index;Time Stamp;SP_In-Setpoint\n";
    struct Case { const char* name; std::string bytes; int result; };
    const Case cases[] = {
        {"not index.csv", "Row;Time Stamp;SP_In-x\n0;2023-02-25 12:00:00;1\n", plotImportBadHeader},
        {"utf16.csv", std::string("\xFE\xFF\0I", 4), plotImportBadHeader},
        {"month13.csv", header + "1;2023-02-25 12:00:00;1\n0;2023-13-25 12:00:00;2\n", plotImportBadTimeStamp},
    };
    for (const Case& c : cases) {
        WriteFile(f.folder / c.name, c.bytes);
        EXPECT_EQ(f.trend->ImportCsv(f.Path(c.name), ';', false), c.result) << c.name;
        EXPECT_EQ(Values(*f.sp), before) << c.name;
    }
    EXPECT_EQ(f.trend->ImportCsv("", ';', false), plotImportNoPath);
    EXPECT_EQ(f.trend->ImportCsv(f.Path("missing.csv"), ';', false), plotImportCannotOpen);
    // Neither file exists, and the answer must be the same whether the import would replace or
    // append.
    for (bool append : {false, true}) {
        EXPECT_EQ(f.trend->ImportJson(f.Path("traces.json"), append), plotImportCannotOpen);
        EXPECT_EQ(f.trend->ImportXml(f.Path("traces.xml"), append), plotImportCannotOpen);
    }
    EXPECT_EQ(f.trend->ImportJson("", false), plotImportNoPath);
    EXPECT_EQ(f.trend->ImportXml("", false), plotImportNoPath);
    EXPECT_EQ(Values(*f.sp), before);
}

TEST(plotDynamicFiles, UnknownColumnsAreImportedOnlyWhenTheUserAgrees)
{
    FileTrend f;
    const std::vector<double> before = Values(*f.sp);
    // The file mixes several edge cases: a decimal comma, an empty cell, a column header without a
    // dash, and a last line without a newline.
    WriteFile(f.folder / "extra.csv", "Index;Time Stamp;SP_In-Setpoint;Ext9-Other;Ext8\n"
                                      "1;2023-02-25 12:00:00;1,5;7;8\n"
                                      "0;2023-02-25 12:00:01;;7;8");
    {
        ScriptedDialogs dialogs;
        // The answer is queued before the import, because the question comes up while ImportCsv is
        // still running.
        dialogs.Press(wxID_NO);
        EXPECT_EQ(f.trend->ImportCsv(f.Path("extra.csv"), ';', false), plotImportDeclined);
        // Both unknown tags appear in one question, in the file's order. The tag is the part
        // before the dash, or the whole header if there is none, as with Ext8.
        EXPECT_EQ(dialogs.shown, (std::vector<wxString>{"The imported file has information for the following "
                                                        "non-existent tags:\nExt9\nExt8\nDo you want to continue "
                                                        "importing?"}));
    }
    EXPECT_EQ(Values(*f.sp), before);
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_YES);
        EXPECT_EQ(f.trend->ImportCsv(f.Path("extra.csv"), ';', false), plotImportDone);
    }
    EXPECT_EQ(Values(*f.sp), std::vector<double>{1.5}); // an empty cell is no sample
    // Traces the file has nothing for get a gap per line, not made-up zeros.
    ASSERT_EQ(f.pv->GetSize(), 2u);
    // NaN marks the gap, so these rows cannot be mistaken for measured values.
    EXPECT_TRUE(std::isnan(f.pv->Get(0).value) && std::isnan(f.pv->Get(1).value));
}

TEST(plotDynamicFiles, SamplesThatWaitedBeforeAnImportComeFirst)
{
    FileTrend f;
    ASSERT_TRUE(f.trend->ExportCsv(f.Path("saved.csv"), -1, ';', false));
    f.trend->PauseAll();
    // These two samples arrive during the pause and are not in the file. A replacing import must
    // drop the stored 10 to 14 but not these, so they come out ahead of the file's samples, and
    // the pause ends.
    FeedTrace(*f.sp, 2, 100);
    ASSERT_EQ(f.trend->ImportCsv(f.Path("saved.csv"), ';', false), plotImportDone);
    EXPECT_FALSE(f.trend->IsPaused());
    EXPECT_EQ(Values(*f.sp), (std::vector<double>{100, 101, 10, 11, 12, 13, 14}));
}

// The files' numbers follow the separator rule and the shown decimal
// separator, never the C library's locale, and read back in any of them.
TEST(plotDynamicFiles, RoundTripsUnderADecimalCommaLocale)
{
    FileTrend f;
    // Created after the fixture and so destroyed before it, which keeps the locale change within
    // this test.
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no decimal-comma locale installed";
    const std::vector<double> cv = Values(*f.cv);
    // The expected text is built from the separator the program shows, because that one need not
    // be the comma of the C locale.
    const std::string decimal = wxString(plotDecimalSeparator()).ToStdString();
    ASSERT_TRUE(f.trend->ExportCsv(f.Path("semicolon.csv"), 2, ';', false));
    EXPECT_EQ(Lines(ReadFileBytes(f.folder / "semicolon.csv")).back(), "0;2023-02-25 12:00:00.000Z;1" + decimal + "25");
    ASSERT_TRUE(f.trend->ExportCsv(f.Path("comma.csv"), 2, ',', false));
    // With a comma between cells the decimals must use a point, or 1.25 would fall apart into two
    // cells.
    EXPECT_EQ(Lines(ReadFileBytes(f.folder / "comma.csv")).back(), "0,2023-02-25 12:00:00.000Z,1.25");
    WriteFile(f.folder / "german.csv", "Index;Time Stamp;CV_In-Output\n0;2023-02-25 12:00:00.000Z;1,25\n");
    // The last file has a decimal comma whatever the program shows, so reading must accept both
    // forms. Each import replaces the trace, and each file's newest row holds 1.25.
    for (const auto& [file, separator] :
         {std::pair{"semicolon.csv", ';'}, std::pair{"comma.csv", ','}, std::pair{"german.csv", ';'}}) {
        ASSERT_EQ(f.trend->ImportCsv(f.Path(file), separator, false), plotImportDone) << file;
        EXPECT_EQ(f.cv->Get(f.cv->GetSize() - 1).value, cv.back()) << file;
    }
}
