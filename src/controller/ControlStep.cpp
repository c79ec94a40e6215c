// One control step of a loop: read and scale the inputs, predict and advance
// the models, and in QVL mode compute the move and write "CV_Out".
#include "controller/ControllerMPC.h"

#include "controller/BadInputWatch.h"
#include "controller/LoopHost.h"
#include "core/Filter.h"

#include <wx/translation.h>

#include <cmath>

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

} // namespace

void ControllerMPC::ControlStep()
{
    NoteNewConnections();
    // The first step of the thread runs on the values that the start-up
    // left; every later one reads the plant first.
    if (!m_firstPass)
    {
        ReadInputs();
        UpdateErrorStatistics();
    }
    const bool qvlMode = m_qvlMode.load(std::memory_order_relaxed);
    const bool held = qvlMode && HoldOutput();
    // The internal CV follows CV_In until QVL control is on, the step that
    // turns it on included: control takes over from the plant's present
    // output. A loop whose first reading already says QVL (the program
    // started while the plant ran in QVL mode) would otherwise move from the
    // output that its start-up assumed, zero, and bump the plant.
    m_trackCvIn = !qvlMode || !m_qvlOn;

    // A zero signal range is logged by the scaling; the step goes on with
    // the internal values of the previous cycle.
    Scale_Eng_values_to_MPC_Internal_values(false);
    UpdateIncrements();
    // Predictions use the states of the previous cycle; the states advance
    // with this cycle's inputs afterwards.
    UpdateControlPrediction();
    UpdateLearningLevelPrediction();
    UpdateModelQualities();
    UpdateFreeResponses();
    UpdateModelStates();
    // The learning update works on the states just advanced.
    if (IsModelLearning(-1))
        UpdateLearning();
    m_controlCycles.fetch_add(1, std::memory_order_relaxed);

    if (!qvlMode)
    {
        m_firstMove = true;
        m_qvlOn = false;
        m_resuming = false;
        m_resumePending = false;
        m_outputHold = MoveHold::none;
        m_moveBadInput = -1;
        // Outside QVL mode "CV_Out" follows "CV_In", so that taking over
        // later is bumpless. Not on the first step: its inputs were never
        // read, and the plant may already be in QVL mode. Nor while
        // "CV_In" has no good reading of the present connection (the groups
        // are stopped, or have just connected again): the value held then
        // is the plant's from before, or a 0, and would reach the plant.
        if (MPC.sendcvoutwhenoffline != 0 && !m_simulationMode && !m_firstPass && CvInReadsGood())
            FollowCvIn();
        return;
    }

    if (held)
        return;
    if (!m_qvlOn)
        TurnQvlOn();
    // A change of "Case_ID" is acted on only in QVL mode; one that came
    // outside it is handled at the first QVL step.
    if (m_caseId.load(std::memory_order_relaxed) != m_previousCaseId)
        HandleCaseChange();

    if (m_suspended)
    {
        if (!m_lastStepSuspended)
            Post("QVL-WARNING", wxString::Format(_("LoopID[%d] - The QVL control is SUSPENDED (GUI command)"), m_index));
        m_lastStepSuspended = true;
        return;
    }
    if (m_lastStepSuspended)
        Post("QVL-Info",
             wxString::Format(_("LoopID[%d] - The QVL is enabled but it was previously suspended"), m_index));
    m_lastStepSuspended = false;
    // Only a step whose move went out counts as time in control; a refused
    // write reaches nothing.
    if (m_controlAllowed && MakeMove() && m_outputHold == MoveHold::none)
        m_qvlCycles.fetch_add(1, std::memory_order_relaxed);
}

// A move the plant never got must not be built on: whenever "CV_Out" does not
// reach the plant (no output group, no connection, a write the server
// refused or one not made yet on a new connection) the loop starts again
// from the plant's present "CV_In" as at turn-on, so the first value that
// reaches the plant is the move of a loop just turned on, never one wound up
// meanwhile. Without a connection nothing is stored at all, and a value
// stored before is taken back: it would be written after the reconnection,
// before the loop has read the plant again. Nor is a move made on an input
// it relies on that reads bad: the last good value stays in the store, and
// a move on it would chase a PV that no longer moves. Every such reason is
// published for the views (GetMoveHold, GetBadInput) and posted once.
// A refused write holds nothing back: the loop goes on writing from the
// plant's CV_In, so that the server is asked again, but it says that
// nothing reaches the plant.
bool ControllerMPC::HoldOutput()
{
    const wxString& role = SignalRoleName(CV_Out);
    const OutputReach reach = m_owner != nullptr ? m_owner->GetOutputReach(m_index, role) : OutputReach::Written;
    if (reach == OutputReach::NotConnected)
        m_owner->WithdrawTagValue(m_index, role);
    const bool resume = m_resumePending || reach != OutputReach::Written;
    // The widest cause is named: an input is looked at only where a move
    // could reach the plant and start from its CV_In.
    MoveHold hold = MoveHold::none;
    int badInput = -1;
    if (reach == OutputReach::NoTag)
        hold = MoveHold::noOutputGroup;
    else if (reach == OutputReach::NotConnected)
        hold = MoveHold::outputNotConnected;
    else if (resume && !CvInReadsGood())
        hold = MoveHold::noCvIn;
    else
        badInput = FirstBadMoveInput();
    if (hold == MoveHold::none && badInput < 0 && reach == OutputReach::Refused)
        hold = MoveHold::writeRefused;
    const bool held = badInput >= 0 || (hold != MoveHold::none && hold != MoveHold::writeRefused);
    if (resume && m_qvlOn)
    {
        m_qvlOn = false;
        m_resuming = true;
    }
    if (held)
        m_resumePending = true;
    // An input that stops reading bad while a wider cause holds the output
    // goes silently: the wider cause says when control comes back.
    if (badInput != m_moveBadInput && (badInput >= 0 || !held))
        PostBadMoveInput(badInput);
    if (hold != m_outputHold)
        PostOutputHold(hold);
    m_moveBadInput = badInput;
    m_outputHold = hold;
    // An output that reached the plant ends the episode.
    if (!resume)
        m_resumeLogged = false;
    return held;
}

int ControllerMPC::FirstBadMoveInput() const
{
    for (int signal = 0; signal < signalCount; ++signal)
    {
        const auto index = static_cast<SignalIndex>(signal);
        const wxString& name = SignalRoleName(index);
        // A signal the store does not hold is no bad reading: the reach
        // tells a stopped group, the heartbeat a plant gone quiet.
        if (IsWatchedInput(index, MPC.extenabled) && StoreHolds(name) &&
            IsBadQuality(m_filter->GetQuality(m_index, name)))
            return signal;
    }
    return -1;
}

void ControllerMPC::PostBadMoveInput(int badInput) const
{
    if (badInput >= 0)
        Post("QVL-WARNING", wxString::Format(_("LoopID[%d] - No control moves: '%s' reads bad quality. Control starts "
                                               "again from the present CV_In when it reads good"),
                                             m_index, SignalRoleName(static_cast<SignalIndex>(badInput))));
    else
        Post("QVL-Info", wxString::Format(_("LoopID[%d] - '%s' reads good again: control starts from the present "
                                            "CV_In"),
                                          m_index, SignalRoleName(static_cast<SignalIndex>(m_moveBadInput))));
}

void ControllerMPC::PostOutputHold(MoveHold hold) const
{
    wxString reason;
    switch (hold)
    {
    case MoveHold::noOutputGroup: reason = _("the loop has no output group with a 'CV_Out' tag"); break;
    case MoveHold::outputNotConnected: reason = _("its output group has no connection to the server"); break;
    case MoveHold::noCvIn: reason = _("'CV_In' has no good reading to start from"); break;
    case MoveHold::writeRefused: reason = _("the server refuses its writes"); break;
    default: break;
    }
    if (!reason.empty())
        Post("QVL-WARNING", wxString::Format(_("LoopID[%d] - CV_Out does not reach the plant: %s. The output "
                                               "follows CV_In until it does"),
                                             m_index, reason));
    else
        Post("QVL-Info", wxString::Format(_("LoopID[%d] - CV_Out can reach the plant again: control starts from "
                                            "the present CV_In"),
                                          m_index));
}

// The plant may have restarted with other values while its server was away,
// however briefly: control builds on nothing from before a new connection.
void ControllerMPC::NoteNewConnections()
{
    const unsigned connections = m_owner != nullptr ? m_owner->GetConnectionCount(m_index) : 0;
    if (connections == m_connectionsSeen)
        return;
    m_connectionsSeen = connections;
    m_resumePending = true;
}

// The internal state of a loop that takes over at the plant's present
// output (the internal CV has just followed CV_In).
void ControllerMPC::StartFromCvIn()
{
    InitInternalVariables();
    ClearStateVectors();
    ResetIncrements();
    if (MPC.typeofprocess == 0)
    {
        m_cvModel = m_gainSign != 1.0 ? m_cvFactor * MPC.normrate - m_cvInt : m_cvInt;
    }
    else
    {
        m_cvModelPrevious = m_cvModel;
        SettleIntegratingModels();
    }
}

bool ControllerMPC::CvInReadsGood() const
{
    const wxString& role = SignalRoleName(CV_In);
    return StoreHolds(role) && !IsBadQuality(m_filter->GetQuality(m_index, role));
}

void ControllerMPC::TurnQvlOn()
{
    if (m_resuming)
    {
        // Control goes on with the models it had; only the start point is new.
        m_resuming = false;
        StartFromCvIn();
        for (auto& changed : m_modelChanged)
            changed = true;
        m_firstMove = true;
        m_qvlOn = true;
        if (!m_resumeLogged)
            Log(wxString::Format("QVL-LoopID[%d]: QVL control resumed from the present CV_In", m_index), infoLevel);
        m_resumeLogged = true;
        return;
    }
    Log(wxString::Format("QVL-LoopID[%d]:--- QVL turned ON - Initialization BEGIN! ---", m_index), infoLevel);
    StartFromCvIn();
    // Control starts from the saved or initial models (a model saved while
    // the loop was in MAN or PID goes into control here); the keep-learning
    // questions reach the user through the prompter without holding up the
    // loop. A failed load leaves the models as they were and is logged.
    LoadModels();
    for (auto& changed : m_modelChanged)
        changed = true;
    m_firstMove = true;

    m_beta = MainBeta();
    if (m_beta > betaFactor * m_normGain)
    {
        Log(wxString::Format("QVL-LoopID[%d]: 'MPC_ctrl_thread' - QVL Model is good for Control!", m_index),
            infoLevel);
        Post("QVL-Info", wxString::Format(_("LoopID[%d] - Quorvel control turned ON - Initialization DONE!"), m_index));
    }
    else
    {
        Log(wxString::Format("QVL-LoopID[%d]: 'MPC_ctrl_thread' - QVL Control will Suspended! Model is too aggressive "
                             "for control - Check QVL tuning (Prediction Horizon)",
                             m_index),
            errorLevel);
        Post("QVL-ERROR", wxString::Format(_("LoopID[%d] - Quorvel control turned ON - Model too aggressive for "
                                             "control (Check Prediction Horizon) - CONTROL SUSPENDED!"),
                                           m_index));
    }
    m_qvlOn = true;
    Log(wxString::Format("QVL-LoopID[%d]:--- QVL turned ON - Initialization END! ---", m_index), infoLevel);
}

bool ControllerMPC::MakeMove()
{
    m_beta = MainBeta();
    if (!(m_beta > betaFactor * m_normGain))
    {
        if (m_wasControlling)
        {
            Log(wxString::Format("QVL-LoopID[%d] - QVL Control Suspended! Model is not good for control! It's too "
                                 "aggressive! (Check Prediction Horizon)",
                                 m_index),
                infoLevel);
            Post("QVL-Info", wxString::Format(_("LoopID[%d] - QVL Control Suspended! Model is not good for control! "
                                                "It's too aggressive! (Check Prediction Horizon)"),
                                              m_index));
        }
        m_wasControlling = false;
        return false;
    }

    // What the move changes, kept so that a refused output leaves the loop
    // as it was before the move.
    const double cvInt = m_cvInt;
    const double cvModel = m_cvModel;
    const double cvFilteredPrevious = m_cvFilteredPrevious;
    if (MPC.typeofprocess == 0)
        ControlMoveSR();
    else if (MPC.typeofprocess == 1)
        ControlMoveInt();
    WatchOscillations();
    m_firstMove = false;

    const SignalRecord& cv = m_liveSignals[CV_In];
    const double output = m_cvInt * cv.range / (m_cvFactor * MPC.normrate) + cv.minimum;
    if (WriteCvOut(output))
    {
        m_wasControlling = true;
        m_resumePending = false;
        return true;
    }
    m_cvInt = cvInt;
    m_cvModel = cvModel;
    m_cvFilteredPrevious = cvFilteredPrevious;
    m_firstMove = true;
    return false;
}

void ControllerMPC::FollowCvIn()
{
    double value = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_signalMutex);
        value = m_liveSignals[CV_In].value;
    }
    WriteCvOut(value);
}

// A value that is not a finite number would reach the plant as garbage: a
// NaN passes both comparisons of the output clamp. Degenerate signals or
// tuning (a zero range, a pole of 0) can produce one. The plant keeps the
// last output, and QVL control stays off until an initialisation succeeds.
bool ControllerMPC::WriteCvOut(double value)
{
    if (!std::isfinite(value))
    {
        m_controlAllowed = false;
        if (!m_cvOutRefused)
        {
            Log(wxString::Format("QVL-LoopID[%d]: ERROR - CV_Out is not a finite number - no output written, the last "
                                 "output stays; QVL control is not allowed until the loop is initialised again",
                                 m_index),
                errorLevel);
            Post("QVL-ERROR", wxString::Format(_("LoopID[%d] - CV_Out is not a finite number! No output written - "
                                                 "QVL control is not allowed (check the 'log.txt' file)"),
                                               m_index));
        }
        m_cvOutRefused = true;
        return false;
    }
    m_cvOutRefused = false;
    {
        std::lock_guard<std::mutex> lock(m_signalMutex);
        m_liveSignals[CV_Out].value = value;
    }
    // A failed write is not retried here: the next step writes again.
    if (m_owner != nullptr)
        m_owner->SetTagValue(wxAny(value), m_index, SignalRoleName(CV_Out));
    return true;
}
