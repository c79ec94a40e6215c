/*
 * Follows the turning points of PV and output separately and sees an oscillation once both show
 * enough swings in a row that do not shrink much from one cycle to the next. Step feeds each
 * sample to both detectors, keeps the time since the last turn and the length of the run, and
 * answers whether to report. A turn is confirmed only when the signal has come back from its
 * extreme by the least swing.
 */
#include "controller/OscillationWatch.h"

#include <cmath>

bool OscillationWatch::Swings::Step(double value, double least)
{
    if (!started_)
    {
        started_ = true;
        extreme_ = value;
        return false;
    }
    if (direction_ == 0)
    {
        // The first move of a whole swing sets the direction; where it began
        // is no turn.
        if (std::fabs(value - extreme_) >= least)
        {
            direction_ = value > extreme_ ? 1 : -1;
            extreme_ = value;
        }
        return false;
    }
    if ((value - extreme_) * direction_ > 0.0)
    {
        extreme_ = value;
        return false;
    }
    if (std::fabs(value - extreme_) < least)
        return false;
    Turn(extreme_);
    direction_ = -direction_;
    extreme_ = value;
    return true;
}

void OscillationWatch::Swings::Turn(double peak)
{
    if (havePeak_)
    {
        const double swing = std::fabs(peak - lastPeak_);
        // The first two swings have no partner a cycle back. With a swing of 10 a cycle ago, 7.5
        // counts and 6 sets the count back to 0.
        if (swings_ >= 2)
            sustained_ = swing >= sustainedShare * cycleAgoSwing_ ? sustained_ + 1 : 0;
        cycleAgoSwing_ = previousSwing_;
        previousSwing_ = swing;
        ++swings_;
    }
    havePeak_ = true;
    lastPeak_ = peak;
}

bool OscillationWatch::Oscillating() const
{
    return pv_.Sustained() >= sustainedSwings && output_.Sustained() >= sustainedSwings;
}

void OscillationWatch::EndRun()
{
    pv_.Clear();
    output_.Clear();
    running_ = false;
    runningS_ = 0.0;
}

bool OscillationWatch::Step(double pv, double output, double pvSwing, double outputSwing, bool setpointMoved,
                            double intervalS)
{
    // reported_ stays set here, so a setpoint move alone does not bring a second report.
    if (setpointMoved)
        EndRun();
    sinceTurnS_ += intervalS;
    if (running_)
        runningS_ += intervalS;

    // Both signals are followed at every move.
    const bool pvTurned = pv_.Step(pv, pvSwing);
    const bool outputTurned = output_.Step(output, outputSwing);
    if (pvTurned || outputTurned)
    {
        sinceTurnS_ = 0.0;
        running_ = true;
    }
    if (sinceTurnS_ > endsAfterS)
    {
        EndRun();
        sinceTurnS_ = 0.0;
        reported_ = false;
    }
    return !reported_ && Oscillating() && runningS_ >= reportAfterS;
}
