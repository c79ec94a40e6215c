#pragma once

#include <cstdint>

// The discrete PID controller of one simulated loop, standing in for the
// plant's own PID: positional form, integral clamped to the output limits
// (anti-windup), derivative on the measurement, direct or reverse action and a
// bumpless start. Not synchronised: its loop's configuration lock serialises it.
class PIDControl
{
public:
    static constexpr std::int32_t kDirect = 1;
    static constexpr std::int32_t kReverse = 2;

    virtual ~PIDControl() = default;

    void Configure(double kp, double ki, double kd, double sampleTime, double outMin, double outMax,
                   std::int32_t action, double output);
    void SetTunings(double kp, double ki, double kd);
    void SetOutputLimits(double outMin, double outMax);
    void SetActionType(std::int32_t action);
    void Initialise(std::int32_t enabled, double output);
    void SetSampleTime(double sampleTime);
    double Compute();
    void ResetError() { sumSquaredError = 0.0; }

    // Set by the caller before Initialise and before each Compute.
    double pv = 0.0;
    double sp = 0.0;

    double Output() const { return output_; }
    double Integral() const { return integral_; }
    double SampleTime() const { return T_; }
    double KpEff() const { return kpEff_; }
    double KiEff() const { return kiEff_; }
    double KdEff() const { return kdEff_; }
    double OutMin() const { return outMin_; }
    double OutMax() const { return outMax_; }
    std::int32_t Action() const { return action_; }
    bool Enabled() const { return enabled_ != 0; }
    double SumSquaredError() const { return sumSquaredError; }

private:
    double pvPrev_ = 0.0;
    double output_ = 0.0;
    double kp_ = 0.0;
    double ki_ = 0.0;
    double kd_ = 0.0;
    double kpEff_ = 0.0;
    double kiEff_ = 0.0;
    double kdEff_ = 0.0;
    double integral_ = 0.0;
    double T_ = 0.0;
    double outMin_ = 0.0;
    double outMax_ = 0.0;
    std::int32_t action_ = kDirect;
    std::int32_t enabled_ = 1;
    double sumSquaredError = 0.0;

    double Clamp(double v) const;
    void DeriveEffectiveGains();
};
