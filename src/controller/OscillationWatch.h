#pragma once

// A loop whose PV and output swing up and down, cycle after cycle, with
// swings that do not die away, is unstable or close to it, whether or not
// the output reaches its limits. The loop stays in QVL mode, so nothing
// else tells the operator. This watches PV and output after each move and
// reports once when both have oscillated for a while; a setpoint change
// starts the count again (the PV following the setpoint is no oscillation).
class OscillationWatch
{
public:
    // How long PV and output must have oscillated before it is reported.
    static constexpr double reportAfterS = 30.0;
    // Consecutive swings of each that did not die away: a swing counts when
    // it is at least this share of the swing one cycle before (a well damped
    // loop loses three quarters and more per cycle).
    static constexpr int sustainedSwings = 4;
    static constexpr double sustainedShare = 0.7;
    // Without a turn of either signal for this long the oscillation has
    // ended; a new one is reported again.
    static constexpr double endsAfterS = 60.0;

    // One move: PV and output (internal units), the least change of each
    // that makes a swing (smaller ones are noise or a loop holding its
    // target), whether the setpoint moved, and the time since the last move.
    // True while an oscillation that has lasted is not yet told: the caller
    // tells it and marks it reported.
    bool Step(double pv, double output, double pvSwing, double outputSwing, bool setpointMoved, double intervalS);
    // A new start of control: nothing seen yet.
    void Reset() { *this = OscillationWatch(); }
    // Told already, by the caller or by another warning of the same swings.
    bool Reported() const { return reported_; }
    void MarkReported() { reported_ = true; }
    // PV and output oscillate now with swings that do not die away.
    bool Oscillating() const;
    // Seconds since the first turn of the present oscillation.
    double OscillatingS() const { return runningS_; }

private:
    // The turns of one signal, found with a hysteresis of the least swing,
    // and how many swings in a row did not die away.
    class Swings
    {
    public:
        // True when the signal turned at this sample.
        bool Step(double value, double least);
        int Sustained() const { return sustained_; }
        void Clear() { *this = Swings(); }

    private:
        void Turn(double peak);

        bool started_ = false;
        int direction_ = 0; // +1 rising, -1 falling, 0 not yet known
        double extreme_ = 0.0;
        bool havePeak_ = false;
        double lastPeak_ = 0.0;
        int swings_ = 0;
        double previousSwing_ = 0.0; // half a cycle ago
        double cycleAgoSwing_ = 0.0; // a cycle ago
        int sustained_ = 0;
    };

    void EndRun();

    Swings pv_;
    Swings output_;
    bool running_ = false;
    double runningS_ = 0.0;
    double sinceTurnS_ = 0.0;
    bool reported_ = false;
};
