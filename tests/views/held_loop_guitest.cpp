// A loop whose PV reads bad holds its output though its QVL mode indication
// stays on: the project tree and the control panel must not show it as in
// control, and the panel says which input holds it. The loop runs over the
// wire against the in-process OPC UA plant on simulated time.
#include "ViewsGuiSupport.h"
#include "WiredLoop.h"
#include "WiredPlant.h"

#include "views/ControlPanelHost.h"
#include "views/ValueFormats.h"
#include "views/StatusRules.h"
#include "views/ui/ControlPanel.h"
#include "views/ui/LoopTreeStatus.h"
#include "views/ui/ExtendedSpinCtrlDouble.h"
#include "widgets/ArtProvider.h"

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

namespace {

class HeldLoop : public WiredLoop<WiredPlant>, public ControlPanelHost
{
protected:
    HeldLoop()
    {
        wxArtProvider::Push(new ArtProvider);
        StartLoop(false);
        frame = new wxFrame(nullptr, wxID_ANY, "Held loop", wxPoint(10, 10), wxSize(1180, 420));
        tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(260, -1),
                              wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
        tree->AssignImageList(LoopLedImages());
        const wxTreeItemId application = tree->AppendItem(tree->AddRoot("Project"), "Application 1");
        loopItem = tree->AppendItem(application, "QVL1: Loop over the wire");
        tree->ExpandAll();
        panel = new ControlPanel(frame, wxID_ANY, *this);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(tree, 0, wxEXPAND);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        Settle();
    }
    ~HeldLoop() override
    {
        frame->Destroy();
        Settle();
        wxArtProvider::Pop();
    }

    ControllerMPC* GetSelectedLoop() override { return loop_.get(); }
    bool WriteLoopSignal(ControllerMPC& loop, const wxAny& value, const wxString& role) override
    {
        return tree_.SetTagValue(value, loop.GetIndex(), role);
    }
    bool IsSimulationMode() const override { return false; }
    bool HasServer(const ControllerMPC&) const override { return serverConfigured; }

    // One pass of the status refresh over the views.
    void Refresh()
    {
        panel->RefreshFromLoop();
        RefreshLoopItem(*tree, loopItem, shown, *loop_);
    }
    wxColour Label() const { return tree->GetItemTextColour(loopItem); }

    wxFrame* frame = nullptr;
    wxTreeCtrl* tree = nullptr;
    wxTreeItemId loopItem;
    LoopItemShown shown;
    ControlPanel* panel = nullptr;
    bool serverConfigured = true;
};

const wxColour green(0, 255, 0);
const wxColour grey(128, 128, 128);

} // namespace

TEST_F(HeldLoop, TreeAndPanelShowTheHoldWhileThePvReadsBad)
{
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(10.0);
    Refresh();
    ASSERT_EQ(loop_->GetLoopStatus(), 0);
    EXPECT_EQ(Label(), green);
    EXPECT_EQ(panel->GetHoldText(), "");
    EXPECT_FALSE(Named(panel, "ID_HOLDTEXT")->IsShown());

    // The PV reads bad for as long as a standing heartbeat is trusted: the
    // loop holds its output, its QVL indication stays on.
    plant_.SetStatus("PV_In", UA_STATUSCODE_BADSENSORFAILURE);
    Run(63.0);
    Refresh();
    ASSERT_EQ(loop_->GetBadInput(), "PV_In");
    EXPECT_EQ(loop_->GetLoopStatus(), 0) << "the loop's own status keeps its meaning";
    EXPECT_EQ(panel->GetMode(), QVL);
    EXPECT_EQ(Label(), grey) << "not shown as in control";
    EXPECT_EQ(tree->GetItemImage(loopItem), treeImageLedGreen) << "the mode is still QVL";
    EXPECT_EQ(panel->GetHoldText(), "PV_In reads bad quality: output held");
    wxWindow* line = Named(panel, "ID_HOLDTEXT");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsShown());
    EXPECT_GE(line->GetSize().x, line->GetBestSize().x) << "the whole text shows";
    SaveShot(frame, "held_loop.png");

    // Good again: the next check lets the loop control, the views follow.
    plant_.SetStatus("PV_In", UA_STATUSCODE_GOOD);
    Run(7.0);
    Refresh();
    EXPECT_EQ(loop_->GetBadInput(), "");
    EXPECT_EQ(Label(), green);
    EXPECT_EQ(panel->GetHoldText(), "");
    EXPECT_FALSE(line->IsShown());
}

TEST_F(HeldLoop, TreeAndPanelShowTheHoldWhenCommunicationIsLost)
{
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(10.0);
    Refresh();
    ASSERT_EQ(Label(), green);

    // The server goes: the heartbeat stands still, and after its 20 checks
    // the loop declares communication lost and holds its output; its QVL
    // indication, last read from the server, stays on.
    plant_.StopServer();
    RunWithoutScans(63.0);
    Refresh();
    ASSERT_TRUE(loop_->IsCommunicationLost());
    EXPECT_EQ(loop_->GetLoopStatus(), 0) << "the loop's own status keeps its meaning";
    EXPECT_EQ(panel->GetMode(), QVL);
    EXPECT_EQ(Label(), grey) << "not shown as in control";
    EXPECT_EQ(panel->GetHoldText(), "Communication lost: output held");
    wxWindow* line = Named(panel, "ID_HOLDTEXT");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsShown());
    EXPECT_GE(line->GetSize().x, line->GetBestSize().x) << "the whole text shows";
    SaveShot(frame, "communication_lost.png");

    // The server back and the groups scanning again: the heartbeat moves,
    // the loop controls and the views follow.
    plant_.StartServer();
    StopWorkers();
    StartWorkers();
    Run(7.0);
    Refresh();
    EXPECT_FALSE(loop_->IsCommunicationLost());
    EXPECT_EQ(Label(), green);
    EXPECT_EQ(panel->GetHoldText(), "");
    EXPECT_FALSE(line->IsShown());
}

TEST_F(HeldLoop, TreeAndPanelShowALoopInQvlThatComputesNoMoves)
{
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(10.0);
    Refresh();
    ASSERT_EQ(Label(), green);

    // The operator's "Hold": the calculation stops at the next command tick.
    loop_->Command(CommandSuspendToggle, 0);
    Run(3.0);
    Refresh();
    EXPECT_EQ(panel->GetMode(), QVL);
    EXPECT_EQ(Label(), grey) << "not shown as in control";
    EXPECT_EQ(tree->GetItemImage(loopItem), treeImageLedGreen) << "the mode is still QVL";
    EXPECT_EQ(panel->GetHoldText(), "Calculation suspended (Hold): output held");
    EXPECT_EQ(StatusLamp(true, loop_->GetWatchdogOut(), !LoopHoldTextOf(*loop_).empty()), "ART_LED_YELLOW");
    loop_->Command(CommandSuspendToggle, 0);
    Run(3.0);
    Refresh();
    ASSERT_EQ(Label(), green);

    // A tuning the loop refuses leaves it in QVL without a move.
    loop_->MPC_Temp.controlrate = 2.0;
    loop_->Command(CommandNewTuning, 0);
    Run(3.0);
    Refresh();
    EXPECT_EQ(loop_->GetLoopStatus(), 0) << "the loop's own status keeps its meaning";
    EXPECT_EQ(Label(), grey) << "not shown as in control";
    EXPECT_EQ(panel->GetHoldText(), "Initialization failed: no control moves (see the Action Log)");
    wxWindow* line = Named(panel, "ID_HOLDTEXT");
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->GetSize().x, line->GetBestSize().x) << "the whole text shows";
    SaveShot(frame, "tuning_refused.png");

    // Put right and deployed again: control and the views come back.
    loop_->MPC_Temp.controlrate = 1.5;
    loop_->Command(CommandNewTuning, 0);
    Run(3.0);
    Refresh();
    EXPECT_EQ(Label(), green);
    EXPECT_EQ(panel->GetHoldText(), "");
}

TEST_F(HeldLoop, ValuesThePlantHasNotGivenShowAsMissing)
{
    Run(5.0);
    Refresh();
    auto* sp = Named<ExtendedSpinCtrlDouble>(panel, "ID_SPINCTRLDOUBLE2");
    auto* cv = Named<ExtendedSpinCtrlDouble>(panel, "ID_SPINCTRLDOUBLE3");
    ASSERT_NE(Named(panel, "ID_STATICTEXT10")->GetLabel(), MissingValueText());
    ASSERT_FALSE(cv->GetTextValue().empty());

    // Disconnected: the store holds none of the loop's signals. Nothing
    // reads as 0.
    store_.RemoveLoop(loopNumber);
    Refresh();
    EXPECT_EQ(Named(panel, "ID_STATICTEXT10")->GetLabel(), "N/A");
    EXPECT_EQ(sp->GetTextValue(), "");
    EXPECT_EQ(cv->GetTextValue(), "");
    SaveShot(frame, "values_missing.png");

    // Read again: the plant's values are back.
    Run(1.0);
    Refresh();
    EXPECT_NE(Named(panel, "ID_STATICTEXT10")->GetLabel(), "N/A");
    EXPECT_NEAR(cv->GetValue(), Stored("CV_In"), 0.01);

    // An application without a server: its loops read nothing, and say so.
    serverConfigured = false;
    Refresh();
    EXPECT_EQ(panel->GetHoldText(), "No server configured: the loop reads nothing");
    EXPECT_EQ(panel->GetMode(), noMode) << "no mode button lit: the loop knows no mode of a plant";
    SaveShot(frame, "no_server.png");
}
