#pragma once

#include <array>
#include <cstdint>

// Number of channels of a simulated process: the main channel (CV to PV) and
// the five measured disturbances Ext1..Ext5.
inline constexpr int kSimChannelCount = 6;
inline constexpr int kSimMainChannel = 0;
inline constexpr int kSimExtCount = 5;

// Process types, chosen once for all channels of a loop.
enum SimProcessType : std::int32_t
{
    kSimFirstOrder = 0,
    kSimSecondOrder = 1,
    kSimIntegrating = 2,
};

// One dynamic path of the simulated process: a dead time followed by first
// order, second order or integrating dynamics, on normalised signals.
class SimChannel
{
public:
    // Longest usable dead time, in update steps; the message threshold is one less.
    static constexpr int kMaxDelay = 499;
    static constexpr int kHistorySize = kMaxDelay + 3;

    // Sets the channel up for an update period T (seconds). `word` names the
    // channel in the messages ("Main-", "Ext1-", ...). The delay line is
    // pre-filled with the current input when fillHistory is set, so a channel
    // that is set up again does not see a step from stale history.
    void Discretise(int loop, double T, double deadTime, double tau, double gain, double naturalFreq,
                    double damping, const char* word, bool fillHistory);

    // Moves the delay line by one step and takes the newest input.
    void Shift();
    // Computes the output of this step for the given process type.
    void Update(int processType);
    void ResetOutputs();

    double newest = 0.0;  // normalised input for the next step
    double min = 0.0;
    double max = 100.0;
    double range = 100.0;

    double Output() const { return y_; }
    int Delay() const { return delay_; }
    double Pole() const { return pole_; }

private:
    std::array<double, kHistorySize> history_{};
    double deadTime_ = 0.0;
    double tau_ = 0.0;
    double gain_ = 0.0;
    double naturalFreq_ = 0.0;
    double damping_ = 0.0;
    double y_ = 0.0;
    double y1_ = 0.0;
    double y2_ = 0.0;
    int delay_ = 0;
    double pole_ = 0.0;  // first-order pole exp(-T/tau)
    // Second-order recurrence y = b1*u[d+1] + b2*u[d+2] + a1*y1 - a2*y2, the
    // zero-order-hold discretisation (step one) of K*wn^2/(s^2 + 2*zeta*wn*s + wn^2).
    double b1_ = 0.0;
    double b2_ = 0.0;
    double a1_ = 0.0;
    double a2_ = 0.0;
};

// The discrete-time process behind one simulated loop: CV and up to five
// measured disturbances in, PV out. Not synchronised: its loop's configuration
// lock serialises every call.
class SimProcess
{
public:
    SimProcess();

    void SetLimits(int loop, double pvMin, double pvMax, double spMin, double spMax, double cvMin, double cvMax);
    // Sets up one channel (kSimMainChannel or 1..5) for the update period T.
    void Discretise(int channel, int loop, double T, double deadTime, double tau, double gain, double naturalFreq,
                    double damping);
    void SetExtEnabled(int ext, bool on);
    void SetRange(int ext, double min, double max);
    // Normalises x into the channel's limits and keeps it as the channel's next
    // input; returns the normalised value.
    double SetInput(int channel, double x);
    double Step();
    void ResetOutputs();
    void SetProcessType(int type);
    void SetHold(bool on) { hold_ = on ? 1 : 0; }

    int ProcessType() const { return processType_; }
    double UpdatePeriod() const { return T_; }
    bool ExtEnabled(int ext) const { return extEnabled_[static_cast<std::size_t>(ext - 1)]; }
    const SimChannel& Channel(int channel) const { return channels_[static_cast<std::size_t>(channel)]; }

private:
    double T_ = 1.0;
    double pvMin_ = 0.0;
    double pvMax_ = 0.0;
    double pvRange_ = 1.0;
    double spMin_ = 0.0;
    double spMax_ = 0.0;
    double spRange_ = 1.0;
    std::array<SimChannel, kSimChannelCount> channels_;
    std::array<bool, kSimExtCount> extEnabled_{};
    std::int32_t hold_ = 0;
    std::int32_t processType_ = kSimFirstOrder;
    std::int32_t loop_ = 1;

    bool Active(int channel) const;
};

// The clamp used throughout the simulator: lo when v is below lo, otherwise
// the smaller of v and hi. A NaN gives lo, so that no NaN passes a clamp.
inline double SimClamp(double v, double lo, double hi)
{
    if (!(v >= lo))
        return lo;
    return hi < v ? hi : v;
}
