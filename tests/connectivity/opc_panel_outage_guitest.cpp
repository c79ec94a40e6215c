// The signal tree panel connected to an OPC UA server that goes away and
// comes back: the panel says so while it is gone, the groups connect again
// by themselves, Connect and Disconnect work in every state, and a server
// change leaves no old reading behind.
#include "ClientHome.h"
#include "OpcPanelFixture.h"
#include "RecordedMessages.h"
#include "SignalTreeFixture.h"
#include "UaTestServer.h"

#include "connectivity/TagCellText.h"

#include <wx/toolbar.h>

#include <cmath>

using namespace std::chrono_literals;

namespace {

class OpcPanelOutageTest : public OpcPanelTest
{
protected:
    ServerData Record() const
    {
        ServerData record(SERVER_UA, "Plant", server->Url());
        record.servercertificate = ToBase64(server->Certificate().der);
        return record;
    }
    wxString Node(const char* name) const { return wxString::Format("ns=%u;s=%s", unsigned(server->Namespace()), name); }
    TagData& Tag(TreeNode* group, const wxString& role, const wxString& address)
    {
        return *Tree().AddLeaf(group, std::make_unique<TagData>(role, address, wxString(), UA_TYPES_DOUBLE, 3))->AsTag();
    }
    wxString Cell(TagData& tag) { return panel->GetView()->GetCellText(Item(Tree().FindNode(&tag)), ColumnValue); }
    // What the server holds in a double variable, as the plant sees it.
    double ServerDouble(const char* name) const
    {
        UA_Variant value;
        UA_Variant_init(&value);
        double number = NAN;
        if (UA_Server_readValue(server->Server(), UA_NODEID_STRING(server->Namespace(), const_cast<char*>(name)),
                                &value) == UA_STATUSCODE_GOOD
            && UA_Variant_hasScalarType(&value, &UA_TYPES[UA_TYPES_DOUBLE]))
            number = *static_cast<const UA_Double*>(value.data);
        UA_Variant_clear(&value);
        return number;
    }
    wxString GroupCell(TreeNode* group) { return panel->GetView()->GetCellText(Item(group), ColumnValue); }
    bool ConnectEnabled() const { return panel->GetToolBar()->GetToolEnabled(OPCPanel::ToolConnect); }
    bool DisconnectEnabled() const { return panel->GetToolBar()->GetToolEnabled(OPCPanel::ToolDisconnect); }
    bool Posted(const wxString& text) const
    {
        for (const auto& row : log.Rows())
            if (row.text == text)
                return true;
        return false;
    }
    void Shot(const std::string& name)
    {
        panel->GetView()->Expand(Root());
        for (const auto& group : Tree().GetRoot()->GetChildren())
            panel->GetView()->Expand(Item(group.get()));
        Settle();
        CaptureClient(frame).SaveFile(ShotPath(name).string(), wxBITMAP_TYPE_PNG);
    }

    ClientHome home;
    RecordedActionLog log;
    std::unique_ptr<UaTestServer> server = std::make_unique<UaTestServer>();
};

} // namespace

TEST_F(OpcPanelOutageTest, TheServerStoppedAndStartedAgainWhileConnected)
{
    TreeNode* inputs = AddGroup(Tree(), "LP1_In", true);
    TreeNode* outputs = AddGroup(Tree(), "LP1_Out", false);
    inputs->AsGroup()->scanrate = 100;
    outputs->AsGroup()->scanrate = 100;
    TagData& pv = Tag(inputs, "PV_In", Node("Plant.Temperature1"));
    TagData& cv = Tag(outputs, "CV_Out", Node("Types.Double"));
    {
        // What the simulator showed before the server was changed.
        std::lock_guard lock(pv.mutex);
        pv.value = 99.0;
        pv.quality = 100;
    }
    panel->ApplyServer(Record());
    EXPECT_EQ(Cell(pv), "") << "the old server's reading is gone";

    // A server that does not answer yet keeps the workers from connecting.
    server->Pause();
    panel->Connect();
    EXPECT_EQ(panel->GetStatusText(), "Connecting");
    server->Resume();
    cycles.WaitUntilParked(2);
    Settle();
    EXPECT_EQ(panel->GetStatusText(), "Connected");
    EXPECT_FALSE(ConnectEnabled()) << "nothing to connect";
    EXPECT_TRUE(DisconnectEnabled());
    EXPECT_EQ(Tree().GetOutputReach(1, "CV_Out"), OutputReach::NotWritten) << "no write yet on this connection";
    cycles.Advance(100ms);
    Settle();
    EXPECT_EQ(Cell(pv), "20.000");
    ASSERT_TRUE(Tree().SetTagValue(wxAny(12.5), 1, "CV_Out"));
    cycles.Advance(100ms);
    EXPECT_EQ(Tree().GetOutputReach(1, "CV_Out"), OutputReach::Written);

    // The server goes: the next read fails, and the panel says so at once.
    const unsigned short port = server->Port();
    const TestCertificate certificate = server->Certificate();
    server.reset();
    ASSERT_TRUE(Tree().SetTagValue(wxAny(13.5), 1, "CV_Out")); // the write that finds the server gone
    cycles.Advance(100ms);
    Settle();
    EXPECT_EQ(panel->GetStatusText(), "Connection lost, retrying");
    EXPECT_EQ(GroupCell(inputs), "Connection lost, retrying");
    EXPECT_EQ(GroupCell(outputs), "Connection lost, retrying");
    EXPECT_EQ(Cell(pv), "") << "a failed read shows no value";
    EXPECT_TRUE(panel->IsLoopLinkDown(1));
    EXPECT_EQ(Tree().GetOutputReach(1, "CV_Out"), OutputReach::NotConnected);
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_TRUE(DisconnectEnabled());
    panel->OpenContextMenu(Root());
    EXPECT_TRUE(panel->menu[4].enabled) << "Connect to server";
    EXPECT_TRUE(panel->menu[5].enabled) << "Disconnect from server";
    Shot("opc_panel_outage.png");

    // Connect while it is gone: the groups try at once and keep trying.
    panel->Connect();
    cycles.WaitUntilParked(2);
    Settle();
    EXPECT_EQ(panel->GetStatusText(), "Connection lost, retrying");

    // It comes back: within the retry wait the groups connect by themselves.
    server = std::make_unique<UaTestServer>(UaTestServer::Security::Full, port, certificate);
    cycles.Advance(1000ms);
    Settle();
    EXPECT_EQ(panel->GetStatusText(), "Connected");
    EXPECT_FALSE(panel->IsLoopLinkDown(1));
    EXPECT_EQ(Tree().GetOutputReach(1, "CV_Out"), OutputReach::NotWritten)
        << "what the loop stored before counts only once written on the new connection";
    cycles.Advance(100ms);
    Settle();
    // Told once a cycle on the new connection has worked.
    EXPECT_TRUE(Posted("Connection to server Plant for group LP1_In is working again"));
    EXPECT_TRUE(Posted("Connection to server Plant for group LP1_Out is working again"));
    EXPECT_EQ(Cell(pv), "20.000");
    EXPECT_EQ(ServerDouble("Types.Double"), 3.25) << "the restarted server got nothing stored before the loss";
    EXPECT_EQ(Cell(cv), "") << "nor does the row show it";
    Shot("opc_panel_after_outage.png");
    // The same value stored anew goes out: no text from before holds it back.
    ASSERT_TRUE(Tree().SetTagValue(wxAny(13.5), 1, "CV_Out"));
    cycles.Advance(100ms);
    EXPECT_EQ(ServerDouble("Types.Double"), 13.5);
    EXPECT_EQ(Tree().GetOutputReach(1, "CV_Out"), OutputReach::Written);

    panel->Disconnect();
    EXPECT_EQ(panel->GetStatusText(), "Disconnected");
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_FALSE(DisconnectEnabled());
    EXPECT_EQ(Tree().GetOutputReach(1, "CV_Out"), OutputReach::NotConnected);
}
