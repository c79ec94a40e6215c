/*
 * Simulates a delayed, lagged process one step at a time. Step() passes the output through a
 * fixed-length queue into one lag and the disturbance into another; Pv() sums both states, and
 * SteadyPv() is the same sum with the raw inputs.
 */
#include "FopdtProcess.h"

#include <cmath>

FopdtProcess::FopdtProcess(const FopdtSettings& settings, double cv, double ext1)
    : settings_(settings), mainDecay_(std::exp(-settings.step / settings.timeConstant)),
      disturbanceDecay_(std::exp(-settings.step / settings.disturbanceTimeConstant)),
      delayed_(static_cast<std::size_t>(std::lround(settings.deadTime / settings.step)), cv), mainState_(cv),
      disturbanceState_(ext1)
{
}

double FopdtProcess::Step(double cv, double ext1)
{
    // Pushing before popping lets a zero dead time pass cv straight through.
    delayed_.push_back(cv);
    const double arriving = delayed_.front();
    delayed_.pop_front();
    mainState_ = mainDecay_ * mainState_ + (1.0 - mainDecay_) * arriving;
    disturbanceState_ = disturbanceDecay_ * disturbanceState_ + (1.0 - disturbanceDecay_) * ext1;
    return Pv();
}

double FopdtProcess::Pv() const
{
    return settings_.bias + settings_.gain * mainState_ + settings_.disturbanceGain * disturbanceState_;
}

double FopdtProcess::SteadyPv(double cv, double ext1) const
{
    return settings_.bias + settings_.gain * cv + settings_.disturbanceGain * ext1;
}
