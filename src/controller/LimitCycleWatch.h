#pragma once

// A loop whose output swings from one limit to the other and back, move
// after move, controls nothing: the PV follows the swings. The loop stays
// in QVL mode, so nothing else tells the operator. This watches the
// output after each move and reports once when it has gone on for a while.
class LimitCycleWatch
{
public:
    // How long the output must have cycled before it is reported, and the
    // reversals it must have made meanwhile.
    static constexpr double reportAfterS = 30.0;
    static constexpr int minimumReversals = 4;
    // A cycle ends when the output has not reversed for this long; a new
    // one is reported again.
    static constexpr double endsAfterS = 30.0;

    // One move: the output and its limits (internal units) and the time
    // since the last move. True once per cycle, at the move that makes it
    // one.
    bool Step(double output, double lower, double upper, double intervalS);
    // A new start of control: nothing seen yet.
    void Reset() { *this = LimitCycleWatch(); }
    // The present cycle was reported.
    bool Reported() const { return reported_; }
    // Seconds since the first reversal of the present cycle.
    double CyclingS() const { return cyclingS_; }

private:
    int lastLimit_ = 0; // -1 lower, +1 upper, 0 none touched yet
    int reversals_ = 0;
    double cyclingS_ = 0.0;
    double sinceReversalS_ = 0.0;
    bool reported_ = false;
};
