// The tag browser over the simulator and the in-process OPC UA server:
// branches, leaves, filters, what a leaf tells of itself, and the rows.
#include "ClientHome.h"
#include "DaFixture.h"
#include "GroupTestSupport.h"
#include "BrowserTestSupport.h"
#include "TestCertificates.h"
#include "UaTestServer.h"

#include "connectivity/ui/NewTag.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/TagRoles.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;


// The tests open the tag browser through ShownBrowser against a simulator, an OPC UA server or an
// OPC DA server and work it as a user would: select a branch, select a leaf, choose a role and add
// the row. The leaf list depends on the selected branch, and the type and access texts on the
// selected leaf, so the calls have to come in that order. Added rows gather in the dialog's tag
// list, and OK is enabled only while it holds one. TakeNextTag then hands the rows out one by one.
TEST(NewTagGui, BrowsesTheSimulatorAndCollectsRows)
{
    InstalledArt art;
    InstalledSimulator simulator{2};
    ShownBrowser browser(ServerData(SERVER_SIM, "Simulator", ""));
    NewTag& dialog = *browser.dialog;
    EXPECT_EQ(browser.Branches(dialog.GetBranchRoot()), (std::vector<wxString>{"Loop1", "Loop2"}));
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());

    browser.SelectBranch(ShownBrowser::Child(*dialog.GetBranchTree(), dialog.GetBranchRoot(), "Loop2"));
    const std::vector<wxString> leaves = browser.Leaves();
    ASSERT_FALSE(leaves.empty());
    for (const wxString& leaf : leaves)
        EXPECT_TRUE(leaf.StartsWith("Loop2.")) << leaf;

    // The role is given in lower case, but the lookup after it is case-sensitive, so it searches
    // for the exact entry SP_In that must have gone.
    dialog.RemoveUsedRoles(wxArrayString(1, std::vector<wxString>{"sp_in"}.data()));
    EXPECT_EQ(dialog.GetRoleChoice()->FindString("SP_In", true), wxNOT_FOUND) << "matched in any case";

    browser.SelectLeaf("Loop2.PV");
    EXPECT_EQ(dialog.GetTypeText()->GetLabel(), "Double");
    browser.AddAs("PV_In", "Level");
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
    browser.SelectLeaf("Loop2.WD");
    browser.AddAs("WD_In", "Heartbeat");
    browser.SelectLeaf("Loop2.PV");
    // The same role with the same address updates the existing row in place, so the list stays at
    // two rows and Tank level appears in row 0.
    browser.AddAs("PV_In", "Tank level"); // listed already: the description changes
    ASSERT_EQ(dialog.GetTagList()->GetItemCount(), 2);
    EXPECT_EQ(dialog.GetTagList()->GetTextValue(0, 2), "Tank level");

    Settle();
    // The picture is an output only: neither its content nor the result of saving it is checked.
    CaptureClient(&dialog).SaveFile(ShotPath("new_tag_simulator.png").string(), wxBITMAP_TYPE_PNG);

    // Rows come out in list order and each is handed out once, so the third call returns false.
    // Double is stored as 5 for a simulator item, while the OPC UA test below gets 10 for a type
    // with the same label.
    NewTagRow row;
    ASSERT_TRUE(dialog.TakeNextTag(row));
    EXPECT_EQ(row.configuration, "PV_In");
    EXPECT_EQ(row.address, "Loop2.PV");
    EXPECT_EQ(row.description, "Tank level");
    EXPECT_EQ(row.datatype, 5);
    ASSERT_TRUE(dialog.TakeNextTag(row));
    EXPECT_EQ(row.configuration, "WD_In");
    EXPECT_EQ(row.datatype, 3);
    EXPECT_FALSE(dialog.TakeNextTag(row));
}

TEST(NewTagGui, DeletingTheLastRowTakesOkAway)
{
    InstalledArt art;
    InstalledSimulator simulator{1};
    ShownBrowser browser(ServerData(SERVER_SIM, "Simulator", ""));
    NewTag& dialog = *browser.dialog;
    browser.SelectBranch(ShownBrowser::Child(*dialog.GetBranchTree(), dialog.GetBranchRoot(), "Loop1"));
    browser.SelectLeaf("Loop1.SP");
    browser.AddAs("SP_In", "");
    dialog.GetTagList()->SelectRow(0);
    // Selecting a row from code sends no selection event, so the event is built and processed by
    // hand. Without it the dialog would not load the row back into its fields.
    wxDataViewEvent selected(wxEVT_DATAVIEW_SELECTION_CHANGED, dialog.GetTagList(), dialog.GetTagList()->RowToItem(0));
    dialog.GetTagList()->GetEventHandler()->ProcessEvent(selected);
    EXPECT_EQ(dialog.GetRoleChoice()->GetStringSelection(), "SP_In") << "the row is loaded back";
    browser.Click(browser.Button("Delete"));
    EXPECT_EQ(dialog.GetTagList()->GetItemCount(), 0);
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
}

// The server record alone does not bring up a simulator. As none is installed here, the browser
// has to open with empty lists instead of failing.
TEST(NewTagGui, WithoutASimulatorOnlyTheRootShows)
{
    InstalledArt art;
    ShownBrowser browser(ServerData(SERVER_SIM, "Simulator", ""));
    EXPECT_TRUE(browser.Branches(browser.dialog->GetBranchRoot()).empty());
    EXPECT_TRUE(browser.Leaves().empty());
}

TEST(NewTagGui, BrowsesAnOpcUaServerWithFiltersAndReadsTypeAndAccess)
{
    InstalledArt art;
    ClientHome home;
    UaTestServer server;
    server.AddFolderNode("_Hidden");
    const UA_Double flow = 12.5;
    // The semicolon and the space are part of the node's name. The address check at the end shows
    // that the text after "s=" is kept whole and not cut at the semicolon.
    server.AddVariableNode("Plant.Line 1; Flow", &UA_TYPES[UA_TYPES_DOUBLE], &flow);
    server.AddVariableNode("Plant._Spare", &UA_TYPES[UA_TYPES_DOUBLE], &flow);
    ServerData record(SERVER_UA, "Plant server", server.Url());
    record.servercertificate = wxString::FromUTF8(ToBase64(server.Certificate().der));
    ShownBrowser browser(record);
    NewTag& dialog = *browser.dialog;

    const std::vector<wxString> top = browser.Branches(dialog.GetBranchRoot());
    EXPECT_NE(std::find(top.begin(), top.end(), "Plant"), top.end());
    const bool hidden = std::find(top.begin(), top.end(), "_Hidden") == top.end();
    // The expectation is taken from the setting itself, so the test holds whether folders with a
    // leading underscore are hidden or shown.
    EXPECT_EQ(hidden, ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::NewTagHideUnderscore));

    browser.SelectBranch(ShownBrowser::Child(*dialog.GetBranchTree(), dialog.GetBranchRoot(), "Plant"));
    std::vector<wxString> leaves = browser.Leaves();
    EXPECT_NE(std::find(leaves.begin(), leaves.end(), "_Spare"), leaves.end()) << "leaves are never hidden";
    EXPECT_NE(std::find(leaves.begin(), leaves.end(), "Line 1; Flow"), leaves.end());

    // ChangeValue sends no text event, so the filter does not act by itself. Going to the root and
    // back to Plant makes the browser list the leaves again, this time with the filter applied.
    dialog.GetLeafFilter()->ChangeValue("*Flow*");
    browser.SelectBranch(dialog.GetBranchRoot());
    browser.SelectBranch(ShownBrowser::Child(*dialog.GetBranchTree(), dialog.GetBranchRoot(), "Plant"));
    EXPECT_EQ(browser.Leaves(), std::vector<wxString>{"Line 1; Flow"});

    browser.SelectLeaf("Line 1; Flow");
    EXPECT_EQ(dialog.GetTypeText()->GetLabel(), "Double");
    EXPECT_EQ(dialog.GetAccessText()->GetLabel(), "Read/Write");
    browser.AddAs("PV_In", "Flow");
    Settle();
    CaptureClient(&dialog).SaveFile(ShotPath("new_tag_opcua.png").string(), wxBITMAP_TYPE_PNG);
    NewTagRow row;
    ASSERT_TRUE(dialog.TakeNextTag(row));
    EXPECT_EQ(row.address, wxString::Format("ns=%u;s=Plant.Line 1; Flow", unsigned(server.Namespace())));
    EXPECT_EQ(row.datatype, 10);
    EXPECT_EQ(row.access, 3);
}

TEST(NewTagGui, BrowsesTheOpcDaStandInFlatAndHierarchical)
{
    InstalledArt art;
    for (bool flat : {false, true}) {
        // Each pass has its own server and dialog. They are destroyed in reverse order of
        // declaration, so the browser is gone before the server it was browsing.
        const DaTestServerOptions options = TestServerOptions(flat ? L"Test.Flat" : L"Test.Tree", flat);
        DaTestServer server(options);
        server.AddItem(L"Area1.PV", Variant::R8(1.0));
        server.AddItem(L"Area1.WD", Variant::I4(0), OPC_READABLE);
        server.AddItem(L"Area2.CV", Variant::R8(2.0));
        ServerData record(SERVER_DA, flat ? "Test.Flat" : "Test.Tree", "");
        record.classid = options.classId;
        ShownBrowser browser(record);
        NewTag& dialog = *browser.dialog;
        // A flat server offers no branches, so its root has nothing to expand, while the
        // hierarchical one shows its areas there.
        EXPECT_EQ(dialog.GetBranchTree()->ItemHasChildren(dialog.GetBranchRoot()), !flat);
        EXPECT_EQ(browser.Leaves().size(), 3u) << "the root lists every item, flat " << flat;
        if (!flat) {
            browser.SelectBranch(ShownBrowser::Child(*dialog.GetBranchTree(), dialog.GetBranchRoot(), "Area1"));
            EXPECT_EQ(browser.Leaves().size(), 2u) << "a branch lists only its own leaves";
        }
        // In the hierarchical pass the first leaf has to be PV, since the other one, WD, is an I4
        // that can only be read and would fail both checks below.
        browser.SelectLeaf(browser.Leaves().front());
        EXPECT_EQ(dialog.GetTypeText()->GetLabel(), "Double");
        EXPECT_EQ(dialog.GetAccessText()->GetLabel(), "Read/Write");
    }
}

TEST(NewTagGui, AnOpcDaServerNobodyRegisteredSaysWhyItIsEmpty)
{
    InstalledArt art;
    // The record carries a program name but no class id is set, and no server is started, so there
    // is nothing to connect to. The dialog still opens and explains itself in the note.
    ShownBrowser browser(ServerData(SERVER_DA, "Not.Registered", ""));
    EXPECT_TRUE(browser.Leaves().empty());
    EXPECT_TRUE(browser.dialog->GetNote()->GetLabel().StartsWith("No items")) << browser.dialog->GetNote()->GetLabel();
}

TEST(NewTagGui, OffersTheGroupsRolesPreselectsByNameAndRefusesAnOutputOnAReadOnlyNode)
{
    InstalledArt art;
    ClientHome home;
    UaTestServer server;
    const UA_Double output = 40.0;
    server.AddVariableNode("Plant.TIC101_CV_Out", &UA_TYPES[UA_TYPES_DOUBLE], &output);
    ServerData record(SERVER_UA, "Plant server", server.Url());
    record.servercertificate = wxString::FromUTF8(ToBase64(server.Certificate().der));
    ShownBrowser browser(record);
    NewTag& dialog = *browser.dialog;
    // The choice is read afresh at each call, as its entries change with OfferRolesOfGroup and
    // RemoveUsedRoles. The comparisons cover the order of the roles as well as their names.
    const auto offered = [&] {
        std::vector<wxString> roles;
        for (const wxString& role : dialog.GetRoleChoice()->GetStrings())
            roles.push_back(role);
        return roles;
    };

    dialog.OfferRolesOfGroup(true);
    const wxArrayString inputs = GetDefaultTagRoles(TagRoleInputs, TagRolesFromSettings);
    EXPECT_EQ(offered(), std::vector<wxString>(inputs.begin(), inputs.end())) << "an input group reads only";
    dialog.OfferRolesOfGroup(false);
    dialog.RemoveUsedRoles(wxArrayString(1, std::vector<wxString>{"wd_out"}.data()));
    wxArrayString outputs = GetDefaultTagRoles(TagRoleOutputs, TagRolesFromSettings);
    // wxArrayString expects the removed string to be present, so WD_Out has to be one of the
    // output roles that the settings give.
    outputs.Remove("WD_Out");
    EXPECT_EQ(offered(), std::vector<wxString>(outputs.begin(), outputs.end()))
        << "an output group writes only, and a role it holds is not offered";

    // The item is kept and selected again further down, which relies on the tree not rebuilding
    // this branch in between.
    const wxTreeItemId plant = ShownBrowser::Child(*dialog.GetBranchTree(), dialog.GetBranchRoot(), "Plant");
    browser.SelectBranch(plant);
    browser.SelectLeaf("TIC101_CV_Out");
    EXPECT_EQ(dialog.GetRoleChoice()->GetStringSelection(), "CV_Out") << "the role the node's name ends with";
    EXPECT_TRUE(browser.Button("Add")->IsEnabled());
    // Add is pressed directly, without choosing a role, so the row can only have got CV_Out from
    // the preselection.
    browser.Click(browser.Button("Add"));
    ASSERT_EQ(dialog.GetTagList()->GetItemCount(), 1);

    ScriptedDialogs boxes;
    // One answer is queued for each of the two refusals below, before the message boxes appear.
    // The number of boxes shown is checked afterwards.
    boxes.Press(wxID_OK).Press(wxID_OK);
    // The server reports this node as readable only: nothing may be written to it.
    browser.SelectBranch(ShownBrowser::Child(*dialog.GetBranchTree(), dialog.GetBranchRoot(), "Other"));
    browser.SelectLeaf("ReadOnly");
    EXPECT_EQ(dialog.GetAccessText()->GetLabel(), "Read Only");
    // CV_Out was selected for the previous leaf. It must not carry over to a node whose name ends
    // with no role.
    EXPECT_EQ(dialog.GetRoleChoice()->GetSelection(), wxNOT_FOUND) << "no role's name ends the node's";
    browser.AddAs("SP_Req", "Setpoint request");
    // A role listed for one node is not bound to a second one.
    browser.SelectBranch(plant);
    browser.SelectLeaf("Temperature1");
    // CV_Out is already listed for TIC101_CV_Out. Had the address been the same, the row's
    // description would have changed, but a different address is refused and the entered values
    // stay.
    browser.AddAs("CV_Out", "Valve");
    EXPECT_EQ(dialog.GetRoleChoice()->GetStringSelection(), "CV_Out") << "a refused choice stays to be mended";
    EXPECT_EQ(dialog.GetDescription()->GetValue(), "Valve");

    ASSERT_EQ(boxes.shown.size(), 2u);
    const wxString readOnly = wxString::Format("ns=%u;s=Other.ReadOnly", unsigned(server.Namespace()));
    EXPECT_EQ(boxes.shown[0], "SP_Req is written to the plant, but the server reports " + readOnly +
                                  " as not writable.");
    EXPECT_EQ(boxes.titles[0], "Cannot add tag");
    EXPECT_TRUE(boxes.shown[1].StartsWith("CV_Out is already bound to ")) << boxes.shown[1];
    EXPECT_EQ(dialog.GetTagList()->GetItemCount(), 1) << "nothing refused was listed";
    Settle();
    CaptureClient(&dialog).SaveFile(ShotPath("new_tag_output_group.png").string(), wxBITMAP_TYPE_PNG);
    // The one row handed out is the first one added, with its own address and access, so the two
    // refusals left it untouched.
    NewTagRow row;
    ASSERT_TRUE(dialog.TakeNextTag(row));
    EXPECT_EQ(row.configuration, "CV_Out");
    EXPECT_EQ(row.address, wxString::Format("ns=%u;s=Plant.TIC101_CV_Out", unsigned(server.Namespace())));
    EXPECT_EQ(row.access, 3);
}
