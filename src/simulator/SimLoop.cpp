/*
 * Runs one simulated loop on the simulator thread. Pass copies the signals under signalLock, then
 * works under configLock in a fixed order: reset, model set-up, saving, mode change, PID, model
 * step, watchdog. At the end it publishes PV, SP and CV under signalLock again. Change flags
 * select the early steps, due times the later ones. ApplyConfig and RetrieveConfig move settings
 * between the file copy and the active copy that Pass works with.
 */
#include "simulator/SimLoop.h"

#include "core/FormatC.h"
#include "simulator/SimLog.h"

#include <cmath>

namespace
{
// A timer period in whole milliseconds, bounded so that an absurd rate cannot
// overflow the due times.
std::int64_t PeriodMs(double seconds)
{
    const double ms = SimClamp(std::round(seconds * 1000.0), -1e12, 1e12);
    return static_cast<std::int64_t>(ms);
}

bool Due(std::int64_t now, std::int64_t next) { return now >= next; }

// Serves a step or PID timer: the next due time moves on by one period, or
// restarts from now once the timer is more than four periods late.
void Fire(std::int64_t now, std::int64_t& next, double rateSeconds)
{
    // With a rate of 0.2 s the period is 200 ms. A timer due at 1000 and served at 1800 moves to
    // 1200, stays due and catches up by one period per pass; served at 1900 it is more than 800 ms
    // late and restarts from 1900.
    const std::int64_t period = PeriodMs(rateSeconds);
    if (now - next > 4 * period)
        next = now;
    else
        next += period;
}
}  // namespace

SimLoop::SimLoop(std::int32_t loopNumber, std::string loopName) : number(loopNumber), name(std::move(loopName))
{
    // SetDefaults keeps config.number, which is still 0 here, so the number is assigned
    // afterwards.
    SetDefaults();
    config.number = loopNumber;
}

void SimLoop::ApplyConfig()
{
    active = config;
    firstPass = config.firstPass;
    extApplied = {};
    pv = sp = cv = 0.0;
    ext = {};
    // With a positive process gain PV rises with CV, so a positive error has to raise the output:
    // direct action. A gain of 0 counts as reverse. The controller itself is not told here;
    // SaveAfterChange passes the action on through Configure.
    pidAction = config.main.gain > 0.0 ? PIDControl::kDirect : PIDControl::kReverse;
    SimLog(kSimInfo, "SIM-LoopID[%d]: Config Data Uploaded to individual sim - OK", config.number);
}

void SimLoop::RetrieveConfig()
{
    const double pvRange = config.pvRange;
    const double spRange = config.spRange;
    const double cvRange = config.cvRange;
    const auto extRange = config.extRange;
    config = active;
    config.pvRange = pvRange;
    config.spRange = spRange;
    config.cvRange = cvRange;
    config.extRange = extRange;
    SimLog(kSimInfo, "SIM-LoopID[%d]: Config Data Uploaded from 'sim' to Config Data", config.number);
}

void SimLoop::SetUpModel()
{
    const int type = active.processType;
    // previousType starts at -1, which is no process type, so the first set-up always hands the
    // type to the process.
    if (type != previousType)
    {
        if (firstPass)
            SimLog(kSimInfo, "SIM-LoopID[%d]: Process Type = %d (0-First Order, 1-Second Order, 2-Integrating)", number,
                   type);
        else
            SimLog(kSimInfo,
                   "SIM-LoopID[%d]: Process Type has changed from %d to %d (0-First Order, 1-Second Order, "
                   "2-Integrating)",
                   number, previousType, type);
        process->SetProcessType(type);
        previousType = type;
    }
    process->SetLimits(number, active.pvMin, active.pvMax, active.spMin, active.spMax, active.cvMin, active.cvMax);
    const SimChannelParams& main = active.main;
    process->Discretise(kSimMainChannel, number, active.updateRate, main.deadTime, main.tau, main.gain,
                        main.naturalFreq, main.damping);
    SimLog(kSimInfo,
           "SIM-LoopID[%d]: SIM Setup: Type=%d (0-SR First Order,1-Second Order,2-INT) PV_Min_Max=%.3f - %.3f; "
           "CV_Min_Max=%.3f - %.3f,",
           number, type, active.pvMin, active.pvMax, active.cvMin, active.cvMax);
    SimLog(kSimInfo,
           "SIM-LoopID[%d]: SIM Setup: UpdateRate=%.2f; DT=%.2f; Tau=%.2f; Gain=%.3f; (NatFreq=%.3f; DampFact=%.3f); "
           "Ext1=%d; Ext2=%d; Ext3=%d; Ext4=%d; Ext5=%d;",
           number, active.updateRate, main.deadTime, main.tau, main.gain, main.naturalFreq, main.damping,
           active.extEnabled[0] ? 1 : 0, active.extEnabled[1] ? 1 : 0, active.extEnabled[2] ? 1 : 0,
           active.extEnabled[3] ? 1 : 0, active.extEnabled[4] ? 1 : 0);
}

void SimLoop::SaveAfterChange(std::int64_t now, double workingCv)
{
    modified = true;
    // WriteConfig saves `config`, so the active values must be copied there first, or the file
    // would keep the old ones.
    RetrieveConfig();
    std::error_code error;
    if (WriteConfig(number, &error))
        SimLog(kSimInfo, "SIM-LoopID[%d]: Saved Config Data - OK", number);
    else
        ReportNotWritten(FormatC("SIM-LoopID[%d]: Could not save config file", number), error);
    if (pidChanged)
    {
        // Makes the controller due at once, so that the new tuning already acts in this pass.
        if (pidMode)
            nextPidTime = now;
        pid->Configure(active.pidP, active.pidI, active.pidD, active.pidUpdateRate, active.cvMin, active.cvMax,
                       pidAction, workingCv);
        pidChanged = false;
    }
}

void SimLoop::StepModel(double& workingPv, double& workingSp, double& workingCv,
                        const std::array<double, kSimExtCount>& workingExt, const SimRandom& random)
{
    workingSp = SimClamp(workingSp, active.spMin, active.spMax);
    workingCv = SimClamp(workingCv, active.cvMin, active.cvMax);
    process->SetInput(kSimMainChannel, workingCv);
    for (int n = 1; n <= kSimExtCount; ++n)
    {
        const auto i = static_cast<std::size_t>(n - 1);
        if (active.extEnabled[i])
        {
            // A channel is discretised when it is switched on or its settings change, not on each
            // step. A change flagged while the channel is off stays flagged until it is switched
            // on.
            if (extChanged[i] || !extApplied[i])
            {
                const SimExtConfig& channel = active.ext[i];
                process->SetExtEnabled(n, true);
                process->SetRange(n, channel.min, channel.max);
                process->Discretise(n, number, active.updateRate, channel.deadTime, channel.tau, channel.gain,
                                    channel.naturalFreq, channel.damping);
                extApplied[i] = true;
                extChanged[i] = false;
            }
            process->SetInput(n, workingExt[i]);
        }
        else if (extApplied[i])
        {
            process->SetExtEnabled(n, false);
            extApplied[i] = false;
        }
    }
    double p = process->Step();
    if (active.noise > 0.0)
    {
        // The range is taken from the limits in force, so that a range changed
        // through the signal tree scales the noise at once.
        const double pvRange = active.pvMax - active.pvMin;
        // The random factor runs from 0 to 0.999: with 2 percent noise, a PV range of 100 and a
        // draw of 500, 0.5 * 2 * 100 / 100 adds 1.0. It goes onto the returned value and is not
        // handed back to the model.
        p += static_cast<double>(random() % 1000) / 1000.0 * active.noise * pvRange / 100.0;
    }
    workingPv = SimClamp(p, active.pvMin, active.pvMax);
    // Never publish a PV that is not a number, whatever limits were set.
    if (!std::isfinite(workingPv))
        workingPv = 0.0;
    // In manual mode the set point follows PV, so that the error is near zero when the PID takes
    // over, as long as PV lies within the SP limits.
    if (active.spTracking && manMode)
        workingSp = SimClamp(workingPv, active.spMin, active.spMax);
}

void SimLoop::Pass(std::int64_t now, std::int32_t watchdogRateMs, const SimRandom& random)
{
    if (firstPass)
    {
        nextStepTime = now;
        nextWatchdogTime = now + watchdogRateMs;
        nextPidTime = now;
    }

    double workingPv = 0.0;
    double workingSp = 0.0;
    double workingCv = 0.0;
    std::array<double, kSimExtCount> workingExt{};
    {
        std::lock_guard lock(signalLock);
        workingPv = pv;
        workingSp = sp;
        workingCv = cv;
        workingExt = ext;
    }

    {
        std::lock_guard lock(configLock);
        if (resetRequested)
        {
            process->ResetOutputs();
            resetRequested = false;
        }
        if (configChanged || firstPass)
            SetUpModel();
        // A first pass without a change flag sets up the model but writes no file.
        if (configChanged || pidChanged)
            SaveAfterChange(now, workingCv);
        if (modeChanged)
        {
            if (pidMode)
            {
                // Initialise reads pv for the derivative and loads the current CV into the
                // integral, so the output continues from where it stood. It comes after Configure,
                // whose limits it clamps to, and before Compute.
                pid->sp = workingSp;
                pid->pv = workingPv;
                pid->Initialise(1, workingCv);
            }
            modeChanged = false;
        }
        // The PID runs before the model step, so a new CV drives the model in the same pass.
        if (pidMode && Due(now, nextPidTime))
        {
            Fire(now, nextPidTime, active.pidUpdateRate);
            pid->sp = workingSp;
            pid->pv = workingPv;
            workingCv = pid->Compute();
        }
        if (Due(now, nextStepTime))
        {
            Fire(now, nextStepTime, active.updateRate);
            StepModel(workingPv, workingSp, workingCv, workingExt, random);
        }
        if (Due(now, nextWatchdogTime))
        {
            nextWatchdogTime += watchdogRateMs;
            watchdog = watchdog + 1 > 1000 ? 0 : watchdog + 1;
        }
        // Cleared only now, because both the model set-up and the saving above test it.
        configChanged = false;
    }
    firstPass = false;

    // The disturbances are inputs that the pass only reads, so ext is not written back.
    std::lock_guard lock(signalLock);
    pv = workingPv;
    sp = workingSp;
    cv = workingCv;
}
