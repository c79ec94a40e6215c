/*
 * Drives the whole main window through start, close and restart, and checks its panes, menus,
 * status bar, output lines and stored settings. Tests write their settings first and then call
 * Open, since the start-up reads them; a second Open after a close shows what was kept. The clock
 * and the lamp are refreshed by calling UpdateStatus directly, with a fixed clock or stepped
 * ticks, so that results do not depend on real time. Dialogs are answered by ScriptedDialogs,
 * which also records the texts shown.
 */
#include "OnSteppedTicks.h"
#include "ShellFrameFixture.h"

#include "../controller/SteppedTicks.h"
#include "app/ShellLayout.h"
#include "app/ui/ApplicationBook.h"
#include "controller/ControllerMPC.h"
#include "views/ui/BitmapStatusBar.h"
#include "core/ModifiedEvent.h"
#include "core/SettingsKeys.h"
#include "views/ui/PropertyPanel.h"
#include "widgets/WindowGeometry.h"

#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/generic/statbmpg.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <fstream>

namespace
{
// Matches a complete line, not a part of one, so the expected text must equal the output line
// exactly.
bool Holds(const std::vector<wxString>& lines, const wxString& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}
}

using MainFrame = ShellFrameFixture;

// The demo loop on simulated time: its first heartbeat cannot come before the
// test reads the lamp.
using MainFrameOnSteppedTicks = OnSteppedTicks<ShellFrameFixture>;

TEST_F(MainFrameOnSteppedTicks, FirstStartShowsEveryPaneTheCertificateLinesAndTheDemoProject)
{
    Open();
    EXPECT_EQ(frame->GetTitle(), "Quorvel - Demo");
    for (const char* name : {PaneName::Tree, PaneName::Properties, PaneName::Messages})
        EXPECT_TRUE(frame->GetPaneManager().GetPane(name).IsShown()) << name;
    EXPECT_FALSE(frame->GetPaneManager().GetPane(PaneName::Main).IsShown()) << "the demo's book is in the centre";
    EXPECT_EQ(frame->GetPaneManager().GetPane(PaneName::Tree).caption, "Management");
    EXPECT_EQ(frame->GetPaneManager().GetPane(PaneName::Messages).caption, "Logs & others");

    wxNotebook* notebook = frame->GetMessagesNotebook();
    // This has to be an ASSERT: the page texts below are read by index and need all four pages.
    ASSERT_EQ(notebook->GetPageCount(), 4u);
    EXPECT_EQ(notebook->GetPageText(0), "Control");
    EXPECT_EQ(notebook->GetPageText(1), "Statistics");
    EXPECT_EQ(notebook->GetPageText(2), "Action Log");
    EXPECT_EQ(notebook->GetPageText(3), "Messages");
    EXPECT_EQ(notebook->GetSelection(), 0) << "start-up lines leave the first page current";

    const std::vector<wxString> lines = OutputLines();
    EXPECT_TRUE(Holds(lines, "Client certificate does not exist"));
    EXPECT_TRUE(Holds(lines, "Client key does not exist"));
    EXPECT_TRUE(Holds(lines, "Created new client certificate and key"));
    const wxString defaultProject = (home / "Config" / "default.xml").string();
    EXPECT_TRUE(Holds(lines, "Project '" + defaultProject + "' loaded successfully"));
    EXPECT_TRUE(std::filesystem::exists(defaultProject.utf8_string()));
    EXPECT_TRUE(std::filesystem::exists(home / "Certificates" / "client_cert.der"));
    EXPECT_TRUE(std::filesystem::exists(home / "Certificates" / "client_key.der"));

    // On the simulator without a default project: the demo, written and opened.
    EXPECT_TRUE(frame->GetProjectState().IsOpen());
    // The demo has just been written to the default path and opened from there, so it must not
    // count as modified; otherwise closing an untouched first start would ask about saving.
    EXPECT_FALSE(frame->GetProjectState().IsModified());
    EXPECT_EQ(frame->GetProjectState().GetPath().GetFullPath(), defaultProject);
    EXPECT_TRUE(frame->GetProjectTree()->IsEnabled());
    wxMenuBar* menus = frame->GetMenuBar();
    const int commands[] = {wxID_NEW,         wxID_OPEN, wxID_SAVE,  wxID_SAVEAS, wxID_CLOSE, wxID_EXIT,
                            wxID_PREFERENCES, wxID_HELP, wxID_ABOUT, QuorvelFrame::ID_SEARCH_UPDATES};
    for (int present : commands)
        EXPECT_TRUE(menus->IsEnabled(present)) << present;

    EXPECT_TRUE(frame->GetPropertyPanel()->HasSimulatorPage());
    // The demo loop is selected, so the "Simulator" page shows its simulated process.
    wxPropertyGrid* simulatorPage = frame->GetPropertyPanel()->GetGrid(2);
    ASSERT_NE(simulatorPage->GetPropertyByName("branch"), nullptr);
    EXPECT_TRUE(simulatorPage->IsPropertyEnabled("processtype")) << "loop 1 is simulated";
    EXPECT_NE(AppContext::Get()->GetSimulator(false), nullptr);
    EXPECT_TRUE(frame->IsTimerRunning());
    EXPECT_GE(frame->GetSize().x, 1024);
    EXPECT_GE(frame->GetSize().y, 768);

    // Simulated time has not moved yet, so the loop has given no heartbeat and the lamp is still
    // red. This must be read before the ticks are advanced below.
    EXPECT_EQ(frame->GetLastStatusLamp(), "ART_LED_RED") << "the window shows with the selected demo loop's lamp";
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("main_frame_first_start.png").string(), wxBITMAP_TYPE_PNG));
    // The loop's first heartbeat turns the lamp at the next refresh.
    ControllerMPC* demo = frame->GetSelectedController();
    ASSERT_NE(demo, nullptr);
    // The loop has to be waiting on the stepped clock before time moves, or the advance could come
    // too early for it. The 3000 ms then bring the heartbeat, seen as an odd watchdog value.
    ticks.WaitUntilParked(1);
    ticks.AdvanceBy(SteppedTicks::Ms(3000));
    ASSERT_EQ(demo->GetWatchdogOut() % 2, 1);
    // The heartbeat alone does not change the lamp; the refresh reads the loop's state and picks
    // the new one.
    frame->UpdateStatus();
    EXPECT_EQ(frame->GetLastStatusLamp(), "ART_LED_GREEN");
    wxRect clock;
    ASSERT_TRUE(frame->GetStatusBar()->GetFieldRect(STATUS_CLOCK, clock));
    // The sample has the same layout and length as the clock's text, with two digits in each part,
    // so its width stands for what the field has to hold.
    EXPECT_GT(clock.width, frame->GetStatusBar()->GetTextExtent("2026-12-28 23:58:58").x) << "the clock fits its field";

    const wxImage bar = CaptureWholeWindow(frame->GetStatusBar());
    EXPECT_TRUE(bar.Scale(bar.GetWidth() * 2, bar.GetHeight() * 2)
                    .SaveFile(ShotPath("main_frame_status_bar.png").string(), wxBITMAP_TYPE_PNG));
}

TEST_F(MainFrame, CloseStoresGeometryAndLayoutAndTheNextStartRestoresThem)
{
    // Two of three recent files still exist; the missing one is dropped.
    std::filesystem::create_directories(temp / "projects");
    // "b.xml" is left out on purpose, so the second of the three entries points to a file that
    // does not exist.
    for (const char* name : {"a.xml", "c.xml"})
        std::ofstream(temp / "projects" / name) << "<Project/>";
    const wxString a = (temp / "projects" / "a.xml").string();
    const wxString b = (temp / "projects" / "b.xml").string();
    const wxString c = (temp / "projects" / "c.xml").string();
    Config().Write("file1", a);
    Config().Write("file2", b);
    Config().Write("file3", c);

    Open();
    ASSERT_EQ(frame->GetRecentFiles().GetCount(), 2u);
    EXPECT_EQ(frame->GetRecentFiles().GetHistoryFile(0), a);
    EXPECT_EQ(frame->GetRecentFiles().GetHistoryFile(1), c);

    const wxRect placed(40, 30, 1100, 800);
    frame->SetSize(placed);
    frame->ShowMessagePane(false);
    Settle();
    // The window manager may adjust the requested size, so the rectangle is read back after the
    // events have settled, and the stored value is compared with this one and not with the
    // requested one.
    const wxRect stored = frame->GetRect();
    ASSERT_TRUE(CloseByButton());

    wxRect read;
    ASSERT_TRUE(ReadWindowRect(Config(), SettingsKey::mainWindowPrefix, read));
    EXPECT_EQ(read.GetSize(), stored.GetSize());
    EXPECT_FALSE(ReadSetting(Config(), SettingsKey::MainMaximized));
    const wxString perspective = ReadSetting(Config(), SettingsKey::PerspectiveV3_l3);
    EXPECT_TRUE(perspective.Contains("name=Messages;")) << perspective;
    // The entries are numbered anew without a gap: a stays "file1", c moves from "file3" to
    // "file2", and the old "file3" entry is deleted so that c is not listed twice.
    EXPECT_EQ(Config().Read("file1", ""), a);
    EXPECT_EQ(Config().Read("file2", ""), c);
    EXPECT_FALSE(Config().HasEntry("file3"));

    // The pane was hidden before the close, so this start shows that the size is restored while
    // the hidden state of the messages pane is not.
    Open();
    EXPECT_EQ(frame->GetSize(), read.GetSize());
    EXPECT_TRUE(frame->GetPaneManager().GetPane(PaneName::Messages).IsShown())
        << "the stored layout always shows the messages pane";
    EXPECT_EQ(frame->GetRecentFiles().GetCount(), 2u);
}

TEST_F(MainFrame, AModifiedProjectAsksBeforeClosingAndCancelKeepsEverything)
{
    Open();
    // A change reported by any window inside the frame marks the project.
    wxCommandEvent modified(ModifiedEventType, wxID_ANY);
    // Command events travel up the chain of parent windows, so one sent to the project tree
    // reaches the frame without the tree knowing about it.
    modified.SetEventObject(frame->GetProjectTree());
    frame->GetProjectTree()->GetEventHandler()->ProcessEvent(modified);
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(STATUS_MODIFIED), "Modified");

    // The entry is removed first so that its presence later tells whether a close has written the
    // layout: absent after Cancel, present after No.
    Config().DeleteEntry(SettingsKey::PerspectiveV3_l3.name);
    {
        // A second close while the question is open asks nothing more.
        ScriptedDialogs boxes;
        // The callback runs while the question is open and tries to close again. That inner close
        // must return false, and the count of one box below proves that it raised no second
        // question.
        boxes.Press(wxID_CANCEL, [&] { EXPECT_FALSE(frame->Close(false)); });
        EXPECT_FALSE(CloseByButton());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0], "The project has not been saved, do you want to save it now?");
    }
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->IsTimerRunning());
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    EXPECT_FALSE(Config().HasEntry(SettingsKey::PerspectiveV3_l3.name)) << "a cancelled close writes nothing";

    // No: the project closes without saving and so does the window.
    ScriptedDialogs boxes;
    boxes.Press(wxID_NO);
    EXPECT_TRUE(CloseByButton());
    EXPECT_TRUE(Config().HasEntry(SettingsKey::PerspectiveV3_l3.name));
}

TEST_F(MainFrame, TheStatusBarShowsTheClockAndTheLampOnlyWhenItChanges)
{
    // No project, so no loop: the lamp is off until the refresh says otherwise.
    Config().Write(SettingsKey::InitialProject.name, 0L);
    Open();
    // wxDateTime takes day, month and year in that order, so this is 2 January 2026, and the
    // expected text puts the year first.
    frame->SetClock([] { return wxDateTime(2, wxDateTime::Jan, 2026, 3, 4, 5); });
    frame->UpdateStatus();
    BitmapStatusBar* bar = frame->GetBitmapStatusBar();
    EXPECT_EQ(bar->GetStatusText(STATUS_CLOCK), "2026-01-02 03:04:05");
    EXPECT_EQ(frame->GetLastStatusLamp(), "ART_LED_OFF");
    wxGenericStaticBitmap* lamp = bar->GetStatusBitmap(STATUS_LAMP);
    ASSERT_NE(lamp, nullptr);

    wxString next = "ART_LED_GREEN";
    // The lambda holds a reference to next, so next must stay alive as long as the frame may
    // refresh. From here on the lamp's name comes from this function.
    frame->SetStatusRefresh([&] { return next; });
    frame->SetClock([] { return wxDateTime(2, wxDateTime::Jan, 2026, 3, 4, 6); }); // the next second
    frame->UpdateStatus();
    EXPECT_EQ(frame->GetLastStatusLamp(), "ART_LED_GREEN");
    EXPECT_EQ(bar->GetStatusBitmap(STATUS_LAMP), lamp) << "the same control shows the next lamp";
    Settle();
    const wxImage shot = CaptureWholeWindow(bar);
    EXPECT_TRUE(shot.Scale(shot.GetWidth() * 2, shot.GetHeight() * 2)
                    .SaveFile(ShotPath("status_bar_green_lamp.png").string(), wxBITMAP_TYPE_PNG));

    // The lamp stays centred in its field.
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(STATUS_LAMP, field));
    const wxRect shown = lamp->GetRect();
    // Both centres are computed with integer halves, so an odd width can shift one of them by a
    // pixel; a difference of 1 is still centred.
    EXPECT_LE(std::abs(shown.x + shown.width / 2 - (field.x + field.width / 2)), 1);

    // STATUS_FIELD_COUNT is one past the last field. A field out of range and an unknown picture
    // name are both reported by false.
    EXPECT_FALSE(bar->SetStatusBitmap(STATUS_FIELD_COUNT, "ART_LED_RED"));
    EXPECT_FALSE(bar->SetStatusBitmap(STATUS_LAMP, "ART_NO_SUCH_ICON"));

    // The tick counter starts again after 3600 ticks. The frame's own timer
    // may have ticked already on a slow machine; none ticks during the loop,
    // which gives the event loop no turn.
    wxTimer someTimer;
    wxTimerEvent tick(someTimer);
    // The loop starts from the present count and not from 0, so ticks that have already happened
    // do not push it past 3599. The counter runs from 0 to 3599, and the next tick sets it back to
    // 0.
    for (int i = frame->GetTickCount(); i < 3599; ++i)
        frame->OnTimer(tick);
    EXPECT_EQ(frame->GetTickCount(), 3599);
    frame->OnTimer(tick);
    EXPECT_EQ(frame->GetTickCount(), 0);
}

TEST_F(MainFrame, F2ShowsAndHidesTheMessagesPane)
{
    Open();
    // The pane is held by reference, so both checks read the manager's current state and not a
    // copy taken before the toggles. The test sends the menu command itself and no key press.
    wxAuiPaneInfo& pane = frame->GetPaneManager().GetPane(PaneName::Messages);
    wxCommandEvent toggle(wxEVT_MENU, QuorvelFrame::ID_TOGGLE_MESSAGE_PANE);
    frame->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_FALSE(pane.IsShown());
    frame->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_TRUE(pane.IsShown());
}
