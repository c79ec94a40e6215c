/*
 * Drives the main frame through its project tree and compares the resulting tree, menus, panes and
 * dialogs with exact expectations. Each test starts without a project and sends the New command,
 * so it begins with one application that holds loop 1. TreeLines gives one string per item: a loop
 * is indented by two spaces, the selected loop carries the check, and " *" follows the active
 * application and its selected loop, not the project's modified flag. Items are reached through
 * ApplicationAt, and controllers through the plant panel of the application's book. Menus and
 * dialogs are answered by a callback and by scripts, which must be in place before the action that
 * opens them.
 */
#include "ProjectFrameFixture.h"

#include "app/ShellLayout.h"
#include "plant/ui/DraggablePanel.h"
#include "views/ui/PropertyPanel.h"

#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textdlg.h>

using ProjectTree = ProjectFrameFixture;

namespace
{
// UTF-8 bytes of one check mark, then a space. The space also ends the last hex escape: a hex
// digit written straight after it would be read as part of the byte.
const std::string check = "\xE2\x9C\x93 ";

// Turns a menu into plain strings that can be compared after the menu is gone. Separators become
// "-", and GetItemLabelText drops mnemonics and accelerators, so the expected texts hold the bare
// labels.
std::vector<wxString> MenuTexts(wxMenu& menu)
{
    std::vector<wxString> texts;
    for (wxMenuItem* item : menu.GetMenuItems())
        texts.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
    return texts;
}

// Searches the panel's direct children for the block of the given loop number. The scroll offset
// is added and the result converted to DIP, so the expected numbers hold at any scroll position
// and display scale. Without such a block the result is wxDefaultPosition, which no expected
// position equals.
wxPoint BlockPosition(PlantPanel& diagram, int loop)
{
    for (wxWindow* child : diagram.GetChildren())
        if (auto* block = dynamic_cast<DraggablePanel*>(child))
            if (block->GetController()->GetIndex() == loop)
                return diagram.ToDIP(diagram.CalcUnscrolledPosition(block->GetPosition()));
    return wxDefaultPosition;
}
}

TEST_F(ProjectTree, NewProjectShowsOneApplicationWithItsSelectedLoopAndIsModified)
{
    OpenWithoutProject();
    Command(wxID_NEW);

    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"New application *", "  " + check + "QVL1: New loop *"}));
    EXPECT_TRUE(frame->GetProjectState().IsOpen());
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    // A new project is open and modified but has no file yet, so the path stays empty until a save
    // chooses one.
    EXPECT_TRUE(frame->GetProjectState().GetPath().GetFullPath().empty());
    // Stops the test here on null, because the next line dereferences the controller.
    ASSERT_NE(frame->GetSelectedController(), nullptr);
    EXPECT_EQ(frame->GetSelectedController()->GetIndex(), 1);
    EXPECT_GT(frame->GetPropertyPanel()->GetGrid(0)->GetRoot()->GetChildCount(), 0u) << "the loop's properties show";

    ApplicationBook* book = ApplicationAt(0)->GetBook();
    EXPECT_TRUE(frame->GetPaneManager().GetPane(book).IsShown());
    EXPECT_FALSE(frame->GetPaneManager().GetPane(PaneName::Main).IsShown());
    // The loop below reads four captions by index, so a different page count has to end the test
    // first.
    ASSERT_EQ(book->GetPageCount(), 4u);
    const char* captions[] = {"OPC Configuration", "Trending", "Process HMI", "Notes"};
    for (size_t page = 0; page < 4; ++page)
        EXPECT_EQ(book->GetPageText(page), captions[page]);
    // Page 1 is "Trending" in the captions above, counted from 0.
    EXPECT_EQ(book->GetSelection(), 1) << "a selected loop shows its trending page";

    frame->UpdateStatus();
    Settle();
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("project_new.png").string(), wxBITMAP_TYPE_PNG));
}

TEST_F(ProjectTree, LoopsAreListedInNaturalOrderAndAFreedNumberIsTakenAgain)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    Application* application = ApplicationAt(0);
    PlantPanel& diagram = *application->GetBook()->GetPlantPanel();
    frame->AddLoop(application, "Second");
    frame->AddLoop(application, "Third");
    // Each further block lies 24 to the right of and 48 below the one before: 8 + 24 = 32 and 8 +
    // 48 = 56 for loop 2, then 32 + 24 = 56 and 56 + 48 = 104 for loop 3.
    EXPECT_EQ(BlockPosition(diagram, 1), wxPoint(8, 8));
    EXPECT_EQ(BlockPosition(diagram, 2), wxPoint(32, 56));
    EXPECT_EQ(BlockPosition(diagram, 3), wxPoint(56, 104));

    // The diagram deletes loop 2 (its item goes, the selected loop stays).
    for (wxWindow* child : diagram.GetChildren())
        if (auto* block = dynamic_cast<DraggablePanel*>(child); block && block->GetController()->GetIndex() == 2)
        {
            // Deleting the block can change the child list this loop is walking, so the break must
            // follow at once.
            diagram.DeleteBlock(block);
            break;
        }
    Settle();
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"New application *", "  " + check + "QVL1: New loop *",
                                                     "  QVL3: Third"}));

    // Loops 1 and 3 remain, so the new loop gets the free number 2. Its item is placed between
    // them instead of at the end, and adding it leaves the selection on loop 1.
    frame->AddLoop(application, "Again");
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"New application *", "  " + check + "QVL1: New loop *",
                                                     "  QVL2: Again", "  QVL3: Third"}));
    EXPECT_FALSE(frame->InsertLoopItem(application->GetItemId(), diagram.GetLoopController(2)))
        << "a second item for one loop is refused";
    // One application and three loops make four lines, so the refused insert added nothing.
    EXPECT_EQ(TreeLines().size(), 4u);
}

TEST_F(ProjectTree, SelectionMovesTheMarkAndRemovingTheSelectedLoopSelectsItsNeighbour)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    Application* application = ApplicationAt(0);
    frame->AddLoop(application, "Second");
    PlantPanel& diagram = *application->GetBook()->GetPlantPanel();

    // Selecting loop 2 moves both marks: loop 1 loses its check and its star, while the
    // application keeps its star.
    EXPECT_TRUE(frame->SelectController(diagram.GetLoopController(2)));
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"New application *", "  QVL1: New loop",
                                                     "  " + check + "QVL2: Second *"}));
    EXPECT_TRUE(frame->UpdateLoopItemText(diagram.GetLoopController(2)));
    EXPECT_EQ(TreeLines()[2], "  " + check + "QVL2: Second *") << "the selected loop's relabelled item keeps its check";
    EXPECT_TRUE(frame->UpdateLoopItemText(diagram.GetLoopController(1)));
    EXPECT_EQ(TreeLines()[1], "  QVL1: New loop") << "an item that is not the selected loop gets no check";

    // Loop 2 is selected, so removing its item passes the selection to loop 1. Removing that one
    // leaves nothing to select, and a further call finds no item and returns false.
    EXPECT_TRUE(frame->RemoveLoopItem(application->GetItemId(), diagram.GetLoopController(2)));
    EXPECT_EQ(frame->GetSelectedController(), diagram.GetLoopController(1));
    EXPECT_TRUE(frame->RemoveLoopItem(application->GetItemId(), diagram.GetLoopController(1)));
    EXPECT_EQ(frame->GetSelectedController(), nullptr);
    EXPECT_FALSE(frame->RemoveLoopItem(application->GetItemId(), diagram.GetLoopController(1)));
    frame->UpdateStatus();
    EXPECT_EQ(frame->GetLastStatusLamp(), "ART_LED_OFF") << "without a selected loop the lamp is off";
}

TEST_F(ProjectTree, MenusOfferWhatTheItemAllowsAndRenameAndDeleteMarkTheProject)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    std::vector<std::vector<wxString>> menus;
    // Takes the place of showing the popup: each menu is recorded as texts, so the events below
    // return without waiting for a user.
    frame->SetMenuPresenter([&](wxMenu& menu) { menus.push_back(MenuTexts(menu)); });
    wxTreeCtrl* tree = frame->GetProjectTree();
    const wxTreeItemId first = ApplicationAt(0)->GetItemId();

    // ProcessEvent runs the handlers before it returns, so the recorded menu can be checked right
    // afterwards. This event is sent again below, once a second application exists, to show that
    // Delete then appears.
    wxTreeEvent onApplication(wxEVT_TREE_ITEM_MENU, tree, first);
    tree->GetEventHandler()->ProcessEvent(onApplication);
    wxTreeItemIdValue cookie;
    wxTreeEvent onLoop(wxEVT_TREE_ITEM_MENU, tree, tree->GetFirstChild(first, cookie));
    tree->GetEventHandler()->ProcessEvent(onLoop);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0], (std::vector<wxString>{"Add New Loop", "-", "Rename"})) << "one application: no Delete";
    EXPECT_EQ(menus[1], (std::vector<wxString>{"Import...", "Export..."}));

    // A second application, from the tree's own menu.
    frame->SetModified(false);
    wxContextMenuEvent outside(wxEVT_CONTEXT_MENU, tree->GetId());
    tree->GetEventHandler()->ProcessEvent(outside);
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[2], std::vector<wxString>{"Add application"});
    frame->NewApplicationWithLoop();
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    // Loop numbers count per application, so both have a QVL1. The new application becomes the
    // active one and takes the check and the stars.
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"New application", "  QVL1: New loop", "New application 2 *",
                                                     "  " + check + "QVL1: New loop *"}));
    tree->GetEventHandler()->ProcessEvent(onApplication);
    EXPECT_EQ(menus.back(), (std::vector<wxString>{"Add New Loop", "-", "Rename", "Delete"}));

    // Renaming to the same name changes nothing; a new name marks the project.
    frame->SetModified(false);
    // RenameApplication works on the context item, so it is set here directly, without opening a
    // menu.
    frame->SetContextItem(first);
    {
        ScriptedDialogs boxes;
        // OK is pressed with the dialog's text untouched, which hands back the old name.
        boxes.Press(wxID_OK);
        frame->RenameApplication();
    }
    EXPECT_FALSE(frame->GetProjectState().IsModified());
    {
        ScriptedDialogs boxes;
        boxes.Then<wxTextEntryDialog>([](wxTextEntryDialog& dialog) { dialog.SetValue("Boilers"); });
        frame->RenameApplication();
    }
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    EXPECT_EQ(TreeLines()[0], "Boilers");

    // A name the project already has (in any case) is refused, and says so:
    // two applications of one name would write one trend log.
    frame->SetModified(false);
    frame->SetContextItem(ApplicationAt(1)->GetItemId());
    {
        ScriptedDialogs boxes;
        // Differs from "Boilers" only in case. The script runs in the order of the dialogs: the
        // name entry first, then OK for the refusal, which is why the message is found at index 1.
        boxes.Then<wxTextEntryDialog>([](wxTextEntryDialog& dialog) { dialog.SetValue("boilers"); });
        boxes.Press(wxID_OK);
        frame->RenameApplication();
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1], "The project already has an application named 'boilers'. Application names must "
                                  "be unique: each names its trend logs.");
        EXPECT_EQ(boxes.titles[1], "Change application name");
    }
    EXPECT_FALSE(frame->GetProjectState().IsModified());
    EXPECT_EQ(TreeLines()[2], "New application 2 *");
    EXPECT_EQ(ApplicationAt(1)->GetBook()->GetLoopApplicationName(), "New application 2");
    {
        ScriptedDialogs boxes;
        boxes.Then<wxTextEntryDialog>([](wxTextEntryDialog& dialog) { dialog.SetValue("Dryers"); });
        // The context item is still the second application, since the refused rename did not
        // change it.
        frame->RenameApplication();
    }
    EXPECT_EQ(TreeLines()[2], "Dryers *");
    EXPECT_EQ(ApplicationAt(1)->GetBook()->GetLoopApplicationName(), "Dryers") << "the loops' lines follow";
    frame->UpdateStatus();
    Settle();
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("application_names_unique.png").string(),
                                                   wxBITMAP_TYPE_PNG));

    // Deleting the active application activates the other one.
    frame->SetModified(false);
    // The second application is the active one, as it was created last.
    frame->DeleteApplication(ApplicationAt(1)->GetItemId());
    EXPECT_EQ(TreeLines(), (std::vector<std::string>{"Boilers *", "  " + check + "QVL1: New loop *"}));
    EXPECT_TRUE(frame->GetProjectState().IsModified());
    EXPECT_EQ(frame->GetActiveApplication(), ApplicationAt(0));
}

TEST_F(ProjectTree, ActivatingAnApplicationShowsItsBookAndSwitchingStopsNoLoop)
{
    OpenWithoutProject();
    Command(wxID_NEW);
    frame->NewApplicationWithLoop();
    Application* first = ApplicationAt(0);
    Application* second = ApplicationAt(1);
    EXPECT_EQ(frame->GetActiveApplication(), second);
    EXPECT_FALSE(frame->GetPaneManager().GetPane(first->GetBook()).IsShown());

    // Sends the activation to the tree as an event, so the frame's own handler does the switch.
    // Just the active application's book is shown; the other one is hidden, not destroyed.
    wxTreeEvent activate(wxEVT_TREE_ITEM_ACTIVATED, frame->GetProjectTree(), first->GetItemId());
    frame->GetProjectTree()->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(frame->GetActiveApplication(), first);
    EXPECT_TRUE(frame->GetPaneManager().GetPane(first->GetBook()).IsShown());
    EXPECT_FALSE(frame->GetPaneManager().GetPane(second->GetBook()).IsShown());
    EXPECT_NE(second->GetBook()->GetPlantPanel()->GetLoopController(1), nullptr)
        << "the other application keeps its loop";
}
