// Control quality in closed loop: a started loop on simulated time against a
// process simulated in millisecond steps, configured from the correct process
// data as a user would (the initial model of the table, learning off, the
// horizon from the tuning advice), beside a PI controller tuned by the SIMC
// rules on the same process at the same update interval. It prints the
// integral of the absolute error over 60 s after a unit setpoint step and
// after a unit load step on the process input, each run starting at rest,
// and the ratio of the two controllers' figures (below 1: the loop does
// better); for the integrating processes also the overshoot, the settling
// time and whether the loop stayed in control, against the target every row
// of theirs should meet. A program, not a timed benchmark: the figures do
// not depend on the machine.
#include "ClosedLoopRig.h"
#include "TempDir.h"
#include "UserFolders.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/Logger.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double interval = 0.25;
constexpr double windowS = 60.0;

struct Case
{
    const char* name;
    ProcessData process;
};

// The tuning advice on a horizon, from the dead time d and time constant t
// in updates: OK from d + t on, with d + t to d + t + 25 recommended.
struct Advice
{
    int d;
    int t;
    const char* Verdict(int horizon) const
    {
        if (horizon <= d)
            return "error";
        if (horizon <= d + 2)
            return "too short";
        if (horizon < d + t)
            return "short";
        return "OK";
    }
};

Advice AdviceFor(const ProcessData& p)
{
    return {static_cast<int>(p.deadTimeS / interval + 0.5),
            static_cast<int>(EnteredTimeConstant(p) / interval + 0.5)};
}

double Iae(const std::vector<double>& errors)
{
    double sum = 0.0;
    for (double e : errors)
        sum += std::fabs(e) * interval;
    return sum;
}

// What one step did to the PV over the window, from its errors PV - SP
// sampled at the update interval.
struct StepFigures
{
    double iae = 0.0;
    // Setpoint step: beyond the new setpoint, in % of the step. Load step:
    // the largest error on the far side of the setpoint in % of the largest
    // on the side the load pushed to.
    double overshootPercent = 0.0;
    double settledS = -1.0; // from the step until the error stays within 2 % of the step; -1 never
    bool inControl = true;  // the loop: no suspension, never refused a move
};

constexpr double settleBand = 0.02; // of the unit step

StepFigures Figures(const std::vector<double>& errors, bool loadStep)
{
    StepFigures f;
    f.iae = Iae(errors);
    double pushed = 0.0;
    double far = 0.0;
    for (std::size_t i = 0; i < errors.size(); ++i)
    {
        const double e = errors[i];
        if (loadStep)
        {
            pushed = std::max(pushed, e);
            far = std::max(far, -e);
        }
        else
            far = std::max(far, e);
        if (std::fabs(e) > settleBand)
            f.settledS = -1.0;
        else if (f.settledS < 0.0)
            f.settledS = static_cast<double>(i + 1) * interval;
    }
    f.overshootPercent = loadStep ? (pushed > 0.0 ? 100.0 * far / pushed : 0.0) : 100.0 * far;
    return f;
}

// The loop: QVL control switched on at rest, then the step after 30 s (the
// integrating move's integral comes in over its first 80 moves).
StepFigures LoopRun(const ProcessData& process, int horizon, bool loadStep)
{
    LoopSetup setup = SymmetricLoopSetup(horizon);
    setup.updateIntervalS = interval;
    ClosedLoopRig rig(process, setup, 0.0, 0.0);
    rig.Run(5.0);
    rig.qvl = true;
    rig.Run(30.0);
    const std::size_t from = rig.Samples();
    if (loadStep)
        rig.load = 1.0;
    else
        rig.sp = 1.0;
    rig.Run(windowS);
    std::vector<double> errors;
    for (std::size_t i = from; i < rig.Samples(); ++i)
        errors.push_back(rig.Trace()[i].pv - rig.sp);
    StepFigures f = Figures(errors, loadStep);
    const LoopProbe& loop = rig.Loop();
    f.inControl = loop.m_controlAllowed && loop.m_wasControlling && !loop.m_suspended;
    return f;
}

// SIMC with the tight closed-loop time constant (equal to the dead time).
// An integrator's lag counts half to the dead time (the half rule).
struct PiTuning
{
    double gain;
    double integralS;
};

PiTuning Simc(const ProcessData& p)
{
    if (p.integrating)
    {
        const double deadTime = p.deadTimeS + p.timeConstantS / 2.0;
        const double tc = deadTime;
        return {1.0 / (p.gain * (tc + deadTime)), 4.0 * (tc + deadTime)};
    }
    const double tc = p.deadTimeS;
    return {p.timeConstantS / (p.gain * (tc + p.deadTimeS)), std::min(p.timeConstantS, 4.0 * (tc + p.deadTimeS))};
}

// The PI at the loop's update interval, its output held between samples and
// limited like the loop's (the integral stops at a limit).
StepFigures PiRun(const ProcessData& process, bool loadStep)
{
    const PiTuning pi = Simc(process);
    SimulatedProcess plant(process, 0.0, 0.0);
    const double sp = loadStep ? 0.0 : 1.0;
    const double load = loadStep ? 1.0 : 0.0;
    double integral = 0.0;
    std::vector<double> errors;
    for (int k = 0; k < static_cast<int>(windowS / interval); ++k)
    {
        const double error = sp - plant.Pv();
        const double next = integral + pi.gain * interval / pi.integralS * error;
        double cv = pi.gain * error + next;
        if (cv > 100.0 || cv < -100.0)
            cv = std::clamp(cv, -100.0, 100.0);
        else
            integral = next;
        plant.Advance(cv + load, interval);
        errors.push_back(plant.Pv() - sp);
    }
    return Figures(errors, loadStep);
}

// The self-regulating processes: IAE of the loop and the PI.
void PrintSelfRegulating(const std::vector<Case>& cases)
{
    std::printf("IAE over %.0f s, update interval %.2f s, CV -100..100, PV -100..100\n", windowS, interval);
    std::printf("%-12s %4s %-9s | %9s %9s %6s | %9s %9s %6s\n", "process", "PH", "advice", "SP loop", "SP PI",
                "ratio", "load loop", "load PI", "ratio");
    for (const Case& c : cases)
    {
        const Advice advice = AdviceFor(c.process);
        const int T = advice.d + advice.t;
        const double piSp = PiRun(c.process, false).iae;
        const double piLoad = PiRun(c.process, true).iae;
        std::vector<int> horizons{advice.d + 3, T, T + 2, T + 4, T + 8, T + 16, T + 25};
        horizons.erase(std::unique(horizons.begin(), horizons.end()), horizons.end());
        for (int horizon : horizons)
        {
            const double sp = LoopRun(c.process, horizon, false).iae;
            const double load = LoopRun(c.process, horizon, true).iae;
            std::printf("%-12s %4d %-9s | %9.3f %9.3f %6.2f | %9.3f %9.3f %6.2f\n", c.name, horizon,
                        advice.Verdict(horizon), sp, piSp, sp / piSp, load, piLoad, load / piLoad);
        }
    }
}

// The target of an integrating row: in control throughout, both steps
// settled within 2 % inside the window, overshoot under 20 % and an IAE at
// most the PI's times `ratio` (1 from T + 4 to T + 12, else 2).
bool MeetsTarget(const StepFigures& loop, const StepFigures& pi, double ratio)
{
    return loop.inControl && loop.settledS >= 0.0 && loop.overshootPercent < 20.0 && loop.iae <= ratio * pi.iae;
}

std::string Settled(const StepFigures& f)
{
    if (f.settledS < 0.0)
        return "never";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", f.settledS);
    return text;
}

void PrintStepColumns(const StepFigures& loop, const StepFigures& pi)
{
    std::printf(" | %9.3f %8.3f %6.2f %5.0f %6s", loop.iae, pi.iae, loop.iae / pi.iae, loop.overshootPercent,
                Settled(loop).c_str());
}

// The integrating processes at the horizons the advice covers, T = d + t to
// T + 20, and the program's default of 60.
void PrintIntegrating(const std::vector<Case>& cases)
{
    std::printf("\nIntegrating processes: IAE over %.0f s beside the PI's, overshoot (%%), settled within 2 %% (s)\n",
                windowS);
    std::printf("%-14s %4s %-5s | %9s %8s %6s %5s %6s | %9s %8s %6s %5s %6s | %-4s %s\n", "process", "PH", "T+",
                "SP loop", "SP PI", "ratio", "over", "settle", "load loop", "load PI", "ratio", "over", "settle", "QVL",
                "target");
    for (const Case& c : cases)
    {
        const Advice advice = AdviceFor(c.process);
        const int T = advice.d + advice.t;
        const StepFigures piSp = PiRun(c.process, false);
        const StepFigures piLoad = PiRun(c.process, true);
        for (int horizon : {T, T + 4, T + 10, T + 20, 60})
        {
            const StepFigures sp = LoopRun(c.process, horizon, false);
            const StepFigures load = LoopRun(c.process, horizon, true);
            const double ratio = horizon >= T + 4 && horizon <= T + 12 ? 1.0 : 2.0;
            const bool meets = MeetsTarget(sp, piSp, ratio) && MeetsTarget(load, piLoad, ratio);
            std::printf("%-14s %4d %-5d", c.name, horizon, horizon - T);
            PrintStepColumns(sp, piSp);
            PrintStepColumns(load, piLoad);
            std::printf(" | %-4s %s\n", sp.inControl && load.inControl ? "yes" : "no", meets ? "meets" : "-");
        }
    }
    std::printf("PI overshoot and settling, setpoint / load:\n");
    for (const Case& c : cases)
    {
        const StepFigures piSp = PiRun(c.process, false);
        const StepFigures piLoad = PiRun(c.process, true);
        std::printf("%-14s %5.0f %% %6s s / %5.0f %% %6s s\n", c.name, piSp.overshootPercent, Settled(piSp).c_str(),
                    piLoad.overshootPercent, Settled(piLoad).c_str());
    }
}

} // namespace

int main()
{
    IsolateUserFolders(); // the application context writes its settings at exit
    wxInitializer wx;
    wxLog::EnableLogging(false);
    // The loops log and look for saved models in folders of their own.
    TempDir data;
    FolderRegistry* folders = AppContext::Get()->GetFolders();
    folders->SetBase(wxFileName::DirName(wxString::FromUTF8(data.Path().string())));
    folders->AddFolder("Log", "");
    folders->AddFolder("Models", "");
    Logger::Instance();

    PrintSelfRegulating({
        {"e^-s/(s+1)", {1.0, 1.0, 1.0, false}},
        {"e^-s/(10s+1)", {1.0, 10.0, 1.0, false}},
    });
    PrintIntegrating({
        {"e^-s/s", {1.0, 0.0, 1.0, true}},
        {"0.2e^-2s/s", {0.2, 0.0, 2.0, true}},
        {"e^-s/(s(2s+1))", {1.0, 2.0, 1.0, true}},
    });
    return 0;
}
