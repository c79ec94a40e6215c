// What the views, the trending pages and the script runner read from a loop
// and write into it.
#include "LoopFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using LoopAccessors = LoopFixture;

// Usage is m_qvlCycles divided by m_usagePeriods, here 3 / 4 = 0.75. With no periods counted, as
// on a new loop or after ResetUsage, it must come out as 0.0 instead of a division by zero.
TEST_F(LoopAccessors, UsageCountsStepsInControlAmongControlPeriods)
{
    LoopProbe& loop = AddProbe(1);
    EXPECT_EQ(loop.GetUsage(), 0.0);
    loop.m_usagePeriods = 4;
    loop.m_qvlCycles = 3;
    EXPECT_EQ(loop.GetUsage(), 0.75);
    loop.ResetUsage();
    EXPECT_EQ(loop.GetUsage(), 0.0);
    EXPECT_FALSE(loop.GetStartDateText().empty());
}

// The reset returns the present error, 2.0 from signals of 48.0 and 50.0, and keeps it as the mean
// while the sample count and the deviation go back to zero.
TEST_F(LoopAccessors, ResetStandardDeviationStartsFromThePresentError)
{
    LoopProbe& loop = AddProbe(1);
    loop.SetSignals(48.0, 50.0, 0.0);
    loop.m_errorDeviation = 3.5;
    loop.m_errorSamples = 12;
    EXPECT_EQ(loop.ResetStandardDeviation(), 2.0);
    EXPECT_EQ(loop.GetStandardDeviation(), 0.0);
    EXPECT_EQ(loop.m_errorSamples, 0u);
    EXPECT_EQ(loop.m_errorMean, 2.0);

    // The first sample after the reset is measured against that error.
    loop.SetSignals(47.0, 50.0, 0.0);
    // The error is now 3.0 against a stored mean of 2.0, yet one sample gives no deviation. The
    // second update repeats the same error, so only the mean kept by the reset can lift the
    // deviation above zero.
    loop.UpdateErrorStatistics();
    EXPECT_EQ(loop.GetStandardDeviation(), 0.0);
    loop.UpdateErrorStatistics();
    EXPECT_GT(loop.GetStandardDeviation(), 0.0);
}

TEST_F(LoopAccessors, GainsCarryTheirSignOnceMoreAndOtherKindsGiveZero)
{
    LoopProbe& loop = AddProbe(1);
    loop.m_gainSign = -1.0;
    loop.m_extSign[2] = -1.0;
    loop.m_controlGain = {2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    loop.m_learningGain = {-2.0, -3.0, -4.0, -5.0, -6.0, -7.0, -8.0};
    loop.m_controlUpdates = {1, 2, 3, 4, 5, 6, 7};
    loop.m_learningUpdates = {11, 12, 13, 14, 15, 16, 17};

    EXPECT_EQ(loop.GetControlModelGain(MainModel), -2.0);
    EXPECT_EQ(loop.GetMainGain(), -2.0);
    EXPECT_EQ(loop.GetControlModelGain(Ext1Model), 3.0);
    EXPECT_EQ(loop.GetExt2Gain(), -4.0);
    EXPECT_EQ(loop.GetExt5Gain(), 7.0);
    EXPECT_EQ(loop.GetControlModelGain(DistModel), 8.0); // as stored, whatever the main sign
    EXPECT_EQ(loop.GetLearningModelGain(MainModel), 2.0);
    EXPECT_EQ(loop.GetLearningModelGain(Ext2Model), 4.0);
    EXPECT_EQ(loop.GetControlModelUpdates(Ext3Model), 4u);
    EXPECT_EQ(loop.GetLearningModelUpdates(DistModel), 17u);

    // Valid kinds run from 0 to 6. One step outside on either side must give zero, not read beyond
    // the arrays.
    EXPECT_EQ(loop.GetControlModelGain(7), 0.0);
    EXPECT_EQ(loop.GetLearningModelGain(-1), 0.0);
    EXPECT_EQ(loop.GetControlModelUpdates(-1), 0u);
    EXPECT_EQ(loop.GetLearningModelUpdates(7), 0u);
}

TEST_F(LoopAccessors, TuningComesFromTheActiveSet)
{
    LoopProbe& loop = AddTunedProbe(3);
    // The indices differ here: extsignaldelay and extenabled count the external channels from
    // zero, so [0] is Ext1 and [4] is Ext5, while model is indexed by model kind, so [3] is Ext3.
    loop.MPC.extsignaldelay[0] = 4;
    loop.MPC.extenabled[4] = true;
    loop.MPC.model[3].timeconstant = 21.0;
    loop.MPC.udisttau = 6.0;
    loop.MPC_Temp.updateinterval = 9.0; // edited only
    EXPECT_EQ(loop.GetExt1SignalDelay(), 4.0);
    EXPECT_TRUE(loop.IsExt5Enabled());
    EXPECT_FALSE(loop.IsExt4Enabled());
    EXPECT_EQ(loop.GetExt3Tau(), 21.0);
    EXPECT_EQ(loop.GetDistTau(), 6.0);
    EXPECT_EQ(loop.GetUpdateInterval(), 1.0); // the active value until a copy
    EXPECT_EQ(loop.GetTitle(false), "QVL3");
    EXPECT_EQ(loop.GetTitle(true), "QVL3: Loop under test");
}

TEST_F(LoopAccessors, ANewLoopRunsOnItsEditedSetFromItsCreation)
{
    LoopProbe& loop = AddProbe(2);
    // Copied before Start, so that the second round also notices if starting the loop alters the
    // values it was created with.
    const MPCParameters edited = loop.MPC_Temp;
    // The same checks run before and after Start. Waiting until the thread is parked keeps the
    // test from reading the tuning while start-up is still at work on it.
    for (bool started : {false, true})
    {
        if (started)
        {
            loop.Start();
            ticks.WaitUntilParked(1);
        }
        SCOPED_TRACE(started ? "started" : "created");
        EXPECT_EQ(loop.GetUpdateInterval(), edited.updateinterval);
        EXPECT_EQ(loop.GetMainDeadTime(), edited.model[MPCParameters::cvModel].deadtime);
        EXPECT_EQ(loop.GetMainTau(), edited.model[MPCParameters::cvModel].timeconstant);
        EXPECT_EQ(loop.GetNormRate(), edited.normrate);
        EXPECT_EQ(loop.GetIntegralFactor(), edited.integralfactor);
        EXPECT_EQ(loop.GetDistGainFactor(), edited.distgainfactor);
        EXPECT_EQ(loop.GetSpLearningThreshold(), edited.spthreshold);
        EXPECT_EQ(loop.GetCvLearningThreshold(), edited.cvthreshold);
        EXPECT_EQ(loop.UseSavedModel(), edited.usesavedmodel);
        EXPECT_EQ(loop.UseLearningModel(), edited.uselearningmodel);
        // The learning thresholds in internal units follow the set as after
        // any copy: a change of a hundredth of the signals' 0..100 spans.
        EXPECT_EQ(loop.m_spThresholdInternal, edited.spthreshold / 100.0);
        // The division by the span of 100 turns a threshold of 2.0 into 0.02 internally. A set
        // that is copied without this step would leave learning on old thresholds.
        EXPECT_EQ(loop.m_cvThresholdInternal, edited.cvthreshold / 100.0);
    }
    EXPECT_EQ(loop.GetUpdateInterval(), 0.5);
}

TEST_F(LoopAccessors, StepResponsesOfTheSevenModels)
{
    LoopProbe& loop = AddProbe(1);
    loop.BuildNetworkAndFactors();
    // Each vector starts with one element, so that the refused kind 7 has to empty them visibly; a
    // caller that ignores the result then finds no old curve.
    std::vector<double> control{1.0};
    std::vector<double> learning{1.0};
    std::vector<double> estimate{1.0};
    EXPECT_FALSE(loop.GetStepResponses(7, control, learning, estimate));
    EXPECT_TRUE(control.empty() && learning.empty() && estimate.empty());
    for (int kind = MainModel; kind <= DistModel; ++kind)
    {
        EXPECT_TRUE(loop.GetStepResponses(kind, control, learning, estimate)) << kind;
        EXPECT_EQ(control.size(), 200u) << kind;
        EXPECT_EQ(learning.size(), 200u) << kind;
        EXPECT_EQ(estimate.size(), 200u) << kind;
    }
}

// TakeScriptChanged reads the flag and clears it in one call, so a second call gives false.
// SetScript raises it only when the text differs from the present one, and setting text alone
// creates no script handle.
TEST_F(LoopAccessors, ScriptTextAndItsChangedFlag)
{
    LoopProbe& loop = AddProbe(1);
    EXPECT_FALSE(loop.TakeScriptChanged());
    loop.SetScript("SP = 50");
    EXPECT_EQ(loop.GetScript(), "SP = 50");
    EXPECT_TRUE(loop.TakeScriptChanged());
    EXPECT_FALSE(loop.TakeScriptChanged());
    loop.SetScript("SP = 50");
    EXPECT_FALSE(loop.TakeScriptChanged());
    loop.SetScript("SP = 51");
    EXPECT_TRUE(loop.TakeScriptChanged());
    EXPECT_EQ(loop.GetScriptHandle(), nullptr);
}

TEST_F(LoopAccessors, ScriptValuesReplaceThePlantsUntilCleared)
{
    LoopProbe& loop = AddProbe(2);
    host.Feed(2, "QVL_CV_Max", wxAny(60.0));
    host.Feed(2, "PV_In", wxAny(30.0));
    loop.ReadInputs();
    EXPECT_EQ(loop.GetCvMax(), 60.0);

    // A script value counts at once, without waiting for ReadInputs, and the next ReadInputs must
    // not overwrite it with the plant's 60.0 and 30.0.
    loop.SetScriptCvMax(80.0);
    loop.SetScriptSignalValue(PV_In, 44.0);
    wxString name = "none";
    EXPECT_EQ(loop.GetSignalValue(PV_In, &name), 44.0);
    EXPECT_EQ(loop.GetCvMax(), 80.0);
    loop.ReadInputs();
    EXPECT_EQ(loop.GetCvMax(), 80.0);
    EXPECT_EQ(loop.GetSignalValue(PV_In), 44.0);

    // Once the overrides are cleared, the next ReadInputs brings back the values fed earlier,
    // which the host still holds.
    loop.ClearScriptOverrides();
    loop.ReadInputs();
    EXPECT_EQ(loop.GetCvMax(), 60.0);
    EXPECT_EQ(loop.GetSignalValue(PV_In), 30.0);
    // A signal index outside the known ones reads as 0.0.
    EXPECT_EQ(loop.GetSignalValue(9), 0.0);
}

// A new loop is in manual mode. Failed communication gives status 0 even with m_qvlMode set, while
// IsQvlControlActive stays true, so the two must be read separately. One changed model is enough
// for HasModelChanges.
TEST_F(LoopAccessors, ModeAndStatusFromTheFlags)
{
    LoopProbe& loop = AddProbe(1);
    EXPECT_EQ(loop.GetControlMode(), MAN);
    loop.m_qvlMode = true;
    loop.m_communicationOk = false;
    EXPECT_EQ(loop.GetLoopStatus(), 0);
    EXPECT_TRUE(loop.IsQvlControlActive());
    EXPECT_FALSE(loop.HasModelChanges());
    loop.m_modelChanged[2] = true;
    EXPECT_TRUE(loop.HasModelChanges());
}

// A running loop's tick holds the tick lock for a whole control step; what
// the views poll never waits for it.
TEST_F(LoopAccessors, PolledValuesNeverWaitForTheTickLock)
{
    LoopProbe& loop = AddTunedProbe(4);
    loop.Start();
    ticks.WaitUntilParked(1);
    // The test takes the lock in the place of a running tick. The control thread is parked by now,
    // so the lock is free to take and stays with the test.
    std::unique_lock<std::mutex> tick(loop.m_tickMutex);
    // The getters run on a second thread, because one that waited for the lock on this thread
    // would deadlock the test.
    auto polled = std::async(std::launch::async, [&loop] {
        std::vector<double> control;
        std::vector<double> learning;
        std::vector<double> estimate;
        loop.GetStepResponses(MainModel, control, learning, estimate);
        return loop.GetUpdateInterval() + loop.GetMainGain() + loop.GetControlModelUpdates(0) + loop.GetCvMax() +
               loop.GetSignalValue(PV_In) + loop.GetUsage();
    });
    // Bounded, so that a fault fails the test instead of hanging it.
    EXPECT_EQ(polled.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Unlocking has to come before the wait: a getter blocked on the lock could never finish
    // otherwise, and the future's destructor would wait for it as well.
    tick.unlock();
    polled.wait();
    EXPECT_EQ(loop.GetUpdateInterval(), 1.0);
}

TEST_F(LoopAccessors, LearningRangeFlagsAndChannelEnables)
{
    LoopProbe& loop = AddProbe(1);
    EXPECT_FALSE(loop.IsPvOutsideLearningRange());
    // The range flags are indexed with PV at 0 and the external signals from 1, so element 4 is
    // Ext4 and Ext3 stays clear.
    loop.m_outsideLearningRange[0] = true;
    loop.m_outsideLearningRange[4] = true;
    EXPECT_TRUE(loop.IsPvOutsideLearningRange());
    EXPECT_FALSE(loop.IsExt3OutsideLearningRange());
    EXPECT_TRUE(loop.IsExt4OutsideLearningRange());

    // This array starts with Ext1 at 0, so the two true elements are Ext2 and Ext5. The query
    // takes a signal index instead, and PV_In or an unknown index counts as not enabled.
    loop.MPC.extenabled = {false, true, false, false, true};
    EXPECT_TRUE(loop.IsExtSignalEnabled(Ext2_In));
    EXPECT_TRUE(loop.IsExtSignalEnabled(Ext5_In));
    EXPECT_FALSE(loop.IsExtSignalEnabled(Ext1_In));
    EXPECT_FALSE(loop.IsExtSignalEnabled(PV_In));
    EXPECT_FALSE(loop.IsExtSignalEnabled(9));
}
