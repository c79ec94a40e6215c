// The "SIM Analysis" report: the simulated loop's settings as lines.
#include "ReportTestSupport.h"
#include "SimulatorFixture.h"
#include "controller/Controller.h"
#include "simulator/SimLoopConfig.h"
#include "views/SimulatorSummary.h"

#include <gtest/gtest.h>

namespace
{
SimLoopSettings FirstOrder()
{
    SimLoopSettings settings;
    settings.number = 1;
    settings.updateRate = 0.5;
    settings.processType = 0;
    settings.noise = 0.0;
    settings.spTracking = true;
    // The order is gain, dead time, time constant, natural frequency, damping factor. A
    // first-order report shows 5.00, 12.00 and 2.000 from it; a second-order one shows 0.30 and
    // 0.70 in place of the time constant.
    settings.main = {2.0, 5.0, 12.0, 0.3, 0.7};
    return settings;
}
} // namespace

TEST(SimulatorSummary, AFirstOrderLoopWithoutDisturbances)
{
    // The whole list is compared, so a noise line for 0.0 or a line for a disabled channel would
    // fail the test too.
    const ReportLines expected{
        {"Update Rate\t: ", "0.50 s - OK"},
        {"Process Type\t: ", "First Order; Self-Regulating"},
        {"SP Tracking\t: ", "Yes"},
        {"Main Model\t: ", "DT= 5.00 s; Tau=12.00 s; Gain=2.000"},
    };
    EXPECT_EQ(SimulatorSummaryLines(FirstOrder()), expected);
}

TEST(SimulatorSummary, ASecondOrderLoopWithNoiseAndTwoChannelsTooFast)
{
    SimLoopSettings settings = FirstOrder();
    // Just under the limit: 0.1 is still reported as OK in the boundary test below.
    settings.updateRate = 0.09;
    settings.processType = 1;
    settings.noise = 0.5;
    settings.spTracking = false;
    settings.ext[1].enabled = true;
    // The cast assigns the channel's parameter part alone, which leaves the enabled flag set on
    // the line before as it is.
    static_cast<SimChannelParams&>(settings.ext[1]) = {-1.5, 3.0, 8.0, 0.2, 0.9};
    settings.ext[3] = {}; // disabled, values set all the same
    settings.ext[3].gain = 7.0;
    settings.ext[4].enabled = true;
    static_cast<SimChannelParams&>(settings.ext[4]) = {0.25, 1.0, 2.0, 0.05, 1.2};
    // The text counts channels from 1: ext[1] and ext[4] appear as Ext2 and Ext5, and ext[3] gets
    // no Ext4 line in spite of its gain of 7.
    const ReportLines expected{
        {"Update Rate\t: ", "0.09 s - too fast"},
        {"Process Type\t: ", "Second Order; Self-Regulating"},
        {"Noise\t: ", "0.50 % - OK"},
        {"SP Tracking\t: ", "No"},
        {"Main Model\t: ", "DT=5.00; Nat.Freq.=0.30; Damp. Fac.=0.70; Gain=2.000"},
        {"Ext2 Model\t: ", "DT=3.00; Nat.Freq.=0.20; Damp. Fac.=0.90; Gain=-1.500"},
        {"Ext5 Model\t: ", "DT=1.00; Nat.Freq.=0.05; Damp. Fac.=1.20; Gain=0.250"},
    };
    EXPECT_EQ(SimulatorSummaryLines(settings), expected);
}

TEST(SimulatorSummary, RateNoiseAndProcessTypeBoundaries)
{
    SimLoopSettings settings = FirstOrder();
    settings.updateRate = 0.1;
    EXPECT_EQ(ValueOf(SimulatorSummaryLines(settings), "Update Rate\t: "), "0.10 s - OK");
    settings.noise = 0.0;
    // With zero noise the report has no noise line at all, which ValueOf gives back as "(absent)".
    EXPECT_EQ(ValueOf(SimulatorSummaryLines(settings), "Noise\t: "), "(absent)");

    // Integrating: the gain is a slope per update interval.
    settings.processType = 2;
    settings.ext[0].enabled = true;
    // The interval in the gain text is the loop's update rate, so 0.02 at a rate of 0.1 reads
    // "0.020 per 0.100 s".
    static_cast<SimChannelParams&>(settings.ext[0]) = {0.02, 1.0, 4.0, 0.1, 0.8};
    const ReportLines lines = SimulatorSummaryLines(settings);
    EXPECT_EQ(ValueOf(lines, "Process Type\t: "), "Integrating");
    EXPECT_EQ(ValueOf(lines, "Main Model\t: "), "DT=5.00; Tau=12.00; Gain=2.000 per 0.100 s");
    EXPECT_EQ(ValueOf(lines, "Ext1 Model\t: "), "DT=1.00; Tau=4.00; Gain=0.020 per 0.100 s");
    // A process type beyond the known 0, 1 and 2 is reported like type 2.
    settings.processType = 7;
    EXPECT_EQ(ValueOf(SimulatorSummaryLines(settings), "Process Type\t: "), "Integrating");
}

TEST(SimulatorSummary, TheReportReadsTheSimulatedLoopOfTheLoopsNumber)
{
    SimulatorFixture fixture(3);
    // The 2 is the loop's number, not an index: the report for controller number 2 must show
    // exactly these values.
    fixture.Configure(2, [](SimLoopSettings& s) {
        s.updateRate = 0.25;
        s.processType = 0;
        s.main = {1.5, 4.0, 20.0, 0.1, 0.8};
    });
    ControllerGeneric loop("QVL", 2, "Column top");
    const ReportContent report = SimulatorSummaryReport(&fixture.simulator(), &loop);
    EXPECT_EQ(report.title, "Simulator Loop 2 (Column top) - Setup Summary");
    EXPECT_TRUE(report.message.empty());
    EXPECT_EQ(ValueOf(report.lines, "Update Rate\t: "), "0.25 s - OK");
    EXPECT_EQ(ValueOf(report.lines, "Main Model\t: "), "DT= 4.00 s; Tau=20.00 s; Gain=1.500");
}

TEST(SimulatorSummary, ALoopWithoutASimulatedLoopGetsAMessageNotAnotherLoopsSettings)
{
    SimulatorFixture fixture(2);
    // With two simulated loops, 0 lies below the first number, 3 is the first one past the end and
    // 40 is far outside. Each must give the message and no lines, not the settings of a
    // neighbouring loop.
    for (int number : {0, 3, 40})
    {
        ControllerGeneric loop("QVL", number, "Spare");
        const ReportContent report = SimulatorSummaryReport(&fixture.simulator(), &loop);
        EXPECT_TRUE(report.lines.empty()) << number;
        EXPECT_EQ(report.message, wxString::Format("The simulator has no loop %d.", number));
        EXPECT_EQ(report.title, wxString::Format("Simulator Loop %d (Spare) - Setup Summary", number));
        EXPECT_FALSE(SimulatedLoopSettings(fixture.simulator(), number).has_value());
    }
    ControllerGeneric loop("QVL", 1, "Feed");
    // No simulator reads the same as a simulator without that loop, even for a number that would
    // otherwise exist.
    EXPECT_EQ(SimulatorSummaryReport(nullptr, &loop).message, "The simulator has no loop 1.");

    // Without a controller there is no number or name to put in the title, so the title itself
    // says so.
    const ReportContent none = SimulatorSummaryReport(&fixture.simulator(), nullptr);
    EXPECT_EQ(none.title, "No controller");
    EXPECT_EQ(none.message, "There is no active controller");
    EXPECT_TRUE(none.lines.empty());
}
