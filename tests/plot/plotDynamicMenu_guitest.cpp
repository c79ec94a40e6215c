/*
 * Drives the trend window's context menu with simulated right clicks and checks which entries
 * appear and what they do. MenuTrend builds a trend with two fed traces and lays it out, after
 * which its helper points land on a legend, the plot area or the title. A click records the labels
 * shown and runs the chosen entry. Dialog answers, colours and file names come from queues filled
 * beforehand, so the clicks must follow the queue order. Results are read back from the traces,
 * the window and the event counters, which count edits made through the menu but not direct calls.
 */
#include "TrendGuiSupport.h"

#include "TempDir.h"

#include <wx/fontdlg.h>
#include <wx/textdlg.h>

#include <cmath>

namespace {

using Labels = std::vector<wxString>;

// A trend with a title area, two traces and the screen's layout.
struct MenuTrend
{
    // The counters are attached before the traces are added and still start at zero, since
    // AddTrace called directly sends no change event. The final render fills the legend boxes and
    // the plot rectangle that the click helpers read.
    explicit MenuTrend(int flags)
        : events(*trend.Frame())
    {
        trend->SetMenuFlags(flags);
        pv = trend->AddTrace("PV", "PV_In", wxColour(200, 0, 0), true, 0, 100, "%", "");
        sp = trend->AddTrace("SP", "SP_In", wxColour(0, 0, 200), true, 0, 100, "%", "");
        FeedTrace(*pv, 10);
        FeedTrace(*sp, 10);
        trend.RenderAsScreen();
    }

    // Right click at a point, running the entry `choose` (if any) from the menu.
    bool RightClick(wxPoint at, const wxString& choose = wxString())
    {
        // Set on each click, so an entry chosen earlier is not run again by a click that only
        // opens the menu.
        trend->choose = choose;
        return SendMouse(*trend, wxEVT_RIGHT_DOWN, at);
    }
    wxPoint OnLegend(const DynamicTrace* trace) const { return trace->legendBox.GetTopLeft() + wxPoint(2, 2); }
    wxPoint InPlot() const { return trend->GetPlotRect().GetTopLeft() + wxPoint(30, 30); }
    wxPoint OnTitle() const { return trend->GetTitleBox().GetTopLeft() + wxPoint(2, 2); }

    // Must stay ahead of events: members are built in this order, and events takes the frame that
    // trend holds.
    ShownTrend trend;
    TrendEvents events;
    DynamicTrace* pv;
    DynamicTrace* sp;
};

// Makes an answer that types the text and closes with the given button. Both values are captured
// by copy because the answer runs later, when the dialog opens. With wxID_CANCEL the text is still
// entered, which lets a test show that it is discarded.
ScriptedDialogs::Answer EnterText(const wxString& text, int button = wxID_OK)
{
    return [text, button](wxDialog& dialog) {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog);
        // A fatal ASSERT would not compile here, as it needs a function returning void. The test
        // below keeps a wrong dialog type from being dereferenced, and the button is still
        // returned.
        EXPECT_NE(entry, nullptr);
        if (entry)
            entry->SetValue(text);
        return button;
    };
}

} // namespace

TEST(plotDynamicMenu, EntriesFollowTheFlagsAndWhereTheClickLanded)
{
    {
        MenuTrend m(0); // no menu: the click goes on to the parent
        EXPECT_TRUE(m.RightClick(m.InPlot()));
        EXPECT_EQ(m.trend->menusShown, 0);
    }
    {
        MenuTrend m(plotDynamicWindow::menuPause); // the trending page's menu
        EXPECT_FALSE(m.RightClick(m.InPlot()));
        EXPECT_EQ(m.trend->labels, (Labels{"Pause", "Save image..."}));
        // The pause label is chosen from the state at click time, so it flips. The next click, on
        // a legend, also shows that trace entries need their own flag.
        m.trend->PauseAll();
        m.RightClick(m.OnLegend(m.pv));
        EXPECT_EQ(m.trend->labels, (Labels{"Resume", "Save image..."}));
    }
    {
        MenuTrend m(plotDynamicWindow::menuTraces);
        m.RightClick(m.OnLegend(m.sp));
        EXPECT_EQ(m.trend->GetMenuTrace(), m.sp);
        EXPECT_EQ(m.trend->labels,
                  (Labels{"Change name...", "Change colour...", "Make invisible", "-", "Delete trace", "Save image..."}));
        // A click off the legends has to clear the remembered trace, or a later command could act
        // on SP.
        m.RightClick(m.InPlot());
        EXPECT_EQ(m.trend->GetMenuTrace(), nullptr);
        EXPECT_EQ(m.trend->labels, (Labels{"Add trace...", "Save image..."}));
    }
    {
        // 31 is 1 + 2 + 4 + 8 + 16, so the five lowest flag bits are on and their groups combine
        // in one menu.
        MenuTrend m(31);
        m.RightClick(m.InPlot());
        EXPECT_EQ(m.trend->labels, (Labels{"Change background colour...", "Change foreground colour...", "-",
                                            "Add trace...", "Clear", "Pause", "Save image..."}));
        // No new render is needed: the legend box from the last layout still holds, and the label
        // is chosen when the menu opens.
        m.sp->visible = false;
        m.RightClick(m.OnLegend(m.sp));
        EXPECT_EQ(m.trend->labels, (Labels{"Change name...", "Change colour...", "Make visible", "-", "Delete trace",
                                            "Clear", "Pause", "Save image..."}));
        // A click on the title gives the title's entries alone, without Pause or Save image.
        m.RightClick(m.OnTitle());
        EXPECT_EQ(m.trend->labels, (Labels{"Change title...", "Change font...", "Change colour..."}));
    }
    {
        MenuTrend m(plotDynamicWindow::menuPause);
        // The text gives the title a box to hit even without its flag, once the window is laid out
        // again.
        m.trend->SetTitle("Loop 3");
        m.trend.RenderAsScreen();
        const int shown = m.trend->menusShown;
        m.RightClick(m.OnTitle()); // a title without flag 1 has no entries
        EXPECT_EQ(m.trend->menusShown, shown);
    }
}

TEST(plotDynamicMenu, AddAndRenameTracesThroughTheTextDialog)
{
    MenuTrend m(plotDynamicWindow::menuTraces);
    {
        ScriptedDialogs dialogs;
        dialogs.Then(EnterText("New")); // the suggested name, confirmed
        m.RightClick(m.InPlot(), "Add trace...");
        EXPECT_EQ(dialogs.shown, (Labels{"New trace"}));
    }
    // Fatal, because GetTrace returns null for an index past the end and the result is
    // dereferenced next.
    ASSERT_EQ(m.trend->GetTraceCount(), 3u);
    const DynamicTrace* added = m.trend->GetTrace(2);
    EXPECT_EQ(added->name, "New");
    EXPECT_EQ(added->tag, "");
    // Both traces of MenuTrend came with their own colours, so the palette's first entry is still
    // free.
    EXPECT_EQ(added->colour, m.trend->GetPaletteColour(0));
    EXPECT_EQ(added->minimum, -1);
    EXPECT_EQ(added->maximum, 1);
    EXPECT_TRUE(added->visible);
    EXPECT_EQ(m.events.changed, 1);

    {
        ScriptedDialogs dialogs;
        // Four answers for four clicks. Just the last one, a new name confirmed with OK, has an
        // effect and takes the change count from 1 to 2.
        dialogs.Then(EnterText("")).Then(EnterText("PV")).Then(EnterText("Flow", wxID_CANCEL)).Then(EnterText("Flow"));
        m.RightClick(m.InPlot(), "Add trace...");        // empty: nothing
        m.RightClick(m.OnLegend(m.pv), "Change name..."); // unchanged: no event
        m.RightClick(m.OnLegend(m.pv), "Change name..."); // cancelled
        EXPECT_EQ(m.events.changed, 1);
        m.RightClick(m.OnLegend(m.pv), "Change name...");
    }
    EXPECT_EQ(m.trend->GetTraceCount(), 3u);
    EXPECT_EQ(m.pv->name, "Flow");
    EXPECT_EQ(m.events.changed, 2);
}

TEST(plotDynamicMenu, ColoursTitleAndFont)
{
    MenuTrend m(31);
    m.trend->SetTitle("Loop 3", wxColour(0, 0, 255), wxFont(wxFontInfo(16)));
    m.trend.RenderAsScreen();
    wxFont bigger(wxFontInfo(20).Bold());
    // Used up front to back by the five colour entries clicked below. The title text and the font
    // come from the dialog script, so the two queues advance independently.
    m.trend->pickedColours = {wxColour(0, 200, 0),      // trace colour
                              wxColour(0, 0, 200),      // the same colour as before: nothing
                              wxColour(30, 30, 30),     // background
                              wxColour(220, 220, 220),  // foreground
                              wxColour(255, 128, 0)};   // title colour
    {
        ScriptedDialogs dialogs;
        dialogs.Then(EnterText("Loop 4"))
            .Then<wxFontDialog>([&](wxFontDialog& dialog) {
                // The dialog must open on the title's current font, not on a default one.
                EXPECT_EQ(dialog.GetFontData().GetInitialFont(), m.trend->GetTitleFont());
                dialog.GetFontData().SetChosenFont(bigger);
            });
        m.RightClick(m.OnLegend(m.pv), "Change colour...");
        m.RightClick(m.OnLegend(m.sp), "Change colour...");
        m.RightClick(m.InPlot(), "Change background colour...");
        m.RightClick(m.InPlot(), "Change foreground colour...");
        m.RightClick(m.OnTitle(), "Change title...");
        m.trend.RenderAsScreen(); // the title got wider
        m.RightClick(m.OnTitle(), "Change colour...");
        m.RightClick(m.OnTitle(), "Change font...");
    }
    // Each picker opens on the colour in force at that moment; background and foreground still
    // have their white and black defaults.
    EXPECT_EQ(m.trend->presetColours, (std::vector<wxColour>{wxColour(200, 0, 0), wxColour(0, 0, 200), *wxWHITE,
                                                              *wxBLACK, wxColour(0, 0, 255)}));
    EXPECT_EQ(m.pv->colour, wxColour(0, 200, 0));
    EXPECT_EQ(m.sp->colour, wxColour(0, 0, 200));
    EXPECT_EQ(m.trend->GetBackgroundColour(), wxColour(30, 30, 30));
    EXPECT_EQ(m.trend->GetForegroundColour(), wxColour(220, 220, 220));
    EXPECT_EQ(m.trend->GetTitle(), "Loop 4");
    EXPECT_EQ(m.trend->GetTitleColour(), wxColour(255, 128, 0));
    EXPECT_EQ(m.trend->GetTitleFont(), bigger);
    // Seven entries were run, but SP was given the colour it already had, which leaves six
    // changes.
    EXPECT_EQ(m.events.changed, 6);
}

TEST(plotDynamicMenu, VisibilityDeletionClearAndPause)
{
    MenuTrend m(31);
    m.RightClick(m.OnLegend(m.pv), "Make invisible");
    EXPECT_FALSE(m.pv->visible);
    EXPECT_EQ(m.events.changed, 1);

    // A trace that went while its menu was open is not deleted twice.
    m.RightClick(m.OnLegend(m.sp));
    // The trend owns its traces, so m.sp must not be used after this. Removal by a direct call
    // sends no change event, so the count below reaches 2: one for hiding PV and one for deleting
    // it.
    m.trend->RemoveTrace(m.sp);
    m.RightClick(m.OnLegend(m.pv), "Delete trace");
    EXPECT_EQ(m.trend->GetTraceCount(), 0u);
    EXPECT_EQ(m.events.changed, 2);

    DynamicTrace* trace = m.trend->AddTrace("T", "T", *wxRED, true, 0, 10, "", "");
    FeedTrace(*trace, 5);
    m.RightClick(m.InPlot(), "Pause");
    EXPECT_TRUE(m.trend->IsPaused());
    // Fed during the pause, so these two samples wait outside the buffer that Clear empties.
    FeedTrace(*trace, 2, 100);
    m.RightClick(m.InPlot(), "Clear"); // empties the buffers; what waits stays
    EXPECT_EQ(trace->GetSize(), 0u);
    EXPECT_EQ(trace->GetBuffer().GetLargest(), -DBL_MAX);
    m.RightClick(m.InPlot(), "Resume");
    EXPECT_FALSE(m.trend->IsPaused());
    // The five samples fed before the pause are gone and the two that waited arrive, giving 2 and
    // not 7.
    EXPECT_EQ(trace->GetSize(), 2u);
    EXPECT_EQ(m.events.pauses, (std::vector<int>{1, 0}));
    EXPECT_EQ(m.events.changed, 2); // clear and pause send no change
}

TEST(plotDynamicMenu, SavesThePictureAsImageOrSvg)
{
    MenuTrend m(plotDynamicWindow::menuPause);
    TempDir folder;
    const wxString png = (folder / "trend.png").string(), svg = (folder / "trend.svg").string();
    const wxString upper = (folder / "trend.SVG").string();
    // Three paths serve four clicks; the last click finds none left and counts as cancelled.
    m.trend->pickedFiles = {png, svg, upper};
    {
        ScriptedDialogs dialogs;
        // One answer is enough, as the third save alone fails. The single entry in shown also
        // proves that the other clicks raised no message.
        dialogs.Press(wxID_OK); // for "There was a problem saving the image"
        m.RightClick(m.InPlot(), "Save image...");
        m.RightClick(m.InPlot(), "Save image...");
        m.RightClick(m.InPlot(), "Save image..."); // an upper-case SVG goes to the image writers, which have none
        m.RightClick(m.InPlot(), "Save image..."); // cancelled
        EXPECT_EQ(dialogs.shown, (Labels{"There was a problem saving the image"}));
    }
    wxImage saved;
    // Loading the file back proves it is a readable PNG, and its size must match the client area
    // that was drawn.
    ASSERT_TRUE(saved.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(saved.GetSize(), m.trend->GetClientSize());
    EXPECT_NE(ReadFileBytes(folder / "trend.svg").find("<svg"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "trend.SVG"));
}

TEST(plotDynamicMenu, ColourSwatchIsOutlinedInBlack)
{
    const wxImage swatch = plotDynamicWindow::MakeColourBitmap(wxColour(10, 200, 30), 16, 16).ConvertToImage();
    EXPECT_EQ(swatch.GetSize(), wxSize(16, 16));
    EXPECT_TRUE(SameColour(swatch, 8, 8, wxColour(10, 200, 30), 0));
    // Coordinates run from 0 to 15, so these points lie on corners and edges. They get a tolerance
    // of 16, while the fill above had to match exactly.
    for (const wxPoint& edge : {wxPoint(0, 0), wxPoint(8, 0), wxPoint(0, 8), wxPoint(15, 15), wxPoint(15, 8)})
        EXPECT_TRUE(SameColour(swatch, edge.x, edge.y, *wxBLACK, 16)) << edge.x << "," << edge.y;
}
