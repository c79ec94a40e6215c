// Control quality in closed loop: a started loop on simulated time against a
// process simulated in millisecond steps, configured from the correct process
// data as a user would (the initial model of the table, learning off, the
// horizon from the tuning advice), beside a PI controller tuned by the SIMC
// rules on the same process at the same update interval. It prints the
// integral of the absolute error over 60 s after a unit setpoint step and
// after a unit load step on the process input, each run starting at rest,
// and the ratio of the two controllers' figures (below 1: the loop does
// better); for the integrating processes also the overshoot, the settling
// time, whether the loop stayed in control and whether the row holds what the
// tuning advice promises of a horizon it calls OK, over a family of
// integrators as well. A program, not a timed benchmark: the figures do not
// depend on the machine.
#include "ClosedLoopRig.h"
#include "StepResponseFigures.h"
#include "TempDir.h"
#include "UserFolders.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/Logger.h"
#include "views/TuningRules.h"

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

// The dead time and time constant as entered, in updates.
UpdateCounts CountsFor(const ProcessData& p)
{
    return CountUpdates(p.deadTimeS, EnteredTimeConstant(p), interval);
}

// The tuning advice's verdict on a horizon.
const char* Verdict(const ProcessData& p, int horizon)
{
    switch (ClassifyHorizon(horizon, CountsFor(p), p.integrating))
    {
    case HorizonBand::Error:
        return "error";
    case HorizonBand::TooShort:
        return "too short";
    case HorizonBand::Short:
        return "short";
    case HorizonBand::Long:
        return "long";
    case HorizonBand::Ok:
        break;
    }
    return "OK";
}

// The loop, watched for the window.
StepFigures LoopRun(const ProcessData& process, int horizon, bool loadStep, double seconds = windowS)
{
    return LoopStepFigures(process, horizon, interval, loadStep, seconds);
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
StepFigures PiRun(const ProcessData& process, bool loadStep, double seconds = windowS)
{
    const PiTuning pi = Simc(process);
    SimulatedProcess plant(process, 0.0, 0.0);
    const double sp = loadStep ? 0.0 : 1.0;
    const double load = loadStep ? 1.0 : 0.0;
    double integral = 0.0;
    std::vector<double> errors;
    for (int k = 0; k < static_cast<int>(seconds / interval); ++k)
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
    return FiguresOf(errors, loadStep, interval);
}

// The self-regulating processes: IAE of the loop and the PI.
void PrintSelfRegulating(const std::vector<Case>& cases)
{
    std::printf("IAE over %.0f s, update interval %.2f s, CV -100..100, PV -100..100\n", windowS, interval);
    std::printf("%-12s %4s %-9s | %9s %9s %6s | %9s %9s %6s\n", "process", "PH", "advice", "SP loop", "SP PI",
                "ratio", "load loop", "load PI", "ratio");
    for (const Case& c : cases)
    {
        const UpdateCounts counts = CountsFor(c.process);
        const int T = counts.total;
        const double piSp = PiRun(c.process, false).iae;
        const double piLoad = PiRun(c.process, true).iae;
        std::vector<int> horizons{counts.deadTime + 3, T, T + 2, T + 4, T + 8, T + 16, T + 25};
        horizons.erase(std::unique(horizons.begin(), horizons.end()), horizons.end());
        for (int horizon : horizons)
        {
            const double sp = LoopRun(c.process, horizon, false).iae;
            const double load = LoopRun(c.process, horizon, true).iae;
            std::printf("%-12s %4d %-9s | %9.3f %9.3f %6.2f | %9.3f %9.3f %6.2f\n", c.name, horizon,
                        Verdict(c.process, horizon), sp, piSp, sp / piSp, load, piLoad, load / piLoad);
        }
    }
}

// What the advice promises of an integrating horizon it calls OK: in
// control throughout, both steps settled within 2 % inside the window,
// overshoot under 20 % and an IAE at most twice the PI's.
bool Holds(const StepFigures& loop, const StepFigures& pi)
{
    return loop.inControl && loop.settledS >= 0.0 && loop.overshootPercent < 20.0 && loop.iae <= 2.0 * pi.iae;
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

void PrintIntegratingHeader(const char* title, const char* window)
{
    std::printf("\n%s: IAE over %s beside the PI's, overshoot (%%), settled within 2 %% (s)\n", title, window);
    std::printf("%-14s %4s %-3s %-9s | %9s %8s %6s %5s %6s | %9s %8s %6s %5s %6s | %-4s %s\n", "process", "PH",
                "T+", "advice", "SP loop", "SP PI", "ratio", "over", "settle", "load loop", "load PI", "ratio", "over",
                "settle", "QVL", "holds");
}

// One row: both steps at one horizon. Returns whether the row holds.
bool PrintIntegratingRow(const char* name, const ProcessData& process, int horizon, double seconds)
{
    const StepFigures piSp = PiRun(process, false, seconds);
    const StepFigures piLoad = PiRun(process, true, seconds);
    const StepFigures sp = LoopRun(process, horizon, false, seconds);
    const StepFigures load = LoopRun(process, horizon, true, seconds);
    const bool holds = Holds(sp, piSp) && Holds(load, piLoad);
    std::printf("%-14s %4d %-3d %-9s", name, horizon, horizon - CountsFor(process).total, Verdict(process, horizon));
    PrintStepColumns(sp, piSp);
    PrintStepColumns(load, piLoad);
    std::printf(" | %-4s %s\n", sp.inControl && load.inControl ? "yes" : "no", holds ? "holds" : "-");
    return holds;
}

// The integrating processes at T = d + t, T + 4, T + 10, T + 20 and the
// program's default of 60.
void PrintIntegrating(const std::vector<Case>& cases)
{
    PrintIntegratingHeader("Integrating processes", "60 s");
    for (const Case& c : cases)
    {
        const int T = CountsFor(c.process).total;
        for (int horizon : {T, T + 4, T + 10, T + 20, 60})
            PrintIntegratingRow(c.name, c.process, horizon, windowS);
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

// The family the advice's integrating band is drawn from: integrators
// without a lag, gains 0.1 and 1 per second (the figures do not depend on
// the gain, the ratios to the PI not at all), dead times from 1 to 4 s, each
// entered as a user would (a time constant of a second). Each is run just
// below the band, at its two ends and just beyond it; the window is a minute
// per second of dead time, so that the PI settles inside it too.
void PrintIntegratingFamily()
{
    PrintIntegratingHeader("Integrators k e^-Ls/s around the advice's band", "a minute per second of L");
    bool okHolds = true;
    for (double deadTime : {1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0})
        for (double gain : {0.1, 1.0})
        {
            const ProcessData process{gain, 0.0, deadTime, true};
            const UpdateCounts counts = CountsFor(process);
            const int start = RecommendedHorizonStart(counts, true);
            const int end = RecommendedIntegratingHorizonEnd(counts);
            char name[32];
            std::snprintf(name, sizeof name, "k=%.1f L=%.2f", gain, deadTime);
            for (int horizon : {start - 1, start, end, end + 1})
            {
                const bool holds = PrintIntegratingRow(name, process, horizon, 60.0 * deadTime);
                if (ClassifyHorizon(horizon, counts, true) == HorizonBand::Ok && !holds)
                    okHolds = false;
            }
        }
    std::printf("Every horizon the advice calls OK holds: %s\n", okHolds ? "yes" : "NO");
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
    PrintIntegratingFamily();
    return 0;
}
