#include "simulator/PIDControl.h"

#include "simulator/SimProcess.h"

void PIDControl::Configure(double kp, double ki, double kd, double sampleTime, double outMin, double outMax,
                           std::int32_t action, double output)
{
    action_ = action;
    T_ = sampleTime > 0.0 ? sampleTime : 1.0;
    output_ = output;
    SetOutputLimits(outMin, outMax);
    SetTunings(kp, ki, kd);
}

void PIDControl::SetTunings(double kp, double ki, double kd)
{
    if (kp < 0.0 || ki < 0.0 || kd < 0.0)
        return;
    kp_ = kp;
    ki_ = ki;
    kd_ = kd;
    DeriveEffectiveGains();
}

// Reverse action lives only in the signs of the effective gains: with it a
// positive error lowers the output.
void PIDControl::DeriveEffectiveGains()
{
    const double sign = action_ == kReverse ? -1.0 : 1.0;
    // Before the first configuration the period is still 0: gains set then
    // must not become infinite.
    const double period = T_ > 0.0 ? T_ : 1.0;
    kpEff_ = sign * kp_;
    kiEff_ = sign * period * ki_;
    kdEff_ = sign * kd_ / period;
}

void PIDControl::SetOutputLimits(double outMin, double outMax)
{
    if (!(outMin < outMax))
        return;
    outMin_ = outMin;
    outMax_ = outMax;
    if (enabled_ != 0)
    {
        output_ = Clamp(output_);
        integral_ = Clamp(integral_);
    }
}

// The signs follow the action that is set, so setting the same action twice
// does not flip them back, and returning to direct action restores them.
void PIDControl::SetActionType(std::int32_t action)
{
    action_ = action;
    DeriveEffectiveGains();
}

void PIDControl::Initialise(std::int32_t enabled, double output)
{
    pvPrev_ = pv;
    sumSquaredError = 0.0;
    enabled_ = enabled;
    output_ = output;
    integral_ = Clamp(output);
}

// Rescales the effective integral and derivative gains to the new period; the
// gains set by the caller stay as they are.
void PIDControl::SetSampleTime(double sampleTime)
{
    if (!(sampleTime > 0.0))
        return;
    T_ = sampleTime;
    DeriveEffectiveGains();
}

double PIDControl::Compute()
{
    if (enabled_ == 0)
        return output_;
    const double error = sp - pv;
    sumSquaredError += error * error;
    integral_ = Clamp(integral_ + kiEff_ * error);
    const double u = kpEff_ * error + integral_ - kdEff_ * (pv - pvPrev_);
    output_ = Clamp(u);
    pvPrev_ = pv;
    return output_;
}

double PIDControl::Clamp(double v) const { return SimClamp(v, outMin_, outMax_); }
