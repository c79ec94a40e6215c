// Editing a trending page's trace list, and its trace files.
#include "TrendingGuiSupport.h"

#include "core/ConfigManager.h"
#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"
#include "trending/TraceReading.h"

#include <wx/ffile.h>
#include <wx/toolbar.h>

namespace {

// A cell written as the list's editor writes it: the list then raises its
// value-changed notification.
void EditCell(TrendingPanel* page, unsigned row, unsigned column, const wxVariant& value)
{
    // SetValueByRow changes the stored value silently; without the second call the page would not
    // hear of the edit.
    page->GetTraceList()->GetStore()->SetValueByRow(value, row, column);
    page->GetTraceList()->GetStore()->RowValueChanged(row, column);
}

// Sends the event a right click would send. A negative row gives an invalid item, as a click below
// the rows does. ProcessEvent runs the handler before it returns, so `dialogs` must be prepared
// before the call and the outcome can be checked straight after it.
void OpenContextMenu(TrendingPanel* page, int row)
{
    wxDataViewListCtrl* list = page->GetTraceList();
    wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, list, row >= 0 ? list->RowToItem(row) : wxDataViewItem());
    list->GetEventHandler()->ProcessEvent(event);
}

// Stands for a double click or Enter on one cell; the column tells the page which cell was meant.
void Activate(TrendingPanel* page, unsigned row, unsigned column)
{
    wxDataViewListCtrl* list = page->GetTraceList();
    wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->GetColumn(column), list->RowToItem(int(row)));
    list->GetEventHandler()->ProcessEvent(event);
}

// Returns an empty string when the file cannot be opened, so a caller should check for that before
// it looks at the content.
std::string FileBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    std::string bytes;
    if (file.IsOpened()) {
        bytes.resize(std::size_t(file.Length()));
        file.Read(bytes.data(), bytes.size());
    }
    return bytes;
}

// A page on loop 1 that starts with three rows, numbered 0 to 2. The two inputs are fed before the
// page is made, with different values and ranges (PV_In 5 in 0..100, SP_In 6 in 10..20), so a test
// can tell which one a trace took.
struct TraceListTest : TrendingBookFixture
{
    TrendingPanel* page = nullptr;
    TraceListTest()
    {
        host.AddLoop(1);
        host.Feed(1, "PV_In", wxAny(5.0), 0.0, 100.0);
        host.Feed(1, "SP_In", wxAny(6.0), 10.0, 20.0);
        page = AddPage(1);
        WaitForPacers(1);
        // Building the page may count as changes; from here on `modified` counts only what the
        // test itself does.
        modified = 0;
    }
    wxString Path(const char* name) const { return wxString::FromUTF8((dataHome / name).string()); }
};

} // namespace

TEST_F(TraceListTest, TheContextMenuOffersWhatTheRowAndTheListAllow)
{
    // Without a row under the pointer there is nothing to delete or save singly, so only the two
    // entries for the whole list are expected.
    OpenContextMenu(page, -1);
    EXPECT_EQ(dialogs.menu, (std::vector<wxString>{"New tag", "Save all tags..."}));
    OpenContextMenu(page, 1);
    EXPECT_EQ(dialogs.menu, (std::vector<wxString>{"New tag", "Delete tag", "Save tag...", "Save all tags..."}));
}

TEST_F(TraceListTest, NewTagAddsTheNextNumberOnCvInInTheNextPaletteColour)
{
    // The first tag added by hand is expected to take palette entry 0, although three rows already
    // exist.
    const wxColour first = page->GetTrendWindow()->GetPaletteColour(0);
    dialogs.choose = "New tag";
    OpenContextMenu(page, -1);
    ASSERT_EQ(page->GetTraceList()->GetItemCount(), 4);
    EXPECT_EQ(Cell(page, 3, TrendingPanel::columnName), "Tag 4");
    EXPECT_EQ(Cell(page, 3, TrendingPanel::columnTag), "CV_In");
    EXPECT_EQ(Rgb(page->GetRowColour(3)), Rgb(first));
    EXPECT_EQ(page->GetTrendWindow()->GetTraceCount(), 4u);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(page->GetTraceList()->GetSelectedRow(), 3) << "the new row is the one to edit";
    // The value axis must follow the selection to the new trace, index 3.
    EXPECT_EQ(page->GetTrendWindow()->GetValueAxisTrace(), 3);
}

// Rows beyond the list's height: each new one is selected and scrolled into
// view, not left below the visible rows.
TEST_F(TraceListTest, ANewTagBelowTheVisibleRowsIsScrolledIntoView)
{
    wxDataViewListCtrl* list = page->GetTraceList();
    // Three starting rows and sixteen new ones make nineteen, so the last index is 18 and its name
    // "Tag 19".
    for (int added = 0; added < 16; ++added) {
        dialogs.choose = "New tag";
        OpenContextMenu(page, -1);
    }
    // Layout and scrolling are finished in queued events; the row's rectangle is meaningful only
    // after they have run.
    Settle();
    const int last = list->GetItemCount() - 1;
    ASSERT_EQ(last, 18);
    EXPECT_EQ(Cell(page, unsigned(last), TrendingPanel::columnName), "Tag 19");
    EXPECT_EQ(list->GetSelectedRow(), last);
    // A row scrolled out of view yields an empty rectangle, so the assertion below already catches
    // a list that did not scroll.
    const wxRect row = list->GetItemRect(list->RowToItem(last));
    ASSERT_FALSE(row.IsEmpty());
    const wxRect shown(wxPoint(0, 0), list->GetClientSize());
    // Both left corners are tested, so a row cut off at the bottom edge fails too. The right edge
    // is left out, as columns may be wider than the list.
    EXPECT_TRUE(shown.Contains(row.GetTopLeft()) && shown.Contains(row.GetBottomLeft()))
        << "row at y " << row.y << ".." << row.GetBottom() << ", list shows 0.." << shown.GetBottom();
    SaveShot(frame, "trace_list_new_tag.png");
}

TEST_F(TraceListTest, DeletingTheSelectedLastRowSelectsTheOneAbove)
{
    // Row 2 is the last of three. Once it is gone its index no longer exists, so selection and
    // value axis must both move to 1.
    page->SelectRow(2);
    dialogs.choose = "Delete tag";
    OpenContextMenu(page, 2);
    ASSERT_EQ(page->GetTraceList()->GetItemCount(), 2);
    EXPECT_EQ(page->GetTrendWindow()->GetTraceCount(), 2u);
    EXPECT_EQ(page->GetTraceList()->GetSelectedRow(), 1);
    EXPECT_EQ(page->GetTrendWindow()->GetValueAxisTrace(), 1);
    // Rows and traces stay in one order.
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(1)->tag, Cell(page, 1, TrendingPanel::columnTag));

    // The rows below move up after each deletion, so deleting row 0 twice empties the list.
    for (int remaining = 2; remaining > 0; --remaining) {
        page->SelectRow(0);
        dialogs.choose = "Delete tag";
        OpenContextMenu(page, 0);
    }
    EXPECT_EQ(page->GetTraceList()->GetItemCount(), 0);
    // With no trace left the value axis belongs to none (-1), and its name must not keep the units
    // of a deleted trace.
    EXPECT_EQ(page->GetTrendWindow()->GetValueAxisTrace(), -1);
    EXPECT_EQ(page->GetTrendWindow()->GetAxis(1)->GetName(), "");
    // One deletion above and two in the loop.
    EXPECT_EQ(modified, 3);
}

TEST_F(TraceListTest, CellEditsReachTheTraceAndFlagTheProjectWhereTheyShould)
{
    // The same pointer is used throughout, so the edits must change this trace in place and not
    // replace it.
    DynamicTrace* trace = page->GetTrendWindow()->GetTrace(2);
    struct Edit
    {
        unsigned column;
        wxVariant value;
        int modifiedAfter;
    };
    // The counts are running totals, so the order of the entries matters: the repeated name leaves
    // the total at 2 and the units leave it at 4.
    const Edit edits[] = {
        {TrendingPanel::columnShow, wxVariant(false), 1},
        {TrendingPanel::columnName, wxVariant("Output"), 2},
        {TrendingPanel::columnName, wxVariant("Output"), 2}, // unchanged: not flagged
        {TrendingPanel::columnMinimum, wxVariant(5.0), 3},
        {TrendingPanel::columnMaximum, wxVariant(50.0), 4},
        {TrendingPanel::columnUnits, wxVariant("kg/h"), 4}, // not project data
    };
    for (const Edit& edit : edits) {
        EditCell(page, 2, edit.column, edit.value);
        EXPECT_EQ(modified, edit.modifiedAfter) << "column " << edit.column;
    }
    EXPECT_FALSE(trace->visible);
    EXPECT_EQ(trace->name, "Output");
    EXPECT_EQ(trace->minimum, 5.0);
    EXPECT_EQ(trace->maximum, 50.0);
    EXPECT_EQ(trace->units, "kg/h");
    // The edited row's trace is expected on the value axis, which shows its units as the name.
    EXPECT_EQ(page->GetTrendWindow()->GetValueAxisTrace(), 2);
    EXPECT_EQ(page->GetTrendWindow()->GetAxis(1)->GetName(), "kg/h");

    // A new tag takes its store range and its source follows.
    EditCell(page, 2, TrendingPanel::columnTag, wxVariant("SP_In"));
    // The range typed in above, 5 to 50, must give way to the 10 to 20 that the fixture fed for
    // SP_In, in the trace and in the cells alike.
    EXPECT_EQ(trace->tag, "SP_In");
    EXPECT_EQ(trace->source, "SP_In");
    EXPECT_EQ(trace->minimum, 10.0);
    EXPECT_EQ(trace->maximum, 20.0);
    EXPECT_EQ(NumberCell(page, 2, TrendingPanel::columnMinimum), 10.0);
    // Only growth is checked, because changing the tag also changes the range and the number of
    // notifications is not what matters here.
    EXPECT_GT(modified, 4);
    // The value cell is checked after pacing has run. SP_In was fed as 6 and PV_In as 5, so a 6
    // shows that the trace reads its new source.
    RunPacingTo(1000);
    EXPECT_EQ(Cell(page, 2, TrendingPanel::columnValue), FormatTraceValue(6.0));
}

TEST_F(TraceListTest, ActivatingTheColourCellRecoloursTheTraceUnlessCancelled)
{
    // One colour is queued for two activations of the colour cell: the first takes it, and the
    // second finds none, which counts as cancelling.
    dialogs.colours.push_back(wxColour(0, 0, 255));
    Activate(page, 1, TrendingPanel::columnColour);
    EXPECT_EQ(Rgb(page->GetTrendWindow()->GetTrace(1)->colour), "rgb(0, 0, 255)");
    EXPECT_EQ(Rgb(page->GetRowColour(1)), "rgb(0, 0, 255)");
    EXPECT_EQ(modified, 1);
    Activate(page, 1, TrendingPanel::columnColour); // cancelled
    Activate(page, 1, TrendingPanel::columnName);   // another column
    // Neither the cancelled choice nor the activated name cell may flag the project, so the count
    // stays at 1.
    EXPECT_EQ(modified, 1);
}

TEST_F(TraceListTest, SavingTracesProposesNamesAndRemembersTheFolder)
{
    RunPacingTo(2000);
    // This becomes row 3, the one saved below. Its tag contains a dot, which the proposed file
    // name must replace: "Loop.PV_In" gives "Loop-PV_In.csv".
    page->AddSeriesRow(true, wxNullColour, "Remote", "Loop.PV_In", 0.0, 100.0);
    MessageBoxes boxes;
    // The paths are used in order: the first by the single save, the second by the combined one.
    dialogs.files = {Path("one.csv"), Path("all.csv")};
    dialogs.choose = "Save tag...";
    OpenContextMenu(page, 3);
    dialogs.choose = "Save all tags...";
    OpenContextMenu(page, -1);
    EXPECT_EQ(dialogs.titles, (std::vector<wxString>{"Save data to file", "Save all data to file"}));
    EXPECT_EQ(dialogs.names, (std::vector<wxString>{"Loop-PV_In.csv", "Combined.csv"}));
    EXPECT_TRUE(wxFileExists(Path("one.csv")));
    EXPECT_TRUE(wxFileExists(Path("all.csv")));
    // Only the folder is remembered, without the file name.
    EXPECT_EQ(AppContext::Get()->GetConfig()->Read("TracePath", ""), wxString::FromUTF8(dataHome.Path().string()));
    // Successful saves are silent, so the box checked further down can only come from the failing
    // one.
    EXPECT_TRUE(boxes.shown.empty());

    dialogs.files = {Path("missing/folder/x.csv")};
    dialogs.choose = "Save all tags...";
    OpenContextMenu(page, -1);
    // The box says which file and why, not only that it failed.
    EXPECT_EQ(boxes.shown, (std::vector<wxString>{"Saving failed\n\nThe file '" + Path("missing/folder/x.csv") +
                                                  "' could not be written: No such file or directory."}));
}

TEST_F(TraceListTest, ExportAndImportFollowTheSeparatorTheAppendChoiceAndTheExtension)
{
    ConfigManager& config = *AppContext::Get()->GetConfig();
    // With this separator setting the export is expected to contain tabs, and with UseBOM off it
    // must not begin with the three bytes EF BB BF.
    config.Write("CSVSeparator", 2L);
    config.Write("UseBOM", false);
    RunPacingTo(2000);
    MessageBoxes boxes;
    dialogs.files = {Path("export.csv")};
    wxCommandEvent exportTool(wxEVT_TOOL, TrendingPanel::toolExport);
    page->GetTools()->GetEventHandler()->ProcessEvent(exportTool);
    const std::string bytes = FileBytes(Path("export.csv"));
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.find('\t'), std::string::npos);
    EXPECT_EQ(config.Read("CSVPath", ""), wxString::FromUTF8(dataHome.Path().string()));

    // The four copies hold the same valid export, so only the extension can decide what happens to
    // them. The upper-case names show that case does not matter: "CSV" is accepted and "XML" is
    // recognised as XML.
    ASSERT_TRUE(wxCopyFile(Path("export.csv"), Path("data.CSV")));
    ASSERT_TRUE(wxCopyFile(Path("export.csv"), Path("data.txt")));
    ASSERT_TRUE(wxCopyFile(Path("export.csv"), Path("data.json")));
    ASSERT_TRUE(wxCopyFile(Path("export.csv"), Path("data.XML")));
    const DynamicTrace* pv = page->GetTrendWindow()->GetTrace(0);
    // Pacing to 2000 left two samples, the number each later check compares with.
    ASSERT_EQ(pv->GetSize(), 2u);
    wxCommandEvent importTool(wxEVT_TOOL, TrendingPanel::toolImport);
    dialogs.files = {Path("data.CSV")};
    // The file holds samples the trace already has, so appending must recognise them: the size
    // stays 2, not 4, and the box reports 0 imported.
    page->GetTools()->GetEventHandler()->ProcessEvent(importTool); // appends
    EXPECT_EQ(pv->GetSize(), 2u) << "the page's own samples are not added twice";
    dialogs.append = false;
    dialogs.files = {Path("data.CSV")};
    // Replacing drops the old samples and reads the same two from the file, so the size is 2 again
    // for a different reason.
    page->GetTools()->GetEventHandler()->ProcessEvent(importTool); // replaces
    EXPECT_EQ(pv->GetSize(), 2u);
    // Each import says what it took.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].StartsWith("Imported 0 samples from '" + Path("data.CSV") + "'.")) << boxes.shown[0];
    EXPECT_TRUE(boxes.shown[1].StartsWith("Imported ")) << boxes.shown[1];
    // Cleared so that the comparison below sees only the three refusals.
    boxes.shown.clear();
    // One path for each pass of the loop, in the order in which the boxes are compared.
    dialogs.files = {Path("data.txt"), Path("data.json"), Path("data.XML")};
    for (int i = 0; i < 3; ++i)
        page->GetTools()->GetEventHandler()->ProcessEvent(importTool);
    // Each box names the file and says why: a JSON or XML file is refused
    // for its format, not taken for a damaged file.
    const auto refused = [this](const char* format, const char* name) {
        // Builds the whole expected text, so any change to the page's wording for refused formats
        // must be made here as well.
        return wxString(format) + " files cannot be imported.\n\n'" + Path(name)
               + "' was not read. Trace data can be imported from CSV files only, as \"Export CSV file\" writes "
                 "them.";
    };
    EXPECT_EQ(boxes.shown, (std::vector<wxString>{"Error 1 while importing data\n\n'" + Path("data.txt") +
                                                      "': it is not a CSV trace file.",
                                                  refused("JSON", "data.json"), refused("XML", "data.XML")}));
    EXPECT_EQ(pv->GetSize(), 2u) << "a refused file leaves the traces as they were";
    SaveShot(frame, "trace_import_refused.png");
    // The configuration belongs to the application context, not to this test, so both settings are
    // changed back for tests that run later in the same process.
    config.Write("CSVSeparator", 1L);
    config.Write("UseBOM", true);
}
