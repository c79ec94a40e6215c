// Bringing a loop's working state into line with its tuning, signal ranges,
// models and process case: at start-up, on the Reset and NewTuning commands
// and on a change of the plant's case number. Only what the last activation
// of the edited tuning changed is rebuilt.
#include "controller/ControllerMPC.h"

#include <wx/translation.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int infoLevel = 0;
constexpr int lastCaseChangeId = 100;

} // namespace

// False means either that MPC_Temp failed validation, and the call ended before the tuning was
// replaced, or that LoadModels failed, and the remaining steps ran all the same. A missing process
// case returns true, so the result alone does not reveal it: m_caseNotFound does. The problem list
// is emptied on entry and so describes this call only.
bool ControllerMPC::Initialization(bool reset, bool newTuning, bool caseChanged)
{
    // Only the call from Start, before the control thread exists, is the
    // start-up; the thread's own first tick is not.
    const bool startUp = m_firstPass && !OnControlThread();
    // Read once, so that the messages, the range test and the load work on the same case even if
    // the number changes meanwhile.
    const int newCase = m_caseId.load(std::memory_order_relaxed);
    bool result = true;
    m_initializationProblems.clear();

    if (startUp)
        Log(wxString::Format("QVL-LoopID[%d]: StartUp: 'Initialization' - Started", m_index), infoLevel);
    else if (reset)
    {
        Log(wxString::Format("QVL-LoopID[%d]: Command 'Reset': 'Initialization' - Started", m_index), infoLevel);
        Post("QVL-Info", wxString::Format(_("LoopID[%d] - 'Reset' command initialization - Started."), m_index));
    }
    if (newTuning && !startUp)
    {
        Log(wxString::Format("QVL-LoopID[%d]: Command 'NewTuning': 'Initialization' - Started", m_index), infoLevel);
        Post("QVL-Info", wxString::Format(_("LoopID[%d] - 'New Tuning' command initialization - Started."), m_index));
    }
    if (caseChanged)
    {
        Log(wxString::Format("QVL-LoopID[%d]: ProcessCase: 'Initialization' Process Case has changed from Old Case "
                             "Index: %d --> New Case Index: %d",
                             m_index, m_previousCaseId, newCase),
            infoLevel);
        Post("QVL-Info", wxString::Format(_("LoopID[%d] - 'CaseChanged' command initialization - Started. Previous "
                                            "CaseID='%d' --> New CaseID='%d'"),
                                          m_index, m_previousCaseId, newCase));
    }

    if (caseChanged && newCase >= ProcessCase::firstCaseId && newCase <= lastCaseChangeId)
    {
        m_propertyRefresh = true;
        if (!LoadCaseLocked(newCase))
        {
            // Leaves before MPC is replaced, so the loop goes on with the tuning it has.
            m_caseNotFound = true;
            return true;
        }
        // The case's tuning goes into MPC_Temp, not MPC, so it passes the same validation and
        // change marking as an edited set.
        CopyCaseTuning(m_currentCase, MPC_Temp);
    }

    if (!startUp)
    {
        // A set that fails changes nothing: tuning, models and states stay.
        if (!MPC_Temp.Validate(caseChanged, &m_initializationProblems))
            return false;
        // Has to come before the rebuilding steps, which read the change marks. Start-up skips it
        // and works on MPC as it stands, which is why those steps test startUp beside the marks.
        Set_Changes_and_Copy_MPC_Temp_to_MPC();
    }
    if (startUp)
    {
        ResetInternalState();
        CopyConfiguredSignals();
    }
    // A new pole rebuilds both sets of matrices, a new horizon only the second.
    if (startUp || m_poleChanged)
        CalcMatrixAB();
    if (startUp || m_poleChanged || m_horizonChanged)
        CalcMatrixSASB();
    if (startUp)
        m_matrices->jointCovariance.Fill(0.0);
    m_firstMove = true;

    // Dist is left out of this comparison: the learning steps raise its learning count without
    // ever copying it to the control count, so including it would force a reload after any Dist
    // learning.
    bool learningAhead = m_learningUpdates[MainModel] > m_controlUpdates[MainModel];
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
        learningAhead = learningAhead || (ExtEnabled(ext) && m_learningUpdates[ext] > m_controlUpdates[ext]);
    const bool estimatesChanged =
        m_intervalChanged || m_horizonChanged || m_processTypeChanged || m_savedModelChanged ||
        m_savedExtModelChanged || m_cvDynamicsChanged || m_distModelChanged || m_cvGainChanged ||
        m_distGainChanged || m_normRateChanged ||
        std::any_of(m_extDynamicsChanged.begin(), m_extDynamicsChanged.end(), [](bool c) { return c; }) ||
        std::any_of(m_extGainChanged.begin(), m_extGainChanged.end(), [](bool c) { return c; });

    if (startUp || reset || caseChanged || estimatesChanged || learningAhead)
    {
        m_learningCounter = MPC.LearningCounterMax;
        CalcNormalizationFactors();
        if (!LoadModels())
        {
            Log(wxString::Format("LoopID[%d]: Process Model was NOT loaded (Saved or Initial)", m_index), infoLevel);
            m_initializationProblems.push_back(_("The process model was not loaded (saved or initial)."));
            result = false;
        }
        m_trackCvIn = true;
        InitInternalVariables();
        // A plain Reset or case change does not reach this clearing; it takes start-up, a new
        // normalization rate or another process type.
        if (startUp || m_normRateChanged || m_processTypeChanged)
            ClearStateVectors();
        Scale_Eng_values_to_MPC_Internal_values(!caseChanged);
        ResetIncrements();
        UpdateIncrements();
        // Makes both values equal, so that the first difference taken between them is zero and not
        // a jump left from before the reload.
        m_cvModelPrevious = m_cvModel;
        SettleIntegratingModels();
        UpdateFreeResponses();
        ResetCovariance();
        const double interval = MPC.updateinterval;
        const double deadTime = MPC.model[MPCParameters::cvModel].deadtime;
        // Rounds to the nearest whole number of updates, halves upward: 7 s at an interval of 2 s
        // gives trunc(3.5 + 0.5) = 4 updates, so 8 s, while 6.5 s gives trunc(3.75) = 3 updates,
        // so 6 s.
        m_mainDeadTimeRounded = std::trunc(deadTime / interval + 0.5) * interval;
    }

    if (startUp)
    {
        for (auto& changed : m_modelChanged)
            changed = true;
    }
    return result;
}

void ControllerMPC::ResetInternalState()
{
    // The upper bound is exclusive: the flags of CommandNewScaling are not touched here.
    for (int kind = CommandReset; kind < CommandNewScaling; ++kind)
    {
        m_requested[static_cast<std::size_t>(kind)] = false;
        m_taken[static_cast<std::size_t>(kind)] = false;
    }
    m_suspendRequest = false;
    m_learningModelFlags.fill(false);
    ClearChangeMarks();

    m_beta = startBeta;
    m_normGain = MPC.typeofprocess == 0 ? 1.5 : 0.06;

    m_cvInt = 0.0;
    m_cvModel = 0.0;
    m_cvModelPrevious = 0.0;
    m_cvFilteredPrevious = 0.0;
    m_prediction = 0.0;
    m_predIncrement = 0.0;
    m_modelError = 0.0;
    m_modelErrorPrevious = 0.0;
    m_learningLevel = LevelPrediction{};
    m_controlPrediction.fill(0.0);
    m_learningPrediction.fill(0.0);
    m_learningError = 0.0;
    m_learningErrorPrevious = 0.0;
    m_learningIncrement = 0.0;
    m_learningIncrementPrevious = 0.0;
    m_mainLearningPrediction = 0.0;
    m_extLearningPrediction.fill(0.0);
    m_extInt.fill(0.0);
    m_extPrevious.fill(0.0);
    m_dExt.fill(0.0);
    m_pvHistory.fill(0.0);
    // CheckPvSlope takes this count as the number of valid points, so after start-up an
    // integrating model cannot pass its flatness check until enough new PV values have been
    // collected.
    m_pvHistoryCount = 0;
    m_dCVHistory.fill(0.0);
    m_dCVHistoryCount = 0;
    for (auto& line : m_extDelayLine)
        line.fill(0.0);
    m_learningRunning = false;
    m_stopCounter = learningStopCycles;
    m_learningStopped = false;

    m_rampCounter = integralRampLength;
    m_distHoldCounter = distHoldCycles;
    ReadSavedUpdateCounts();
}

void ControllerMPC::CopyConfiguredSignals()
{
    // The copy is made under the mutex so that a reader holding it never meets a half-copied set.
    std::lock_guard<std::mutex> lock(m_signalMutex);
    m_liveSignals = m_configuredSignals;
}
