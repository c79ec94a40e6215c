#pragma once

// The tuning guidance shared by the loop's setup analysis and its tuning
// report: how a process's dynamics count in control updates and where the
// horizon and the two rates sit against their useful bands. The two reports
// word their verdicts differently; the bands are the same and live here once.

// Dead time and time constant of the main model in whole updates (rounded
// half up) and their sum.
struct UpdateCounts
{
    int deadTime = 0;
    int tau = 0;
    int total = 0;
};

// Counts the updates in a dead time and a time constant at one update
// interval. Values that do not fit an int (an interval of 0, a corrupted
// case) are held at a large bound instead of overflowing.
UpdateCounts CountUpdates(double deadTime, double tau, double interval);

// The whole updates in a span of time (the integer part, not rounded), held
// at the same bound.
int WholeUpdates(double seconds, double interval);

// The Laguerre pole that every tuning should keep; any other value, however
// close, is only for simulation.
constexpr double recommendedLaguerrePole = 0.25;
bool IsRecommendedPole(double pole);

// Fastest update interval the loop can run at, in seconds.
constexpr double fastestUpdateInterval = 0.1;

enum class HorizonBand
{
    Error,    // not beyond the dead time: the move cannot see its effect
    TooShort, // at most two updates beyond the dead time
    Short,    // shorter than the recommended start below
    Ok,
};
// The shortest horizon called OK: dead time and time constant together for a
// self-regulating process, four updates more for an integrating one. An
// integrator's time constant is only ever an estimate (one without a lag
// must be entered with a second at least), and at a horizon of just the
// total its move rests on that estimate: the closed-loop quality benchmark
// (docs/benchmarks.md) has such loops swinging between their limits there,
// and stable with every setpoint and load step settled from four updates on.
constexpr int integratingHorizonMargin = 4;
int RecommendedHorizonStart(const UpdateCounts& counts, bool integrating);
HorizonBand ClassifyHorizon(int horizon, const UpdateCounts& counts, bool integrating);

enum class RateBand
{
    Low,
    Ok,
    High,
};
// Control rate: 0.75 to 1.0 (both included) is the useful band.
RateBand ClassifyControlRate(double rate);
// Scaling (normalisation) rate: 5 to 15 (both included).
RateBand ClassifyNormRate(double rate);
