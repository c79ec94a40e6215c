// Editing groups and tags through the panel, the server description, cell
// edits, and the panel as the application uses it (project element, loops).
#include "OpcPanelFixture.h"
#include "../controller/FakeLoopHost.h"
#include "../controller/SteppedTicks.h"
#include "RecordedMessages.h"

#include "connectivity/ui/GroupProperties.h"
#include "connectivity/ui/TagProperties.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Each test starts with an input and an output group of loop 1, filled with the loop's tags.
// Filling them goes through the panel and may count as a change, so modified is reset and tests
// can compare it with exact counts.
class OpcPanelEditTest : public OpcPanelTest
{
protected:
    OpcPanelEditTest()
    {
        inputs = AddGroup(Tree(), "LP1_In", true);
        panel->AddLoopTags(LoopTagSet::AllInputs, Item(inputs));
        outputs = AddGroup(Tree(), "LP1_Out", false);
        panel->AddLoopTags(LoopTagSet::AllOutputs, Item(outputs));
        modified = 0;
    }
    TreeNode* inputs = nullptr;
    TreeNode* outputs = nullptr;
};

} // namespace

TEST_F(OpcPanelEditTest, EditingATagWhileConnectedRestartsOnlyItsGroup)
{
    RecordedActionLog log;
    panel->Connect();
    // Two groups, two workers: the edit comes when both are parked and not in the middle of a
    // cycle.
    cycles.WaitUntilParked(2);
    // An equal id after the edit means that the worker was not replaced. A system may give a new
    // thread the id of an ended one, so the log rows are counted as well.
    const std::thread::id outputWorker = outputs->AsGroup()->worker->get_id();
    TreeNode* pvNode = inputs->GetChildren()[0].get();
    {
        ScriptedDialogs dialogs;
        dialogs.ThenAnswer<TagProperties>([](TagProperties& dialog) {
            Named<wxSpinCtrlDouble>(dialog, "ID_SPINCTRLDOUBLE4")->SetValue(250);
            Named<wxTextCtrl>(dialog, "ID_TEXTCTRL3")->ChangeValue("m3/h");
            // A value that the dialog refuses turns into a cancel, so the checks on the tag below
            // fail instead of passing on bad input.
            return dialog.Validate() ? int(wxID_OK) : int(wxID_CANCEL);
        });
        panel->OpenContextMenu(Item(pvNode));
        panel->Choose("Properties...");
    }
    const TagData& pv = *pvNode->AsTag();
    EXPECT_EQ(pv.maximum, 250);
    EXPECT_EQ(pv.units, "m3/h");
    EXPECT_EQ(modified, 1);
    ASSERT_NE(outputs->AsGroup()->worker, nullptr);
    EXPECT_EQ(outputs->AsGroup()->worker->get_id(), outputWorker) << "the other group kept its worker";
    ASSERT_NE(inputs->AsGroup()->worker, nullptr) << "the tag's group runs again";
    std::vector<wxString> rows;
    for (const auto& row : log.Rows())
        rows.push_back(row.text);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Disconnecting group LP1_In"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Disconnecting group LP1_Out"), 0);

    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_OK); // nothing changed: nothing happens
        panel->EditTag(Item(pvNode));
    }
    EXPECT_EQ(modified, 1);
    cycles.WaitUntilParked(2);
    panel->Disconnect();
}

TEST_F(OpcPanelEditTest, ATagWhoseRoleTheListDoesNotOfferIsEditedKeepingItsRole)
{
    // Roles the settings' list does not hold: one from an imported file, and
    // the tag being edited. Removing the other from the offered roles, or
    // offering no role for the edited tag, would fail here.
    AddTag(Tree(), inputs, "Flow_Total");
    TagData& edited = *AddTag(Tree(), inputs, "Level_Raw");
    // Relies on AddTag appending: the last child is the tag just added.
    TreeNode* node = inputs->GetChildren().back().get();
    std::vector<wxString> offered;
    {
        ScriptedDialogs dialogs;
        dialogs.ThenAnswer<TagProperties>([&](TagProperties& dialog) {
            auto* roles = Named<wxChoice>(dialog, "ID_CHOICE3");
            // Copied while the dialog is open, since the control goes away with it; the checks are
            // made on the copy afterwards.
            for (unsigned i = 0; i < roles->GetCount(); ++i)
                offered.push_back(roles->GetString(i));
            EXPECT_EQ(roles->GetStringSelection(), "Level_Raw") << "the tag's own role is shown";
            Named<wxTextCtrl>(dialog, "ID_TEXTCTRL3")->ChangeValue("m");
            return dialog.Validate() ? int(wxID_OK) : int(wxID_CANCEL);
        });
        panel->EditTag(Item(node));
    }
    EXPECT_EQ(edited.GetConfiguration(), "Level_Raw");
    EXPECT_EQ(edited.units, "m");
    EXPECT_EQ(modified, 1);
    // Exactly once: the tag's own role is offered to it and must not appear twice.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "Level_Raw"), 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "Flow_Total"), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "PV_In"), 0) << "taken by another tag of the group";
}

// The name entered replaces the part after the loop's prefix: Feed turns LP1_In into LP1_Feed, and
// the loop stays 1. The tool acts on the selected node, so the item is selected before the event
// is sent.
TEST_F(OpcPanelEditTest, EditingAGroupRenamesItThroughTheTree)
{
    {
        ScriptedDialogs dialogs;
        dialogs.ThenAnswer<GroupProperties>([](GroupProperties& dialog) {
            dialog.NameText()->SetValue("Feed");
            Named<wxCheckBox>(dialog, "ID_CHECKBOX1")->SetValue(false);
            return int(wxID_OK);
        });
        panel->SelectItem(Item(inputs));
        wxCommandEvent tool(wxEVT_TOOL, OPCPanel::ToolProperties);
        panel->GetEventHandler()->ProcessEvent(tool);
    }
    EXPECT_EQ(inputs->GetLabel(), "LP1_Feed");
    EXPECT_FALSE(inputs->AsGroup()->active);
    EXPECT_EQ(inputs->GetLoop(), 1);
    EXPECT_EQ(modified, 1);
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_CANCEL);
        panel->EditGroup(Item(inputs));
    }
    EXPECT_EQ(modified, 1);
}

TEST_F(OpcPanelEditTest, ADoubleClickOpensTheNodesProperties)
{
    const struct
    {
        wxDataViewItem item;
        const char* title;
    } cases[] = {{Item(inputs), "Group properties"}, {Item(inputs->GetChildren()[0].get()), "Tag properties"}};
    for (const auto& c : cases) {
        // A new script for each case, so shown holds the title of this dialog alone.
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_CANCEL);
        wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, panel->GetView(), c.item);
        panel->GetView()->GetEventHandler()->ProcessEvent(activated);
        EXPECT_EQ(dialogs.shown, std::vector<wxString>{c.title});
    }
    EXPECT_EQ(modified, 0);
}

TEST_F(OpcPanelEditTest, TheServerDescriptionArrivesWithoutBlockingTheWindow)
{
    // Has to live through the loop below, as the description opens its dialog after Choose has
    // returned.
    ScriptedDialogs dialogs;
    dialogs.Press(wxID_OK);
    panel->OpenContextMenu(Root());
    panel->Choose("Properties...");
    // No event loop runs here, so pending events are handled by hand until the dialog has been
    // answered. The deadline turns an answer that does not come into a failure instead of a hang.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!dialogs.Done() && std::chrono::steady_clock::now() < until) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(dialogs.shown, std::vector<wxString>{"Simulator version 1.0"});
}

TEST_F(OpcPanelEditTest, AnEditedCellMarksTheProjectOnlyWhenItChanged)
{
    const wxDataViewItem pv = Item(inputs->GetChildren()[0].get());
    // Plays the two events of an edit in the order the view sends them, start and then done. The
    // first text tried is empty, as the cell is already, so it must not count as a change.
    const auto edit = [this, &pv](const wxString& text) {
        wxDataViewEvent start(wxEVT_DATAVIEW_ITEM_START_EDITING, panel->GetView(), panel->GetView()->GetColumn(6), pv);
        panel->GetView()->GetEventHandler()->ProcessEvent(start);
        wxDataViewEvent done(wxEVT_DATAVIEW_ITEM_EDITING_DONE, panel->GetView(), panel->GetView()->GetColumn(6), pv);
        done.SetValue(wxVariant(text));
        panel->GetView()->GetEventHandler()->ProcessEvent(done);
    };
    edit("");
    EXPECT_EQ(modified, 0);
    edit("Level in tank 2");
    EXPECT_EQ(modified, 1);
}

TEST_F(OpcPanelEditTest, TheProjectElementRoundTripsAndALoadOffersTheServerTools)
{
    wxXmlNode application(wxXML_ELEMENT_NODE, "Application");
    panel->SaveXml(&application);
    ASSERT_NE(application.GetChildren(), nullptr);

    // The parent window owns this panel, so it is closed with Destroy and not with delete. It
    // shares clock and cycles with the first panel, which is not connected here, so the two parked
    // workers below are its own.
    auto* other = new TestPanel(frame, wxID_ANY, nullptr, host, WorkerTiming{clock, cycles});
    other->LoadXml(application.GetChildren());
    EXPECT_EQ(other->GetServerData().type, SERVER_SIM);
    ASSERT_EQ(other->GetTree().GetRoot()->GetChildren().size(), 2u);
    EXPECT_EQ(other->GetTree().GetRoot()->GetChildren()[0]->GetChildren().size(), inputs->GetChildren().size());
    for (int tool : {OPCPanel::ToolImport, OPCPanel::ToolExport, OPCPanel::ToolConnect, OPCPanel::ToolNewInputGroup})
        EXPECT_TRUE(other->GetToolBar()->GetToolEnabled(tool)) << tool;

    // The loops' output writes go through the panel's tree.
    EXPECT_TRUE(other->SetTagValue(wxAny(42.5), 1, "CV_Out"));
    EXPECT_FALSE(other->SetTagValue(wxAny(42.5), 2, "CV_Out")) << "no loop 2";
    // Read back by group and tag name: loop 1 and CV_Out led to the tag in LP1_Out.
    EXPECT_EQ(other->GetTagValue("LP1_Out", "CV_Out").As<double>(), 42.5);
    other->Connect();
    // Both workers must be running when the panel is destroyed, or stopping them on destruction
    // would not be exercised.
    cycles.WaitUntilParked(2);
    other->Destroy(); // connected: the panel stops and joins its workers first
    Settle();
}

TEST_F(OpcPanelEditTest, EditedRangesReachTheLoopAndItsTrendingPage)
{
    // Declared first because the host and the loop use it: locals are destroyed in reverse order,
    // so it outlives both.
    SteppedTicks ticks;
    FakeLoopHost loopHost(ticks);
    ControllerMPC loop(1, &loopHost, "QVL", ticks);
    loop.Start();
    // A plain pointer to a local, which is why the controllers are cleared at the end, before the
    // loop goes out of scope.
    host.controllers[1] = &loop;
    panel->BindLoops();
    ticks.WaitUntilParked(1);

    TreeNode* pvNode = inputs->GetChildren()[0].get();
    {
        ScriptedDialogs dialogs;
        dialogs.ThenAnswer<TagProperties>([](TagProperties& dialog) {
            Named<wxSpinCtrlDouble>(dialog, "ID_SPINCTRLDOUBLE4")->SetValue(250);
            return int(wxID_OK);
        });
        panel->EditTag(Item(pvNode));
    }
    ticks.AdvanceBy(std::chrono::milliseconds(2100)); // the loop's next command tick rescales
    double minimum = 0;
    double maximum = 0;
    loop.GetSignalRange(0, minimum, maximum); // PV_In
    EXPECT_EQ(maximum, 250) << "the loop rescaled to the new range";
    // One entry with loop, tag, minimum and maximum; the minimum was not edited and stays 0.
    EXPECT_EQ(host.clamps, std::vector<wxString>{"1 PV_In 0 250"});

    {
        ScriptedDialogs dialogs;
        dialogs.ThenAnswer<TagProperties>([](TagProperties& dialog) {
            Named<wxTextCtrl>(dialog, "ID_TEXTCTRL4")->ChangeValue("Only the description");
            return int(wxID_OK);
        });
        panel->EditTag(Item(pvNode));
    }
    EXPECT_EQ(host.clamps.size(), 1u) << "an unchanged range clamps no trend";
    host.controllers.clear();
}
