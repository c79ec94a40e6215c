// The rules of the "QVL Analysis" report.
#include "../controller/LoopProbe.h"
#include "ReportTestSupport.h"
#include "views/TuningAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Checks the report's wording and its choice of lines without opening a window. The tests start
// from one of two sets of inputs, one that earns OK throughout and one that is mostly off its
// bands, change a few fields and let TuningAnalysisLines turn them into label and value pairs.
// ValueOf then picks a value by its exact label, tabs included, and gives "(absent)" when there is
// no such line. The last test fills a controller instead and passes it through
// TuningAnalysisInputs::FromLoop, so it also covers how controller fields map to report inputs.
TuningAnalysisInputs WellTuned()
{
    TuningAnalysisInputs in;
    in.loopNumber = 2;
    in.description = "Reactor";
    in.updateInterval = 0.5;
    in.processType = 0;
    in.main = {2.0, 10.0, 1.5}; // d = 4, t = 20, T = 24
    in.laguerrePole = 0.25;
    in.predictionHorizon = 30;
    in.controlRate = 1.0;
    in.normRate = 10.0;
    return in;
}

// Everything that can be shown is set, and most of it is off its band.
TuningAnalysisInputs BadlyTuned()
{
    TuningAnalysisInputs in = WellTuned();
    in.processType = 1;
    in.main = {2.0, 2.5, 0.05}; // d = 4, t = 5, T = 9
    in.extEnabled = {true, false, true, false, false};
    in.ext[0] = {1.0, 3.0, 0.02};
    // Ext2 is disabled yet filled with values, so a line for it would show up in the comparison.
    in.ext[1] = {9.0, 9.0, 9.0};
    in.ext[2] = {4.0, 6.0, -0.1};
    in.caseId = 7;
    in.laguerrePole = 0.3;
    // Equal to the dead time in updates, 2.0 / 0.5 = 4, the longest horizon that is still an
    // ERROR.
    in.predictionHorizon = 4;
    in.controlRate = 0.5;
    in.normRate = 3.0;
    in.useExternalCvLimits = true;
    in.cvMax = 80.0;
    in.cvMin = 20.0;
    in.distEnabled = true;
    in.distDeadTime = 1.0;
    in.distTau = 3.0;
    in.distGainFactor = 0.5;
    in.learningEnabled = true;
    in.pvOutsideLearningRange = true;
    in.extOutsideLearningRange = {false, true, true, false, false}; // Ext2 is disabled
    in.useLearningModel = true;
    in.useSavedModel = true;
    in.spThreshold = 1.0;
    in.cvThreshold = 2.0;
    in.extThreshold = 3.0;
    in.pvFilter = 0.5;
    // A filter of zero gets no line: the expected report has no SP internal filter.
    in.spFilter = 0.0;
    in.cvFilter = 0.2;
    in.modelErrorFilter = 0.1;
    in.integralFactor = 0.8;
    // Ext2's zero delay leaves its line out; Ext1 and Ext3 print theirs with two decimals.
    in.extSignalDelay = {2.0, 0.0, 1.0};
    return in;
}
} // namespace

TEST(TuningAnalysis, AWellTunedLoopShowsTheFixedLinesAllOk)
{
    // The optional items stay at their defaults and get no line, while "Use saved model" is
    // printed even when the answer is No.
    const ReportLines expected{
        {"Update Rate\t: ", "0.5(s) - OK (DT=4;Tau=20;Total=24 updates)"},
        {"Process Type\t: ", "Self-Regulating"},
        {"Main Model\t: ", "DT=2.0; Tau=10.0; Gain=1.5"},
        {"Pred. Horizon\t: ", "30 - OK"},
        {"QVL Ctrl Rate\t: ", "1.00 - OK"},
        {"QVL Norm. Rate\t: ", "10.00 - OK"},
        {"Use saved model\t: ", "No"},
    };
    EXPECT_EQ(TuningAnalysisLines(WellTuned()), expected);
    const ReportContent report = TuningAnalysisReport(WellTuned());
    EXPECT_EQ(report.title, "Loop 2 (Reactor) - Tuning Analysis");
    // The message stays empty while there are lines to show; it is filled when there is no loop.
    EXPECT_TRUE(report.message.empty());
}

TEST(TuningAnalysis, ABadlyTunedLoopShowsEveryItemInOrderWithItsVerdict)
{
    // The whole list is compared, so order, tabs and missing lines count as much as the values.
    // Small gains print with three decimals, 0.05 as 0.050, where 1.5 above stays 1.5.
    const ReportLines expected{
        {"Update Rate\t: ", "0.5(s) - bit slow (DT=4;Tau=5;Total=9 updates)"},
        {"Process Type\t: ", "Integrating"},
        {"Main Model\t: ", "DT=2.0; Tau=2.5; Gain=0.050"},
        {"Ext1 Model\t\t: ", "Enabled; DT=1.0; Tau=3.0; Gain=0.020"},
        {"Ext3 Model\t\t: ", "Enabled; DT=4.0; Tau=6.0; Gain=-0.100"},
        {"Case ID\t\t: ", "7"},
        {"Laguerre Pole\t: ", "0.30 (Must be 0.25)"},
        {"Pred. Horizon\t: ", "4 - ERROR (You have to increase PH to above 6)"},
        {"QVL Ctrl Rate\t: ", "0.50 - low (Control might be sluggish)"},
        {"QVL Norm. Rate\t: ", "3.00 - bit small (Model learning might be too slow!)"},
        {"Use Ext Limits\t: ", "Yes"},
        {"QVL Max CV\t: ", "80.00"},
        {"QVL Min CV\t: ", "20.00"},
        {"UnMe.Dist.Model\t: ", "Enabled; DT=1.00; Tau=3.00; Gain factor=0.500"},
        {"Master Learning\t: ", "Enabled"},
        {"Use learn. model\t: ", "Yes"},
        {"Use saved model\t: ", "Yes"},
        {"SP learning thr\t: ", "1.00"},
        {"CV learning thr\t: ", "2.00"},
        {"Ext learning thr\t: ", "3.00"},
        {"PV internal filter\t: ", "0.50"},
        {"CV internal filter\t: ", "0.20"},
        {"Model Error filter\t: ", "0.10"},
        {"Integral factor\t: ", "0.80"},
        {"Ext1 delay \t\t: ", "2.00"},
        {"Ext3 delay \t\t: ", "1.00"},
        {"Learning Main \t: ", "OFF (PV is not within ID limits)"},
        {"Model Learning \t: ", "OFF (Ext3 is not within ID limits)"},
    };
    EXPECT_EQ(TuningAnalysisLines(BadlyTuned()), expected);
}

TEST(TuningAnalysis, UpdateRateVerdicts)
{
    struct Case
    {
        double interval, deadTime, tau;
        std::string value;
    };
    // The total sets the edges of the verdict: 15 and 50 updates are OK, 14 is bit slow and 51 bit
    // fast. Tau has a say as well: DT=10 with Tau=5 also makes 15 but is bit slow, while DT=9 with
    // Tau=6 is OK.
    for (const Case& c : {
             // The counts come from the exact interval and not from the 0.1 that is printed: 2.0 /
             // 0.09 = 22.2 gives 22 and 10.0 / 0.09 = 111.1 gives 111.
             Case{0.09, 2.0, 10.0, "0.1(s) - too fast (DT=22;Tau=111;Total=133 updates)"},
             Case{0.5, 2.0, 5.0, "0.5(s) - bit slow (DT=4;Tau=10;Total=14 updates)"},
             Case{0.5, 1.25, 10.0, "0.5(s) - OK (DT=3;Tau=20;Total=23 updates)"},
             Case{0.5, 5.0, 2.5, "0.5(s) - bit slow (DT=10;Tau=5;Total=15 updates)"},
             Case{1.0, 20.0, 30.0, "1.0(s) - OK (DT=20;Tau=30;Total=50 updates)"},
             Case{1.0, 21.0, 30.0, "1.0(s) - bit fast (DT=21;Tau=30;Total=51 updates)"},
             Case{1.0, 9.0, 6.0, "1.0(s) - OK (DT=9;Tau=6;Total=15 updates)"},
             Case{1.0, 8.0, 6.0, "1.0(s) - bit slow (DT=8;Tau=6;Total=14 updates)"},
         })
    {
        TuningAnalysisInputs in = WellTuned();
        in.updateInterval = c.interval;
        in.main.deadTime = c.deadTime;
        in.main.tau = c.tau;
        EXPECT_EQ(ValueOf(TuningAnalysisLines(in), "Update Rate\t: "), c.value);
    }
}

TEST(TuningAnalysis, HorizonAndRateVerdicts)
{
    struct HorizonCase
    {
        int processType;
        int horizon;
        std::string value;
    };
    // The model stays at 4 + 20 = 24 updates, so a self-regulating loop is OK from 24 on. The
    // ERROR text names 6, the last horizon that is still too short, and not 4, where ERROR itself
    // ends.
    for (const HorizonCase& c :
         {HorizonCase{0, 4, "4 - ERROR (You have to increase PH to above 6)"},
          HorizonCase{0, 6, "6 - too short (super aggressive control)"},
          HorizonCase{0, 23, "23 - short (aggressive control)"}, HorizonCase{0, 24, "24 - OK"},
          // An integrating loop: OK in its band, T + 4 to T + 7 at a dead
          // time of four updates.
          HorizonCase{1, 24, "24 - short (aggressive control)"}, HorizonCase{1, 27, "27 - short (aggressive control)"},
          HorizonCase{1, 28, "28 - OK"}, HorizonCase{1, 31, "31 - OK"},
          HorizonCase{1, 32, "32 - long (slow load rejection)"}, HorizonCase{1, 60, "60 - long (slow load rejection)"}})
    {
        TuningAnalysisInputs in = WellTuned();
        in.processType = c.processType;
        in.predictionHorizon = c.horizon;
        EXPECT_EQ(ValueOf(TuningAnalysisLines(in), "Pred. Horizon\t: "), c.value);
    }

    struct RateCase
    {
        double rate;
        std::string control, norm;
    };
    // One rate is put in both fields. Control is OK from 0.75 to 1.0 and the norm rate from 5 to
    // 15, so no single value is OK for both.
    for (const RateCase& c : {
             RateCase{0.74, "0.74 - low (Control might be sluggish)", "0.74 - bit small (Model learning might be too slow!)"},
             RateCase{0.75, "0.75 - OK", "0.75 - bit small (Model learning might be too slow!)"},
             RateCase{1.0, "1.00 - OK", "1.00 - bit small (Model learning might be too slow!)"},
             RateCase{5.0, "5.00 - high (Control might be aggressive)", "5.00 - OK"},
             RateCase{15.0, "15.00 - high (Control might be aggressive)", "15.00 - OK"},
             RateCase{15.5, "15.50 - high (Control might be aggressive)",
                      "15.50 - high (Model learning might be too fast)"},
         })
    {
        TuningAnalysisInputs in = WellTuned();
        in.controlRate = c.rate;
        in.normRate = c.rate;
        const ReportLines lines = TuningAnalysisLines(in);
        EXPECT_EQ(ValueOf(lines, "QVL Ctrl Rate\t: "), c.control);
        EXPECT_EQ(ValueOf(lines, "QVL Norm. Rate\t: "), c.norm);
    }
}

TEST(TuningAnalysis, APoleOffByTheLeastBitIsShown)
{
    TuningAnalysisInputs in = WellTuned();
    // The double just below 0.25 still prints as 0.25, so the line must come from an exact
    // comparison and not from the rounded text.
    in.laguerrePole = std::nextafter(0.25, 0.0);
    EXPECT_EQ(ValueOf(TuningAnalysisLines(in), "Laguerre Pole\t: "), "0.25 (Must be 0.25)");
}

TEST(TuningAnalysis, TheLoopsOwnOutputLimitsAreShownOnlyWhenTheyCross)
{
    struct LimitCase
    {
        bool external;
        double max;
        double min;
        const char* maxLine;
        const char* minLine;
    };
    // With the loop's own limits the lines appear only as a warning: 90 over 10 shows nothing,
    // while 10 under 20 and the equal pair 20 and 20 both count as crossed.
    for (const LimitCase& c : {
             LimitCase{false, 90.0, 10.0, "(absent)", "(absent)"},
             LimitCase{false, 10.0, 20.0, "10.00 - ERROR (must be above QVL Min CV)", "20.00"},
             LimitCase{false, 20.0, 20.0, "20.00 - ERROR (must be above QVL Min CV)", "20.00"},
             // The plant's limits are shown as they are: crossed, the lower one wins.
             LimitCase{true, 10.0, 20.0, "10.00", "20.00"},
         })
    {
        TuningAnalysisInputs in = WellTuned();
        in.useExternalCvLimits = c.external;
        in.cvMax = c.max;
        in.cvMin = c.min;
        const ReportLines lines = TuningAnalysisLines(in);
        EXPECT_EQ(ValueOf(lines, "QVL Max CV\t: "), c.maxLine) << c.max << " " << c.min;
        EXPECT_EQ(ValueOf(lines, "QVL Min CV\t: "), c.minLine) << c.max << " " << c.min;
    }
}

TEST(TuningAnalysis, WithMasterLearningOffItsLinesGoAndTheLearningModelIsFlagged)
{
    TuningAnalysisInputs in = BadlyTuned();
    // Thresholds and range flags stay set, so it is this switch alone that takes their lines away.
    in.learningEnabled = false;
    const ReportLines lines = TuningAnalysisLines(in);
    for (const char* label : {"Master Learning\t: ", "SP learning thr\t: ", "CV learning thr\t: ",
                              "Ext learning thr\t: ", "Learning Main \t: ", "Model Learning \t: "})
        EXPECT_EQ(ValueOf(lines, label), "(absent)") << label;
    // The learning model is still asked for, so its line stays and carries the warning instead of
    // disappearing.
    EXPECT_EQ(ValueOf(lines, "Use learn. model\t: "), "Yes - but 'Master Learning' is Disabled!");
    // The other optional lines stay.
    EXPECT_EQ(ValueOf(lines, "Case ID\t\t: "), "7");
    EXPECT_EQ(ValueOf(lines, "Integral factor\t: "), "0.80");
}

TEST(TuningAnalysis, WithoutALoopTheReportSaysSo)
{
    // The cast picks the overload that takes a loop; a null loop gives a title and a message but
    // no lines.
    const ReportContent report = TuningAnalysisReport(static_cast<const ControllerMPC*>(nullptr));
    EXPECT_EQ(report.title, "No controller");
    EXPECT_TRUE(report.lines.empty());
    EXPECT_EQ(report.message, "There is no active controller");
}

TEST(TuningAnalysis, TheLoopGivesItsActiveTuningAndStates)
{
    LoopProbe loop(5, nullptr, "Boiler drum");
    loop.MPC.updateinterval = 0.5;
    loop.MPC.typeofprocess = 1;
    // Counted from Ext1 at index 0, so Ext2 and Ext5 are on.
    loop.MPC.extenabled = {false, true, false, false, true};
    loop.MPC.laguerrepole = 0.3;
    loop.MPC.predictionhorizon = 40;
    loop.MPC.controlrate = 0.9;
    loop.MPC.normrate = 12.0;
    loop.MPC.useopccvlimits = true;
    // Here index 0 is the main model and index n is Ext n, one more than in extenabled: Ext2 is
    // model[2] but extenabled[1].
    loop.MPC.model[0].deadtime = 2.0;
    loop.MPC.model[0].timeconstant = 10.0;
    loop.MPC.model[2].deadtime = 8.0;
    loop.MPC.model[2].timeconstant = 8.0;
    loop.MPC.model[5].deadtime = 3.0;
    loop.MPC.model[5].timeconstant = 7.0;
    loop.MPC.distenabled = true;
    loop.MPC.udistdt = 1.5;
    loop.MPC.udisttau = 4.5;
    loop.MPC.distgainfactor = 0.4;
    loop.MPC.enablelearning = true;
    loop.MPC.uselearningmodel = true;
    loop.MPC.usesavedmodel = true;
    loop.MPC.spthreshold = 1.5;
    loop.MPC.cvthreshold = 2.5;
    loop.MPC.extthreshold = 3.5;
    loop.MPC.pvintfilter = 0.1;
    loop.MPC.spintfilter = 0.2;
    loop.MPC.cvintfilter = 0.3;
    loop.MPC.modelerrorfilter = 0.4;
    loop.MPC.integralfactor = 0.7;
    // Only the first three of the five delays reach the report inputs.
    loop.MPC.extsignaldelay = {0, 2, 3, 0, 0};
    loop.m_caseId = 4;
    // With useopccvlimits set, these are the limits the report shows.
    loop.m_cvMaxExternal = 90.0;
    loop.m_cvMinExternal = 10.0;
    loop.m_gainSign = 1.0;
    loop.m_extSign.fill(1.0);
    // Indexed like model, so the main gain is 0.06, Ext2's is 0 and Ext5's is -0.08; with the
    // signs at 1 they are reported unchanged.
    loop.m_controlGain = {0.06, 0.0, 0.0, 0.0, 0.0, -0.08, 0.0};
    // Index 0 stands for the PV and index 5 for Ext5; they give the two OFF lines checked at the
    // end.
    loop.m_outsideLearningRange[0] = true;
    loop.m_outsideLearningRange[5] = true;

    const TuningAnalysisInputs in = TuningAnalysisInputs::FromLoop(loop);
    EXPECT_EQ(in.loopNumber, 5);
    EXPECT_EQ(in.description, "Boiler drum");
    EXPECT_EQ(in.caseId, 4);
    EXPECT_EQ(in.cvMax, 90.0);
    EXPECT_EQ(in.cvMin, 10.0);
    EXPECT_EQ(in.extSignalDelay, (std::array<double, 3>{0.0, 2.0, 3.0}));
    const ReportLines lines = TuningAnalysisLines(in);
    EXPECT_EQ(ValueOf(lines, "Update Rate\t: "), "0.5(s) - OK (DT=4;Tau=20;Total=24 updates)");
    EXPECT_EQ(ValueOf(lines, "Main Model\t: "), "DT=2.0; Tau=10.0; Gain=0.060");
    EXPECT_EQ(ValueOf(lines, "Ext2 Model\t\t: "), "Enabled; DT=8.0; Tau=8.0; Gain=0.000");
    EXPECT_EQ(ValueOf(lines, "Ext5 Model\t\t: "), "Enabled; DT=3.0; Tau=7.0; Gain=-0.080");
    EXPECT_EQ(ValueOf(lines, "Laguerre Pole\t: "), "0.30 (Must be 0.25)");
    // Integrating, dead time 4 updates: beyond its band (28 - 31).
    EXPECT_EQ(ValueOf(lines, "Pred. Horizon\t: "), "40 - long (slow load rejection)");
    EXPECT_EQ(ValueOf(lines, "QVL Max CV\t: "), "90.00");
    EXPECT_EQ(ValueOf(lines, "UnMe.Dist.Model\t: "), "Enabled; DT=1.50; Tau=4.50; Gain factor=0.400");
    EXPECT_EQ(ValueOf(lines, "Use saved model\t: "), "Yes");
    EXPECT_EQ(ValueOf(lines, "Ext learning thr\t: "), "3.50");
    EXPECT_EQ(ValueOf(lines, "SP internal filter\t: "), "0.20");
    EXPECT_EQ(ValueOf(lines, "Integral factor\t: "), "0.70");
    // Ext3 is disabled here and still shows its delay, so the line depends on the delay and not on
    // the enable flag.
    EXPECT_EQ(ValueOf(lines, "Ext3 delay \t\t: "), "3.00");
    EXPECT_EQ(ValueOf(lines, "Learning Main \t: "), "OFF (PV is not within ID limits)");
    EXPECT_EQ(ValueOf(lines, "Model Learning \t: "), "OFF (Ext5 is not within ID limits)");
}
