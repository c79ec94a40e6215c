/*
 * Checks the step by step process model against closed formulas for its response. A test sets type
 * and limits, calls Discretise for a channel, then for every step gives the input with SetInput
 * and takes PV from Step. Inputs and outputs are worked out as fractions of their ranges, so an
 * expected PV on 0..100 is 100 * gain * u, shaped by lag and dead time. The remaining tests cover
 * limits, delay bounds, disturbance channels and parameters that would otherwise lead to a
 * division by zero or an overflow.
 */
#include "simulator/SimProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A process with PV, SP and CV all on 0..100 and the main channel set up.
SimProcess MainOnly(int type, double T, double deadTime, double tau, double gain, double wn = 0.1,
                    double zeta = 0.85)
{
    SimProcess process;
    process.SetProcessType(type);
    // The limits come in pairs for PV, SP and CV, so a CV of 50 enters the model as 0.5.
    process.SetLimits(1, 0.0, 100.0, 0.0, 100.0, 0.0, 100.0);
    process.Discretise(kSimMainChannel, 1, T, deadTime, tau, gain, wn, zeta);
    return process;
}

// Advances the caller's process, so a second call carries on from the state the first one left.
// Element k - 1 holds PV after step k.
std::vector<double> StepResponse(SimProcess& process, double cv, int steps)
{
    std::vector<double> pv;
    for (int k = 0; k < steps; ++k)
    {
        process.SetInput(kSimMainChannel, cv);
        pv.push_back(process.Step());
    }
    return pv;
}
}  // namespace

TEST(SimProcess, FirstOrderStepFollowsTheExponentialAfterItsDeadTime)
{
    const double T = 0.5;
    const double tau = 4.0;
    const double gain = 0.8;
    const int d = 6;
    SimProcess process = MainOnly(kSimFirstOrder, T, d * T, tau, gain);
    const double u = 0.5;
    const double a = std::exp(-T / tau);
    const std::vector<double> pv = StepResponse(process, 50.0, 80);
    for (int k = 1; k <= 80; ++k)
    {
        // Steps 1 to 6 lie inside the dead time. Step 7 is the first to move, to 40 * (1 -
        // e^-0.125), about 4.70, on the way to 40.
        const double expected = k <= d ? 0.0 : 100.0 * gain * u * (1.0 - std::pow(a, k - d));
        EXPECT_NEAR(pv[static_cast<std::size_t>(k - 1)], expected, 1e-9) << "step " << k;
    }
}

TEST(SimProcess, FirstOrderWithoutDeadTimeAnswersInTheSameStepAndSettlesAtTheGain)
{
    // tau = T gives the pole e^-1.
    SimProcess process = MainOnly(kSimFirstOrder, 1.0, 0.0, 1.0, 0.6);
    EXPECT_DOUBLE_EQ(process.Channel(kSimMainChannel).Pole(), std::exp(-1.0));
    const std::vector<double> pv = StepResponse(process, 100.0, 60);
    // Without a delay the first step already shows 60 * (1 - e^-1), about 37.9.
    EXPECT_NEAR(pv[0], 100.0 * 0.6 * (1.0 - std::exp(-1.0)), 1e-9);
    EXPECT_NEAR(pv.back(), 60.0, 1e-9);
}

TEST(SimProcess, IntegratingStepRampsByGainTimesInputOnceTheLagSettles)
{
    const double T = 1.0;
    const double tau = 3.0;
    const double gain = 0.01;
    SimProcess process = MainOnly(kSimIntegrating, T, 0.0, tau, gain);
    const double u = 0.4;
    const double a = std::exp(-T / tau);
    const std::vector<double> pv = StepResponse(process, 40.0, 120);
    for (int k = 1; k <= 120; ++k)
    {
        // Sum over steps of the lagged input gain*u*(1 - a^j).
        const double y = gain * u * (k - a * (1.0 - std::pow(a, k)) / (1.0 - a));
        // The ramp stays below the upper limit here: after 120 steps y is about 0.004 * 117.5 =
        // 0.47, so the whole formula is compared.
        EXPECT_NEAR(pv[static_cast<std::size_t>(k - 1)], std::min(100.0 * y, 100.0), 1e-9) << "step " << k;
    }
    // By now a^k has died out, and PV gains 100 * 0.01 * 0.4 = 0.4 per step.
    EXPECT_NEAR(pv[119] - pv[118], 100.0 * gain * u, 1e-6);
}

TEST(SimProcess, IntegratingOutputRunsIntoTheLimitsAndStaysThere)
{
    SimProcess up = MainOnly(kSimIntegrating, 1.0, 0.0, 1.0, 0.5);
    // The ramp passes 1.0 at the third step, so most of the 50 steps push against the limit.
    EXPECT_DOUBLE_EQ(StepResponse(up, 100.0, 50).back(), 100.0);
    SimProcess down = MainOnly(kSimIntegrating, 1.0, 0.0, 1.0, -0.5);
    EXPECT_DOUBLE_EQ(StepResponse(down, 100.0, 50).back(), 0.0);
}

TEST(SimProcess, DeadTimeIsTruncatedToWholeStepsAndBounded)
{
    struct Case
    {
        double deadTimeInSteps;
        int delay;
    };
    // Delays are cut off, not rounded: 3.99 steps give 3. Anything above 499 steps is held at 499,
    // and a negative dead time counts as none.
    const Case cases[] = {{0.0, 0}, {3.99, 3}, {498.5, 498}, {499.5, 499}, {1000.0, 499}, {-3.0, 0}};
    for (const Case& c : cases)
    {
        SimProcess process = MainOnly(kSimFirstOrder, 0.5, c.deadTimeInSteps * 0.5, 5.0, 1.0);
        EXPECT_EQ(process.Channel(kSimMainChannel).Delay(), c.delay) << c.deadTimeInSteps;
    }
    // A zero update period must not overflow the conversion.
    SimProcess zeroPeriod = MainOnly(kSimFirstOrder, 0.0, 5.0, 5.0, 1.0);
    // A dead time divided by a period of 0 is infinite, and converting that to int is undefined,
    // so the bound has to apply before the conversion.
    EXPECT_EQ(zeroPeriod.Channel(kSimMainChannel).Delay(), SimChannel::kMaxDelay);
}

// The response to a held step is the continuous response sampled at whole
// steps, one step late (zero-order hold) plus the dead time.
TEST(SimProcess, SecondOrderMatchesTheAnalyticStepResponseInEveryDampingRegime)
{
    const double wn = 0.2;
    const double gain = 0.7;
    const double u = 0.5;
    const int d = 3;
    // Unit step response of a second order system with natural frequency wn. It needs three forms
    // because the oscillating one divides by sqrt(1 - zeta^2) and the overdamped one by p1 - p2,
    // both of which are 0 at zeta = 1.
    auto analytic = [&](double zeta, double t)
    {
        if (t <= 0.0)
            return 0.0;
        if (zeta < 1.0)
        {
            const double wd = wn * std::sqrt(1.0 - zeta * zeta);
            return 1.0 - std::exp(-zeta * wn * t) *
                             (std::cos(wd * t) + zeta / std::sqrt(1.0 - zeta * zeta) * std::sin(wd * t));
        }
        if (zeta == 1.0)
            return 1.0 - std::exp(-wn * t) * (1.0 + wn * t);
        const double root = std::sqrt(zeta * zeta - 1.0);
        const double p1 = -wn * (zeta - root);
        const double p2 = -wn * (zeta + root);
        return 1.0 + (p2 * std::exp(p1 * t) - p1 * std::exp(p2 * t)) / (p1 - p2);
    };
    // The values just beside 1 matter most: the two roots almost coincide there, and a formula
    // that divides by their difference loses precision.
    for (double zeta : {0.1, 0.85, 0.999999, 1.0, 1.000001, 2.5})
    {
        // The period is 1, so the dead time d is also the number of delayed steps.
        SimProcess process = MainOnly(kSimSecondOrder, 1.0, d, 5.0, gain, wn, zeta);
        const std::vector<double> pv = StepResponse(process, 50.0, 150);
        for (int k = 1; k <= 150; ++k)
        {
            // With d = 3, steps 1 to 4 give t <= 0 and expect 0; step 5 is the first with t = 1.
            const double expected = 100.0 * gain * u * analytic(zeta, k - 1 - d);
            ASSERT_NEAR(pv[static_cast<std::size_t>(k - 1)], expected, 1e-7) << "zeta " << zeta << " step " << k;
        }
    }
}

TEST(SimProcess, OutputsOutsideTheUnitRangeAreHeldAtThePvLimits)
{
    SimProcess process;
    process.SetLimits(1, 20.0, 80.0, 0.0, 100.0, 0.0, 100.0);
    // A gain of -1 drives the output below 0, which is held at the bottom of the PV range, 20. The
    // gain of 3 further down drives it above 1, held at 80.
    process.Discretise(kSimMainChannel, 1, 1.0, 0.0, 1.0, -1.0, 0.1, 0.85);
    EXPECT_DOUBLE_EQ(StepResponse(process, 100.0, 5).back(), 20.0);
    process.Discretise(kSimMainChannel, 1, 1.0, 0.0, 1.0, 3.0, 0.1, 0.85);
    EXPECT_DOUBLE_EQ(StepResponse(process, 100.0, 20).back(), 80.0);
}

TEST(SimProcess, DisturbanceChannelsAddTheirOwnDelayedResponse)
{
    // The main gain is 0, so PV shows the disturbance channel alone.
    SimProcess process = MainOnly(kSimFirstOrder, 1.0, 0.0, 1.0, 0.0);
    process.SetExtEnabled(2, true);
    process.SetRange(2, -50.0, 50.0);
    process.Discretise(2, 1, 1.0, 2.0, 1.0, 0.5, 0.1, 0.85);
    std::vector<double> pv;
    for (int k = 0; k < 4; ++k)
    {
        // 50 is the top of the range -50..50 and so enters as 1.0. Two steps of dead time leave
        // pv[0] and pv[1] at 0, and pv[2] is the first to move.
        EXPECT_DOUBLE_EQ(process.SetInput(2, 50.0), 1.0);
        pv.push_back(process.Step());
    }
    EXPECT_DOUBLE_EQ(pv[0], 0.0);
    EXPECT_DOUBLE_EQ(pv[1], 0.0);
    EXPECT_NEAR(pv[2], 50.0 * (1.0 - std::exp(-1.0)), 1e-9);

    // Switched off, the channel stops moving but keeps its contribution until
    // the outputs are reset.
    process.SetExtEnabled(2, false);
    const double frozen = process.Step();
    EXPECT_DOUBLE_EQ(process.Step(), frozen);
    EXPECT_DOUBLE_EQ(frozen, pv[3]);
    process.ResetOutputs();
    EXPECT_DOUBLE_EQ(process.Step(), 0.0);
}

TEST(SimProcess, ChangingTheTypeRestartsOutputsButKeepsTheDelayedInputs)
{
    SimProcess process = MainOnly(kSimFirstOrder, 1.0, 3.0, 1.0, 1.0);
    StepResponse(process, 100.0, 2);  // two inputs still inside the dead time
    process.SetProcessType(7);
    EXPECT_EQ(process.ProcessType(), kSimIntegrating);
    process.SetProcessType(kSimFirstOrder);
    // The inputs from steps 1 and 2 come out three steps later. These calls are steps 3 to 5, so
    // pv[0] is still 0 and pv[1] shows the first of them.
    const std::vector<double> pv = StepResponse(process, 0.0, 3);
    EXPECT_DOUBLE_EQ(pv[0], 0.0);
    EXPECT_GT(pv[1], 0.0);  // an input given before the change arrives after its dead time
}

// A damping of exactly 1 and an empty CV range used to give NaN; neither may
// reach PV.
TEST(SimProcess, DegenerateParametersKeepPvFinite)
{
    SimProcess critical = MainOnly(kSimSecondOrder, 1.0, 0.0, 5.0, 1.0, 0.3, 1.0);
    for (double pv : StepResponse(critical, 100.0, 50))
        ASSERT_TRUE(std::isfinite(pv));

    SimProcess emptyRange;
    emptyRange.SetLimits(1, 0.0, 100.0, 0.0, 100.0, 50.0, 50.0);
    emptyRange.Discretise(kSimMainChannel, 1, 1.0, 0.0, 1.0, 1.0, 0.1, 0.85);
    // With equal CV limits there is no width to divide by, so the input counts as 0 whatever the
    // CV.
    EXPECT_DOUBLE_EQ(emptyRange.SetInput(kSimMainChannel, 70.0), 0.0);
    EXPECT_DOUBLE_EQ(emptyRange.Step(), 0.0);

    // Negative damping makes the path unstable; it must saturate, never overflow.
    SimProcess unstable = MainOnly(kSimSecondOrder, 1.0, 0.0, 5.0, 1.0, 0.9, -0.5);
    // The free response grows like e^(0.45 t) and would pass the largest double after about 1600
    // steps, so 5000 steps show that the limit also holds the internal state.
    for (double pv : StepResponse(unstable, 60.0, 5000))
        ASSERT_TRUE(std::isfinite(pv));
}
