#include "LoopFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One cycle of the inputs as the control step runs it: scale, increments,
// and the state advance that moves the previous Ext values on.
void Cycle(LoopProbe& loop)
{
    loop.Scale_Eng_values_to_MPC_Internal_values(false);
    loop.UpdateIncrements();
    loop.UpdateModelStates();
    loop.m_firstPass = false;
}

} // namespace

using ControlInputs = LoopFixture;

TEST_F(ControlInputs, ReadTakesTheStoreUnlessTheScriptSetTheValue)
{
    LoopProbe& loop = AddProbe(7);
    host.Feed(7, "PV_In", wxAny(40.5), "degC");
    host.Feed(7, "SP_In", wxAny(50.0));
    host.Feed(7, "CV_In", wxAny(wxString("30.25")));
    host.Feed(7, "CV_Out", wxAny(99.0));
    host.Feed(7, "Ext3_In", wxAny(wxString("not a number")));
    host.Feed(7, "Ext5_In", wxAny(12));
    host.Feed(7, "QVL_CV_Max", wxAny(90.0));
    host.Feed(7, "QVL_CV_Min", wxAny(10.0));
    host.Feed(7, "Case_ID", wxAny(3.7));
    loop.m_liveSignals[CV_Out].value = -1.0;
    loop.ReadInputs();

    EXPECT_EQ(loop.m_liveSignals[PV_In].value, 40.5);
    EXPECT_EQ(loop.m_liveSignals[PV_In].units, "degC");
    EXPECT_EQ(loop.m_liveSignals[SP_In].value, 50.0);
    EXPECT_EQ(loop.m_liveSignals[CV_In].value, 30.25);
    EXPECT_EQ(loop.m_liveSignals[CV_Out].value, -1.0); // never read
    EXPECT_EQ(loop.m_liveSignals[Ext1_In].value, 0.0); // absent
    EXPECT_EQ(loop.m_liveSignals[Ext3_In].value, 0.0); // unconvertible
    EXPECT_EQ(loop.m_liveSignals[Ext5_In].value, 12.0);
    EXPECT_EQ(loop.m_cvMaxExternal, 90.0);
    EXPECT_EQ(loop.m_cvMinExternal, 10.0);
    EXPECT_EQ(loop.m_caseId, 3);

    loop.SetScriptSignalValue(SP_In, 55.0);
    loop.SetScriptCvMax(80.0);
    loop.SetScriptSignalValue(signalCount, 1.0); // no such signal: ignored
    host.Feed(7, "SP_In", wxAny(60.0));
    host.Feed(7, "QVL_CV_Max", wxAny(95.0));
    loop.ReadInputs();
    EXPECT_EQ(loop.m_liveSignals[SP_In].value, 55.0);
    EXPECT_EQ(loop.m_cvMaxExternal, 80.0);
    // The views ask, by role, which values are the script's.
    EXPECT_EQ(loop.GetScriptValue("SP_In"), 55.0);
    EXPECT_EQ(loop.GetScriptValue("QVL_CV_Max"), 80.0);
    for (const char* role : {"PV_In", "CV_Out", "QVL_CV_Min", "WD_In"})
        EXPECT_EQ(loop.GetScriptValue(role), std::nullopt) << role;

    loop.ClearScriptOverrides();
    loop.ReadInputs();
    EXPECT_EQ(loop.m_liveSignals[SP_In].value, 60.0);
    EXPECT_EQ(loop.m_cvMaxExternal, 95.0);
    EXPECT_EQ(loop.GetScriptValue("SP_In"), std::nullopt);
}

TEST_F(ControlInputs, FirstModeIndicationThatIsOnWins)
{
    struct Step
    {
        wxAny man, pid, qvl;
        ControlMode expected;
    };
    const Step steps[] = {
        {wxAny(true), wxAny(false), wxAny(true), MAN},
        {wxAny(0), wxAny(1), wxAny(1), PID},
        {wxAny(false), wxAny(false), wxAny(true), QVL},
        {wxAny(false), wxAny(false), wxAny(false), QVL}, // none on: the mode stays
        {wxAny(), wxAny(wxString("1")), wxAny(), PID},
        {wxAny(), wxAny(), wxAny(), PID},
    };
    LoopProbe& loop = AddProbe(2);
    int index = 0;
    for (const Step& step : steps)
    {
        host.Feed(2, "MAN_Ctrl", step.man);
        host.Feed(2, "PID_Ctrl", step.pid);
        host.Feed(2, "QVL_Ctrl", step.qvl);
        loop.ReadInputs();
        EXPECT_EQ(loop.GetControlMode(), step.expected) << index;
        EXPECT_EQ(loop.IsQvlControlActive(), step.expected == QVL) << index;
        EXPECT_EQ(loop.m_manMode + loop.m_pidMode + loop.m_qvlMode, 1) << index;
        ++index;
    }
}

// The running statistics of SP - PV as the loop keeps them: the mean starts
// at the first sample, and the spread adds the squared distance from the
// mean before each sample.
TEST_F(ControlInputs, ErrorStatistics)
{
    struct Sample
    {
        double sp, pv;
        double mean, deviation;
    };
    const Sample samples[] = {
        {52.0, 50.0, 2.0, 0.0},
        {54.0, 50.0, 3.0, 2.0},
        {53.0, 50.0, 3.0, std::sqrt(2.0)},
    };
    LoopProbe& loop = AddProbe(1);
    std::uint64_t n = 0;
    for (const Sample& s : samples)
    {
        loop.SetSignals(s.pv, s.sp, 0.0);
        EXPECT_DOUBLE_EQ(loop.UpdateErrorStatistics(), s.deviation) << n;
        EXPECT_EQ(loop.m_errorSamples, ++n);
        EXPECT_DOUBLE_EQ(loop.m_errorMean, s.mean) << n;
    }
}

TEST_F(ControlInputs, CvLimitsAreRescaledAndLoggedOnlyWhenTheyChange)
{
    LoopProbe& loop = AddTunedProbe(1);
    loop.UseUnitFactors(); // normrate 10: internal = engineering / 10
    log.Mark();
    ASSERT_TRUE(loop.Scale_Eng_values_to_MPC_Internal_values(true));
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{Info("QVL-LoopID[1]: Internal CV Limits: CV Max = 100.000 ; "
                                                     "CV Min = 0.000;")});
    EXPECT_DOUBLE_EQ(loop.m_cvMaxInt, 10.0);
    EXPECT_DOUBLE_EQ(loop.m_cvMinInt, 0.0);

    log.Mark();
    loop.MPC.intcvopmaxnew = 100.000005;
    loop.Scale_Eng_values_to_MPC_Internal_values(false);
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{});
    EXPECT_DOUBLE_EQ(loop.m_cvMaxInt, 10.0);

    loop.MPC.intcvopmaxnew = 100.001;
    loop.MPC.intcvopminnew = 5.0;
    loop.Scale_Eng_values_to_MPC_Internal_values(false);
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{Info("QVL-LoopID[1]: Internal CV Limits: CV Max = 100.001 ; "
                                                     "CV Min = 5.000;")});
    EXPECT_DOUBLE_EQ(loop.m_cvMaxInt, 10.0001);
    EXPECT_DOUBLE_EQ(loop.m_cvMinInt, 0.5);

    // The plant's limits; "QVL_CV_Max" is not in the store and reads as 0.
    log.Mark();
    loop.MPC.useopccvlimits = true;
    host.Feed(1, "QVL_CV_Min", wxAny(20.0));
    loop.ReadInputs();
    loop.Scale_Eng_values_to_MPC_Internal_values(false);
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{Info("QVL-LoopID[1]: External CV Limits: CV Max = 0.000 ; "
                                                     "CV Min = 20.000;")});
    EXPECT_DOUBLE_EQ(loop.m_cvMaxInt, 0.0);
    EXPECT_DOUBLE_EQ(loop.m_cvMinInt, 2.0);
}

TEST_F(ControlInputs, ZeroSignalRangeStopsTheScaling)
{
    for (SignalIndex zero : {PV_In, SP_In, CV_In})
    {
        LoopProbe& loop = AddTunedProbe(8);
        loop.UseUnitFactors();
        loop.SetSignals(40.0, 50.0, 30.0);
        Cycle(loop);
        loop.m_liveSignals[zero].range = 0.0;
        loop.SetSignals(60.0, 70.0, 80.0);
        loop.m_trackCvIn = true;
        log.Mark();

        EXPECT_FALSE(loop.Scale_Eng_values_to_MPC_Internal_values(false)) << zero;
        EXPECT_EQ(log.Lines(), std::vector<LogLine>{Error("QVL-LoopID[8]: ERROR - "
                                                          "'Scale_Eng_values_to_MPC_Internal_values' Signal Range "
                                                          "can't be 0 !!!")})
            << zero;
        EXPECT_DOUBLE_EQ(loop.m_pvInt, 4.0) << zero;
        EXPECT_DOUBLE_EQ(loop.m_spInt, 5.0) << zero;
        EXPECT_DOUBLE_EQ(loop.m_cvInt, 3.0) << zero;
    }
}

// "ext1signaldelay" 3: a step reaches the models two cycles later; at the
// start of QVL control the line is filled, so there is no delay to wait for.
TEST_F(ControlInputs, ExtSignalDelay)
{
    LoopProbe& loop = AddTunedProbe(1);
    loop.MPC.extsignaldelay = {3, 0, 0, 0, 0};
    loop.UseUnitFactors();
    const double inputs[] = {10.0, 10.0, 10.0, 50.0, 50.0, 50.0, 50.0};
    const double seen[] = {0.0, 0.0, 1.0, 1.0, 1.0, 5.0, 5.0};
    for (std::size_t i = 0; i < std::size(inputs); ++i)
    {
        loop.m_liveSignals[Ext1_In].value = inputs[i];
        loop.m_liveSignals[Ext2_In].value = inputs[i];
        Cycle(loop);
        EXPECT_DOUBLE_EQ(loop.m_extInt[Ext1Model], seen[i]) << i;
        EXPECT_DOUBLE_EQ(loop.m_extInt[Ext2Model], inputs[i] / 10.0) << i; // no delay
    }

    loop.m_qvlMode = true; // first move at the start of QVL control
    loop.m_liveSignals[Ext1_In].value = 70.0;
    Cycle(loop);
    EXPECT_DOUBLE_EQ(loop.m_extInt[Ext1Model], 7.0);
}

// A PV of exactly 0 after a PV that was not near 0 is a drop-out: the whole
// sample keeps the previous values.
TEST_F(ControlInputs, PvDropOutHoldsTheSample)
{
    struct Case
    {
        double pvBefore;
        bool held;
    };
    for (const Case& c : {Case{50.0, true}, Case{2.0, true}, Case{0.5, false}})
    {
        LoopProbe& loop = AddTunedProbe(1);
        loop.UseUnitFactors();
        loop.SetSignals(c.pvBefore, 60.0, 30.0);
        loop.m_liveSignals[Ext4_In].value = 20.0;
        loop.m_trackCvIn = true;
        Cycle(loop);
        Cycle(loop);

        loop.SetSignals(0.0, 80.0, 90.0);
        loop.m_liveSignals[Ext4_In].value = 40.0;
        loop.m_trackCvIn = true;
        Cycle(loop);
        EXPECT_DOUBLE_EQ(loop.m_pvInt, c.held ? c.pvBefore / 10.0 : 0.0) << c.pvBefore;
        EXPECT_DOUBLE_EQ(loop.m_spInt, c.held ? 6.0 : 8.0) << c.pvBefore;
        EXPECT_DOUBLE_EQ(loop.m_cvInt, c.held ? 3.0 : 9.0) << c.pvBefore;
        EXPECT_DOUBLE_EQ(loop.m_extInt[Ext4Model], c.held ? 2.0 : 4.0) << c.pvBefore;
    }
}

TEST_F(ControlInputs, FilterFactorsAreClampedToTheirRange)
{
    struct Case
    {
        double factor;
        double applied;
    };
    for (const Case& c : {Case{0.0, 0.0}, Case{0.5, 0.5}, Case{2.0, 0.95}, Case{-1.0, 0.0}})
    {
        LoopProbe& loop = AddTunedProbe(1);
        loop.UseUnitFactors();
        loop.MPC.pvintfilter = c.factor;
        loop.MPC.spintfilter = c.factor;
        loop.SetSignals(40.0, 40.0, 0.0);
        Cycle(loop);
        Cycle(loop);
        loop.SetSignals(60.0, 20.0, 0.0);
        Cycle(loop);
        EXPECT_DOUBLE_EQ(loop.m_pvInt, c.applied * 4.0 + (1.0 - c.applied) * 6.0) << c.factor;
        EXPECT_DOUBLE_EQ(loop.m_spInt, (1.0 - c.applied) * 2.0 + c.applied * 4.0) << c.factor;
        EXPECT_NEAR(loop.m_dPV, loop.m_pvInt - 4.0, 1e-12) << c.factor;
    }
}

TEST_F(ControlInputs, HistoriesAndIncrementsOnTheModelSide)
{
    LoopProbe& loop = AddTunedProbe(1);
    loop.MPC.model[0].delta = 10.0;
    loop.MPC.model[0].deltapv = -15.0; // negative gain: the models see the CV mirrored
    loop.BuildNetworkAndFactors();
    ASSERT_EQ(loop.m_gainSign, -1.0);
    ASSERT_EQ(loop.m_cvFactor, 1.0);

    loop.SetSignals(50.0, 50.0, 30.0);
    loop.m_trackCvIn = true;
    Cycle(loop);
    EXPECT_DOUBLE_EQ(loop.m_cvModel, 10.0 - 3.0);
    EXPECT_EQ(loop.m_dCV, 0.0);

    loop.m_firstMove = false;
    for (int i = 1; i <= 120; ++i)
    {
        loop.SetSignals(50.0 + i / 10.0, 50.0, 30.0 + i / 10.0);
        loop.m_trackCvIn = true;
        Cycle(loop);
    }
    EXPECT_NEAR(loop.m_dCV, -0.01, 1e-12);
    EXPECT_NEAR(loop.m_dCVHistory[0], -0.01, 1e-12);
    EXPECT_EQ(loop.m_dCVHistoryCount, 99);
    EXPECT_EQ(loop.m_pvHistoryCount, 9);
    EXPECT_NEAR(loop.m_pvHistory[0], 6.2 / 10.0, 1e-12);
    EXPECT_NEAR(loop.m_pvHistory[1], 6.19 / 10.0, 1e-12);
    // Learning starts measure their inputs from the previous model-side values.
    EXPECT_NEAR(loop.m_cvOffsetCandidate, 10.0 - 4.19, 1e-12);

    loop.m_firstMove = true; // the history restarts with the next move
    Cycle(loop);
    EXPECT_EQ(loop.m_dCVHistoryCount, 1);
}

// A signal the store does not hold (its group stopped, its tag gone, or not
// read again yet) is missing: the loop keeps its last reading and case, and
// never takes 0 for it.
TEST_F(ControlInputs, AMissingSignalKeepsItsLastReadingAndTheCase)
{
    LoopProbe& loop = AddProbe(7);
    host.Feed(7, "PV_In", wxAny(40.5));
    host.Feed(7, "SP_In", wxAny(50.0));
    host.Feed(7, "CV_In", wxAny(30.25));
    host.Feed(7, "Case_ID", wxAny(1));
    loop.ReadInputs();
    host.DropLoop(7);
    loop.ReadInputs();
    EXPECT_EQ(loop.m_liveSignals[PV_In].value, 40.5);
    EXPECT_EQ(loop.m_liveSignals[SP_In].value, 50.0);
    EXPECT_EQ(loop.m_liveSignals[CV_In].value, 30.25);
    EXPECT_EQ(loop.m_caseId, 1) << "no case change the plant did not make";
}
