// The server chooser and the network browser: the tree of found servers, the
// record each choice gives, and "Edit server" of the signal tree panel, whose
// search runs on a thread.
#include "DaFixture.h"
#include "OpcPanelFixture.h"
#include "ServerChooserSupport.h"

#include "connectivity/ServerEnumeration.h"
#include "connectivity/ui/BrowseNetwork.h"
#include "connectivity/ui/ServerProperties.h"
#include "connectivity/ui/UAServerProperties.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

// Holds one chooser for the length of a test, hidden at first so that it can be filled before it
// is shown. The accessors read the live controls, so they show what a user would see and not a
// stored copy.
struct ShownChooser
{
    ShownChooser() : dialog(new ServerProperties(nullptr))
    {
        // The size is given in device-independent pixels and scaled to the screen, so the tree has
        // the same room at any display scale.
        dialog->SetClientSize(dialog->FromDIP(wxSize(420, 380)));
    }
    ~ShownChooser()
    {
        dialog->Destroy();
        Settle();
    }
    wxTreeCtrl& Tree() const { return *dialog->GetTree(); }
    wxString ChosenName() const { return Named<wxTextCtrl>(*dialog, "ID_TEXTCTRL1")->GetValue(); }
    bool OkEnabled() const { return dialog->FindWindow(wxID_OK)->IsEnabled(); }
    ServerProperties* dialog;
};

} // namespace

// The order of choices matters, as each step checks what the one before left behind: first
// nothing, then a DA server, a branch, the simulator and at last a cancelled user-defined server.
TEST(ServerChooserGui, TheTreeHoldsEachKindAndEveryChoiceGivesItsRecord)
{
    InstalledArt art;
    const DaTestServerOptions options = TestServerOptions(L"Test.Chooser.1");
    // The server must exist before SearchServers runs, and stay alive while the tree is used.
    DaTestServer da(options);
    ShownChooser shown;
    ASSERT_TRUE(shown.dialog->Populate(SearchServers(SERVER_DA | SERVER_UA | SERVER_SIM, 1, {}, {})));
    shown.dialog->Show();
    wxTreeCtrl& tree = shown.Tree();
    EXPECT_EQ(shown.dialog->GetTitle(), "Available local servers");
    EXPECT_EQ(ChildLabels(tree, tree.GetRootItem()), std::vector<wxString>{"Local servers"});
    const wxTreeItemId local = ItemAt(tree, {"Local servers"});
    EXPECT_EQ(ChildLabels(tree, local), (std::vector<wxString>{"DA servers", "UA servers", "Other servers"}));
    // Even with no UA server found, the branch keeps the entry for typing one in.
    EXPECT_EQ(ChildLabels(tree, ItemAt(tree, {"Local servers", "UA servers"})), std::vector<wxString>{"User defined"});
    EXPECT_FALSE(shown.OkEnabled()) << "nothing chosen yet";
    SaveShot(shown.dialog, "server_chooser.png");

    // SelectItem sends the tree's selection event itself, so the dialog reacts as to a click and
    // no event has to be made by hand.
    tree.SelectItem(ItemAt(tree, {"Local servers", "DA servers", "Test.Chooser.1"}));
    EXPECT_EQ(shown.ChosenName(), "Test.Chooser.1");
    EXPECT_TRUE(shown.OkEnabled());
    // Kept as a copy, so that the next step can show that selecting a branch changes neither the
    // record nor the OK button.
    ServerData chosen = shown.dialog->GetServerData();
    EXPECT_EQ(chosen.type, SERVER_DA);
    EXPECT_EQ(chosen.classid, options.classId);
    EXPECT_EQ(chosen.version, 2);

    tree.SelectItem(ItemAt(tree, {"Local servers", "UA servers"}));
    EXPECT_TRUE(shown.OkEnabled()) << "a branch leaves the choice as it was";
    EXPECT_EQ(shown.dialog->GetServerData(), chosen);

    tree.SelectItem(ItemAt(tree, {"Local servers", "Other servers", "Simulator"}));
    EXPECT_EQ(shown.dialog->GetServerData(), SimulatorServer());
    EXPECT_TRUE(tree.IsBold(shown.dialog->GetChosenItem()));

    {
        // Selecting the user-defined entry opens a modal dialog from within SelectItem, so its
        // answer must be queued first. Cancelling it empties the choice and disables OK, unlike a
        // branch, and the simulator chosen before does not come back.
        ScriptedDialogs dialogs;
        dialogs.ThenAnswer<UAServerProperties>([](UAServerProperties& ua) {
            EXPECT_EQ(ua.GetForm().url, "opc.tcp://127.0.0.1:49320");
            EXPECT_FALSE(ua.FindWindow(wxID_OK)->IsEnabled()) << "nothing is possible before a discovery";
            return int(wxID_CANCEL);
        });
        tree.SelectItem(shown.dialog->GetUserDefinedItem());
    }
    EXPECT_TRUE(shown.ChosenName().empty());
    EXPECT_FALSE(shown.OkEnabled());
    EXPECT_EQ(tree.GetItemText(shown.dialog->GetUserDefinedItem()), "User defined");
}

// Populate returns false when there is nothing to offer, and the caller then leaves the chooser
// unshown. The title is set to the remote wording all the same, because it follows where the
// search looked and not what it found.
TEST(ServerChooserGui, ASearchThatFoundNothingKeepsTheChooserClosed)
{
    InstalledArt art;
    ShownChooser shown;
    ServerSearch nothing;
    nothing.where = 2;
    nothing.remoteFound = false;
    EXPECT_FALSE(shown.dialog->Populate(nothing));
    EXPECT_EQ(shown.dialog->GetTitle(), "Available remote servers");
}

TEST(BrowseNetworkGui, OffersThisComputerAndTheNamedOnesAndReturnsTypedNamesFirst)
{
    // One name per line, with a blank line that must not become an entry: two names and this
    // computer make the three rows expected below.
    AppContext::Get()->GetConfig()->Write(SettingsKey::NetworkComputers.name, "PC8\n\nPC7\n");
    auto* browser = new BrowseNetwork(nullptr);
    browser->Show();
    auto* names = Named<wxTextCtrl>(*browser, "ID_TEXTCTRL1");
    // Simulated keys go to the window with the focus, so the text field needs it before typing
    // begins.
    names->SetFocus();
    Settle();
    wxUIActionSimulator typing;
    typing.Text("pc7");
    Settle();
    EXPECT_EQ(names->GetValue(), "PC7") << "typed letters turn upper case";
    wxCheckListBox* computers = browser->GetComputerList();
    EXPECT_FALSE(Named<wxButton>(*browser, "ID_BUTTON3")->IsEnabled()) << "nothing to tick yet";
    ASSERT_TRUE(browser->ExploreNetwork());
    ASSERT_EQ(computers->GetCount(), 3u);
    EXPECT_NE(computers->FindString(wxGetHostName(), true), wxNOT_FOUND);
    EXPECT_TRUE(Named<wxButton>(*browser, "ID_BUTTON3")->IsEnabled());
    // All three rows are now ticked and PC7 is typed as well. The result still has three names and
    // not four, so a computer both typed and ticked is returned once, in the place of the typed
    // one.
    browser->OnSetAll();
    EXPECT_EQ(Named<wxStaticText>(*browser, "ID_STATICTEXT3")->GetLabel(),
              "OPC UA servers of these computers are found through their discovery server (port 4840).\n"
              "OPC DA enumeration of other computers is not available on this system.")
        << "what is true here, said once, as a fact";
    SaveShot(browser, "browse_network.png");
    std::vector<wxString> chosen;
    browser->GetWorkstations(chosen);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0], "PC7") << "typed, in upper case, first";
    // Clearing the ticks leaves the typed name alone. The same vector is passed again and ends
    // with one entry, so GetWorkstations replaces its content and does not append.
    browser->OnClearAll();
    browser->GetWorkstations(chosen);
    EXPECT_EQ(chosen, std::vector<wxString>{"PC7"});
    browser->Destroy();
    Settle();
}

// The panel starts without a configured server, so a server found in its data afterwards came from
// the choice.
class EditServerTest : public OpcPanelTest
{
protected:
    EditServerTest() : OpcPanelTest(ServerData(SERVER_UNCONFIGURED, "", "")) {}

    // Runs "Edit server" and waits until its search answered and the
    // scripted dialogs were all answered.
    void EditServer(int where, ScriptedDialogs& dialogs)
    {
        panel->EditServer(where);
        // EditServer returns while the search thread is still running. Both conditions are needed:
        // the search may be over while a dialog still waits for its answer. If the wait runs out,
        // the test fails here.
        EXPECT_TRUE(PumpUntil([&] { return !panel->IsSearchingServers() && dialogs.Done(); }));
    }
    // The path is captured by value, since the answer runs later, when the caller's argument is
    // gone. If the selection does not enable OK, the chooser is cancelled, so a wrong path shows
    // up as an unchanged panel.
    static std::function<int(ServerProperties&)> Choose(std::vector<wxString> path)
    {
        return [path](ServerProperties& chooser) {
            chooser.GetTree()->SelectItem(ItemAt(*chooser.GetTree(), path));
            return chooser.FindWindow(wxID_OK)->IsEnabled() ? int(wxID_OK) : int(wxID_CANCEL);
        };
    }
};

TEST_F(EditServerTest, ThisComputersServerBecomesThePanelsServer)
{
    DaTestServer da(TestServerOptions(L"Test.Panel.1"));
    // Without a server the panel can browse but not connect; the choice below enables Connect.
    EXPECT_TRUE(panel->GetToolBar()->GetToolEnabled(OPCPanel::ToolBrowseLocal));
    EXPECT_FALSE(panel->GetToolBar()->GetToolEnabled(OPCPanel::ToolConnect));
    ScriptedDialogs dialogs;
    dialogs.ThenAnswer<ServerProperties>(Choose({"Local servers", "DA servers", "Test.Panel.1"}));
    EditServer(1, dialogs);
    EXPECT_EQ(panel->GetServerData().type, SERVER_DA);
    EXPECT_EQ(panel->GetServerData().name, "Test.Panel.1");
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(panel->GetToolBar()->GetToolEnabled(OPCPanel::ToolConnect));

    // The second chooser is cancelled, so the change counter must stay at 1: neither the search
    // nor the opened dialog may count as a change.
    dialogs.Press(wxID_CANCEL);
    EditServer(1, dialogs);
    EXPECT_EQ(panel->GetServerData().name, "Test.Panel.1") << "a cancelled choice changes nothing";
    EXPECT_EQ(modified, 1);
}

// A network search asks twice: first for the computers, then for a server on them. The answers
// must be queued in that order.
TEST_F(EditServerTest, ANetworkComputersServerKeepsItsComputer)
{
    DaTestServer remote(TestServerOptions(L"Test.Remote.2", false, L"PC7"));
    ScriptedDialogs dialogs;
    dialogs.ThenAnswer<BrowseNetwork>([](BrowseNetwork& browser) {
        // ChangeValue sends no text event, so the name is given in upper case already.
        browser.GetNamesText()->ChangeValue("PC7");
        return int(wxID_OK);
    });
    dialogs.ThenAnswer<ServerProperties>(Choose({"Remote servers", "DA servers", "\\\\PC7\\Test.Remote.2"}));
    EditServer(2, dialogs);
    EXPECT_EQ(panel->GetServerData().networkname, "PC7");
    EXPECT_EQ(panel->GetServerData().GetQualifiedName(), "\\\\PC7\\Test.Remote.2");

    // No computer named: the browse counts as cancelled and nothing is searched.
    dialogs.Press(wxID_OK);
    // No chooser answer is queued this time. The counter stays at the 1 of the first choice, so
    // the panel keeps its server.
    EditServer(2, dialogs);
    EXPECT_EQ(modified, 1);
}

TEST_F(OpcPanelTest, WhileConnectedBothBrowseToolsAreRefusedWithAMessage)
{
    AddGroup(Tree(), "LP1_In", true);
    panel->Connect();
    ASSERT_TRUE(panel->IsConnected());
    ScriptedDialogs dialogs;
    // One answer for each of the two tools, queued beforehand because the messages are modal.
    dialogs.Press(wxID_OK).Press(wxID_OK);
    for (int tool : {OPCPanel::ToolBrowseLocal, OPCPanel::ToolBrowseNetwork}) {
        // The tool event is sent straight to the panel, so its handler has to refuse by itself and
        // cannot rely on a disabled button.
        wxCommandEvent click(wxEVT_TOOL, tool);
        panel->GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_EQ(dialogs.shown.size(), 2u) << "no server chooser and no network browser opened";
    for (const wxString& text : dialogs.shown)
        EXPECT_EQ(text, "The application is connected to its server. Disconnect it before choosing another server.");
    EXPECT_FALSE(panel->IsSearchingServers());
    EXPECT_TRUE(panel->IsConnected()) << "the plant connection stays";
    EXPECT_EQ(panel->GetServerData().type, SERVER_SIM);
    // The connection is closed here, before the fixture takes the panel down.
    panel->Disconnect();
}
