// The signal tree panel: tools and menus by the node and the server, the
// commands started from them, and connecting to the simulator.
#include "BrowserTestSupport.h"
#include "OpcPanelFixture.h"
#include "RecordedMessages.h"
#include "SignalTreeFixture.h"
#include "TempDir.h"

#include "connectivity/SignalTree.h"
#include "connectivity/ui/GroupProperties.h"
#include "simulator/SignalSetupRules.h"
#include "simulator/ui/SignalSetup.h"
#include "connectivity/ui/TagTreeModel.h"
#include "connectivity/ui/TreeDataView.h"
#include "core/ModifiedEvent.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

using namespace std::chrono_literals;


// The panel is used here before a server is chosen. Browsing is the one way forward, and the
// actions that need a server must be disabled or do nothing.
TEST_F(UnconfiguredPanelTest, ANewApplicationOffersOnlyTheServerChoice)
{
    EXPECT_EQ(Tree().GetRoot()->GetLabel(), "Unconfigured server");
    EXPECT_EQ(panel->GetStatusText(), "Disconnected");
    for (int tool : {OPCPanel::ToolImport, OPCPanel::ToolExport, OPCPanel::ToolNewTag, OPCPanel::ToolConnect,
                     OPCPanel::ToolDisconnect})
        EXPECT_FALSE(panel->GetToolBar()->GetToolEnabled(tool)) << tool;
    for (int tool : {OPCPanel::ToolBrowseLocal, OPCPanel::ToolBrowseNetwork})
        EXPECT_TRUE(panel->GetToolBar()->GetToolEnabled(tool)) << tool;
    // The view may select its first row as it is shown; the node tools follow.
    EXPECT_EQ(NodeTools(), panel->GetSelectedItem().IsOk() ? "1101" : "0000");

    // The root's menu is shorter than with a configured server: no group entries, no connect
    // entries and no properties, just the two ways to look for a server.
    panel->OpenContextMenu(Root());
    ASSERT_EQ(panel->MenuLabels(), (std::vector<wxString>{"Browse this computer", "Browse network computers"}));
    EXPECT_TRUE(panel->menu[0].enabled);
    EXPECT_TRUE(panel->menu[1].enabled);

    // An invalid item stands for a right-click beside the rows. The menu then concerns the tree as
    // a whole.
    panel->OpenContextMenu(wxDataViewItem());
    EXPECT_EQ(panel->MenuLabels(), (std::vector<wxString>{"Import from CSV...", "Export to CSV..."}));

    // Called directly, because the disabled tool could not start it. Connect has to return without
    // a server and leave the status text as it was.
    panel->Connect();
    EXPECT_FALSE(panel->IsConnected()) << "no server to connect to";
    EXPECT_EQ(panel->GetStatusText(), "Disconnected");
}

TEST_F(OpcPanelTest, ToolsFollowTheSelectedNodesKind)
{
    TreeNode* group = AddGroup(Tree(), "LP1_In", true);
    AddTag(Tree(), group, "PV_In");
    // Each string holds one digit for each of the tools 4 to 7, in that order, with 1 for enabled.
    // The group's "0011" therefore means no new groups below it, but a new tag and properties.
    const struct
    {
        wxDataViewItem item;
        const char* tools; // 4 new input group, 5 new output group, 6 new tag, 7 properties
    } cases[] = {
        {Root(), "1101"},
        {Item(group), "0011"},
        {Item(group->GetChildren()[0].get()), "0001"},
        {wxDataViewItem(), "0000"},
    };
    for (const auto& c : cases) {
        panel->GetView()->Select(c.item);
        // An invalid item selects nothing by itself, so the tag selected in the round before has
        // to be cleared by hand.
        if (!c.item.IsOk())
            panel->GetView()->UnselectAll();
        // The event is sent by hand, so the panel has handled the selection before the tools are
        // read, whether or not Select reports a change made by code.
        wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, panel->GetView(), c.item);
        panel->GetView()->GetEventHandler()->ProcessEvent(changed);
        EXPECT_EQ(NodeTools(), c.tools) << "kind " << OPCPanel::GetItemKind(c.item);
    }
}

TEST_F(OpcPanelTest, EachNodeKindHasItsMenuAndTheSimulatorOffersTheLoopTagSets)
{
    panel->OpenContextMenu(Root());
    EXPECT_EQ(panel->MenuLabels(),
              (std::vector<wxString>{"Browse this computer", "New input group...", "New output group...", "-",
                                     "Connect to server", "Disconnect from server", "Properties..."}))
        << "no \"Expand all\" without groups";

    TreeNode* input = AddGroup(Tree(), "LP1_In", true);
    TreeNode* output = AddGroup(Tree(), "LP1_Out", false);
    // This tag makes the output group non-empty, which is what enables its "Edit signals and
    // filters..." below while the empty input group keeps the entry disabled.
    TreeNode* tag = Tree().AddLeaf(output, std::make_unique<TagData>("CV_Out", "Loop1.CVOUT", "", 5, 2));
    panel->OpenContextMenu(Root());
    EXPECT_EQ(panel->MenuLabels().back(), "Expand all");

    panel->OpenContextMenu(Item(input));
    EXPECT_EQ(panel->MenuLabels(),
              (std::vector<wxString>{"New tag...", "Minimal loop input tags", "All loop input tags", "Edit signals and filters...",
                                     "Properties...", "-", "Delete group"}));
    // Entries are counted from zero in the order shown. Two loop tag sets stand before this one in
    // an input group, so it is number 3; an output group has one set, so there it is number 2.
    EXPECT_FALSE(panel->menu[3].enabled) << "no signals to edit in an empty group";
    panel->OpenContextMenu(Item(output));
    EXPECT_EQ(panel->MenuLabels(), (std::vector<wxString>{"New tag...", "All loop output tags", "Edit signals and filters...",
                                                          "Properties...", "-", "Delete group"}));
    EXPECT_TRUE(panel->menu[2].enabled);
    panel->OpenContextMenu(Item(tag));
    EXPECT_EQ(panel->MenuLabels(), (std::vector<wxString>{"Properties...", "-", "Delete tag"}));
}

// The same input group as above but on the other fixture's server: the loop tag set entries are
// missing and the remaining ones keep their order.
TEST_F(DaPanelTest, AnOpcDaGroupHasNoLoopTagSets)
{
    TreeNode* input = AddGroup(Tree(), "LP1_In", true);
    panel->OpenContextMenu(Item(input));
    EXPECT_EQ(panel->MenuLabels(),
              (std::vector<wxString>{"New tag...", "Edit signals and filters...", "Properties...", "-",
                                     "Delete group"}));
}

TEST_F(OpcPanelTest, ALoopTagSetGoesToTheRightClickedGroupWithSimulatorAddresses)
{
    TreeNode* first = AddGroup(Tree(), "LP1_In", true);
    TreeNode* second = AddGroup(Tree(), "LP2_In", true);
    // The selection is put on the other group on purpose. If the command used the selection
    // instead of the right-clicked item, the tags would land in LP1_In.
    panel->SelectItem(Item(first));

    panel->OpenContextMenu(Item(second));
    panel->Choose("Minimal loop input tags");

    EXPECT_TRUE(first->GetChildren().empty()) << "the selected group is not the one right-clicked";
    ASSERT_EQ(second->GetChildren().size(), 5u);
    // The loop number in the addresses comes from the group's label: "LP2_In" gives "Loop2.PV" and
    // so on. The rows stand in the order in which the tags are expected below the group.
    const struct
    {
        const char* role;
        const char* address;
        int datatype;
    } expected[] = {{"PV_In", "Loop2.PV", 5},
                    {"SP_In", "Loop2.SP", 5},
                    {"CV_In", "Loop2.CV", 5},
                    {"WD_In", "Loop2.WD", 3},
                    {"QVL_Ctrl", "Loop2.QVLCTRL", 11}};
    for (std::size_t i = 0; i < 5; ++i) {
        const TagData& tag = *second->GetChildren()[i]->AsTag();
        EXPECT_EQ(tag.GetConfiguration(), expected[i].role);
        EXPECT_EQ(tag.address, expected[i].address);
        EXPECT_EQ(tag.datatype, expected[i].datatype);
        EXPECT_EQ(tag.access, TagData::AccessReadable);
    }
    // Five tags were added by one command, and that counts as one modification.
    EXPECT_EQ(modified, 1);

    // The group now holds the five roles of the set, so a second run must find nothing to add and
    // must not create duplicates.
    panel->OpenContextMenu(Item(second));
    panel->Choose("Minimal loop input tags");
    EXPECT_EQ(second->GetChildren().size(), 5u);
    EXPECT_EQ(modified, 1) << "nothing added, nothing modified";
}

TEST_F(OpcPanelTest, ANewGroupTakesAFreeLoopAndItsPlaceInLoopOrder)
{
    // Loops 1 and 3 get an input group here and loop 2 stays without one, so 2 is the single
    // number the dialog may offer for a new input group.
    AddGroup(Tree(), "LP1_a", true);
    AddGroup(Tree(), "LP1_out", false);
    AddGroup(Tree(), "LP3_b", true);
    std::vector<wxString> offered;
    {
        ScriptedDialogs dialogs;
        // The answer has to be registered before the command runs, since it is carried out while
        // the dialog is shown. It notes the offered loops and accepts the dialog as it opened.
        dialogs.ThenAnswer<GroupProperties>([&offered](GroupProperties& dialog) {
            for (const wxString& loop : dialog.LoopChoice()->GetStrings())
                offered.push_back(loop);
            return int(wxID_OK);
        });
        panel->OpenContextMenu(Root());
        panel->Choose("New input group...");
    }
    EXPECT_EQ(offered, std::vector<wxString>{"2"});
    // The new group is not appended: with loop 2 it goes behind both groups of loop 1 and before
    // LP3_b, which makes it child number 2, counted from zero. The selection moves to it.
    EXPECT_EQ(Labels(Tree().GetRoot()),
              (std::vector<wxString>{"LP1_a", "LP1_out", "LP2_Input Group", "LP3_b"}));
    EXPECT_EQ(panel->GetSelectedItem(), Item(Tree().GetRoot()->GetChildren()[2].get()));
    EXPECT_EQ(modified, 1);

    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_OK);
        // The input groups now cover loops 1, 2 and 3. The panel tells the user so and does not
        // open the properties dialog; a dialog of that kind would show up in the list of shown
        // texts.
        panel->AddGroup(Root(), true);
        EXPECT_EQ(dialogs.shown, std::vector<wxString>{"All configured loops already have a group of this type"});
    }
    host.loops = 0;
    panel->AddGroup(Root(), false); // no loop on the diagram: nothing, not a word
    EXPECT_EQ(Tree().GetRoot()->GetChildren().size(), 4u);
    // Neither of the two attempts without a free loop added a group, so the count still stands at
    // the one from the first command.
    EXPECT_EQ(modified, 1);
}

TEST_F(OpcPanelTest, DeletingAGroupAsksAndForgetsItsSelection)
{
    TreeNode* group = AddGroup(Tree(), "LP1_In", true);
    AddTag(Tree(), group, "PV_In");
    // The selection lies on the tag inside the group, not on the group. Deleting the group must
    // therefore also clear a selection that names one of its children.
    panel->SelectItem(Item(group->GetChildren()[0].get()));
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_NO);
        panel->OpenContextMenu(Item(group));
        panel->Choose("Delete group");
    }
    // The answer No leaves the group in place, and the same command can then be given again.
    EXPECT_EQ(Tree().GetRoot()->GetChildren().size(), 1u);
    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_YES);
        panel->OpenContextMenu(Item(group));
        panel->Choose("Delete group");
        EXPECT_EQ(dialogs.shown, std::vector<wxString>{"Are you sure you want to delete this group?"});
    }
    EXPECT_TRUE(Tree().GetRoot()->GetChildren().empty());
    EXPECT_FALSE(panel->GetSelectedItem().IsOk()) << "the deleted tag is selected no more";
    // The group itself was the context item, set when its menu was opened, so it has to be
    // forgotten along with the selection.
    EXPECT_FALSE(panel->GetContextItem().IsOk());
    EXPECT_EQ(NodeTools(), "0000");
    // Just the confirmed deletion counts as a modification, not the refused one.
    EXPECT_EQ(modified, 1);
}

TEST_F(OpcPanelTest, ConnectedToTheSimulatorValuesReachTheRowsAndTheValueStore)
{
    // The log must exist before Connect runs, because the warning about the group without a loop
    // is looked up in it at the end.
    RecordedActionLog log;
    TreeNode* inputs = AddGroup(Tree(), "LP1_In", true);
    panel->AddLoopTags(LoopTagSet::AllInputs, Item(inputs));
    TreeNode* outputs = AddGroup(Tree(), "LP1_Out", false);
    panel->AddLoopTags(LoopTagSet::AllOutputs, Item(outputs));
    // The name has no loop number, unlike "LP1_In". The group stays in the tree while connected
    // but gets no worker, so two workers run for three groups.
    AddGroup(Tree(), "Stray", true);
    simulator.Loop(1); // the loop the items name exists
    panel->GetView()->Expand(Root());
    panel->GetView()->Expand(Item(inputs));

    {
        // The input group's worker cannot count as connected while the loop is held.
        const auto busy = simulator.HoldLoop(1);
        panel->Connect();
        // IsConnected turns true as soon as the workers are started. It does not mean that the
        // server has been reached; the status text tells these two states apart.
        EXPECT_TRUE(panel->IsConnected());
        EXPECT_EQ(panel->GetStatusText(), "Connecting") << "until the workers say they are connected";
        EXPECT_FALSE(panel->GetToolBar()->GetToolEnabled(OPCPanel::ToolConnect));
        EXPECT_TRUE(panel->GetToolBar()->GetToolEnabled(OPCPanel::ToolDisconnect));
        EXPECT_EQ(Tree().GetRoot()->GetChildren()[2]->AsGroup()->worker, nullptr) << "a group of no loop";
    }
    // Both workers must be waiting for their next cycle before the test clock moves on, so that
    // the advance below gives each a cycle.
    cycles.WaitUntilParked(2);
    cycles.Advance(1000ms);
    Settle();
    EXPECT_EQ(panel->GetStatusText(), "Connected");

    const TagData& pv = *inputs->GetChildren()[0]->AsTag();
    // One advance of the clock led to exactly one reading.
    EXPECT_EQ(pv.count, 1);
    EXPECT_EQ(pv.quality, 100);
    EXPECT_EQ(panel->GetView()->GetCellText(Item(inputs->GetChildren()[0].get()), 4), "1");
    EXPECT_FALSE(host.filter.GetValue(1, "PV_In", false).IsNull()) << "the reading reached the value store";

    // The menu entries are counted with their separator: three entries, the separator as number 3,
    // then connect as 4 and disconnect as 5.
    panel->OpenContextMenu(Root());
    EXPECT_FALSE(panel->menu[4].enabled) << "Connect to server";
    EXPECT_TRUE(panel->menu[5].enabled) << "Disconnect from server";

    panel->GetView()->EnsureVisible(Root());
    Settle();
    CaptureClient(frame).SaveFile(ShotPath("opc_panel_connected.png").string(), wxBITMAP_TYPE_PNG);

    panel->Disconnect();
    EXPECT_FALSE(panel->IsConnected());
    EXPECT_EQ(panel->GetStatusText(), "Disconnected");
    // Disconnect must leave no worker behind in a group, including the one that never had any.
    for (const auto& group : Tree().GetRoot()->GetChildren())
        EXPECT_EQ(group->AsGroup()->worker, nullptr) << group->GetLabel();
    bool warned = false;
    // The log may hold other messages as well, so the loop searches for this one and does not rely
    // on its position.
    for (const auto& row : log.Rows())
        warned = warned || row.text == "Group Stray names no loop and is not connected";
    EXPECT_TRUE(warned);
}

TEST_F(OpcPanelTest, EditedSignalsReachTheTagsRowsAndTheSimulatedLoop)
{
    TreeNode* inputs = AddGroup(Tree(), "LP1_In", true);
    panel->AddLoopTags(LoopTagSet::AllInputs, Item(inputs));
    // Adding the tags above already counted as a modification. Starting again from zero makes the
    // 1 below belong to the dialog alone.
    modified = 0;
    std::vector<wxString> rows;
    {
        ScriptedDialogs dialogs;
        dialogs.ThenAnswer<SignalSetup>([&rows](SignalSetup& dialog) {
            DerivedListStore& store = *dialog.GetStore();
            for (unsigned row = 0; row < store.GetItemCount(); ++row)
                rows.push_back(store.GetRole(row));
            // Row 0 is PV_In, as the list of roles below confirms. Both edits go through the
            // dialog's store, the way the grid's edits would.
            store.SetValueByRow(wxVariant("m3/h"), 0, SetupUnits);
            store.SetValueByRow(wxVariant(250.0), 0, SetupMaximum);
            // Apply is pressed first and the dialog then ends with OK. The two together must count
            // as one modification, so OK may not report the applied edits a second time.
            wxCommandEvent apply(wxEVT_BUTTON, wxID_APPLY);
            dialog.FindWindow(wxID_APPLY)->GetEventHandler()->ProcessEvent(apply);
            return int(wxID_OK);
        });
        panel->OpenContextMenu(Item(inputs));
        panel->Choose("Edit signals and filters...");
    }
    // The full input set also has signals of other types, which are left out of the set-up but
    // remain in the group.
    EXPECT_EQ(rows, (std::vector<wxString>{"PV_In", "SP_In", "CV_In", "Ext1_In", "Ext2_In", "Ext3_In", "Ext4_In",
                                           "Ext5_In"}))
        << "floating-point signals only, without the output limits";
    const TagData& pv = *inputs->GetChildren()[0]->AsTag();
    EXPECT_EQ(pv.units, "m3/h");
    EXPECT_EQ(pv.maximum, 250);
    EXPECT_EQ(panel->GetView()->GetCellText(Item(inputs->GetChildren()[0].get()), 5), "m3/h");
    EXPECT_EQ(modified, 1);

    {
        ScriptedDialogs dialogs;
        dialogs.Press(wxID_CANCEL);
        // Called directly this time, without the menu. The tags exist, so the dialog opens and is
        // cancelled.
        panel->EditSignals(Item(inputs));
    }
    EXPECT_EQ(modified, 1) << "a cancelled set-up changes nothing";
}

TEST_F(OpcPanelTest, TagsChosenInTheBrowserJoinTheSelectedGroup)
{
    TreeNode* inputs = AddGroup(Tree(), "LP1_In", true);
    // SP_In is taken before the browser opens, so the role list has something to leave out.
    AddTag(Tree(), inputs, "SP_In");
    panel->SelectItem(Item(inputs));
    // Both flags start as true, the failing value. If the dialog never opened, the checks below
    // would fail instead of passing unnoticed.
    bool offeredSp = true;
    bool offeredOutput = true;
    wxString preselected;
    {
        ScriptedDialogs dialogs;
        dialogs.ThenAnswer<NewTag>([&offeredSp, &offeredOutput, &preselected](NewTag& browser) {
            // The browser fills its trees from answers that arrive later. Each step has to wait
            // for them, or the next one would look for a branch, leaf or role that is not there
            // yet.
            AwaitAnswers(browser);
            offeredSp = browser.GetRoleChoice()->FindString("SP_In") != wxNOT_FOUND;
            offeredOutput = browser.GetRoleChoice()->FindString("CV_Out") != wxNOT_FOUND;
            wxTreeCtrl& branches = *browser.GetBranchTree();
            // Selecting the branch is what fills the leaf tree, so Loop1.PV can be looked up after
            // the next wait and not before.
            branches.SelectItem(ShownBrowser::Child(branches, browser.GetBranchRoot(), "Loop1"));
            AwaitAnswers(browser);
            wxTreeCtrl& leaves = *browser.GetLeafTree();
            leaves.SelectItem(ShownBrowser::Child(leaves, browser.GetLeafRoot(), "Loop1.PV"));
            AwaitAnswers(browser);
            preselected = browser.GetRoleChoice()->GetStringSelection();
            wxCommandEvent add(wxEVT_BUTTON);
            // The button is found by its label among the browser's direct children; one nested in
            // a panel would not be found.
            for (wxWindow* child : browser.GetChildren())
                if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == "Add")
                    button->GetEventHandler()->ProcessEvent(add);
            // Add has already put the tag into the group. Ending with OK must not add it again,
            // which the label list and the modification count below confirm.
            return int(wxID_OK);
        });
        // The tool's event is sent straight to the panel, so the group is taken from the selection
        // made above and not from a context menu.
        wxCommandEvent tool(wxEVT_TOOL, OPCPanel::ToolNewTag);
        panel->GetEventHandler()->ProcessEvent(tool);
    }
    EXPECT_FALSE(offeredSp) << "a role the group holds is not offered again";
    EXPECT_FALSE(offeredOutput) << "an input group is offered input roles only";
    EXPECT_EQ(preselected, "PV_In") << "the simulator's item names its role";
    EXPECT_EQ(Labels(inputs), (std::vector<wxString>{"SP_In", "PV_In"}));
    EXPECT_EQ(inputs->GetChildren()[1]->AsTag()->address, "Loop1.PV");
    EXPECT_EQ(modified, 1);
}
