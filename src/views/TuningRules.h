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
    Long,     // integrating only: beyond the recommended end below
};
// The horizons called OK. Self-regulating: from dead time plus time constant
// on. Integrating: a band beyond that total, growing with the dead time d.
// An integrator's time constant is only ever an estimate (one without a lag
// must be entered with a second at least), and just beyond the total its
// move rests on that estimate and swings; far beyond it the move, and the
// integral paced with it, is so slow that a load is rejected late. The
// closed-loop quality benchmark (docs/benchmarks.md) runs integrators of
// gains 0.1 to 1 per second and dead times of 1 to 4 s, entered as a user
// would: from T + max(4, d / 2 rounded up) to T + 2 d - 1 every one of them
// settles both steps without overshooting by a fifth and rejects a load
// within twice the IAE of a well-tuned PI. Below four updates of dead time
// the band keeps the width it has at four.
int RecommendedHorizonStart(const UpdateCounts& counts, bool integrating);
int RecommendedIntegratingHorizonEnd(const UpdateCounts& counts);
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
