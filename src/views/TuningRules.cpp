// The bands of the tuning guidance, shared by both tuning reports.
#include "views/TuningRules.h"

#include <algorithm>
#include <cmath>

namespace
{
// Far beyond any sensible count, yet small enough that adding two of them
// and a few more updates stays inside an int.
constexpr double countBound = 1.0e8;

int BoundedIntegerPart(double updates)
{
    if (std::isnan(updates))
        return 0;
    if (updates >= countBound)
        return static_cast<int>(countBound);
    if (updates <= -countBound)
        return -static_cast<int>(countBound);
    return static_cast<int>(updates);
}

// The integer part after adding a half: half an update rounds up.
int RoundedUpdates(double seconds, double interval)
{
    return BoundedIntegerPart(seconds / interval + 0.5);
}
} // namespace

int WholeUpdates(double seconds, double interval)
{
    return BoundedIntegerPart(seconds / interval);
}

UpdateCounts CountUpdates(double deadTime, double tau, double interval)
{
    UpdateCounts counts;
    counts.deadTime = RoundedUpdates(deadTime, interval);
    counts.tau = RoundedUpdates(tau, interval);
    counts.total = counts.deadTime + counts.tau;
    return counts;
}

bool IsRecommendedPole(double pole)
{
    // Exact on purpose: the pole is typed in, not computed.
    return pole == recommendedLaguerrePole;
}

int RecommendedHorizonStart(const UpdateCounts& counts, bool integrating)
{
    if (!integrating)
        return counts.total;
    return counts.total + std::max(4, (counts.deadTime + 1) / 2);
}

int RecommendedIntegratingHorizonEnd(const UpdateCounts& counts)
{
    return counts.total + std::max(7, 2 * counts.deadTime - 1);
}

HorizonBand ClassifyHorizon(int horizon, const UpdateCounts& counts, bool integrating)
{
    if (horizon <= counts.deadTime)
        return HorizonBand::Error;
    if (horizon <= counts.deadTime + 2)
        return HorizonBand::TooShort;
    if (horizon < RecommendedHorizonStart(counts, integrating))
        return HorizonBand::Short;
    if (integrating && horizon > RecommendedIntegratingHorizonEnd(counts))
        return HorizonBand::Long;
    return HorizonBand::Ok;
}

RateBand ClassifyControlRate(double rate)
{
    if (rate > 1.0)
        return RateBand::High;
    if (rate < 0.75)
        return RateBand::Low;
    return RateBand::Ok;
}

RateBand ClassifyNormRate(double rate)
{
    if (rate > 15.0)
        return RateBand::High;
    if (rate < 5.0)
        return RateBand::Low;
    return RateBand::Ok;
}
