#pragma once

#include <cstddef>
#include <deque>

// A first-order-plus-dead-time process with one measured disturbance, in
// discrete steps of a fixed length:
//   PV = bias + gain * lag(CV delayed by the dead time) + disturbanceGain * lag(Ext1)
// Each lag is exact for an input held over the step, so the response to a
// step of CV or Ext1 is the textbook curve sampled at the step instants.
struct FopdtSettings
{
    double gain = 0.8;            // PV units per CV unit
    double timeConstant = 4.0;    // s
    double deadTime = 1.0;        // s, a whole number of steps
    double disturbanceGain = 0.5; // PV units per Ext1 unit
    double disturbanceTimeConstant = 2.0; // s
    double bias = 10.0;           // PV at CV 0 and Ext1 0, once settled
    double step = 0.1;            // s
};

class FopdtProcess
{
public:
    // Settled at the given output and disturbance.
    FopdtProcess(const FopdtSettings& settings, double cv, double ext1);

    // Advances one step with the output and disturbance held over it; returns PV.
    double Step(double cv, double ext1);
    double Pv() const;
    // PV once settled at that output and disturbance.
    double SteadyPv(double cv, double ext1) const;
    const FopdtSettings& Settings() const { return settings_; }

private:
    FopdtSettings settings_;
    double mainDecay_;
    double disturbanceDecay_;
    std::deque<double> delayed_; // CV of the last dead-time steps, oldest first
    double mainState_;           // lagged, delayed CV
    double disturbanceState_;    // lagged Ext1
};
