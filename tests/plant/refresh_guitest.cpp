#include "DiagramFixture.h"

#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "scripting/ScriptingLua.h"

#include <chrono>

namespace
{

// The inputs of a loop whose plant is alive and in QVL mode.
void FeedLiveLoop(PlantTestHost& host, int loop, double pv, const wxString& units)
{
    host.Feed(loop, "WD_In", wxAny(1));
    host.Feed(loop, "PV_In", wxAny(pv), units);
    host.Feed(loop, "SP_In", wxAny(50.0), units);
    host.Feed(loop, "CV_In", wxAny(30.0), "%");
    host.Feed(loop, "CV_Out", wxAny(99.0), "%");
    host.Feed(loop, "QVL_CV_Max", wxAny(100.0));
    host.Feed(loop, "QVL_CV_Min", wxAny(0.0));
    host.Feed(loop, "QVL_Ctrl", wxAny(1));
}

} // namespace

using Refresh = DiagramFixture;

TEST_F(Refresh, BoxesShowTheirLoopsInputsAndBlocksTheirState)
{
    FeedLiveLoop(host, 1, 7.5, "%");
    FeedLiveLoop(host, 2, 120.25, "degC");
    DraggablePanel* boiler = diagram->CreateLoop("QVL", 1, wxPoint(16, 16));
    boiler->GetController()->SetDescription("Boiler");
    boiler->SetExpanded(true);
    DraggablePanel* drum = diagram->CreateLoop("QVL", 2, wxPoint(420, 16));
    diagram->CreateLoop("Tank", 3, wxPoint(420, 120));
    auto* pv = new DraggableSignal(diagram, wxID_ANY, 1, 0, wxPoint(40, 330), wxSize(80, 20));
    auto* cv = new DraggableSignal(diagram, wxID_ANY, 1, 2, wxPoint(180, 330), wxSize(80, 20));
    auto* drumPv = new DraggableSignal(diagram, wxID_ANY, 2, 0, wxPoint(420, 200), wxSize(80, 20));
    auto* nowhere = new DraggableSignal(diagram, wxID_ANY, 9, 0, wxPoint(420, 260), wxSize(80, 20));
    new DraggableText(diagram, wxID_ANY, "Steam drum", wxPoint(600, 330));
    boiler->GetController()->Start();
    drum->GetController()->Start();
    host.ticks.WaitUntilParked(2);
    host.ticks.AdvanceBy(std::chrono::milliseconds(1100));

    const wxSize boxSize = nowhere->GetSize();
    diagram->RefreshItems();
    EXPECT_EQ(pv->GetLabel(), "7.50 %");
    EXPECT_EQ(cv->GetLabel(), "30.00 %"); // CV_In, never CV_Out
    EXPECT_EQ(drumPv->GetLabel(), "120.25 degC");
    EXPECT_EQ(nowhere->GetLabel(), "");
    EXPECT_EQ(nowhere->GetSize(), boxSize);
    EXPECT_TRUE(dynamic_cast<ControllerMPC*>(boiler->GetController())->IsQvlControlActive());
    EXPECT_EQ(boiler->GetLearningLamp(), DraggablePanel::Learning::off);

    // Learning switched on: the lamp says it waits for the process to move,
    // which is not the same as off.
    auto* boilerLoop = dynamic_cast<ControllerMPC*>(boiler->GetController());
    ASSERT_TRUE(boilerLoop->OnPropertyChanged("enablelearning", wxVariant(true)));
    boilerLoop->Command(CommandNewTuning, 0);
    host.ticks.AdvanceBy(std::chrono::milliseconds(2000));
    diagram->RefreshItems();
    EXPECT_EQ(boiler->GetLearningLamp(), boilerLoop->IsLearningRunning() ? DraggablePanel::Learning::running
                                                                         : DraggablePanel::Learning::waiting);

    RunQueued(); // the loops' script events find no engine
    Settle();
    CaptureClient(frame).SaveFile(wxString::FromUTF8(ShotPath("plant_diagram.png").string()), wxBITMAP_TYPE_PNG);
}

class ScriptEvents : public DiagramFixture
{
protected:
    ScriptEvents() { AppContext::Get()->SetScripting(new ScriptingLua()); }
    // Compiled scripts keep what they need of the engine, so the loops may
    // outlive it.
    ~ScriptEvents() override { AppContext::Get()->SetScripting(nullptr); }
    ControllerMPC& Loop(DraggablePanel* block) { return *dynamic_cast<ControllerMPC*>(block->GetController()); }
};

TEST_F(ScriptEvents, EachLoopsEventRunsItsScriptAndStaleEventsAreDropped)
{
    DraggablePanel* one = diagram->CreateLoop("QVL", 1, wxPoint(16, 16));
    DraggablePanel* two = diagram->CreateLoop("QVL", 2, wxPoint(300, 16));
    Loop(one).SetScript("PV[Index+1] = 42");
    Loop(two).SetScript("PV[Index+1] = 43");
    Loop(one).Start();
    Loop(two).Start();
    host.ticks.WaitUntilParked(2);
    host.ticks.AdvanceBy(std::chrono::milliseconds(1000));
    RunQueued();
    EXPECT_EQ(Loop(one).GetSignalValue(0), 42.0);
    EXPECT_EQ(Loop(two).GetSignalValue(0), 43.0);

    // Events queued for loop 1, which is then deleted and replaced by a new
    // loop 1 before the events are taken: they belong to no loop now.
    host.ticks.AdvanceBy(std::chrono::milliseconds(1000));
    diagram->DeleteBlock(one);
    DraggablePanel* replacement = diagram->CreateLoop("QVL", 1, wxPoint(16, 16));
    Loop(replacement).SetScript("PV[Index+1] = 7");
    Loop(two).SetScript("PV[Index+1] = 44");
    RunQueued();
    EXPECT_EQ(Loop(replacement).GetSignalValue(0), 0.0);
    EXPECT_EQ(Loop(two).GetSignalValue(0), 44.0);
}

// Periods that pass while the GUI thread is busy (in a slow script, say)
// leave one event of the loop behind them, not one per period.
TEST_F(ScriptEvents, ALoopsEventsDoNotPileUpWhileTheGuiThreadIsBusy)
{
    DraggablePanel* one = diagram->CreateLoop("QVL", 1, wxPoint(16, 16));
    Loop(one).SetScript("runs = (runs or 0) + 1\nPV[Index+1] = runs");
    Loop(one).Start();
    host.ticks.WaitUntilParked(1);
    host.ticks.AdvanceBy(std::chrono::milliseconds(5000));
    RunQueued();
    EXPECT_EQ(Loop(one).GetSignalValue(0), 1.0) << "one run for five periods";

    host.ticks.AdvanceBy(std::chrono::milliseconds(1000));
    RunQueued();
    EXPECT_EQ(Loop(one).GetSignalValue(0), 2.0) << "the next period runs the script again";
}
