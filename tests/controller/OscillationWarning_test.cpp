// A loop whose model's dead time is longer than its process's (the estimates
// 8 s and 8 s against a process of 7.3 s and 7.3 s) controls at the shortest
// horizon its page allows with a move too large: after a small setpoint step
// PV and output oscillate with swings that do not die away, inside the
// output limits. The operator is
// told once, in the action log and the program log, and the loop reports it
// for the Control page.
#include "ClosedLoopRig.h"
#include "ProgramLog.h"
#include "RecordedMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(OscillationWarning, AnOscillationInsideTheOutputLimitsIsToldOnce)
{
    AppContext::Get()->GetFolders()->AddFolder("Models", "");
    ProgramLog log;
    RecordedActionLog actionLog;
    LoopSetup setup;
    setup.updateIntervalS = 0.5;
    setup.horizon = 19; // the page's least: beyond 16 updates of dead time by more than two
    ClosedLoopRig rig({1.0, 8.0, 8.0}, setup, 30.0, 30.0);
    rig.SetProcess({1.0, 7.3, 7.3});
    rig.Run(10.0);
    rig.qvl = true;
    rig.Run(10.0);
    EXPECT_EQ(rig.Loop().GetOscillatingS(), 0);
    rig.sp = 32.0;
    rig.Run(150.0);

    const auto& trace = rig.Trace();
    const auto [lowest, highest] = std::minmax_element(trace.end() - 120, trace.end(), [](const auto& a, const auto& b) {
        return a.cv < b.cv;
    });
    EXPECT_GT(highest->cv - lowest->cv, 20.0) << "the output swings";
    EXPECT_GT(lowest->cv, 0.0) << "inside its limits";
    EXPECT_LT(highest->cv, 100.0);

    std::vector<std::string> warnings;
    for (const ActionLogRow& row : actionLog.Rows())
        if (row.category == "QVL-WARNING")
            warnings.push_back(row.text.utf8_string());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("LoopID[1] - PV and CV oscillate and the swings do not die away (for ", 0), 0u);
    EXPECT_NE(warnings[0].find(" s) - check the QVL tuning (Prediction Horizon) and the model"), std::string::npos);
    const auto lines = log.LinesAt("WARNING:");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text.find("PV and CV oscillate") != std::string::npos; }),
              1);
    EXPECT_GT(rig.Loop().GetOscillatingS(), 0) << "shown on the Control page";
}
