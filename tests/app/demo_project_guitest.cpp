/*
 * Runs the demo project end to end in the real main frame. What must exist right after opening is
 * checked at once; what depends on the running simulator is polled with a time limit, from the
 * connection through the loop's watchdog and process value to its trend.
 */
#include "ProjectFrameFixture.h"

#include "connectivity/SignalTree.h"
#include "connectivity/ui/OPCPanel.h"
#include "core/Filter.h"
#include "plot/plotDynamicTrace.h"
#include "plot/plotDynamicWindow.h"
#include "trending/ui/TrendingBook.h"
#include "trending/ui/TrendingPanel.h"

#include <chrono>

using DemoProject = ProjectFrameFixture;

using namespace std::chrono_literals;

// The first start on the simulator does the program's job with no set-up:
// the demo project is written and opened, its server connects, and loop 1
// talks to its simulated process (its watchdog answers, values arrive and its
// trend moves).
TEST_F(DemoProject, FirstStartOnTheSimulatorConnectsAndTheDemoLoopRuns)
{
    Open();
    // Fatal on failure, because the next line takes the first application.
    ASSERT_EQ(frame->GetApplicationItems().size(), 1u);
    Application* demo = ApplicationAt(0);
    EXPECT_EQ(TreeLines(),
              (std::vector<std::string>{"Demo application *", "  \xE2\x9C\x93 QVL1: Simulated process *"}));
    OPCPanel* signals = demo->GetBook()->GetOpcPage();
    EXPECT_EQ(signals->GetServerData().type, SERVER_SIM);
    ASSERT_NE(signals->GetTree().FindLoopGroup(1, true), nullptr);
    ASSERT_NE(signals->GetTree().FindLoopGroup(1, false), nullptr);
    EXPECT_FALSE(demo->GetBook()->GetNotes()->GetNotes().empty());

    // Not fatal: the later waits still run and report, so a dead server can cost 30 + 60 + 30 + 30
    // = 150 seconds.
    EXPECT_TRUE(PumpUntil([&] { return signals->IsConnected(); }, 30s)) << "connected at start ('AutoConnect')";
    ControllerMPC* loop = frame->GetSelectedController();
    ASSERT_NE(loop, nullptr);
    // The start value is unknown, so the test waits for a change from this reading, not for a
    // particular number.
    const int firstWatchdog = loop->GetWatchdogOut();
    EXPECT_TRUE(PumpUntil([&] { return loop->GetWatchdogOut() != firstWatchdog; }, 60s))
        << "the loop sees its process alive and answers its watchdog";
    EXPECT_TRUE(PumpUntil([&] { return demo->GetFilter()->GetQuality(1, "PV_In") == 100; }, 30s))
        << "the process value reaches the loop's value store";

    TrendingPanel* trend = demo->GetBook()->GetTrendingPage()->FindPageByLabel("QVL1");
    ASSERT_NE(trend, nullptr);
    EXPECT_TRUE(trend->IsBound());
    // The wait below reads trace 0 on each poll, so an empty window must end the test here.
    ASSERT_GT(trend->GetTrendWindow()->GetTraceCount(), 0u);
    // Three samples show that the trace keeps growing after its first point.
    EXPECT_TRUE(PumpUntil([&] { return trend->GetTrendWindow()->GetTrace(0)->GetSize() >= 3; }, 30s))
        << "the loop's trend takes samples";

    // Refreshed and settled first, so that the picture shows the current state.
    frame->UpdateStatus();
    Settle();
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("demo_project_running.png").string(), wxBITMAP_TYPE_PNG));
    demo->GetBook()->SetSelection(0);
    Settle();
    EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath("demo_project_signals.png").string(), wxBITMAP_TYPE_PNG));
}
