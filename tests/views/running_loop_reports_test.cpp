// The reports read a running loop without waiting for its control step.
#include "../controller/LoopFixture.h"
#include "ReportTestSupport.h"
#include "controller/ProcessCase.h"
#include "views/LoopSetupAnalysis.h"
#include "views/TuningAnalysis.h"

#include <chrono>
#include <future>

using RunningLoopReports = LoopFixture;

// A tick holds the tick lock for a whole control step; the reports read the
// copy the loop publishes after each step and the case copy they are given.
TEST_F(RunningLoopReports, NeitherAnalysisWaitsForTheTickLock)
{
    LoopProbe& loop = AddProbe(4);
    loop.Start();
    ticks.WaitUntilParked(1);
    ProcessCase shown;
    shown.models[0].deadtime = 2.0;
    shown.models[0].tau = 10.0;
    shown.models[0].gain = 1.5;

    std::unique_lock<std::mutex> tick(loop.m_tickMutex);
    auto reports = std::async(std::launch::async, [&loop, &shown] {
        return std::make_pair(TuningAnalysisReport(&loop), LoopSetupAnalysisText(LoopSetupInputs::FromLoop(loop, shown)));
    });
    // Bounded, so that a fault fails the test instead of hanging it.
    EXPECT_EQ(reports.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    tick.unlock();
    const auto [analysis, setup] = reports.get();
    // The defaults of a new loop, as published.

    EXPECT_EQ(analysis.title, "Loop 4 (Loop under test) - Tuning Analysis");
    EXPECT_EQ(ValueOf(analysis.lines, "Update Rate\t: "), "0.5(s) - OK (DT=16;Tau=16;Total=32 updates)");
    EXPECT_NE(setup.find("- 'Gain' for main model (1.50) is OK."), wxString::npos) << setup.utf8_string();
}
