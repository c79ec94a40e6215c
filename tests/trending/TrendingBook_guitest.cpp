// The trending book: the project's "TrendingBook" element, the automatic
// logs written at close and read back at load, and the "Trending" grid.
#include "TrendingGuiSupport.h"

#include "core/ConfigManager.h"
#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/propgrid/advprops.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <limits>
#include <map>

namespace {

// Drives a real trending book through its fixture: pages are built, saved below an "Application"
// node, and loaded again, often into a new book in a new frame. Simulated pacing time gives each
// trace a known number of points, so a trace's size tells whether its history came back from a
// log. Destroying the book writes the logs and LoadXml reads them, so a test saves the element
// before it closes the frame. The recorded output lines show what the book reported about files it
// found, skipped or failed to write.
wxVariant ColourValue(const wxColour& colour)
{
    wxVariant value;
    value << colour;
    return value;
}

// The folder comes from the registry, which the fixture points at its own temporary directory.
// Find's result has to end in a path separator, or wxFileName would take the last folder for a
// file name and SetFullName would replace it.
wxString DataLogPath(const wxString& name)
{
    wxFileName file(AppContext::Get()->GetFolders()->Find("DataLog"));
    file.SetFullName(name);
    return file.GetFullPath();
}

// The element's XML text, to see what a save wrote.
wxString XmlText(wxXmlNode* element)
{
    wxXmlDocument document;
    document.SetRoot(element);
    wxStringOutputStream out;
    document.Save(out);
    // The document owns its root and would delete it on return. Detaching leaves the element alive
    // for the caller, which goes on to load from it.
    document.DetachRoot();
    return out.GetString();
}

// The returned node belongs to the caller's document, which is why that is passed in: it must
// outlive every use of the node.
wxXmlNode* ParseElement(wxXmlDocument& document, const wxString& text)
{
    wxStringInputStream in(text);
    EXPECT_TRUE(document.Load(in));
    return document.GetRoot();
}

// Matches the start of a line only, so a test can leave out the parts that vary, such as the
// temporary folder's path.
bool HasLine(const std::vector<wxString>& lines, const wxString& start)
{
    for (const wxString& line : lines)
        if (line.StartsWith(start))
            return true;
    return false;
}

} // namespace

TEST_F(TrendingBookFixture, ABookWithoutPagesWritesAnEmptyElement)
{
    // SaveXml hangs its element below this node, which deletes it together with itself at the end
    // of the test.
    wxXmlNode application(wxXML_ELEMENT_NODE, "Application");
    book->SaveXml(&application);
    ASSERT_NE(application.GetChildren(), nullptr);
    EXPECT_EQ(application.GetChildren()->GetName(), "TrendingBook");
    EXPECT_EQ(application.GetChildren()->GetChildren(), nullptr);
}

TEST_F(TrendingBookFixture, AProjectRoundTripKeepsThreePagesAndShowsTheFirst)
{
    // Loop 3 is left out so that a page's position and its loop number differ: the page at index 2
    // is QVL4.
    for (int loop : {1, 2, 4})
        host.AddLoop(loop);
    TrendingPanel* first = AddPage(1);
    AddPage(2);
    TrendingPanel* third = AddPage(4);
    first->ApplyProperty("title", wxVariant("Drum level"));
    first->ApplyProperty("titlecolour", ColourValue(wxColour(200, 10, 20)));
    first->ApplyProperty("backgroundcolour", ColourValue(wxColour(5, 6, 7)));
    first->ApplyProperty("showgrid", wxVariant(false));
    first->ApplyProperty("gridblend", wxVariant(40L));
    // The property is in seconds, while the page and the XML hold milliseconds: 2.5 is saved as
    // "2500" and read back as 2500.
    first->ApplyProperty("refreshperiod", wxVariant(2.5));
    first->AddSeriesRow(false, wxColour(1, 2, 3), "Remote", "Plant.Ext1_In", -5.5, 12.25);
    third->ApplyProperty("xaxiscolour", ColourValue(wxColour(9, 99, 199)));

    wxXmlNode application(wxXML_ELEMENT_NODE, "Application");
    book->SaveXml(&application);
    const wxString saved = XmlText(application.GetChildren());
    // These substrings fix the order of the attributes as well as their values.
    EXPECT_TRUE(saved.Contains("<Trending label=\"QVL1\" title=\"Drum level\" titlecolour=\"rgb(200, 10, 20)\""));
    EXPECT_TRUE(saved.Contains("refreshperiod=\"2500\" showgrid=\"0\" gridblend=\"40\""));
    EXPECT_TRUE(saved.Contains("<Plot name=\"Remote\" value=\"Plant.Ext1_In\" colour=\"rgb(1, 2, 3)\" visible=\"0\" "
                               "minimum=\"-5.5\" maximum=\"12.25\"/>"));

    book->AddLoopPage("QVL9", nullptr); // gone after the load
    book->LoadXml(application.GetChildren());
    ASSERT_EQ(book->GetPageCount(), 3u);
    EXPECT_EQ(book->GetSelection(), 0);
    const char* labels[] = {"QVL1", "QVL2", "QVL4"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(book->GetPageText(i), labels[i]);
        EXPECT_EQ(book->GetTrendingPage(i)->GetPageLabel(), labels[i]);
        // The host does have these loops, yet loading leaves the pages unbound; SetController
        // binds them afterwards, as the end of this test does.
        EXPECT_FALSE(book->GetTrendingPage(i)->IsBound());
    }
    TrendingPanel* loaded = book->GetTrendingPage(0);
    plotDynamicWindow* trend = loaded->GetTrendWindow();
    EXPECT_EQ(trend->GetTitle(), "Drum level");
    EXPECT_EQ(Rgb(trend->GetTitleColour()), "rgb(200, 10, 20)");
    EXPECT_EQ(Rgb(trend->GetBackgroundColour()), "rgb(5, 6, 7)");
    // Turning the grid off shows up as tick mode 2 on both axes.
    EXPECT_EQ(trend->GetAxis(0)->GetTickMode(), 2);
    EXPECT_EQ(trend->GetAxis(1)->GetTickMode(), 2);
    EXPECT_EQ(trend->GetGridBlend(), 40);
    EXPECT_EQ(loaded->GetRefreshPeriod(), 2500);
    EXPECT_EQ(trend->GetAxis(0)->GetKind(), plotAxisReversedIndex);
    // A new page starts with three traces, so the added "Remote" is the fourth, at index 3.
    ASSERT_EQ(trend->GetTraceCount(), 4u);
    const DynamicTrace* remote = trend->GetTrace(3);
    EXPECT_EQ(remote->name, "Remote");
    EXPECT_EQ(remote->source, "Plant.Ext1_In");
    // Only the full source is saved; the tag is worked out from it again, as the part after the
    // first dot.
    EXPECT_EQ(remote->tag, "Ext1_In");
    EXPECT_FALSE(remote->visible);
    EXPECT_EQ(remote->minimum, -5.5);
    EXPECT_EQ(remote->maximum, 12.25);
    EXPECT_EQ(Cell(loaded, 3, TrendingPanel::columnTag), "Ext1_In");
    EXPECT_EQ(Rgb(loaded->GetRowColour(3)), "rgb(1, 2, 3)");
    EXPECT_EQ(trend->GetValueAxisTrace(), 0);
    EXPECT_EQ(Rgb(book->GetTrendingPage(2)->GetTrendWindow()->GetAxis(0)->GetColour()), "rgb(9, 99, 199)");
    // The next new row continues the numbering after the loaded rows.
    ScriptDialogsOfAllPages();
    // Set just before the event, because ShowMenu clears the choice after each menu. With four
    // rows loaded, the new one gets index 4 and the name "Tag 5".
    dialogs.choose = "New tag";
    wxDataViewEvent menu(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, loaded->GetTraceList(), wxDataViewItem());
    loaded->GetTraceList()->GetEventHandler()->ProcessEvent(menu);
    EXPECT_EQ(Cell(loaded, 4, TrendingPanel::columnName), "Tag 5");

    // The loader binds the pages to their loops by label.
    book->FindPageByLabel("QVL2")->SetController(host.FindLoop(2));
    EXPECT_TRUE(book->FindPageByLabel("QVL2")->IsBound());
}

TEST_F(TrendingBookFixture, MissingAndOddAttributesTakeSafeValues)
{
    wxXmlDocument document;
    // The unknown "Other" element comes first, so the loader has to look for "Trendings" by name
    // rather than take the first child. The page lacks a label and a title, and the plot lacks a
    // name, visibility and range.
    wxXmlNode* element = ParseElement(document, "<TrendingBook><Other/><Trendings>"
                                                "<Trending gridblend=\"250\" refreshperiod=\"0\">"
                                                "<Plots><Plot value=\"SP_In\" colour=\"no colour\"/></Plots>"
                                                "</Trending></Trendings></TrendingBook>");
    book->LoadXml(element);
    ASSERT_EQ(book->GetPageCount(), 1u);
    TrendingPanel* page = book->GetTrendingPage(0);
    EXPECT_EQ(book->GetPageText(0), "");
    EXPECT_EQ(book->FindPageByLabel("QVL1"), nullptr);
    EXPECT_EQ(page->GetTrendWindow()->GetTitle(), "Trending");
    // A blend above the range is cut to 100, not rejected.
    EXPECT_EQ(page->GetTrendWindow()->GetGridBlend(), 100);
    EXPECT_EQ(page->GetRefreshPeriod(), 100); // never 0: the GUI queue is not flooded
    ASSERT_EQ(page->GetTrendWindow()->GetTraceCount(), 1u);
    const DynamicTrace* trace = page->GetTrendWindow()->GetTrace(0);
    // Without the attributes a trace is visible and ranges from 0 to 100.
    EXPECT_TRUE(trace->visible);
    EXPECT_EQ(trace->minimum, 0.0);
    EXPECT_EQ(trace->maximum, 100.0);
    // An unreadable colour takes the first palette colour, and the swatch shows it.
    EXPECT_EQ(Rgb(trace->colour), Rgb(page->GetTrendWindow()->GetPaletteColour(0)));
    EXPECT_EQ(Rgb(page->GetRowColour(0)), Rgb(trace->colour));
}

TEST_F(TrendingBookFixture, AutomaticLogsAreWrittenAtCloseAndReadBackIntoTheirOwnPagesOnly)
{
    host.AddLoop(1);
    host.AddLoop(3);
    // Different values for the two loops make a log read into the wrong page show up.
    host.Feed(1, "PV_In", wxAny(11.0));
    host.Feed(3, "PV_In", wxAny(33.0));
    AddPage(1);
    AddPage(3)->AddSeries(true, wxNullColour, "Output", "CV_Out");
    // Both pacing threads must be waiting before time moves, or one could begin its first period
    // late and miss a pass. At the default period of one second, 3000 ms then give three points
    // per trace.
    WaitForPacers(2);
    RunPacingTo(3000);
    wxXmlNode application(wxXML_ELEMENT_NODE, "Application");
    book->SaveXml(&application);

    ScriptOutputRecorder output;
    CloseFrame();
    const std::vector<wxString> written = output.TakeTexts();
    EXPECT_TRUE(HasLine(written, "Saving trace data to '")) << (written.empty() ? wxString("no line") : written[0]);
    // The name is made of project, application and page label: "Plant", "Unit 1" and "QVL1".
    const wxString firstLog = DataLogPath("Plant.Unit 1.QVL1_AutoLog.csv");
    const wxString thirdLog = DataLogPath("Plant.Unit 1.QVL3_AutoLog.csv");
    ASSERT_TRUE(wxFileExists(firstLog));
    ASSERT_TRUE(wxFileExists(thirdLog));
    // Another application's logs of the same loops are never read.
    ASSERT_TRUE(wxCopyFile(firstLog, DataLogPath("Plant.Unit 2.QVL1_AutoLog.csv")));

    OpenFrame();
    book->LoadXml(application.GetChildren());
    const std::vector<wxString> lines = output.TakeTexts();
    // Three logs now lie in the folder; a count of two shows that the one of "Unit 2" was left out
    // by its name.
    EXPECT_TRUE(HasLine(lines, "Found 2 saved traces in ")) << lines.size();
    EXPECT_TRUE(HasLine(lines, "All saved traces were imported successfully"));
    TrendingPanel* first = book->FindPageByLabel("QVL1");
    TrendingPanel* third = book->FindPageByLabel("QVL3");
    // The loaded pages are unbound and pacing time stands still, so these three points can only
    // come from the log.
    ASSERT_EQ(first->GetTrendWindow()->GetTrace(0)->GetSize(), 3u);
    EXPECT_EQ(first->GetTrendWindow()->GetTrace(0)->Get(2).value, 11.0);
    EXPECT_EQ(third->GetTrendWindow()->GetTrace(0)->Get(2).value, 33.0);
    EXPECT_EQ(third->GetTrendWindow()->GetTraceCount(), 4u);
}

// The bytes of a small page's log as readers and users know them: the
// byte-order mark, the header, right-aligned columns, the Index counting back
// from the newest row, UTC times to the millisecond across midnight, numbers
// as "%g" with the empty cells of a shorter trace.
TEST_F(TrendingBookFixture, APagesLogHoldsExactlyTheKnownText)
{
    host.AddLoop(1);
    plotDynamicWindow* trend = AddPage(1)->GetTrendWindow();
    ASSERT_EQ(trend->GetTraceCount(), 3u);
    // Time stamps count in days, so one millisecond is 1/86400000.
    const double millisecond = 1.0 / 86400000.0;
    const double midnight = 60001.0; // 2023-02-26 00:00:00 UTC
    // The values cover the edges of "%g": six significant digits turn 1234567 into 1.23457e+06 and
    // 0.1 + 0.2 into 0.3, while infinity, NaN and negative zero keep their own spellings. The
    // second trace has three points instead of five, to leave empty cells.
    const std::vector<std::vector<double>> values{
        {1234567.0, -0.5, 2.25e-7, 100.0, std::numeric_limits<double>::quiet_NaN()},
        {-std::numeric_limits<double>::infinity(), 0.1 + 0.2, 65535.0},
        {-1e300, 42.0, 1.0 / 3.0, 0.0, -0.0},
    };
    for (std::size_t t = 0; t < values.size(); ++t) {
        const std::size_t count = values[t].size();
        // Counting from each trace's end lines up the newest points: the last one gets the factor
        // 1, which is midnight plus 1.507 s, whatever the count. The first of five gets -3, which
        // is 4.5 s before midnight plus 7 ms, or 23:59:55.507. The first of three gets -1 and
        // lands in the row with Index 2.
        for (std::size_t i = 0; i < count; ++i)
            trend->GetTrace(t)->AddPoint(
                {values[t][i], midnight + (double(i) - double(count) + 2.0) * 1500.0 * millisecond + 7 * millisecond});
    }
    // Called directly, so the file can be read while the book is still open.
    book->WriteAutoLogs();
    EXPECT_EQ(ReadFileBytes(DataLogPath("Plant.Unit 1.QVL1_AutoLog.csv").ToStdString()),
              "\xEF\xBB\xBF"
              "Index;Time Stamp;PV_In-Tag 1;SP_In-Tag 2;CV_In-Tag 3\n"
              "4;2023-02-25 23:59:55.507Z;1.23457e+06;;-1e+300\n"
              "3;2023-02-25 23:59:57.007Z;-0.5;;42\n"
              "2;2023-02-25 23:59:58.507Z;2.25e-07;-inf;0.333333\n"
              "1;2023-02-26 00:00:00.007Z;100;0.3;0\n"
              "0;2023-02-26 00:00:01.507Z;nan;65535;-0\n");
}

TEST_F(TrendingBookFixture, ALogThatCannotBeWrittenIsCountedWhileTheOthersAreWritten)
{
    host.AddLoop(1);
    host.AddLoop(2);
    AddPage(1);
    AddPage(2);
    // A folder where loop 2's log belongs: no file can replace it.
    ASSERT_TRUE(wxFileName::Mkdir(DataLogPath("Plant.Unit 1.QVL2_AutoLog.csv")));
    ScriptOutputRecorder output;
    book->WriteAutoLogs();
    const std::vector<wxString> lines = output.TakeTexts();
    EXPECT_TRUE(HasLine(lines, "Error writing 1 (out of 2) traces")) << lines.size();
    // The reason after the colon comes from the system and varies, so only the start of the line
    // and the file name are compared.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const wxString& line) {
        return line.StartsWith("The file '") && line.Contains("QVL2_AutoLog.csv' could not be written: ");
    })) << "the log's own line names it and says why";
    EXPECT_TRUE(wxFileExists(DataLogPath("Plant.Unit 1.QVL1_AutoLog.csv")));
}

TEST_F(TrendingBookFixture, ALogOfNoneOfThePagesTracesOrOneThatDoesNotReadIsSkippedWithALineSayingWhy)
{
    host.AddLoop(1);
    host.AddLoop(2);
    host.Feed(1, "PV_In", wxAny(1.0));
    AddPage(1);
    AddPage(2);
    WaitForPacers(2);
    RunPacingTo(1000);
    wxXmlNode application(wxXML_ELEMENT_NODE, "Application");
    book->SaveXml(&application);
    CloseFrame();
    // Loop 2's log now holds the columns of a page with other traces.
    ASSERT_TRUE(wxCopyFile(DataLogPath("Plant.Unit 1.QVL1_AutoLog.csv"), DataLogPath("Plant.Unit 1.QVL2_AutoLog.csv")));
    wxXmlDocument document;
    // Parsing the saved text again gives a separate tree that can be edited while the first one
    // stays as it was.
    wxXmlNode* element = ParseElement(document, XmlText(application.GetChildren()));
    // Each of the page's three tags is swapped for one that the copied log has no column for, so
    // not a single trace matches.
    const std::map<wxString, wxString> others{{"PV_In", "Ext1_In"}, {"SP_In", "Ext2_In"}, {"CV_In", "Ext3_In"}};
    // Walks from "Trendings" to its second "Trending", which is QVL2, then through "Plots" to the
    // first "Plot". Loading drops text nodes of mere white space by default, so each step lands on
    // an element.
    for (wxXmlNode* plot = element->GetChildren()->GetChildren()->GetNext()->GetChildren()->GetChildren(); plot;
         plot = plot->GetNext()) {
        const wxString other = others.at(plot->GetAttribute("value"));
        // AddAttribute appends without looking for the same name, and GetAttribute returns the
        // first match, so the old value has to go first.
        plot->DeleteAttribute("value");
        plot->AddAttribute("value", other);
    }

    ScriptOutputRecorder output;
    OpenFrame();
    book->LoadXml(element);
    const std::vector<wxString> lines = output.TakeTexts();
    // Logs are counted as found by their file names, before their columns are compared, so the
    // skipped one is included.
    EXPECT_TRUE(HasLine(lines, "Found 2 saved traces in "));
    EXPECT_TRUE(HasLine(lines, "Skipped '")) << "no line names the skipped log";
    EXPECT_TRUE(HasLine(lines, "Imported 1/2 saved traces"));
    EXPECT_EQ(book->FindPageByLabel("QVL1")->GetTrendWindow()->GetTrace(0)->GetSize(), 1u);
    EXPECT_EQ(book->FindPageByLabel("QVL2")->GetTrendWindow()->GetTrace(0)->GetSize(), 0u);

    // A log that does not read (an editor saved it as UTF-16) is skipped
    // with the reason, not as one of other traces.
    CloseFrame();
    const wxString firstLog = DataLogPath("Plant.Unit 1.QVL1_AutoLog.csv");
    {
        // Closing the frame has written this log anew, so it is overwritten only now. The two
        // leading bytes are the UTF-16 mark; they are enough to keep the first line from being
        // read as a header.
        const std::string utf16 = "\xff\xfeIndex;Time Stamp;PV_In-Flow\n";
        // The temporary wxFile closes at the end of this statement, so the bytes are on disk
        // before the load.
        wxFile(firstLog, wxFile::write).Write(utf16.data(), utf16.size());
    }
    output.TakeTexts();
    OpenFrame();
    book->LoadXml(element);
    EXPECT_TRUE(HasLine(output.TakeTexts(),
                        "Skipped '" + firstLog + "': its first line is not the header of a trace file"));
    EXPECT_EQ(book->FindPageByLabel("QVL1")->GetTrendWindow()->GetTrace(0)->GetSize(), 0u);
}

TEST_F(TrendingBookFixture, AfterATraceWasAddedTheTracesStillThereGetTheirHistoryBack)
{
    host.AddLoop(1);
    host.Feed(1, "PV_In", wxAny(5.0));
    AddPage(1);
    WaitForPacers(1);
    // Two passes at one second each, hence the two points expected at the end.
    RunPacingTo(2000);
    CloseFrame();
    // The project as saved after its log was written: one trace more. The
    // log stays the one written before.
    wxXmlNode application(wxXML_ELEMENT_NODE, "Application");
    OpenFrame();
    AddPage(1)->AddSeries(true, wxNullColour, "Tag 4", "CV_In");
    book->SaveXml(&application);
    // Closing would otherwise write a log with four traces over the one with three that this test
    // needs.
    AppContext::Get()->GetConfig()->Write("SaveOnExit", false);
    CloseFrame();
    AppContext::Get()->GetConfig()->Write("SaveOnExit", true);

    ScriptOutputRecorder output;
    OpenFrame();
    book->LoadXml(application.GetChildren());
    const std::vector<wxString> lines = output.TakeTexts();
    // The log has no column for the new trace, but the others match, and that is enough for it to
    // be imported.
    EXPECT_FALSE(HasLine(lines, "Skipped '"));
    EXPECT_TRUE(HasLine(lines, "All saved traces were imported successfully"));
    const plotDynamicWindow* trend = book->FindPageByLabel("QVL1")->GetTrendWindow();
    ASSERT_EQ(trend->GetTraceCount(), 4u);
    ASSERT_EQ(trend->GetTrace(0)->GetSize(), 2u);
    EXPECT_EQ(trend->GetTrace(0)->Get(1).value, 5.0);
}

TEST_F(TrendingBookFixture, NoLogsAreWrittenOrReadWhenTheSettingsSaySo)
{
    ConfigManager& config = *AppContext::Get()->GetConfig();
    config.Write("SaveOnExit", false);
    config.Write("LoadOnStartup", false);
    host.AddLoop(1);
    AddPage(1);
    wxXmlNode application(wxXML_ELEMENT_NODE, "Application");
    book->SaveXml(&application);
    ScriptOutputRecorder output;
    CloseFrame();
    EXPECT_FALSE(wxFileExists(DataLogPath("Plant.Unit 1.QVL1_AutoLog.csv")));
    OpenFrame();
    book->LoadXml(application.GetChildren());
    // Neither the close nor the load may report anything when both settings are off.
    EXPECT_TRUE(output.TakeTexts().empty());
    // The settings belong to the application context, not to the fixture, so they are put back for
    // the tests that follow.
    config.Write("SaveOnExit", true);
    config.Write("LoadOnStartup", true);
}

TEST_F(TrendingBookFixture, ThePageOnViewFillsTheTrendingGridAndTakesItsEdits)
{
    // With no page in the book an edit is refused, validation lets any value pass, and the grid
    // stays empty.
    EXPECT_FALSE(book->SetPageProperty("title", wxVariant("x")));
    EXPECT_TRUE(book->ValidatePageProperty("anything", wxVariant(-1L)));
    book->ShowPageProperties();
    EXPECT_EQ(host.grid->GetRoot()->GetChildCount(), 0u);

    host.AddLoop(1);
    host.AddLoop(2);
    TrendingPanel* first = AddPage(1);
    TrendingPanel* second = AddPage(2);
    second->ApplyProperty("title", wxVariant("Second"));
    book->SelectPage(second);
    EXPECT_EQ(host.grid->GetPropertyByName("title")->GetValueAsString(), "Second");
    // The frame is not one of the book's pages, so the answer is -1 instead of an index.
    EXPECT_EQ(book->SelectPage(frame), -1);

    book->SelectPage(first);
    wxPropertyGrid* grid = host.grid;
    const char* names[] = {"refreshperiod", "showgrid", "gridblend", "backgroundcolour", "foregroundcolour",
                           "title", "titlecolour", "titlefont", "xaxiscolour"};
    for (const char* name : names)
        EXPECT_NE(grid->GetPropertyByName(name), nullptr) << name;
    EXPECT_EQ(grid->GetPropertyByName("refreshperiod")->GetValue().GetDouble(), 1.0);
    EXPECT_EQ(grid->GetPropertyByName("title")->GetMaxLength(), 30);
    EXPECT_EQ(grid->GetPropertyByName("showgrid")->GetValue().GetBool(), true);

    EXPECT_TRUE(book->SetPageProperty("refreshperiod", wxVariant(2.5)));
    EXPECT_EQ(first->GetRefreshPeriod(), 2500);
    // Setting the same value again still returns true: the result tells whether the property was
    // taken, not whether it changed.
    EXPECT_TRUE(book->SetPageProperty("refreshperiod", wxVariant(2.5)));
    EXPECT_TRUE(book->SetPageProperty("showgrid", wxVariant(false)));
    EXPECT_EQ(first->GetTrendWindow()->GetAxis(0)->GetTickMode(), 2);
    EXPECT_EQ(first->GetTrendWindow()->GetAxis(1)->GetTickMode(), 2);
    EXPECT_TRUE(book->SetPageProperty("gridblend", wxVariant(250L)));
    EXPECT_EQ(first->GetTrendWindow()->GetGridBlend(), 100);
    // Read before the title changes, to show that a new text leaves the title's colour alone.
    const wxColour titleColour = first->GetTrendWindow()->GetTitleColour();
    EXPECT_TRUE(book->SetPageProperty("title", wxVariant("Drum")));
    EXPECT_EQ(first->GetTrendWindow()->GetTitle(), "Drum");
    EXPECT_EQ(Rgb(first->GetTrendWindow()->GetTitleColour()), Rgb(titleColour));
    // The grid's colour editor hands over a wxColourPropertyValue, while ColourValue above wraps a
    // plain wxColour; a page has to understand both.
    wxVariant colour;
    colour << wxColourPropertyValue(wxColour(10, 20, 30));
    EXPECT_TRUE(book->SetPageProperty("foregroundcolour", colour));
    EXPECT_EQ(Rgb(first->GetTrendWindow()->GetForegroundColour()), "rgb(10, 20, 30)");
    // The label ties a page to its loop and is not an editable property, so the edit is refused.
    EXPECT_FALSE(book->SetPageProperty("label", wxVariant("QVL7")));

    book->ShowPageProperties();
    SaveShot(host.grid, "trending_properties.png");

    // Deleting the page on view shows the next page's properties; deleting
    // the last page leaves the grid empty.
    book->DeleteLoopPage("QVL1");
    EXPECT_EQ(host.grid->GetPropertyByName("title")->GetValueAsString(), "Second");
    book->DeleteLoopPage("QVL2");
    EXPECT_EQ(host.grid->GetRoot()->GetChildCount(), 0u);
}

TEST_F(TrendingBookFixture, RenamingAPageMovesItToTheRenumberedLoop)
{
    host.AddLoop(7);
    host.Feed(7, "PV_In", wxAny(70.0));
    TrendingPanel* page = AddPage(3);
    page->SetController(host.FindLoop(3)); // no loop 3: nothing is bound
    page->SetController(host.FindLoop(7));
    book->RenamePage("QVL3", "QVL7");
    // No page has this label, so the call must leave the existing page as it is.
    book->RenamePage("QVL99", "QVL98");
    EXPECT_EQ(book->FindPageByLabel("QVL3"), nullptr);
    EXPECT_EQ(book->FindPageByLabel("QVL7"), page);
    WaitForPacers(1);
    RunPacingTo(1000);
    // Only loop 7 was fed, so 70 shows that the renamed page samples that loop.
    EXPECT_EQ(page->GetTrendWindow()->GetTrace(0)->Get(0).value, 70.0);
}
