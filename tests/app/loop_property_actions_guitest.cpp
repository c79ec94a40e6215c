#include "LoopActionsFixture.h"
#include "CaughtToolkitWarnings.h"

#include <wx/button.h>
#include <wx/spinbutt.h>
#include <wx/textentry.h>

namespace {

double ActiveCvDeadTime(ControllerMPC& loop)
{
    return loop.LoadCaseCopy(0)->models[0].deadtime;
}

} // namespace

TEST_F(LoopActionsFixture, DeployHandsTheEditedDeadTimeToTheRunningLoop)
{
    const double before = ActiveCvDeadTime(*first);
    const double edited = before + 4.0;
    Commit(Grid(PROPERTY_PAGE_CONTROLLER), "modelcv.deadtime", edited);
    EXPECT_TRUE(panel->GetApplyButton(PROPERTY_PAGE_CONTROLLER)->IsEnabled());

    Press(PropertyPanel::ID_DEPLOY);
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(host.saves, 1); // "AutoSave" is on when it was never set
    EXPECT_FALSE(panel->GetApplyButton(PROPERTY_PAGE_CONTROLLER)->IsEnabled());
    EXPECT_FALSE(Grid(PROPERTY_PAGE_CONTROLLER)->IsAnyModified());
    EXPECT_EQ(ActiveCvDeadTime(*first), before); // edited set only, until the loop takes it over

    CommandTick();
    EXPECT_DOUBLE_EQ(ActiveCvDeadTime(*first), edited);
    EXPECT_EQ(ActiveCvDeadTime(*second), before);
}

TEST_F(LoopActionsFixture, AutoSaveOffSavesNothingAndAFailedSaveIsShown)
{
    AppContext::Get()->GetConfig()->Write("AutoSave", false);
    Commit(Grid(PROPERTY_PAGE_CONTROLLER), "modelcv.deadtime", 9.0);
    Press(PropertyPanel::ID_DEPLOY);
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(host.saves, 0);

    AppContext::Get()->GetConfig()->Write("AutoSave", true);
    host.saveResult = SaveResult::WriteFailed;
    Commit(Grid(PROPERTY_PAGE_CONTROLLER), "modelcv.deadtime", 10.0);
    ScriptedDialogs boxes;
    boxes.Press(wxID_OK);
    Press(PropertyPanel::ID_DEPLOY);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].Find("could not be saved"), wxNOT_FOUND);
    EXPECT_NE(boxes.shown[0].Find("No space left on device"), wxNOT_FOUND) << "the reason";
    CommandTick();
    EXPECT_DOUBLE_EQ(ActiveCvDeadTime(*first), 10.0); // the deploy went on
}

TEST_F(LoopActionsFixture, DeployForALoopTheDiagramDoesNotHoldSaysSoAndChangesNothing)
{
    // The page shows a loop of another diagram: this diagram has no block to
    // hand the edits to.
    auto* other = new PlantPanel(frame, host.diagramHost);
    auto* stranger = dynamic_cast<ControllerMPC*>(other->CreateLoop("QVL", 1, wxPoint(0, 0))->GetController());
    ASSERT_NE(stranger, nullptr);
    Select(stranger);
    Commit(Grid(PROPERTY_PAGE_CONTROLLER), "controllerdescription", wxString("Lost"));
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK);
        Press(PropertyPanel::ID_DEPLOY);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].StartsWith("The changes were not deployed")) << boxes.shown[0];
    }
    EXPECT_TRUE(Grid(PROPERTY_PAGE_CONTROLLER)->IsAnyModified()) << "the edits stay marked";
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(host.saves, 0);
    EXPECT_EQ(stranger->GetDescription(), "");
    Select(first);
    other->Destroy();
}

TEST_F(LoopActionsFixture, DeployWithNothingEditedSavesNothing)
{
    Press(PropertyPanel::ID_DEPLOY);
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(host.saves, 0);
}

// Typed into the row's editor and committed, as the user does.
bool TypeLoopNumber(wxPropertyGrid* grid, const wxString& text)
{
    grid->SetFocus();
    Settle();
    // The page shows the number read-only; the check stands behind any edit of it.
    grid->EnableProperty("controllerindex", true);
    grid->SelectProperty("controllerindex", true);
    Settle();
    wxWindow* editor = grid->GetEditorControl();
    auto* field = dynamic_cast<wxTextEntry*>(editor);
    if (field == nullptr)
    {
        ADD_FAILURE() << "no text editor: " << (editor ? editor->GetClassInfo()->GetClassName() : L"none");
        return false;
    }
    field->SetValue(text);
    return grid->CommitChangesFromEditor();
}

TEST_F(LoopActionsFixture, ALoopNumberOfAnotherLoopIsRefused)
{
    wxPropertyGrid* grid = Grid(PROPERTY_PAGE_CONTROLLER);
    {
        ScriptedDialogs boxes;
        boxes.Press(wxID_OK); // the grid's own message about the refused value
        TypeLoopNumber(grid, "2");
    }
    EXPECT_EQ(grid->GetPropertyValueAsInt("controllerindex"), 1);
    grid->ClearSelection();
    EXPECT_TRUE(TypeLoopNumber(grid, "3"));
    EXPECT_EQ(grid->GetPropertyValueAsInt("controllerindex"), 3);
}

TEST_F(LoopActionsFixture, SimulatorApplyChangesTheShownLoopOnly)
{
    SimLoopSettings untouched;
    ASSERT_TRUE(simulator->GetLoopSettings(0, untouched));
    Select(second);
    wxPropertyGrid* grid = Grid(PROPERTY_PAGE_SIMULATOR);
    Commit(grid, "gain", 2.5);
    // An edit of the loop number that was not deployed does not redirect the simulator.
    Commit(Grid(PROPERTY_PAGE_CONTROLLER), "controllerindex", 3L);
    Press(PropertyPanel::ID_SIM_APPLY);
    EXPECT_FALSE(panel->GetApplyButton(PROPERTY_PAGE_SIMULATOR)->IsEnabled());

    SimLoopSettings shown;
    ASSERT_TRUE(simulator->GetLoopSettings(1, shown));
    EXPECT_DOUBLE_EQ(shown.main.gain, 2.5);
    SimLoopSettings first;
    ASSERT_TRUE(simulator->GetLoopSettings(0, first));
    EXPECT_EQ(first.main, untouched.main);
    SimLoopSettings third;
    ASSERT_TRUE(simulator->GetLoopSettings(2, third));
    EXPECT_DOUBLE_EQ(third.main.gain, untouched.main.gain);

    // A change of the process type sets the rows it uses at once.
    Commit(grid, "processtype", 1L);
    EXPECT_FALSE(grid->GetPropertyByName("timeconstant")->IsEnabled());
    EXPECT_TRUE(grid->GetPropertyByName("dampingfactor")->IsEnabled());
}

TEST_F(LoopActionsFixture, IntegratingProcessEnablesTheSlopeDurations)
{
    wxPropertyGrid* grid = Grid(PROPERTY_PAGE_CONTROLLER);
    Commit(grid, "typeofprocess", 1L);
    EXPECT_TRUE(grid->GetPropertyByName("modelcv.slopeduration")->IsEnabled());
    EXPECT_TRUE(grid->GetPropertyByName("modelext5.slopeduration")->IsEnabled());
    EXPECT_TRUE(host.modified);
    Commit(grid, "typeofprocess", 0L);
    EXPECT_FALSE(grid->GetPropertyByName("modelcv.slopeduration")->IsEnabled());
}

// A number row is edited in the row itself: its field and its - and + buttons
// fit the row (in a value column too narrow for both, the field alone takes
// the cell), the arrow key and the + button each step the value by the row's
// step, and the toolkit prints no warning meanwhile.
TEST_F(LoopActionsFixture, NumberRowsAreEditedInsideTheirRowWithoutToolkitWarnings)
{
    const struct
    {
        int page;
        const char* row;
        int paneWidth;
        bool buttons;
    } rows[] = {
        {PROPERTY_PAGE_CONTROLLER, "updateinterval", 440, true},
        {PROPERTY_PAGE_CONTROLLER, "predictionhorizon", 440, true}, // whole number
        {PROPERTY_PAGE_CONTROLLER, "modelcv.deadtime", 440, true},  // part of a model row
        {PROPERTY_PAGE_SIMULATOR, "noise", 440, true},
        {PROPERTY_PAGE_CONTROLLER, "udisttau", 200, false},
    };
    CaughtToolkitWarnings warnings;
    for (const auto& r : rows)
    {
        // The user ends one edit before resizing the pane and clicks a row in view.
        Grid(PROPERTY_PAGE_CONTROLLER)->ClearSelection();
        Grid(PROPERTY_PAGE_SIMULATOR)->ClearSelection();
        Settle();
        panel->SetMinSize(wxSize(r.paneWidth, -1));
        frame->Layout();
        panel->SelectPage(r.page);
        Settle();
        wxPropertyGrid* grid = Grid(r.page);
        wxPGProperty* row = grid->GetPropertyByName(r.row);
        ASSERT_NE(row, nullptr) << r.row;
        const double before = row->GetValue().GetDouble();
        const double step = row->GetAttribute("Step").GetDouble();
        grid->EnsureVisible(row);
        Settle();

        grid->SelectProperty(row, true);
        Settle();
        wxWindow* field = grid->GetEditorControl();
        ASSERT_NE(field, nullptr) << r.row;
        EXPECT_LE(field->GetRect().GetRight(), grid->GetClientSize().x) << r.row;
        EXPECT_GT(field->GetSize().x, 0) << r.row;
        wxKeyEvent up(wxEVT_KEY_DOWN);
        up.m_keyCode = WXK_UP;
        up.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(up);

        auto* buttons = dynamic_cast<wxSpinButton*>(grid->GetEditorControlSecondary());
        ASSERT_EQ(buttons != nullptr, r.buttons) << r.row;
        if (buttons != nullptr)
        {
            EXPECT_LE(buttons->GetSize().y, grid->GetRowHeight()) << r.row;
            EXPECT_EQ(buttons->GetPosition().y, field->GetPosition().y) << r.row;
            EXPECT_GT(buttons->GetPosition().x, field->GetRect().GetRight()) << r.row;
            EXPECT_LE(buttons->GetRect().GetRight(), grid->GetClientSize().x) << r.row;
            wxSpinEvent plus(wxEVT_SCROLL_LINEUP, buttons->GetId());
            plus.SetEventObject(buttons);
            buttons->GetEventHandler()->ProcessEvent(plus);
        }
        SaveShot(panel, std::string("property_grid_editing_") + r.row + ".png");

        EXPECT_TRUE(grid->CommitChangesFromEditor()) << r.row;
        EXPECT_NEAR(row->GetValue().GetDouble(), before + (r.buttons ? 2 : 1) * step, 1e-9) << r.row;
    }
    Settle();
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{});
}
