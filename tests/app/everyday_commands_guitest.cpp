// Everyday commands through the real main frame, as a new user meets them:
// the tree's menus under a real right click, deleting an application, "Save
// project as..." with a bare name, the control page and the loop actions
// with nothing to act on, the "Modified" mark after closing, and the
// recent-projects menu.
#include "ProjectFrameFixture.h"

#include "app/ShellLayout.h"
#include "views/ui/BitmapStatusBar.h"
#include "views/ui/ControlPanel.h"
#include "views/ui/PropertyPanel.h"

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>

using EverydayCommands = ProjectFrameFixture;

namespace
{
std::vector<wxString> MenuTexts(wxMenu& menu)
{
    std::vector<wxString> texts;
    for (wxMenuItem* item : menu.GetMenuItems())
        texts.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
    return texts;
}

// The controls of the "Control" page and the loop page's buttons that act
// on the selected loop (the simulator's; the frame runs in simulation mode).
const char* const controlPageActions[] = {"ID_SPINCTRLDOUBLE1", "ID_SPINCTRLDOUBLE4", "ID_SPINCTRLDOUBLE5",
                                          "ID_BUTTON8",         "ID_BBMAN",           "ID_BBPID",
                                          "ID_BBMPC"};

std::vector<std::string> EnabledLoopActions(QuorvelFrame& frame)
{
    std::vector<std::string> enabled;
    for (const char* name : controlPageActions)
        if (wxWindow* control = wxWindow::FindWindowByName(name, frame.GetControlPanel()); control && control->IsEnabled())
            enabled.push_back(name);
    const std::pair<wxWindowID, const char*> buttons[] = {
        {PropertyPanel::ID_RESET, "Reset"}, {PropertyPanel::ID_HOLD, "Hold"}, {PropertyPanel::ID_ANALYSIS, "QVL Analysis"}};
    for (const auto& [id, label] : buttons)
        if (wxWindow* button = wxWindow::FindWindowById(id, frame.GetPropertyPanel()); button && button->IsEnabled())
            enabled.push_back(label);
    return enabled;
}
}

// GTK follows a right click on an item with a context-menu event for the
// tree as well: only the item's own menu may open, once.
TEST_F(EverydayCommands, ARightClickOnAnItemOpensItsOwnMenuOnly)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    std::vector<std::vector<wxString>> menus;
    wxTreeCtrl* tree = frame->GetProjectTree();
    // Each menu is shown for real and closed with Escape, as the user did.
    frame->SetMenuPresenter([&](wxMenu& menu) {
        menus.push_back(MenuTexts(menu));
        if (menus.size() > 4)
            return;
        wxTimer escape;
        escape.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
        escape.StartOnce(400);
        tree->PopupMenu(&menu);
    });
    wxTreeItemIdValue cookie;
    const wxTreeItemId loop = tree->GetFirstChild(ApplicationAt(0)->GetItemId(), cookie);
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(loop, rect, true));

    wxUIActionSimulator mouse;
    mouse.MouseMove(tree->ClientToScreen(rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2)));
    Settle();
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<wxString>{"Import...", "Export..."}));

    // Below the items the tree's own menu opens, once.
    mouse.MouseMove(tree->ClientToScreen(wxPoint(tree->GetClientSize().x / 2, tree->GetClientSize().y - 8)));
    Settle();
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1], std::vector<wxString>{"Add application"});
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("tree_right_click.png").string(), wxBITMAP_TYPE_PNG));
}

// Deleting an application takes its loops, signals and diagram: asked first,
// as deleting one loop is, and said in the messages.
TEST_F(EverydayCommands, DeletingAnApplicationAsksFirstAndSaysSo)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    frame->NewApplicationWithLoop();
    wxTreeCtrl* tree = frame->GetProjectTree();
    tree->SetItemText(ApplicationAt(1)->GetItemId(), "Boilers");
    // The menu's "Delete" chosen on the second application.
    frame->SetMenuPresenter([&](wxMenu& menu) {
        for (wxMenuItem* item : menu.GetMenuItems())
            if (item->GetItemLabelText() == "Delete")
            {
                wxCommandEvent chosen(wxEVT_MENU, item->GetId());
                frame->GetEventHandler()->ProcessEvent(chosen);
            }
    });
    const auto deleteSecond = [&] {
        wxTreeEvent onApplication(wxEVT_TREE_ITEM_MENU, tree, ApplicationAt(1)->GetItemId());
        tree->GetEventHandler()->ProcessEvent(onApplication);
        Settle();
    };

    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_NO);
        deleteSecond();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0], "Do you really want to delete the application 'Boilers'?\n\nIts 1 loop, its "
                                  "signals, trending pages, diagram and notes are deleted with it.");
        EXPECT_EQ(boxes.titles[0], "Confirm deletion");
        EXPECT_EQ(boxes.styles[0] & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
    }
    EXPECT_EQ(frame->GetApplicationItems().size(), 2u) << "No keeps it";

    frame->SetModified(false);
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_YES);
        deleteSecond();
    }
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"New application *", "  \xE2\x9C\x93 QVL1: New loop *"}));
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    const std::vector<wxString> lines = OutputLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Application 'Boilers' deleted"), lines.end());
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("application_deleted.png").string(), wxBITMAP_TYPE_PNG));
}

// A name typed without ".xml" is saved as the open dialog's filter shows
// it; a file of that completed name is not replaced unasked.
TEST_F(EverydayCommands, SaveProjectAsAddsTheProjectExtension)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    const std::filesystem::path folder = temp / "projects";
    std::filesystem::create_directories(folder);

    chosenFiles = {PathOf(folder / "plant")};
    Command(wxID_SAVEAS);
    EXPECT_TRUE(std::filesystem::exists(folder / "plant.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder / "plant"));
    EXPECT_EQ(frame->GetProjectState().GetPath().GetFullPath(), PathOf(folder / "plant.xml"));
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_PATH), PathOf(folder / "plant.xml"));

    // "plant" again: plant.xml exists, so the program asks; No saves nothing.
    frame->SetModified(true);
    const auto written = std::filesystem::last_write_time(folder / "plant.xml");
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_NO);
        chosenFiles = {PathOf(folder / "plant")};
        Command(wxID_SAVEAS);
        EXPECT_EQ(boxes.shown, std::vector<wxString>{"The file '" + PathOf(folder / "plant.xml") +
                                                     "' already exists. Do you want to replace it?"});
    }
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    EXPECT_EQ(std::filesystem::last_write_time(folder / "plant.xml"), written);
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_YES);
        chosenFiles = {PathOf(folder / "plant")};
        Command(wxID_SAVEAS);
    }
    EXPECT_FALSE(frame->GetProjectState().IsModified());
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("saved_as_xml.png").string(), wxBITMAP_TYPE_PNG));
}

// Without a project, or without a selected loop, the control page's entries,
// Apply and mode buttons and the loop page's Reset, Hold and "QVL Analysis"
// have nothing to act on; without a server the control page has no plant to
// act on either; "Modified" goes with the project.
TEST_F(EverydayCommands, WithNothingToActOnNothingIsOfferedAndNothingIsMarked)
{
    OpenWithoutProject();
    frame->UpdateStatus();
    EXPECT_TRUE(EnabledLoopActions(*frame).empty());

    Command(wxID_NEW);
    frame->UpdateStatus();
    ASSERT_NE(frame->GetSelectedController(), nullptr);
    // The new project's application has no server: its loop is selected, so
    // the loop page's buttons act on it, but the control page shows no mode
    // and opens no entry, since there is no plant to hand a value to.
    EXPECT_EQ(EnabledLoopActions(*frame), (std::vector<std::string>{"Reset", "Hold", "QVL Analysis"}));
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_MODIFIED), "Modified");

    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_NO);
        Command(wxID_CLOSE);
    }
    ASSERT_FALSE(frame->GetProjectState().IsOpen());
    EXPECT_EQ(frame->GetBitmapStatusBar()->GetStatusText(STATUS_MODIFIED), "") << "nothing open, nothing modified";
    EXPECT_TRUE(EnabledLoopActions(*frame).empty()) << "at once, not at the next refresh";
    frame->UpdateStatus();
    EXPECT_TRUE(EnabledLoopActions(*frame).empty());
    Settle();
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("nothing_open.png").string(), wxBITMAP_TYPE_PNG));
}

// The newest entry and the older ones in one form: each with its folder.
TEST_F(EverydayCommands, RecentProjectsAreListedWithTheirFolders)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    for (const char* name : {"a", "b"})
    {
        std::filesystem::create_directories(temp / name);
        chosenFiles = {PathOf(temp / name / "plant.xml")};
        Command(wxID_SAVEAS);
    }
    wxMenuItem* newest = frame->GetMenuBar()->FindItem(wxID_FILE1);
    wxMenuItem* older = frame->GetMenuBar()->FindItem(wxID_FILE2);
    ASSERT_NE(newest, nullptr);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(newest->GetItemLabelText(), "1 " + PathOf(temp / "b" / "plant.xml"));
    EXPECT_EQ(older->GetItemLabelText(), "2 " + PathOf(temp / "a" / "plant.xml"));
}
