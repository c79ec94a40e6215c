// A trending page's history when its list changed after the last log was
// written: a trace added and the project saved, then the program ended
// without a word (a power cut, a killed session). The next start reads the
// history of the traces that are still there.
#include "RunningProgram.h"

#include <gtest/gtest.h>


namespace
{
constexpr const char* messages = "page:Messages";
constexpr const char* page = "page:QVL1";
}

TEST(TrendHistory, AfterATraceWasAddedTheTracesStillThereGetTheirHistoryBack)
{
    RunningProgram program("trend-history");
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitFor("rows\tpage:QVL1", [](const wxString& rows) { return rows != "0"; }));
    // Closed as usual: the demo page's log is written.
    EXPECT_EQ(program.Close(), 0);

    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForRow(messages, "All saved traces were imported successfully"));
    ASSERT_EQ(program.Ask("select\tpage:Trending"), "ok");
    const wxString rows = program.Value(wxString("rows\t") + page);
    long before = 0;
    ASSERT_TRUE(rows.ToLong(&before));
    ASSERT_EQ(program.Ask(wxString("tracemenu\t") + page + "\t-1\tNew tag"), "ok");
    ASSERT_TRUE(program.WaitForValue(wxString("rows\t") + page, wxString::Format("%ld", before + 1)));
    program.Shot("trace-added");
    ASSERT_TRUE(program.WaitFor("status\t1", [](const wxString& modified) { return !modified.empty(); }));
    ASSERT_EQ(program.Ask("menu\tFile\tSave project"), "ok");
    ASSERT_TRUE(program.WaitForValue("status\t1", ""));
    ASSERT_TRUE(program.Kill());

    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForRow(messages, "saved traces"));
    // That line comes only when no log was skipped.
    EXPECT_TRUE(program.WaitForRow(messages, "All saved traces were imported successfully"));
    EXPECT_EQ(program.Value(wxString("rows\t") + page), wxString::Format("%ld", before + 1));
    ASSERT_EQ(program.Ask("select\tpage:Trending"), "ok");
    ASSERT_EQ(program.Ask("select\tpage:Messages"), "ok");
    program.Shot("history-read-back");
    EXPECT_EQ(program.Close(), 0);
}
