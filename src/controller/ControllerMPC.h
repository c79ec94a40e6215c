#pragma once

#include "controller/Controller.h"
#include "controller/LaguerreModel.h"
#include "controller/LoopTypes.h"
#include "controller/MPCParameters.h"
#include "controller/Matrix.h"
#include "controller/ProcessCase.h"
#include "controller/TickSource.h"

#include <wx/datetime.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class Filter;
class LoopHost;
class MpcRates;

// The model-predictive loop of a "QVL" diagram block. It reads its plant
// signals from its application's value store, keeps seven Laguerre models of
// the process, and writes "CV_Out" and "WD_Out" back through the signal tree.
// Each started loop runs one control thread that wakes every "MPCMainRate" ms
// and serves four timers: the script event, the command requests, the
// watchdog and the control step.
//
// Threads and locks. The GUI thread constructs, starts, commands, edits and
// destroys the loop; the control thread runs the ticks. Four mutexes: the
// tick mutex (held by the control thread for a whole tick and by the GUI
// thread while it changes the working state), the step-response mutex, the
// input mutex and the signal mutex. Only the tick mutex is ever held while
// another is taken, and no message box is shown while it is held. Values the
// views poll without a lock are atomics.
//
// Always created on the heap; never copied or moved.
class ControllerMPC : public ControllerGeneric
{
public:
    // Builds the loop's whole state; starts nothing. The owner gives the loop
    // its application's value store, signal tree and diagram.
    ControllerMPC(int loop, LoopHost* owner, const wxString& description, TickSource& ticks = SteadyTicks());
    // Stops and joins the control thread, then frees everything.
    ~ControllerMPC() override;

    // The StartUp initialisation, then the control thread. Once only.
    void Start() override;

    LoopHost* GetOwner() const { return m_owner; }
    Filter* GetFilter() const { return m_filter; }

    // The value last written to "WD_Out".
    int GetWatchdogOut() const { return m_wdOut.load(std::memory_order_relaxed); }
    // 0 in QVL control; otherwise 1 (ready) when communication is OK and
    // control is allowed, else 2 (not ready).
    int GetLoopStatus() const;
    std::uint64_t GetControlCycles() const { return m_controlCycles.load(std::memory_order_relaxed); }

    // Algorithm constants.
    static constexpr double betaFactor = 0.1;         // QVL control needs m_beta > betaFactor x m_normGain
    static constexpr double startBeta = 3.0;
    static constexpr double startCovariance = 10.0;   // diagonal of every covariance after a reset
    static constexpr double learningLambda = 0.99;
    static constexpr double learningAlpha = 0.5;
    static constexpr double learningBeta = 0.005;
    static constexpr double learningDelta = 0.005;
    static constexpr int watchdogReloadCount = 20;

private:
    // Every matrix of the loop, allocated once with fixed sizes.
    struct Matrices
    {
        Matrix A{laguerreOrder, laguerreOrder};
        Matrix B{laguerreOrder, 1};
        Matrix SA{laguerreOrder, laguerreOrder};
        Matrix SB{laguerreOrder, 1};
        Matrix S{laguerreOrder, laguerreOrder};
        // The unit input, A L and B u of the step-response recursion.
        Matrix stepInput{1, 1};
        Matrix stepAL{laguerreOrder, 1};
        Matrix stepBu{laguerreOrder, 1};
        // Main, Dist, Ext1..Ext5: see ModelStorageIndex.
        std::array<LaguerreModel, modelKindCount> models;
    };

    void SetStartingValues();
    void AllocateMatrices();

    void MPC_ctrl_thread(std::future<int> stop);
    std::int64_t NowMs();
    bool CheckWatchdog();
    void WriteWatchdog();
    void ControlStep();

    bool Initialization(bool reset, bool newTuning, bool caseChanged);
    bool CheckEnabled();
    bool ProcessCommands();

    void Log(const wxString& text, int level) const;
    void Post(const wxString& category, const wxString& text) const;

    // Links, fixed after construction.
    LoopHost* m_owner;
    Filter* m_filter;
    MpcRates* m_rates;
    bool m_simulationMode;
    TickSource& m_ticks;

    // The edited parameter set: what the property page, the project file,
    // the export file and the process cases read and write. Changed on the
    // GUI thread under the tick mutex.
    MPCParameters MPC_Temp;
    // The active values, the only ones the control thread reads. Guarded by
    // the tick mutex.
    MPCParameters MPC;
    // Set by the last parameter copy when the update interval changed: the
    // next command tick makes the control step due at once.
    bool m_restartControlTimer = false;

    // Signals: configured from the signal tree (GUI side), live in the
    // control thread. Guarded by the signal mutex.
    std::array<SignalRecord, signalCount> m_configuredSignals;
    std::array<SignalRecord, signalCount> m_liveSignals;

    // Script overrides of the nine signals and of the CV maximum and
    // minimum, the CV limits in effect and the case numbers. Guarded by the
    // input mutex.
    static constexpr int overrideCount = signalCount + 2;
    std::array<bool, overrideCount> m_scriptOverride{};
    std::array<double, overrideCount> m_scriptValue{};
    double m_cvMax = 100.0;
    double m_cvMin = 0.0;
    std::atomic<int> m_caseId{0};
    int m_previousCaseId = 0;

    // Mode as the inputs report it; polled by the views.
    std::atomic<bool> m_qvlMode{false};
    std::atomic<int> m_controlMode{MAN};

    // Watchdog (control thread).
    int m_wdIn = 0;
    int m_lastWdIn = 0;
    int m_countdown = watchdogReloadCount;
    std::atomic<bool> m_communicationOk{false};
    std::atomic<int> m_wdOut{0};

    // Control status.
    std::atomic<bool> m_firstPass{true};
    std::atomic<bool> m_controlAllowed{true};
    bool m_wasControlling = true;
    bool m_qvlOn = false;
    bool m_firstMove = true;
    bool m_trackCvIn = true;
    std::atomic<bool> m_propertyRefresh{false};
    std::array<std::atomic<bool>, 3> m_modelChanged{};
    std::atomic<double> m_mainDeadTimeRounded{0.0};

    // Model scalars; the StartUp initialisation sets them before their first use.
    double m_beta = startBeta;
    double m_normGain = 1.0;
    std::atomic<double> m_controlModelQuality{100.0};
    std::atomic<double> m_learningModelQuality{100.0};

    // Statistics.
    wxDateTime m_usageStart;
    std::atomic<std::uint64_t> m_controlCycles{0};
    std::atomic<std::uint64_t> m_qvlCycles{0};
    std::atomic<std::uint64_t> m_errorSamples{0};
    std::atomic<double> m_errorMean{0.0};
    std::atomic<double> m_errorSumOfSquares{0.0};
    std::atomic<double> m_errorDeviation{0.0};

    std::unique_ptr<Matrices> m_matrices;
    // Step responses of the seven models (from the control coefficients,
    // the learning coefficients and the estimates), read under the
    // step-response mutex.
    static constexpr int stepResponseLength = 200;
    std::array<std::array<double, stepResponseLength>, 3 * modelKindCount> m_stepResponses{};

    ProcessCase m_currentCase;

    // Thread and locks.
    std::promise<int> m_stop;
    std::unique_ptr<std::thread> m_thread;
    std::mutex m_tickMutex;
    std::mutex m_stepResponseMutex;
    std::mutex m_inputMutex;
    std::mutex m_signalMutex;
};
