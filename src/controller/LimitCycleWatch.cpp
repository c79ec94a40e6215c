/*
 * Counts the output's swings between its limits and reports a cycle once it has both enough
 * reversals and enough time.
 */
#include "controller/LimitCycleWatch.h"

bool LimitCycleWatch::Step(double output, double lower, double upper, double intervalS)
{
    sinceReversalS_ += intervalS;
    if (reversals_ > 0)
        cyclingS_ += intervalS;

    // The move clamps the output to the limits exactly.
    const int at = output <= lower ? -1 : (output >= upper ? 1 : 0);
    if (at != 0 && lastLimit_ != 0 && at != lastLimit_)
    {
        ++reversals_;
        sinceReversalS_ = 0.0;
    }
    // Moves between the limits keep the last one touched, so lower, middle, upper still counts as
    // one reversal.
    if (at != 0)
        lastLimit_ = at;

    if (reversals_ > 0 && sinceReversalS_ > endsAfterS)
    {
        reversals_ = 0;
        cyclingS_ = 0.0;
        reported_ = false;
    }
    if (reported_ || reversals_ < minimumReversals || cyclingS_ < reportAfterS)
        return false;
    reported_ = true;
    return true;
}
