#include "simulator/SimProcess.h"

#include "simulator/SimLog.h"

#include <cmath>

namespace
{
// sin(x)/x and sinh(x)/x, which stay accurate and finite as x goes to 0.
double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(x) / x; }
double Sinhc(double x) { return x == 0.0 ? 1.0 : std::sinh(x) / x; }

// Unit step response at t = 1 and t = 2 steps, and the two feedback terms, of
// wn^2/(s^2 + 2*zeta*wn*s + wn^2). One form per damping regime, written so that
// all three meet continuously at zeta = 1 and none divides by the damped
// frequency (which is 0 at critical damping and imaginary above it).
struct SecondOrderTerms
{
    double s1;
    double s2;
    double a1;  // e^p1 + e^p2 of the two poles
    double a2;  // e^(p1 + p2)
};

SecondOrderTerms SecondOrder(double naturalFreq, double damping)
{
    const double sigma = damping * naturalFreq;
    const double m = 1.0 - damping * damping;
    auto oscillation = [&](double t)
    {
        if (m > 0.0)
        {
            const double wd = naturalFreq * std::sqrt(m);
            return std::cos(wd * t) + sigma * t * Sinc(wd * t);
        }
        if (m < 0.0)
        {
            const double r = naturalFreq * std::sqrt(-m);
            return std::cosh(r * t) + sigma * t * Sinhc(r * t);
        }
        return 1.0 + sigma * t;
    };
    SecondOrderTerms terms{};
    terms.s1 = 1.0 - std::exp(-sigma) * oscillation(1.0);
    terms.s2 = 1.0 - std::exp(-2.0 * sigma) * oscillation(2.0);
    double feedback = 1.0;
    if (m > 0.0)
        feedback = std::cos(naturalFreq * std::sqrt(m));
    else if (m < 0.0)
        feedback = std::cosh(naturalFreq * std::sqrt(-m));
    terms.a1 = 2.0 * std::exp(-sigma) * feedback;
    terms.a2 = std::exp(-2.0 * sigma);
    return terms;
}
}  // namespace

void SimChannel::Discretise(int loop, double T, double deadTime, double tau, double gain, double naturalFreq,
                            double damping, const char* word, bool fillHistory)
{
    deadTime_ = deadTime;
    tau_ = tau;
    gain_ = gain;
    naturalFreq_ = naturalFreq;
    damping_ = damping;

    // Kept in floating point until it is known to fit, so that an absurd dead
    // time or a zero period cannot overflow the conversion to int.
    double steps = std::trunc(deadTime / T);
    if (std::isnan(steps))
        steps = 0.0;
    if (steps > kMaxDelay - 1)
        SimLog(kSimError, "SIM-LoopID[%d]: %sBad SIM tuning parameter: Dead Time=%.2f - Valid range (0-%.2f)!", loop,
               word, deadTime, (kMaxDelay - 1) * T);
    delay_ = static_cast<int>(SimClamp(steps, 0.0, kMaxDelay));

    if (fillHistory)
    {
        for (int k = 1; k <= delay_ + 1; ++k)
            history_[static_cast<std::size_t>(k)] = newest;
    }

    if (damping * damping > 1.0)
        SimLog(kSimError, "SIM-LoopID[%d]: %sBad SIM tuning parameter: Dumping factor = %.2f - valid range (0 - 0.99)!",
               loop, word, damping);
    const SecondOrderTerms terms = SecondOrder(naturalFreq, damping);
    b1_ = gain * terms.s1;
    b2_ = gain * (terms.s2 - terms.s1 * (1.0 + terms.a1));
    a1_ = terms.a1;
    a2_ = terms.a2;

    pole_ = std::exp(-1.0 / (tau / T));
}

void SimChannel::Shift()
{
    for (int k = delay_ + 2; k >= 1; --k)
        history_[static_cast<std::size_t>(k)] = history_[static_cast<std::size_t>(k - 1)];
    history_[0] = newest;
}

void SimChannel::Update(int processType)
{
    const auto d = static_cast<std::size_t>(delay_);
    switch (processType)
    {
    case kSimSecondOrder:
        y2_ = y1_;
        y1_ = y_;
        y_ = b1_ * history_[d + 1] + b2_ * history_[d + 2] + a1_ * y1_ - a2_ * y2_;
        break;
    case kSimIntegrating:
        y2_ = y1_;
        y1_ = y_;
        y_ = (1.0 - pole_) * gain_ * history_[d] + (1.0 + pole_) * y1_ - pole_ * y2_;
        break;
    default:
        y_ = (1.0 - pole_) * gain_ * history_[d] + pole_ * y1_;
        y1_ = y_;
        break;
    }
    // Parameters that make the path unstable (a negative damping or time
    // constant, which the main channel's set-up does not refuse) would let the
    // state overflow; starting it over keeps every output finite.
    if (!std::isfinite(y_) || !std::isfinite(y1_) || !std::isfinite(y2_))
        ResetOutputs();
}

void SimChannel::ResetOutputs()
{
    y_ = 0.0;
    y1_ = 0.0;
    y2_ = 0.0;
}

SimProcess::SimProcess()
{
    // The main channel's input limits are the CV limits, 0..0 with range 1 until set.
    SimChannel& main = channels_[kSimMainChannel];
    main.min = 0.0;
    main.max = 0.0;
    main.range = 1.0;
}

void SimProcess::SetLimits(int loop, double pvMin, double pvMax, double spMin, double spMax, double cvMin,
                           double cvMax)
{
    pvMin_ = pvMin;
    pvMax_ = pvMax;
    pvRange_ = pvMax - pvMin;
    spMin_ = spMin;
    spMax_ = spMax;
    spRange_ = spMax - spMin;
    SimChannel& main = channels_[kSimMainChannel];
    main.min = cvMin;
    main.max = cvMax;
    main.range = cvMax - cvMin;
    SimLog(kSimInfo, "SIM-LoopID[%d]: Limits Setup: PV_Min = %.3f; PV_Max = %.3f; CV_Min = %.3f; CV_Max = %.3f", loop,
           pvMin, pvMax, cvMin, cvMax);
}

void SimProcess::Discretise(int channel, int loop, double T, double deadTime, double tau, double gain,
                            double naturalFreq, double damping)
{
    static const char* const kWords[kSimChannelCount] = {"Main-", "Ext1-", "Ext2-", "Ext3-", "Ext4-", "Ext5-"};
    if (channel < 0 || channel >= kSimChannelCount)
        return;
    T_ = T;
    if (channel == kSimMainChannel)
        loop_ = loop;
    channels_[static_cast<std::size_t>(channel)].Discretise(loop, T, deadTime, tau, gain, naturalFreq, damping,
                                                           kWords[channel], Active(channel));
    if (channel != kSimMainChannel)
        SimLog(kSimInfo,
               "SIM-LoopID[%d]: %sNew config parameters: Update Rate=%.2f; Dead Time=%.2f; Tau=%.2f; Gain=%.3f; "
               "CV_NaturalFreq=%.3f; Dumping factor=%.3f",
               loop, kWords[channel], T, deadTime, tau, gain, naturalFreq, damping);
}

void SimProcess::SetExtEnabled(int ext, bool on)
{
    if (ext >= 1 && ext <= kSimExtCount)
        extEnabled_[static_cast<std::size_t>(ext - 1)] = on;
}

void SimProcess::SetRange(int ext, double min, double max)
{
    if (ext < 1 || ext > kSimExtCount)
        return;
    SimChannel& channel = channels_[static_cast<std::size_t>(ext)];
    channel.min = min;
    channel.max = max;
    channel.range = max - min;
}

double SimProcess::SetInput(int channel, double x)
{
    if (channel < 0 || channel >= kSimChannelCount)
        return 0.0;
    SimChannel& target = channels_[static_cast<std::size_t>(channel)];
    double normalised = (SimClamp(x, target.min, target.max) - target.min) / target.range;
    // An empty range has no normalised value; the channel then sees no input.
    if (!std::isfinite(normalised))
        normalised = 0.0;
    target.newest = normalised;
    return normalised;
}

bool SimProcess::Active(int channel) const
{
    return channel == kSimMainChannel || extEnabled_[static_cast<std::size_t>(channel - 1)];
}

double SimProcess::Step()
{
    if (hold_ == 0)
    {
        for (int channel = 0; channel < kSimChannelCount; ++channel)
        {
            if (!Active(channel))
                continue;
            SimChannel& path = channels_[static_cast<std::size_t>(channel)];
            path.Shift();
            path.Update(processType_);
        }
    }
    double sum = 0.0;
    for (const SimChannel& path : channels_)
        sum += path.Output();
    const double pv = pvMin_ + pvRange_ * SimClamp(sum, 0.0, 1.0);
    return SimClamp(pv, pvMin_, pvMax_);
}

void SimProcess::ResetOutputs()
{
    for (int channel = 0; channel < kSimChannelCount; ++channel)
    {
        SimChannel& path = channels_[static_cast<std::size_t>(channel)];
        path.ResetOutputs();
        if (channel != kSimMainChannel)
            path.newest = 0.0;
    }
}

void SimProcess::SetProcessType(int type)
{
    processType_ = type < kSimFirstOrder ? kSimFirstOrder : (type > kSimIntegrating ? kSimIntegrating : type);
    ResetOutputs();
}
