/*
 * Checks the controller's arithmetic against numbers worked out by hand: how gains, period, action
 * and limits become effective gains, and what a single step makes of setpoint, measurement and
 * stored integral. A test configures a controller, starts it with Initialise, which takes an
 * enable flag and the starting output, and then advances it with Step. Where a derivative gain is
 * in play, pv is set before Initialise, so that the first step sees no jump in the measurement.
 */
#include "simulator/PIDControl.h"

#include <gtest/gtest.h>

namespace
{
// The limits of -10 to 10 leave room for small outputs of either sign, and the stored output
// starts at 0. Configure takes the limits ahead of the action, unlike this helper.
PIDControl Configured(double kp, double ki, double kd, double T = 1.0, int action = PIDControl::kDirect,
                      double outMin = -10.0, double outMax = 10.0)
{
    PIDControl pid;
    pid.Configure(kp, ki, kd, T, outMin, outMax, action, 0.0);
    return pid;
}

double Step(PIDControl& pid, double sp, double pv)
{
    pid.sp = sp;
    pid.pv = pv;
    return pid.Compute();
}
}  // namespace

TEST(PIDControl, ConfigurationRulesForPeriodGainsAndLimits)
{
    PIDControl pid = Configured(2.0, 0.5, 3.0, 0.0);
    EXPECT_DOUBLE_EQ(pid.SampleTime(), 1.0);  // a period of 0 or less means 1 s

    pid.Configure(2.0, 0.5, 3.0, 0.5, 0.0, 5.0, PIDControl::kDirect, 1.0);
    // The integral gain is multiplied by the period and the derivative gain divided by it: 0.5 *
    // 0.5 = 0.25 and 3 / 0.5 = 6.
    EXPECT_DOUBLE_EQ(pid.KiEff(), 0.25);
    EXPECT_DOUBLE_EQ(pid.KdEff(), 6.0);

    // Negative gains leave the gains alone but take the rest of the call.
    pid.Configure(-1.0, 9.0, 9.0, 0.25, 1.0, 4.0, PIDControl::kDirect, 2.0);
    EXPECT_DOUBLE_EQ(pid.KpEff(), 2.0);
    EXPECT_DOUBLE_EQ(pid.KiEff(), 0.25);
    EXPECT_DOUBLE_EQ(pid.SampleTime(), 0.25);
    EXPECT_DOUBLE_EQ(pid.OutMax(), 4.0);
    EXPECT_DOUBLE_EQ(pid.Output(), 2.0);

    // Limits with min >= max are ignored.
    pid.SetOutputLimits(3.0, 3.0);
    EXPECT_DOUBLE_EQ(pid.OutMin(), 1.0);
    EXPECT_DOUBLE_EQ(pid.OutMax(), 4.0);

    // A new period rescales the effective gains only.
    pid.SetTunings(1.0, 2.0, 4.0);
    pid.SetSampleTime(0.5);
    // From the tunings 2 and 4 and not from the earlier effective values: 2 * 0.5 = 1 and 4 / 0.5
    // = 8.
    EXPECT_DOUBLE_EQ(pid.KiEff(), 1.0);
    EXPECT_DOUBLE_EQ(pid.KdEff(), 8.0);
    // SetSampleTime ignores a bad period, whereas Configure replaces it with 1 s.
    pid.SetSampleTime(-1.0);
    EXPECT_DOUBLE_EQ(pid.SampleTime(), 0.5);
}

TEST(PIDControl, BumplessStartHoldsTheOutputWhileThereIsNoError)
{
    PIDControl pid = Configured(1.5, 0.3, 2.0, 1.0, PIDControl::kDirect, 0.0, 100.0);
    pid.pv = 40.0;
    pid.Initialise(1, 62.5);
    // With no error and no change in pv, the output is just the integral, which Initialise set to
    // 62.5.
    EXPECT_DOUBLE_EQ(Step(pid, 40.0, 40.0), 62.5);
    EXPECT_DOUBLE_EQ(pid.Integral(), 62.5);
}

TEST(PIDControl, FirstStepAfterStartIsIntegralPlusProportional)
{
    PIDControl pid = Configured(2.0, 0.5, 1.0, 1.0, PIDControl::kDirect, 0.0, 100.0);
    pid.pv = 30.0;
    pid.Initialise(1, 20.0);
    // e = 10: integral 20 + 0.5*10 = 25, output 25 + 2*10 = 45, no derivative.
    EXPECT_DOUBLE_EQ(Step(pid, 40.0, 30.0), 45.0);
    EXPECT_DOUBLE_EQ(pid.Integral(), 25.0);
}

TEST(PIDControl, IntegralStopsAtTheLimitUntilTheErrorChangesSign)
{
    PIDControl pid = Configured(0.0, 1.0, 0.0, 1.0, PIDControl::kDirect, 0.0, 10.0);
    pid.Initialise(1, 0.0);
    // The first step already takes the integral from 0 to the limit of 10. The other 49 must add
    // nothing, or the later error of -1 could not bring the output to 10 - 1 = 9.
    for (int k = 0; k < 50; ++k)
        Step(pid, 100.0, 0.0);
    EXPECT_DOUBLE_EQ(pid.Integral(), 10.0);
    // Without windup the first negative error brings the output down at once.
    EXPECT_DOUBLE_EQ(Step(pid, 0.0, 1.0), 9.0);
}

TEST(PIDControl, ReverseActionLowersTheOutputOnAPositiveError)
{
    PIDControl pid = Configured(1.0, 0.0, 0.0, 1.0, PIDControl::kReverse);
    pid.Initialise(1, 0.0);
    EXPECT_DOUBLE_EQ(Step(pid, 1.0, 0.0), -1.0);

    PIDControl clamped = Configured(1.0, 0.0, 0.0, 1.0, PIDControl::kReverse, 0.0, 10.0);
    clamped.Initialise(1, 0.0);
    // The raw output is -1 again, but the lower limit holds it at 0.
    EXPECT_DOUBLE_EQ(Step(clamped, 1.0, 0.0), 0.0);
}

TEST(PIDControl, SettingTheActionTwiceKeepsItsSign)
{
    PIDControl pid = Configured(1.0, 1.0, 1.0);
    pid.SetActionType(PIDControl::kReverse);
    pid.SetActionType(PIDControl::kReverse);
    // The action sets the sign of the gains and does not flip it, or the second call would have
    // brought back +1.
    EXPECT_DOUBLE_EQ(pid.KpEff(), -1.0);
    pid.SetActionType(PIDControl::kDirect);
    EXPECT_DOUBLE_EQ(pid.KpEff(), 1.0);
}

TEST(PIDControl, DerivativeActsOnTheMeasurementNotOnSetpointSteps)
{
    PIDControl pid = Configured(1.0, 0.0, 4.0, 1.0, PIDControl::kDirect, -100.0, 100.0);
    pid.pv = 5.0;
    pid.Initialise(1, 0.0);
    EXPECT_DOUBLE_EQ(Step(pid, 15.0, 5.0), 10.0);  // setpoint step: no kick
    // The error is 15 - 7 = 8 and pv rose by 2, so the derivative takes off 4 * 2 and the output
    // is 0.
    EXPECT_DOUBLE_EQ(Step(pid, 15.0, 7.0), 8.0 - 4.0 * 2.0);
}

TEST(PIDControl, DisabledControllerReturnsItsStoredOutput)
{
    PIDControl pid = Configured(1.0, 1.0, 0.0);
    // A first argument of 0 disables the controller: the error of 10 changes neither the output
    // nor the error sum.
    pid.Initialise(0, 3.0);
    EXPECT_DOUBLE_EQ(Step(pid, 10.0, 0.0), 3.0);
    EXPECT_DOUBLE_EQ(pid.SumSquaredError(), 0.0);
}
