#pragma once

// What a unit setpoint or load step does to a loop on the closed-loop rig:
// the integral of the absolute error, the overshoot, the settling time and
// whether the loop stayed in control. The control quality benchmark prints
// them; the tests that hold the tuning advice to the benchmark check them.

#include "ClosedLoopRig.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

struct StepFigures
{
    double iae = 0.0;
    // Setpoint step: beyond the new setpoint, in % of the step. Load step:
    // the largest error on the far side of the setpoint in % of the largest
    // on the side the load pushed to.
    double overshootPercent = 0.0;
    double settledS = -1.0; // from the step until the error stays within 2 % of the step; -1 never
    bool inControl = true;  // the loop: no suspension, never refused a move
};

constexpr double stepSettleBand = 0.02; // of the unit step

// From the errors PV - SP sampled every `interval` seconds after the step.
inline StepFigures FiguresOf(const std::vector<double>& errors, bool loadStep, double interval)
{
    StepFigures f;
    double pushed = 0.0;
    double far = 0.0;
    for (std::size_t i = 0; i < errors.size(); ++i)
    {
        const double e = errors[i];
        f.iae += std::fabs(e) * interval;
        if (loadStep)
        {
            pushed = std::max(pushed, e);
            far = std::max(far, -e);
        }
        else
            far = std::max(far, e);
        if (std::fabs(e) > stepSettleBand)
            f.settledS = -1.0;
        else if (f.settledS < 0.0)
            f.settledS = static_cast<double>(i + 1) * interval;
    }
    f.overshootPercent = loadStep ? (pushed > 0.0 ? 100.0 * far / pushed : 0.0) : 100.0 * far;
    return f;
}

// The loop on the rig with ranges of -100..100: QVL control switched on at
// rest, then a unit step of the setpoint or of the load on the process input
// after 30 s (the integrating move's integral comes in over its first 80
// moves), watched for `seconds`.
inline StepFigures LoopStepFigures(const ProcessData& process, int horizon, double interval, bool loadStep,
                                   double seconds)
{
    LoopSetup setup = SymmetricLoopSetup(horizon);
    setup.updateIntervalS = interval;
    ClosedLoopRig rig(process, setup, 0.0, 0.0);
    rig.Run(5.0);
    rig.qvl = true;
    rig.Run(30.0);
    const std::size_t from = rig.Samples();
    if (loadStep)
        rig.load = 1.0;
    else
        rig.sp = 1.0;
    rig.Run(seconds);
    std::vector<double> errors;
    for (std::size_t i = from; i < rig.Samples(); ++i)
        errors.push_back(rig.Trace()[i].pv - rig.sp);
    StepFigures f = FiguresOf(errors, loadStep, interval);
    const LoopProbe& loop = rig.Loop();
    f.inControl = loop.m_controlAllowed && loop.m_wasControlling && !loop.m_suspended;
    return f;
}
