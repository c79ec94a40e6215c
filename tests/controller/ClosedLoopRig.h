#pragma once

// A started loop on simulated time against a process simulated here in fine
// sub-steps, configured from the process data as a user would enter them:
// dead time, time constant and gain as test steps, the update interval, the
// horizon and the output limits; learning off, no saved models, so the loop
// controls with the initial model of the table. The closed-loop tests and
// the control quality benchmark share it; it uses no test framework.

#include "FakeLoopHost.h"
#include "LoopProbe.h"
#include "SteppedTicks.h"
#include "core/AppContext.h"
#include "core/MpcRates.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// gain e^(-deadTime s) / (timeConstant s + 1), or for an integrating process
// gain e^(-deadTime s) / (s (timeConstant s + 1)) (PV units per second per CV
// unit), where a time constant of 0 leaves a pure integrator.
struct ProcessData
{
    double gain = 1.0;
    double timeConstantS = 1.0;
    double deadTimeS = 1.0;
    bool integrating = false;
};

// The time constant a user enters for the process: an integrator without a
// lag takes the shortest one the tuning accepts, a second.
inline double EnteredTimeConstant(const ProcessData& process)
{
    return process.integrating && process.timeConstantS <= 0.0 ? 1.0 : process.timeConstantS;
}

// The process between two samples of the output: the input (output plus
// load) is held and the process advances in steps of a millisecond, exactly
// for the lag, with the dead time as a line of held inputs. An integrator
// integrates the lagged input.
class SimulatedProcess
{
public:
    static constexpr double subStepS = 0.001;

    SimulatedProcess(const ProcessData& process, double pv, double input)
        : process_(process), pv_(pv), lagged_(input),
          decay_(process.timeConstantS > 0.0 ? std::exp(-subStepS / process.timeConstantS) : 0.0),
          delayed_(static_cast<std::size_t>(std::lround(process.deadTimeS / subStepS)), input)
    {
    }

    double Advance(double input, double seconds)
    {
        const auto steps = std::lround(seconds / subStepS);
        for (long i = 0; i < steps; ++i)
        {
            delayed_.push_back(input);
            const double u = delayed_.front();
            delayed_.pop_front();
            if (process_.integrating)
            {
                lagged_ = decay_ * lagged_ + (1.0 - decay_) * u;
                pv_ += process_.gain * lagged_ * subStepS;
            }
            else
                pv_ = decay_ * pv_ + (1.0 - decay_) * process_.gain * u;
        }
        return pv_;
    }
    double Pv() const { return pv_; }

private:
    ProcessData process_;
    double pv_;
    double lagged_; // an integrator's input after its lag
    double decay_;
    std::deque<double> delayed_;
};

// What a user would set for the loop besides the process data.
struct LoopSetup
{
    double updateIntervalS = 0.25;
    int horizon = 30;
    double cvMin = 0.0;
    double cvMax = 100.0;
    double pvMin = 0.0;
    double pvMax = 100.0;
};

// Output and PV ranges of -100..100 around a process at rest at 0.
inline LoopSetup SymmetricLoopSetup(int horizon)
{
    LoopSetup setup;
    setup.horizon = horizon;
    setup.cvMin = -100.0;
    setup.cvMax = 100.0;
    setup.pvMin = -100.0;
    setup.pvMax = 100.0;
    return setup;
}

class ClosedLoopRig
{
public:
    static constexpr int loopNumber = 1;

    struct Sample
    {
        double timeS;
        double pv;
        double cv;
        double sp;
    };

    // The loop starts in PID mode with the process at rest: PV at `pv`, the
    // output at `cv` (which must hold the process there).
    ClosedLoopRig(const ProcessData& process, const LoopSetup& setup, double pv, double cv)
        : sp(pv), manualCv(cv), process_(process, pv, cv), setup_(setup),
          sampleMs_(std::lround(setup.updateIntervalS * 1000.0)), cv_(cv)
    {
        // Each tick of the loop's thread is a hand-over on simulated time: a
        // main rate of one update keeps the run short and changes nothing
        // the control step does.
        AppContext::Get()->GetMpcRates()->current.main = static_cast<int>(sampleMs_);
        loop_ = std::make_unique<LoopProbe>(loopNumber, &host_, "Closed loop", ticks_);
        loop_->m_simulationMode = false;
        Configure(process);
        Feed();
        loop_->Start();
        ticks_.WaitUntilParked(1);
        startMs_ = ticks_.NowMs();
    }
    ~ClosedLoopRig()
    {
        loop_.reset();
        AppContext::Get()->GetMpcRates()->current.main = MpcRates::defaults.main;
    }

    // Runs for `seconds`: at every update the loop ticks on the inputs of
    // the previous sample, then the process runs to the next sample with
    // the loop's output held (the plant's own output outside QVL control).
    void Run(double seconds)
    {
        const auto samples = std::lround(seconds * 1000.0 / static_cast<double>(sampleMs_));
        for (long i = 0; i < samples; ++i)
        {
            elapsedMs_ += sampleMs_;
            ticks_.AdvanceTo(startMs_ + elapsedMs_);
            if (qvl)
                cv_ = host_.LastWritten(loopNumber, "CV_Out", cv_);
            else
                cv_ = manualCv;
            process_.Advance(cv_ + load, setup_.updateIntervalS);
            trace_.push_back({static_cast<double>(elapsedMs_) / 1000.0, process_.Pv(), cv_, sp});
            Feed();
        }
    }

    // The process from here on differs from the one the loop was configured
    // for (a user's wrong estimates); it goes on from where it stands.
    void SetProcess(const ProcessData& process)
    {
        process_ = SimulatedProcess(process, process_.Pv(), cv_ + load);
    }

    LoopProbe& Loop() { return *loop_; }
    FakeLoopHost& Host() { return host_; }
    double Pv() const { return process_.Pv(); }
    double Cv() const { return cv_; }
    // Every sample since the start: time after the start, PV, output, SP.
    const std::vector<Sample>& Trace() const { return trace_; }
    std::size_t Samples() const { return trace_.size(); }

    // Set by the caller; the process and the loop see them from the next
    // sample on.
    double sp;
    double manualCv; // the plant's output outside QVL control
    double load = 0.0; // added to the process input
    bool qvl = false;

private:
    void Configure(const ProcessData& process)
    {
        MPCParameters tuning(loopNumber);
        tuning.updateinterval = setup_.updateIntervalS;
        tuning.typeofprocess = process.integrating ? 1 : 0;
        tuning.predictionhorizon = setup_.horizon;
        tuning.intcvopmaxnew = setup_.cvMax;
        tuning.intcvopminnew = setup_.cvMin;
        tuning.usesavedmodel = false;
        tuning.uselearningmodel = false;
        tuning.enablelearning = false;
        // Every setpoint step counts as one for the integral's restart, as
        // these runs were tuned.
        tuning.spthreshold = 0.0;
        tuning.cvthreshold = 0.0;
        auto& cvModel = tuning.model[MPCParameters::cvModel];
        cvModel.deadtime = process.deadTimeS;
        cvModel.timeconstant = EnteredTimeConstant(process);
        // A test step of a tenth of the output range, and what the PV did:
        // moved by gain times the step, or, integrating, rose at that rate
        // for one second.
        cvModel.delta = (setup_.cvMax - setup_.cvMin) / 10.0;
        cvModel.slopeduration = 1.0;
        cvModel.deltapv = process.gain * cvModel.delta;
        // A project load: the edited set becomes the active one.
        loop_->MPC_Temp = tuning;
        loop_->Set_Changes_and_Copy_MPC_Temp_to_MPC();
        for (const char* role : {"PV_In", "SP_In"})
            loop_->SetSignalRange(role, setup_.pvMin, setup_.pvMax, setup_.pvMin, setup_.pvMax);
        for (const char* role : {"CV_In", "CV_Out"})
            loop_->SetSignalRange(role, setup_.cvMin, setup_.cvMax, setup_.cvMin, setup_.cvMax);
    }
    void Feed()
    {
        host_.Feed(loopNumber, "PV_In", wxAny(process_.Pv()));
        host_.Feed(loopNumber, "SP_In", wxAny(sp));
        host_.Feed(loopNumber, "CV_In", wxAny(cv_));
        host_.Feed(loopNumber, "WD_In", wxAny(++watchdog_));
        host_.Feed(loopNumber, "PID_Ctrl", wxAny(!qvl));
        host_.Feed(loopNumber, "QVL_Ctrl", wxAny(qvl));
    }

    SimulatedProcess process_;
    LoopSetup setup_;
    std::int64_t sampleMs_;
    double cv_;
    SteppedTicks ticks_;
    FakeLoopHost host_{ticks_};
    std::unique_ptr<LoopProbe> loop_;
    std::int64_t startMs_ = 0;
    std::int64_t elapsedMs_ = 0;
    int watchdog_ = 0;
    std::vector<Sample> trace_;
};
