#pragma once

#include "controller/BadInputWatch.h"
#include "controller/Controller.h"
#include "controller/LaguerreModel.h"
#include "controller/LearnedModelCheck.h"
#include "controller/LimitCycleWatch.h"
#include "controller/OscillationWatch.h"
#include "controller/LoopTypes.h"
#include "controller/MPCParameters.h"
#include "controller/Matrix.h"
#include "controller/ProcessCase.h"
#include "controller/ProcessCasesFile.h"
#include "controller/SavedModels.h"
#include "controller/TickSource.h"

#include <wx/datetime.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class Filter;
class LoopHost;
class MpcRates;
class ScriptingHandle;
class wxPropertyGrid;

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

    // The StartUp initialisation, then the control thread. Once only. A loop
    // whose active tuning fails the validation is not started: no
    // initialisation, no thread, control not allowed, and the reasons are
    // logged and brought to the user.
    void Start() override;

    LoopHost* GetOwner() const { return m_owner; }
    Filter* GetFilter() const { return m_filter; }

    // The value last written to "WD_Out".
    int GetWatchdogOut() const { return m_wdOut.load(std::memory_order_relaxed); }
    // 0 in QVL control; otherwise 1 (ready) when communication is OK and
    // control is allowed, else 2 (not ready).
    int GetLoopStatus() const;
    // The role name of the input ("PV_In", "Ext1_In".."Ext5_In") whose bad
    // quality holds the control back, as the control thread last published
    // it; empty while every input it relies on reads good.
    wxString GetBadInput() const;
    // True while the heartbeat "WD_In" has stood still for as long as it is
    // trusted: the loop has declared communication lost and holds its output.
    // As the control thread last published it.
    bool IsCommunicationLost() const;
    // Why the loop computes no moves while it otherwise could, as the
    // control thread last published it: its QVL mode indication may be on
    // while it does not control.
    MoveHold GetMoveHold() const;
    // How long PV and output have oscillated without dying away, once the
    // loop has told it; 0 while they do not. As last published.
    int GetOscillatingS() const;
    std::uint64_t GetControlCycles() const { return m_controlCycles.load(std::memory_order_relaxed); }
    // Whether the control thread has read the plant's PV from the value
    // store; until then the loop's signals hold the start-up zeros.
    bool HasReadPlant() const { return m_plantRead.load(std::memory_order_relaxed); }

    // The operating mode as the inputs last reported it: QVL when its flag is
    // set, else PID when its flag is set, else MAN.
    ControlMode GetControlMode() const;
    bool IsQvlControlActive() const { return m_qvlMode.load(std::memory_order_relaxed); }
    // Whether the operator's "Hold" (command 13) is on: the request, which
    // the control thread takes over at its next command tick.
    bool IsHoldRequested() const { return m_suspendRequest.load(std::memory_order_relaxed); }

    // Values set by the loop's script replace the plant's in every input read
    // until the overrides are cleared. Any thread; the input mutex.
    void SetScriptSignalValue(int index, double value);
    void SetScriptCvMax(double value);
    void SetScriptCvMin(double value);
    void ClearScriptOverrides();
    // The value the loop's script set for the signal or limit of a role
    // ("PV_In", "SP_In", "CV_In", "Ext1_In".."Ext5_In", "QVL_CV_Max",
    // "QVL_CV_Min"), which the loop uses instead of the plant's; none while
    // the plant's value is used. Any thread; the input mutex.
    std::optional<double> GetScriptValue(const wxString& role) const;

    // The steady-state gain of a model's coefficients in range-relative
    // engineering terms. The factor 2 x sqrt(2) is the steady state of the
    // network's states for the pole 0.25 and deliberately does not follow
    // the pole. 0 when pvFactor is 0.
    static double ModelGain(const Matrix& coefficients, double inputFactor, double pvFactor, double sign);
    // A first-order-plus-dead-time step response of 200 samples, each
    // rounded to single precision; nothing when interval or tau is not above 0.
    static void EstimateStepResponse(double* out, double interval, double deadTime, double tau, double finalValue);
    // Fills the view arrays of one model (ModelKind 0..6; any other kind does
    // nothing): the responses of its control and learning coefficients and
    // of its estimates. GUI thread only. It computes from the network and
    // coefficients that the control thread last published, so it never
    // waits for a control step.
    void ComputeStepResponses(int kind);

    // The loop's saved-models file in the "Models" folder.
    wxString SavedModelsFileName() const;
    // The stored models; an empty map for a missing or unusable file.
    void ReadSavedModels(SavedModelMap& models) const;
    // Replaces the file by the map; logs and returns whether it was written.
    bool WriteSavedModels(const SavedModelMap& models) const;
    // Stores the learning model of a kind, its coefficients divided by
    // scale. A model of that kind already stored is replaced only when the
    // user agrees: asked at once on the GUI thread; from the control thread
    // the question is queued, the result is false and the model is stored
    // when the answer is Yes.
    bool SaveModel(int kind, double scale);
    // What a save came to: on the control thread a stored model is replaced
    // only after the user's answer, which comes later.
    enum class SaveOutcome
    {
        Stored,
        NotStored,
        QuestionPending,
    };
    SaveOutcome StoreLearningModel(int kind, double scale);
    // Before a load: offers to keep each learning model that learned beyond
    // the stored one (see the .cpp).
    void AskKeepLearningModels();
    bool SavedModelExists(int kind) const;
    std::uint32_t GetSavedUpdates(int kind) const;

    // ---- State accessors and setters, loop XML, parameter files, property page ----
    // The views, the frame's timer, the trending pages and the script runner
    // poll these on the GUI thread. None waits for a control step: values
    // the control thread owns are read from a copy that it publishes at the
    // end of every tick (before Start, from the state itself), so a value may
    // be one tick old.

    // The active tuning.
    double GetUpdateInterval() const;
    int GetProcessType() const;
    double GetLaguerrePole() const;
    int GetPredictionHorizon() const;
    double GetControlRate() const;
    double GetNormRate() const;
    double GetIntegralFactor() const;
    double GetPvFilter() const;
    double GetSpFilter() const;
    double GetCvFilter() const;
    double GetModelErrorFilter() const;
    bool UseExternalCvLimits() const;
    bool IsLearningEnabled() const;
    bool UseSavedModel() const;
    bool UseLearningModel() const;
    // Engineering units.
    double GetSpLearningThreshold() const;
    double GetCvLearningThreshold() const;
    // Percent of the signal range.
    double GetExtLearningThreshold() const;
    double GetDistGainFactor() const;
    bool IsDistEnabled() const;
    bool IsExt1Enabled() const { return ActiveExtEnabled(1); }
    bool IsExt2Enabled() const { return ActiveExtEnabled(2); }
    bool IsExt3Enabled() const { return ActiveExtEnabled(3); }
    bool IsExt4Enabled() const { return ActiveExtEnabled(4); }
    bool IsExt5Enabled() const { return ActiveExtEnabled(5); }
    // Updates; Ext4 and Ext5 have no delay line and no getter.
    double GetExt1SignalDelay() const { return ActiveSignalDelay(1); }
    double GetExt2SignalDelay() const { return ActiveSignalDelay(2); }
    double GetExt3SignalDelay() const { return ActiveSignalDelay(3); }
    // Seconds.
    double GetMainDeadTime() const { return ActiveDeadTime(0); }
    double GetExt1DeadTime() const { return ActiveDeadTime(1); }
    double GetExt2DeadTime() const { return ActiveDeadTime(2); }
    double GetExt3DeadTime() const { return ActiveDeadTime(3); }
    double GetExt4DeadTime() const { return ActiveDeadTime(4); }
    double GetExt5DeadTime() const { return ActiveDeadTime(5); }
    double GetDistDeadTime() const;
    double GetMainTau() const { return ActiveTau(0); }
    double GetExt1Tau() const { return ActiveTau(1); }
    double GetExt2Tau() const { return ActiveTau(2); }
    double GetExt3Tau() const { return ActiveTau(3); }
    double GetExt4Tau() const { return ActiveTau(4); }
    double GetExt5Tau() const { return ActiveTau(5); }
    double GetDistTau() const;

    // Model state by ModelKind; any other kind gives 0. The gains of Main and
    // Ext1..Ext5 carry their model's sign once more, Dist's is as stored.
    double GetControlModelGain(int kind) const;
    double GetLearningModelGain(int kind) const;
    double GetMainGain() const { return GetControlModelGain(MainModel); }
    double GetExt1Gain() const { return GetControlModelGain(Ext1Model); }
    double GetExt2Gain() const { return GetControlModelGain(Ext2Model); }
    double GetExt3Gain() const { return GetControlModelGain(Ext3Model); }
    double GetExt4Gain() const { return GetControlModelGain(Ext4Model); }
    double GetExt5Gain() const { return GetControlModelGain(Ext5Model); }
    std::uint32_t GetControlModelUpdates(int kind) const;
    std::uint32_t GetLearningModelUpdates(int kind) const;
    // 0..100, as the last control step computed them.
    double GetControlModelQuality() const { return m_controlModelQuality.load(std::memory_order_relaxed); }
    double GetLearningModelQuality() const { return m_learningModelQuality.load(std::memory_order_relaxed); }
    // Engineering units; the trending pages sample them.
    double GetControlModelPrediction() const { return m_engControlPrediction.load(std::memory_order_relaxed); }
    double GetLearningModelPrediction() const { return m_engLearningPrediction.load(std::memory_order_relaxed); }
    // The signal was outside its identification range in the last learning
    // cycle.
    bool IsPvOutsideLearningRange() const { return OutsideLearningRange(0); }
    bool IsExt1OutsideLearningRange() const { return OutsideLearningRange(1); }
    bool IsExt2OutsideLearningRange() const { return OutsideLearningRange(2); }
    bool IsExt3OutsideLearningRange() const { return OutsideLearningRange(3); }
    bool IsExt4OutsideLearningRange() const { return OutsideLearningRange(4); }
    bool IsExt5OutsideLearningRange() const { return OutsideLearningRange(5); }
    // Whether the active tuning uses the channel of a SignalIndex
    // (Ext1_In..Ext5_In); false for every other index.
    bool IsExtSignalEnabled(int index) const;
    // True once the start-up initialisation ran: nothing clears the marks.
    bool HasModelChanges() const;
    // The 200-sample responses of one model's control and learning
    // coefficients and of its estimates; false with three empty vectors for
    // a kind outside 0..6.
    bool GetStepResponses(int kind, std::vector<double>& control, std::vector<double>& learning,
                          std::vector<double>& estimate);

    // Live signals by SignalIndex (another index gives 0 and leaves the
    // outputs alone). With a name, it receives the record's name.
    double GetSignalValue(int index, wxString* name = nullptr) const;
    // The signal's units as the value store last reported them; empty for
    // another index.
    wxString GetSignalUnits(int index) const;
    void GetSignalRange(int index, double& minimum, double& maximum) const;
    // The CV limits in effect: the plant's or the script's.
    double GetCvMax() const;
    double GetCvMin() const;

    // Share of the control periods since the usage count began in which the
    // loop controlled the plant (a move of QVL control went out), 0..1; 0
    // before any. A period in which communication was lost counts too: the
    // loop did not control then.
    double GetUsage() const;
    // Both counters to 0, counting from now.
    void ResetUsage();
    // The start of the usage count, in the locale's date and time forms.
    wxString GetStartDateText() const;
    double GetStandardDeviation() const { return m_errorDeviation.load(std::memory_order_relaxed); }
    // Starts the control-error statistics afresh from the present error
    // SP - PV, which it returns.
    double ResetStandardDeviation();

    // The loop's script. Setting a different text raises the changed flag,
    // which the script runner takes before it runs the script.
    wxString GetScript() const { return m_script; }
    void SetScript(const wxString& text);
    bool TakeScriptChanged();
    // The compiled script, owned by the loop from now on; storing another
    // neither deletes nor compares the previous one (the runner does that).
    ScriptingHandle* GetScriptHandle() const { return m_scriptHandle; }
    void SetScriptHandle(ScriptingHandle* handle) { m_scriptHandle = handle; }

    // The loop's element of the project file: identity, the edited tuning,
    // the model estimates and the script.
    void SaveXml(wxXmlNode* element) const override;
    // Reads the element back: the tuning becomes the edited and the active
    // set (logged when it has errors), the script replaces the loop's.
    void LoadXml(const wxXmlNode* element) override;
    // Writes the edited tuning to a parameter export file.
    bool ExportParameters(const wxString& path, std::error_code* error = nullptr) const;
    // Reads a parameter export file into the edited set and makes it active,
    // also when its values fail the validation (Invalid); a file that is no
    // export file changes nothing (Refused).
    MPCParameters::ImportResult ImportParameters(const wxString& path);

    // Binds the engineering and identification ranges of one signal role
    // ("PV_In" .. "Ext5_In"; any other name is ignored). The loop takes them
    // at its next start-up or NewScaling. A PV range also retunes the PV
    // change rows of the page the loop last filled.
    void SetSignalRange(const wxString& role, double minimum, double maximum, double idMinimum, double idMaximum);
    // The page's windows live in controller/ui, which installs how the PV
    // range reaches the page's rows before it fills a page.
    using PvRangeToPage = void (*)(wxPropertyGrid* grid, double minimum, double maximum);
    static void SetPvRangeToPage(PvRangeToPage update);
    // What the property page shows, read together under the tick lock.
    struct PageValues
    {
        MPCParameters tuning{1};
        int caseId = 0;
        std::array<SignalRecord, signalCount> signals;
    };
    PageValues GetPageValues();
    // The edited set as it stands, under the tick lock; a deploy that the
    // loop would refuse puts it back with RestoreEditedTuning.
    MPCParameters CopyEditedTuning() const;
    void RestoreEditedTuning(const MPCParameters& tuning);
    // Checks the edited set as the NewTuning initialisation will; the
    // reasons of a refusal, in the words of the log, go to `problems`.
    bool ValidateEditedTuning(std::vector<wxString>& problems) const;
    // A loop held back until now starts on what its page shows: the edited
    // set, deployed rows included, becomes the active one. No effect once
    // the loop runs (it takes edits through NewTuning). GUI thread.
    void TakeEditedTuningBeforeStart();
    // After a case change: clears the request and gives the case number and
    // the channel enables it brought; false when no refresh is pending.
    bool TakeCaseRefresh(int& caseId, std::array<bool, 5>& extEnabled);
    // ---- end of the accessors block ----

    // ---- Commands, tuning edits and process cases ----------------------
    // A command from the GUI thread (kinds: CommandKind). The process-case
    // commands 14..17 run at once on the calling thread; the others only
    // raise a request that the control thread executes at its next command
    // tick. False for an unknown kind and for a failed case command.
    bool Command(int kind, int argument);
    // The NewTuning request (command 3), raised by the diagram after it
    // deployed edited parameters. GUI thread.
    void RequestNewTuning();
    // One deployed row of the loop's property page into the edited set, with
    // its checks and message boxes. GUI thread.
    bool OnPropertyChanged(const wxString& name, const wxVariant& value) override;

    // The loop's process-cases file in the "Models" folder.
    wxString ProcessCasesFileName() const;
    void ReadProcessCases(ProcessCaseMap& cases) const;
    bool WriteProcessCases(const ProcessCaseMap& cases) const;
    // The stored case into the current-case record; case 0 captures the
    // running tuning instead. False, with warnings, when it is not stored.
    bool LoadCase(int caseId);
    // Stores the current-case record under a number of 1..99; with prompt,
    // asks before it replaces a stored case. GUI thread.
    bool SaveCase(int caseId, bool prompt);
    // The same for a record the caller holds (the case viewer's copy), so
    // what is saved is what the user saw and edited.
    bool SaveCase(int caseId, const ProcessCase& record, bool prompt);
    bool DeleteCase(int caseId);
    // The current-case record into the running loop, and back; both wait for
    // the tick lock, so a control cycle never sees half a case.
    void ApplyCase();
    void CaptureCase();
    std::vector<int> GetCaseIds() const;
    // The current-case record itself; only for a caller that knows the
    // control thread is not running (it loads cases into it on a "Case_ID"
    // change). Windows use the copies below.
    ProcessCase& GetCurrentCase() { return m_currentCase; }
    // A copy of the current-case record taken under the tick lock.
    ProcessCase CopyCurrentCase() const;
    // Loads a stored case (0: the running tuning) into the current-case
    // record and copies it, under one hold of the tick lock, so the copy is
    // the case asked for even while the control thread changes cases. Empty
    // when the case is not stored.
    std::optional<ProcessCase> LoadCaseCopy(int caseId);
    int GetCaseId() const { return m_caseId.load(std::memory_order_relaxed); }
    // Step responses (200 samples each) of a stored case's model and of its
    // estimates; false for a kind outside 0..6.
    bool CalcCaseStepResponses(int kind, const ProcessCase& record, std::vector<double>& modelCurve,
                               std::vector<double>& estimateCurve);
    // ---- end of commands, tuning edits and process cases ---------------

    // ----- Model learning (ModelLearning.cpp) -----
    // Whether learning is on for a model kind (0..6), or for any with -1;
    // false for every other kind. Reads the active tuning, which changes only
    // when edited tuning is activated.
    bool IsModelLearning(int kind) const;
    // The last learning step ran an update (the views' learning indicator).
    bool IsLearningRunning() const { return m_learningRunning.load(std::memory_order_relaxed); }
    // ----- end of model learning -----

    // Algorithm constants.
    static constexpr double betaFactor = 0.1;         // QVL control needs m_beta > betaFactor x m_normGain
    static constexpr double startBeta = 3.0;
    static constexpr double startCovariance = 10.0;   // diagonal of every covariance after a reset
    static constexpr double learningLambda = 0.99;
    static constexpr double learningAlpha = 0.5;
    static constexpr double learningBeta = 0.005;
    static constexpr double learningDelta = 0.005;
    static constexpr int watchdogReloadCount = 20;
    static constexpr int stepResponseLength = 200;
    static constexpr int pvHistoryLength = 10;
    static constexpr int dCVHistoryLength = 100;
    static constexpr int extDelayLineLength = 100;
    static constexpr int extDelayLines = 3; // Ext1..Ext3; Ext4 and Ext5 have none
    static constexpr int integralRampLength = 80;
    static constexpr int distHoldCycles = 80;
    static constexpr int jointSlots = 7 * 20;
    static constexpr double jointCovarianceGrowth = 1.01;
    static constexpr std::uint32_t maxLearningUpdates = 65000;
    static constexpr int learningStopCycles = 10;   // small-error cycles that end a window
    static constexpr int pvSlopePoints = 9;         // PV values the integrating start check needs
    static constexpr double maxStartSlope = 0.001;  // PV slope the integrating start check allows

    // The numerical state below is the loop's own; it is protected only so
    // that the test probe (tests/controller/LoopProbe.h), which the control
    // step benchmark shares, can set up and read a cycle. Nothing else
    // derives from this class.
protected:
    // Values of one quantity per model, indexed by ModelKind (Main 0,
    // Ext1..Ext5 1..5, Dist 6); Ext-only quantities leave 0 and 6 unused.
    template <typename T>
    using PerModel = std::array<T, modelKindCount>;
    // An internal range: upper and lower bound in internal units.
    struct InternalRange
    {
        double upper = 0.0;
        double lower = 0.0;
    };
    struct CvLimits
    {
        double maximum = 0.0;
        double minimum = 0.0;
    };

    // Every matrix of the loop, allocated once with fixed sizes.
    struct Matrices
    {
        Matrix A{laguerreOrder, laguerreOrder};
        Matrix B{laguerreOrder, 1};
        Matrix SA{laguerreOrder, laguerreOrder};
        Matrix SB{laguerreOrder, 1};
        // The states summed over the horizon under a held unit input: the
        // integrating move's measure of what a held output level does.
        Matrix SSB{laguerreOrder, 1};
        Matrix S{laguerreOrder, laguerreOrder};
        // The joint regression of self-regulating processes: one 20-slot
        // block per model in use, and its work products.
        Matrix jointCoefficients{jointSlots, 1};
        Matrix jointRegressor{jointSlots, 1};
        Matrix jointCovariance{jointSlots, jointSlots};
        Matrix jointPphi{jointSlots, 1};
        Matrix jointPhiP{1, jointSlots};
        Matrix jointP2{jointSlots, jointSlots};
        // The per-model step of integrating processes: P phi, phi' P, the
        // gain vector and P^2.
        Matrix modelPphi{laguerreOrder, 1};
        Matrix modelPhiP{1, laguerreOrder};
        Matrix modelGain{laguerreOrder, 1};
        Matrix modelP2{laguerreOrder, laguerreOrder};
        // Main, Dist, Ext1..Ext5: see ModelStorageIndex.
        std::array<LaguerreModel, modelKindCount> models;
    };

    void AllocateMatrices();
    // Start without a thread, for a tuning that failed the validation.
    void RefuseStart(const std::vector<wxString>& problems);
    LaguerreModel& Model(ModelKind kind) { return m_matrices->models[ModelStorageIndex(kind)]; }
    const LaguerreModel& Model(ModelKind kind) const { return m_matrices->models[ModelStorageIndex(kind)]; }
    bool ExtEnabled(int ext) const { return MPC.extenabled[static_cast<std::size_t>(ext - 1)]; }
    bool IsIntegrating() const { return MPC.typeofprocess == 1; }

    // Control thread (ControlThread.cpp) and control step (ControlStep.cpp).
    void MPC_ctrl_thread(std::future<int> stop);
    std::int64_t NowMs();
    bool CheckWatchdog();
    // Counts the checks each relied-on input has read bad, logs and posts
    // when one is given up or comes back; false while one is given up.
    bool CheckInputQuality();
    // Whether the value store holds the signal: while the loop's groups are
    // stopped (disconnected) it holds none of them.
    bool StoreHolds(const wxString& role) const;
    void WriteWatchdog();
    // What the thread does when the watchdog timer or the control timer is
    // due, under the tick lock: check the plant's heartbeat and inputs (and
    // answer the heartbeat), or run the control step while communication is
    // OK.
    void WatchdogDue();
    void ControlDue();
    void ControlStep();
    // In QVL mode, before the step: whether "CV_Out" can reach the plant now
    // (true: hold, no move and nothing stored), and whether control must
    // start again from the plant's present "CV_In", as at turn-on (see
    // ControlStep.cpp).
    bool HoldOutput();
    // The first input the move relies on (BadInputWatch.h) that the store
    // holds with a bad reading; -1 while none does.
    int FirstBadMoveInput() const;
    void PostBadMoveInput(int badInput) const;
    void PostOutputHold(MoveHold hold) const;
    // Notes a new connection of the loop's groups since the last step.
    void NoteNewConnections();
    bool CvInReadsGood() const;
    void StartFromCvIn();
    void TurnQvlOn();
    // True when the move was computed and stored for the plant.
    bool MakeMove();
    void FollowCvIn();
    // Writes "CV_Out" and its live record; refuses a value that is not a
    // finite number (see ControlStep.cpp).
    bool WriteCvOut(double value);

    bool Initialization(bool reset, bool newTuning, bool caseChanged);
    // Why the last initialisation failed, for the user: the validation's
    // lines and a model that would not load. Control thread (or before it).
    std::vector<wxString> m_initializationProblems;
    // A failed Reset or NewTuning, told where the user is: the action log's
    // row carries the first reason and a box all of them.
    void ReportFailedCommand(const wxString& command);
    MoveHold CurrentMoveHold() const;
    bool CheckEnabled();
    // The controller's CV in engineering units with its units, for the log.
    wxString EngineeringCvText() const;
    bool ProcessCommands();
    // The initialisation pieces that the QVL turn-on also runs.
    void InitInternalVariables();
    void ClearStateVectors();
    // Integrating processes: every control state is set to the value that
    // its present input holds still (the running prediction stays on the
    // PV); nothing for a self-regulating one.
    void SettleIntegratingModels();

    // Inputs, statistics and scaling (ControlInputs.cpp).
    void ReadInputs();
    double UpdateErrorStatistics();
    bool Scale_Eng_values_to_MPC_Internal_values(bool force);
    void UpdateIncrements();
    void ResetIncrements();

    // Laguerre models and prediction (LaguerrePrediction.cpp).
    bool CalcMatrixAB();
    bool CalcMatrixSASB();
    void AdvanceState(ModelKind kind, Matrix LaguerreModel::*state, double x);
    void UpdateModelStates();
    void UpdateControlPrediction();
    // The PV increment the control models predict from their states, each
    // model's share kept in m_controlPrediction (Dist counted only for an
    // integrating process).
    double PredictControlIncrement();
    // The same from the chosen coefficients of Main and the measured
    // disturbances, the shares in `shares`.
    double PredictIncrement(Matrix LaguerreModel::*coefficients, PerModel<double>& shares) const;
    // One cycle of a running PV prediction from its models' summed
    // increment: the balance (integrating), the filtered increment, the
    // level and the filtered model error.
    void AdvanceLevelPrediction(double sum, double& balance, bool& balanceKnown, double& increment, double& level,
                                double& error) const;
    // The learning model's running prediction, made as the control model's
    // (read by the learning model's quality).
    void UpdateLearningLevelPrediction();
    void UpdateLearningPrediction(bool includeDist);
    void AdvanceLearningStates(int n);
    double FreeResponse(ModelKind kind) const;
    void UpdateFreeResponses();
    double MainBeta() const;
    // Integrating process: the PV change over the horizon per unit of an
    // output level held from now on (Main control model . SSB). Beta is the
    // PV increment of one update at the horizon; the free response and the
    // target are changes over the whole horizon, so the move divides by this.
    double MainHeldLevelGain() const;
    // An internal output as the models see it: mirrored for a negative
    // Main gain.
    double ModelSideCv(double cvInt) const;
    // The share of the integral factor the integrating move applies: 1 up
    // to a move of a few updates, then falling with the square of the
    // move's time to its target, so the loop stays damped at long horizons.
    double IntegralPace(double heldLevelGain) const;
    // After a move: tells the operator once when the output has swung
    // between its limits for a while, or PV and output have oscillated
    // without dying away, inside the limits or not (ControlMove.cpp).
    void WatchOscillations();

    // Joint learning of self-regulating processes (JointLearning.cpp).
    // The model chosen by "modelnumberforlearning" at the last activation of
    // edited tuning.
    bool SelectedForLearning(ModelKind kind) const { return m_learningModelFlags[kind]; }
    void UpdateJointModels();
    // gainDenominator: phi' P phi of the step.
    void UpdateJointCovariance(double gainDenominator);
    int LoadJointRegressor(ModelKind kind, int first);
    int LoadJointCoefficients(ModelKind kind, int first);
    void StoreJointCoefficients(ModelKind kind, int first);

    // ----- Model learning (ModelLearning.cpp, IntegratingLearning.cpp) -----
    // Once per control cycle while any model learns: range check, triggers,
    // stop option, the update and the auto-save. Always true.
    bool UpdateLearning();
    // Every covariance back to startCovariance x identity: the joint one,
    // Main's, and those of the enabled Ext models and Dist.
    void ResetCovariance();
    // Zeroes the learning states of Main and of the enabled Ext models and
    // Dist, and takes the offset candidates of the last scaling as the
    // learning inputs' offsets of Main and the enabled Ext models.
    void ClearLearningStates();
    // Integrating processes: the selected model's own recursive least
    // squares, after a start check of the PV slope. False when no update was
    // due.
    bool UpdateIntegratingModels();
    // The model's gain vector (work matrix modelGain) and its covariance step.
    void UpdateModelCovariance(ModelKind kind);
    // Least-squares slope of the count newest values (position 0 the
    // newest); true when |slope| <= maxSlope. Needs at least 9 values.
    bool CheckPvSlope(int count, const double* values, double& slope, double maxSlope);
    // ModelGain of a model's learning coefficients with the model's input
    // factor and sign (Dist: its factor with the Main sign).
    double LearningModelGain(ModelKind kind) const;
    using PredictedModels = std::array<ModelKind, 6>;
    int LearningCheckModels(PredictedModels& kinds) const;
    int LearningCheckSlots() const;
    void AddLearningCheckSample();
    bool LearnedModelPredictsBetter() const;
    // ----- end of model learning -----

    // Model loading (ModelLoading.cpp).
    bool LoadModels();
    // The stored model of a kind from the caller's read of the file.
    int LoadModel(LaguerreModel& model, const SavedModelMap& models, double scale, int kind, bool keep);
    void ReadSavedUpdateCounts();
    // A warning box: shown at once on the GUI thread, queued from the
    // control thread, which never waits.
    void ShowWarning(const wxString& caption, const wxString& text);
    bool OnControlThread() const;

    // Normalisation, model gains, step responses and qualities
    // (NormalizationFactors.cpp, StepResponses.cpp).
    void CalcNormalizationFactors();
    void CoefficientStepResponse(double* out, const double* coefficients, double multiplier) const;
    void UpdateModelQualities();

    // The control move (ControlMove.cpp).
    bool ControlMoveSR();
    bool ControlMoveInt();
    // A filtered model-side output as the loop's output: mirrored back for a
    // negative gain and clamped to the internal limits.
    double MirrorAndClamp(double modelSide) const;
    double SumOfExtContributions() const;

    // The program log and the action log; each line begins with the name of
    // the loop's application in brackets when the loop belongs to one.
    void Log(const wxString& text, int level) const;
    void Post(const wxString& category, const wxString& text) const;
    wxString WithApplication(const wxString& text) const;

    // ---- The polled copy of the control thread's values (LoopAccessors.cpp) ----
    struct PolledState
    {
        double updateinterval = 0.0;
        int typeofprocess = 0;
        double laguerrepole = 0.0;
        int predictionhorizon = 0;
        double controlrate = 0.0;
        double normrate = 0.0;
        double integralfactor = 0.0;
        double pvintfilter = 0.0;
        double spintfilter = 0.0;
        double cvintfilter = 0.0;
        double modelerrorfilter = 0.0;
        bool useopccvlimits = false;
        bool enablelearning = false;
        bool usesavedmodel = false;
        bool uselearningmodel = false;
        double spthreshold = 0.0;
        double cvthreshold = 0.0;
        double extthreshold = 0.0;
        double distgainfactor = 0.0;
        bool distenabled = false;
        std::array<bool, 5> extenabled{};
        std::array<int, 5> extsignaldelay{};
        int badInput = -1; // SignalIndex of the first input given up for bad quality
        bool communicationLost = false; // the heartbeat's verdict
        MoveHold moveHold = MoveHold::none;
        // Seconds PV and output have oscillated, once told; 0 otherwise.
        int oscillatingS = 0;
        std::array<double, 6> deadtime{}; // CV, Ext1..Ext5
        std::array<double, 6> timeconstant{};
        double udistdt = 0.0;
        double udisttau = 0.0;
        // By ModelKind, signed as the getters return them.
        PerModel<double> controlGain{};
        PerModel<double> learningGain{};
        PerModel<std::uint32_t> controlUpdates{};
        PerModel<std::uint32_t> learningUpdates{};
    };
    // What the network, the coefficients and the factors give the step
    // responses, so that a view computes them without the tick lock.
    struct StepResponseInputs
    {
        Matrix A{laguerreOrder, laguerreOrder};
        Matrix B{laguerreOrder, 1};
        PerModel<Matrix> control = MakeCoefficientRows();
        PerModel<Matrix> learning = MakeCoefficientRows();
        double normGain = 1.0;
        double gainSign = 1.0;
        PerModel<double> extSign{};
        double updateinterval = 0.0;
        PerModel<double> deadtime{}; // by ModelKind; Dist from "udistdt"
        PerModel<double> timeconstant{};

        static PerModel<Matrix> MakeCoefficientRows();
    };
    PolledState MakePolledState() const;
    void MakeStepResponseInputs(StepResponseInputs& inputs) const;
    // The control thread at the end of each tick, and the GUI thread after
    // it changed the working state under the tick lock.
    void PublishPolledState();
    // The published copy once the thread runs, else the state itself.
    PolledState ReadPolledState() const;
    bool ActiveExtEnabled(int ext) const;
    bool OutsideLearningRange(int signal) const
    {
        return m_outsideLearningRange[static_cast<std::size_t>(signal)].load(std::memory_order_relaxed);
    }
    double ActiveSignalDelay(int ext) const;
    double ActiveDeadTime(int model) const;
    double ActiveTau(int model) const;

    // ---- Initialisation, tuning activation and commands ----------------
    // (Initialization.cpp, TuningEdits.cpp, LoopCommands.cpp, ProcessCases.cpp)
    void ResetInternalState();
    void CopyConfiguredSignals();
    // Compares the edited set with the active one, raises the change marks
    // and copies it in. The caller holds the tick mutex.
    void Set_Changes_and_Copy_MPC_Temp_to_MPC();
    void ClearChangeMarks();
    // The case side of a "Case_ID" change in QVL mode (control step).
    void HandleCaseChange();
    // The current-case record from a stored case; the caller holds the tick
    // mutex (or runs on the control thread inside a tick).
    bool LoadCaseLocked(int caseId);
    void CaptureCaseLocked();
    void LogCasesWritten(bool written, const std::error_code& error) const;
    // False when the pass ended early (a LoadModel that failed).
    bool ExecuteLoadModel(int kind);
    void ExecuteDeleteSavedModel(int kind);
    // Set by a case-change initialisation whose case is not stored.
    bool m_caseNotFound = false;

    // Command requests: raised by Command on the GUI thread (index = kind),
    // taken over by CheckEnabled and cleared by ProcessCommands.
    static constexpr int commandKindCount = 19;
    std::array<std::atomic<bool>, commandKindCount> m_requested{};
    std::array<bool, commandKindCount> m_taken{};
    std::atomic<bool> m_suspendRequest{false};
    // The model kind of the last LoadModel, DeleteSavedModel or SaveModel.
    std::atomic<int> m_commandModelKind{0};

    // Change marks of the last activation of the edited set.
    bool m_intervalChanged = false;
    bool m_poleChanged = false;
    bool m_horizonChanged = false;
    bool m_processTypeChanged = false;
    bool m_savedModelChanged = false;
    bool m_savedExtModelChanged = false;
    bool m_cvDynamicsChanged = false;
    std::array<bool, 5> m_extDynamicsChanged{}; // Ext1..Ext5
    bool m_distModelChanged = false;
    bool m_cvGainChanged = false;
    std::array<bool, 5> m_extGainChanged{}; // Ext1..Ext5
    bool m_distGainChanged = false;
    bool m_normRateChanged = false;
    // The model selected for learning, by ModelKind; none when the
    // selection is outside 0..6.
    PerModel<bool> m_learningModelFlags{};
    // ---- end of initialisation, tuning activation and commands ---------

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

    // Signals: configured from the signal tree (GUI side), live in the
    // control thread. Guarded by the signal mutex, which alone guards the
    // live values: script values are kept apart and copied in by the input
    // read.
    std::array<SignalRecord, signalCount> m_configuredSignals;
    std::array<SignalRecord, signalCount> m_liveSignals;

    // Script overrides of the nine signals and of the CV maximum and
    // minimum, the CV limits in effect and the case numbers. Guarded by the
    // input mutex.
    static constexpr int cvMaxOverride = signalCount;
    static constexpr int cvMinOverride = signalCount + 1;
    static constexpr int overrideCount = signalCount + 2;
    std::array<bool, overrideCount> m_scriptOverride{};
    std::array<double, overrideCount> m_scriptValue{};
    double m_cvMaxExternal = 100.0;
    double m_cvMinExternal = 0.0;
    std::atomic<int> m_caseId{0};
    int m_previousCaseId = 0;

    // Mode flags as the inputs report them; polled by the views.
    std::atomic<bool> m_manMode{false};
    std::atomic<bool> m_pidMode{false};
    std::atomic<bool> m_qvlMode{false};

    // Watchdog (control thread).
    int m_wdIn = 0;
    int m_lastWdIn = 0;
    int m_countdown = watchdogReloadCount;
    // The heartbeat's own verdict; communication is OK while it holds and
    // no relied-on input has read bad for as long (m_badInputs).
    bool m_watchdogOk = true;
    BadInputWatch m_badInputs;
    std::atomic<bool> m_communicationOk{false};
    std::atomic<int> m_wdOut{0};

    // Control status.
    std::atomic<bool> m_firstPass{true};
    std::atomic<bool> m_plantRead{false};
    std::atomic<bool> m_controlAllowed{true};
    bool m_wasControlling = true;
    bool m_qvlOn = false;
    bool m_firstMove = true;
    bool m_trackCvIn = true;
    // The thread's suspend state (command 13) and whether the previous QVL
    // step was suspended, so each change is posted once.
    bool m_suspended = false;
    bool m_lastStepSuspended = false;
    // The last CV_Out was refused as not finite: the refusal is reported once
    // until a value is written again.
    bool m_cvOutRefused = false;
    // Control takes over again from the plant's present "CV_In" at the next
    // step that can write: set while "CV_Out" does not reach the plant and
    // after a step skipped for lost communication, cleared by a move written.
    bool m_resumePending = false;
    // The next turn-on resumes control (the models stay as they are).
    bool m_resuming = false;
    // Why, in QVL mode, no move reaches the plant (HoldOutput), and the
    // relied-on input that reads bad (-1 none); each change is posted once.
    MoveHold m_outputHold = MoveHold::none;
    int m_moveBadInput = -1;
    // The resume of the present episode has been logged: a server that
    // refuses every write makes every step resume, and says so once.
    bool m_resumeLogged = false;
    // The connection count of the loop's groups at the last step: a loss
    // and reconnection between two steps leaves the link as it was, but not
    // the count.
    unsigned m_connectionsSeen = 0;
    std::atomic<bool> m_propertyRefresh{false};
    std::array<std::atomic<bool>, 3> m_modelChanged{};
    std::atomic<double> m_mainDeadTimeRounded{0.0};

    // Per-cycle internal values (internal units).
    double m_pvRawInt = 0.0;
    double m_spRawInt = 0.0;
    double m_pvInt = 0.0; // filtered
    double m_spInt = 0.0; // filtered
    double m_cvInt = 0.0;
    double m_cvModel = 0.0; // model side: mirrored for a negative gain
    PerModel<double> m_extInt{};
    double m_pvPrevious = 0.0;
    double m_spPrevious = 0.0;
    double m_cvModelPrevious = 0.0;
    PerModel<double> m_extPrevious{};
    double m_dPV = 0.0;
    double m_dSP = 0.0;
    double m_dCV = 0.0;
    PerModel<double> m_dExt{};
    double m_dModelError = 0.0;
    double m_cvMaxInt = 0.0;
    double m_cvMinInt = 0.0;
    CvLimits m_previousExternalLimits;
    CvLimits m_previousInternalLimits;
    // Raw internal PV / (normrate x cv factor), newest first.
    std::array<double, pvHistoryLength> m_pvHistory{};
    int m_pvHistoryCount = 0;
    // dCV / cv factor, newest first.
    std::array<double, dCVHistoryLength> m_dCVHistory{};
    int m_dCVHistoryCount = 0;
    std::array<std::array<double, extDelayLineLength>, extDelayLines> m_extDelayLine{};
    // Offsets of the learning inputs: the candidates stored by every scaling
    // and the ones a learning start captured from them.
    double m_cvOffsetCandidate = 0.0;
    PerModel<double> m_extOffsetCandidate{};
    double m_cvLearningOffset = 0.0;
    PerModel<double> m_extLearningOffset{};
    int m_learningCounter = 0;
    // Polled by the views.
    std::atomic<bool> m_learningRunning{false};
    // ----- Learning windows -----
    // Consecutive cycles with a small model error (the stop option).
    int m_stopCounter = learningStopCycles;
    // The stop option ended the window.
    bool m_learningStopped = false;
    // Integrating processes: the model's next update is the start check.
    PerModel<bool> m_startCheckPending = PerModel<bool>{true, true, true, true, true, true, true};
    // PV (index 0) and Ext1..Ext5 (1..5) were outside their identification
    // ranges in the last learning cycle; the last element: any of them.
    // Polled by the views.
    static constexpr int outsideAny = 6;
    std::array<std::atomic<bool>, 7> m_outsideLearningRange{};
    // The outside-range lines were written for the current excursion.
    bool m_outsideRangeLogged = false;
    // The PV slope of the last integrating start check that computed one.
    double m_pvSlope = 0.0;
    // ----- end of learning windows -----

    // Models: update counts and gains of the control and learning
    // coefficients, by ModelKind.
    PerModel<std::uint32_t> m_controlUpdates{};
    PerModel<std::uint32_t> m_learningUpdates{};
    PerModel<double> m_controlGain{};
    PerModel<double> m_learningGain{};
    int m_initialModelIndex = 0;
    // The model's learning window is open.
    PerModel<bool> m_learnFlag{};
    // The counts of the stored models as far as the loop knows them. Shared
    // with the answers of queued questions, which may come after the loop
    // is gone.
    using SavedUpdateCounts = std::array<std::atomic<std::uint32_t>, modelKindCount>;
    std::shared_ptr<SavedUpdateCounts> m_savedUpdates = std::make_shared<SavedUpdateCounts>();
    // Main and Ext1..Ext5: the next load keeps the learning model.
    std::array<bool, 6> m_keepLearning{};

    // Predictions (internal units unless said otherwise).
    double m_predIncrement = 0.0;
    double m_prediction = 0.0;
    // Integrating process: the PV increment the control models predict at
    // the plant's balance, where the PV really stands still. The models
    // know no balance (their output is 0 only at an input of 0), so the
    // prediction subtracts it; it follows the models' error slowly, as a
    // load on the process moves the balance. Taken afresh at the first
    // prediction after the states were settled or cleared.
    double m_balanceIncrement = 0.0;
    bool m_balanceKnown = false;
    double m_modelError = 0.0;
    double m_modelErrorPrevious = 0.0;
    PerModel<double> m_controlPrediction{};
    // The learning coefficients' running prediction of the PV, made like
    // m_prediction with its own balance, increment and model error.
    struct LevelPrediction
    {
        double level = 0.0;
        double increment = 0.0;
        double balance = 0.0;
        bool balanceKnown = false;
        double error = 0.0;
    };
    LevelPrediction m_learningLevel;
    double m_normalisedControlError = 0.0;
    std::atomic<double> m_engControlPrediction{0.0}; // engineering, above the PV minimum
    PerModel<double> m_learningPrediction{};
    double m_learningError = 0.0;
    double m_learningErrorPrevious = 0.0;
    double m_learningIncrement = 0.0;
    double m_learningIncrementPrevious = 0.0;
    // The learning and the control models compared on the learning window.
    LearnedModelCheck m_learnedModelCheck;
    double m_mainLearningPrediction = 0.0;
    PerModel<double> m_extLearningPrediction{};
    std::atomic<double> m_engLearningPrediction{0.0}; // engineering, above the PV minimum
    PerModel<double> m_freeResponse{};
    double m_beta = startBeta;

    // Normalisation; the StartUp initialisation computes it before its first
    // use, until then the values are neutral.
    double m_normGain = 1.0;
    double m_mainGainEstimate = 1.0;
    double m_gainSign = 1.0;
    double m_pvFactor = 1.0;
    double m_cvFactor = 1.0;
    double m_distGain = 1.0;
    double m_distFactor = 1.0;
    PerModel<double> m_extGainEstimate = PerModel<double>{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    PerModel<double> m_extSign = PerModel<double>{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    PerModel<double> m_extFactor = PerModel<double>{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    InternalRange m_pvRangeInt;
    InternalRange m_spRangeInt;
    InternalRange m_cvRangeInt;
    InternalRange m_pvIdRangeInt;
    PerModel<InternalRange> m_extRangeInt{};
    PerModel<InternalRange> m_extIdRangeInt{};

    // The control move.
    double m_cvFilteredPrevious = 0.0; // previous filtered model-side output
    PerModel<double> m_extContribution{};
    double m_distContribution = 0.0;
    double m_distForced = 0.0;
    double m_distFree = 0.0;
    int m_distHoldCounter = distHoldCycles;
    double m_spFiltInt = 0.0;
    double m_integralTerm = 0.0;
    int m_rampCounter = integralRampLength;
    bool m_limitFlag = false;
    // The output after each move, watched for swings between its limits,
    // and PV and output for swings that do not die away.
    LimitCycleWatch m_limitCycle;
    OscillationWatch m_oscillation;
    // "spthreshold" and "cvthreshold" as fractions of their signal ranges,
    // kept by the activation of edited tuning.
    double m_spThresholdInternal = 0.0;
    double m_cvThresholdInternal = 0.0;

    std::atomic<double> m_controlModelQuality{100.0};
    std::atomic<double> m_learningModelQuality{100.0};

    // Statistics.
    wxDateTime m_usageStart;
    std::atomic<std::uint64_t> m_controlCycles{0}; // control steps run
    std::atomic<std::uint64_t> m_usagePeriods{0};  // control periods since the usage count began
    std::atomic<std::uint64_t> m_qvlCycles{0};     // of those, steps whose move went out
    std::atomic<std::uint64_t> m_errorSamples{0};
    std::atomic<double> m_errorMean{0.0};
    std::atomic<double> m_errorSumOfSquares{0.0};
    std::atomic<double> m_errorDeviation{0.0};

    std::unique_ptr<Matrices> m_matrices;
    // Step responses of the seven models, by ModelKind: from the control
    // coefficients, the learning coefficients and the estimates. Read under
    // the step-response mutex.
    enum StepResponseSource
    {
        ControlResponse = 0,
        LearningResponse = 1,
        EstimateResponse = 2,
    };
    using StepResponse = std::array<double, stepResponseLength>;
    std::array<std::array<StepResponse, 3>, modelKindCount> m_stepResponses{};

    ProcessCase m_currentCase;

    // Polled copies (view mutex, a leaf: nothing else is taken under it).
    mutable std::mutex m_viewMutex;
    PolledState m_polled;
    StepResponseInputs m_stepInputs;

    // Script (GUI thread).
    wxString m_script;
    bool m_scriptChanged = false;
    ScriptingHandle* m_scriptHandle = nullptr;

    // Thread and locks.
    std::promise<int> m_stop;
    std::unique_ptr<std::thread> m_thread;
    std::atomic<std::thread::id> m_controlThreadId{};
    // Mutable: the project save reads the edited set under it.
    mutable std::mutex m_tickMutex;
    std::mutex m_stepResponseMutex;
    // Mutable: the accessors take them for a read.
    mutable std::mutex m_inputMutex;
    mutable std::mutex m_signalMutex;
};
