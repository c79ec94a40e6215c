// Control quality in closed loop: a started loop on simulated time against a
// process simulated in millisecond steps, configured from the correct process
// data as a user would (the initial model of the table, learning off, the
// horizon from the tuning advice), beside a PI controller tuned by the SIMC
// rules on the same process at the same update interval. It prints the
// integral of the absolute error over 60 s after a unit setpoint step and
// after a unit load step on the process input, each run starting at rest,
// and the ratio of the two controllers' figures (below 1: the loop does
// better). A program, not a timed benchmark: the figures do not depend on
// the machine.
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
// in updates (the integrating processes have the shortest time constant the
// tuning accepts, one second): OK from d + t on, with d + t to d + t + 25
// recommended.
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
    const double tau = p.integrating ? 1.0 : p.timeConstantS;
    return {static_cast<int>(p.deadTimeS / interval + 0.5), static_cast<int>(tau / interval + 0.5)};
}

double Iae(const std::vector<double>& errors)
{
    double sum = 0.0;
    for (double e : errors)
        sum += std::fabs(e) * interval;
    return sum;
}

// The loop: QVL control switched on at rest, then the step after 30 s (the
// integrating move's integral comes in over its first 80 moves).
double LoopIae(const ProcessData& process, int horizon, bool loadStep)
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
    return Iae(errors);
}

// SIMC with the tight closed-loop time constant (equal to the dead time).
struct PiTuning
{
    double gain;
    double integralS;
};

PiTuning Simc(const ProcessData& p)
{
    const double tc = p.deadTimeS;
    if (p.integrating)
        return {1.0 / (p.gain * (tc + p.deadTimeS)), 4.0 * (tc + p.deadTimeS)};
    return {p.timeConstantS / (p.gain * (tc + p.deadTimeS)), std::min(p.timeConstantS, 4.0 * (tc + p.deadTimeS))};
}

// The PI at the loop's update interval, its output held between samples and
// limited like the loop's (the integral stops at a limit).
double PiIae(const ProcessData& process, bool loadStep)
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
    return Iae(errors);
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

    const Case cases[] = {
        {"e^-s/(s+1)", {1.0, 1.0, 1.0, false}},
        {"e^-s/(10s+1)", {1.0, 10.0, 1.0, false}},
        {"e^-s/s", {1.0, 1.0, 1.0, true}},
        {"0.2e^-2s/s", {0.2, 1.0, 2.0, true}},
    };
    std::printf("IAE over %.0f s, update interval %.2f s, CV -100..100, PV -100..100\n", windowS, interval);
    std::printf("%-12s %4s %-9s | %9s %9s %6s | %9s %9s %6s\n", "process", "PH", "advice", "SP loop", "SP PI",
                "ratio", "load loop", "load PI", "ratio");
    for (const Case& c : cases)
    {
        const Advice advice = AdviceFor(c.process);
        const int T = advice.d + advice.t;
        const double piSp = PiIae(c.process, false);
        const double piLoad = PiIae(c.process, true);
        std::vector<int> horizons{advice.d + 3, T, T + 2, T + 4, T + 8, T + 16, T + 25};
        horizons.erase(std::unique(horizons.begin(), horizons.end()), horizons.end());
        for (int horizon : horizons)
        {
            const double sp = LoopIae(c.process, horizon, false);
            const double load = LoopIae(c.process, horizon, true);
            std::printf("%-12s %4d %-9s | %9.3f %9.3f %6.2f | %9.3f %9.3f %6.2f\n", c.name, horizon,
                        advice.Verdict(horizon), sp, piSp, sp / piSp, load, piLoad, load / piLoad);
        }
    }
    return 0;
}
