#include "LoopActionsFixture.h"

#include <wx/button.h>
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
