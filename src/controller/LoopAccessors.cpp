// What the views, the frame's timer, the trending pages and the script runner
// read from a loop and write into it, on the GUI thread.
//
// The control thread owns the active tuning and the model state and changes
// them under the tick lock, which it holds for a whole tick. Polling them
// under that lock would make a view wait for a control step; reading them
// without it would race. So the thread publishes a copy of what the views
// read at the end of every tick, under a mutex held only for the copy, and
// the accessors read that copy. Before Start there is no other thread and
// they read the state itself.
#include "controller/ControllerMPC.h"

#include <algorithm>

namespace {

bool IsModelKind(int kind)
{
    return kind >= MainModel && kind <= DistModel;
}

} // namespace

ControllerMPC::PerModel<Matrix> ControllerMPC::StepResponseInputs::MakeCoefficientRows()
{
    return {Matrix(1, laguerreOrder), Matrix(1, laguerreOrder), Matrix(1, laguerreOrder), Matrix(1, laguerreOrder),
            Matrix(1, laguerreOrder), Matrix(1, laguerreOrder), Matrix(1, laguerreOrder)};
}

ControllerMPC::PolledState ControllerMPC::MakePolledState() const
{
    PolledState state;
    state.updateinterval = MPC.updateinterval;
    state.typeofprocess = MPC.typeofprocess;
    state.laguerrepole = MPC.laguerrepole;
    state.predictionhorizon = MPC.predictionhorizon;
    state.controlrate = MPC.controlrate;
    state.normrate = MPC.normrate;
    state.integralfactor = MPC.integralfactor;
    state.pvintfilter = MPC.pvintfilter;
    state.spintfilter = MPC.spintfilter;
    state.cvintfilter = MPC.cvintfilter;
    state.modelerrorfilter = MPC.modelerrorfilter;
    state.useopccvlimits = MPC.useopccvlimits;
    state.enablelearning = MPC.enablelearning;
    state.usesavedmodel = MPC.usesavedmodel;
    state.uselearningmodel = MPC.uselearningmodel;
    state.spthreshold = MPC.spthreshold;
    state.cvthreshold = MPC.cvthreshold;
    state.extthreshold = MPC.extthreshold;
    state.distgainfactor = MPC.distgainfactor;
    state.distenabled = MPC.distenabled;
    state.extenabled = MPC.extenabled;
    state.extsignaldelay = MPC.extsignaldelay;
    // An input given up stops the loop; one that reads bad in QVL mode holds
    // its moves at once.
    const int givenUp = m_badInputs.FirstGivenUp();
    state.badInput = givenUp >= 0 ? givenUp : m_moveBadInput;
    state.communicationLost = !m_watchdogOk;
    state.moveHold = CurrentMoveHold();
    // Outside QVL control the next move starts the watch afresh.
    if (!m_firstMove && m_oscillation.Reported() && m_oscillation.Oscillating())
        state.oscillatingS = static_cast<int>(m_oscillation.OscillatingS());
    for (std::size_t model = 0; model < MPC.model.size(); ++model)
    {
        state.deadtime[model] = MPC.model[model].deadtime;
        state.timeconstant[model] = MPC.model[model].timeconstant;
    }
    state.udistdt = MPC.udistdt;
    state.udisttau = MPC.udisttau;
    for (std::size_t kind = 0; kind < modelKindCount; ++kind)
    {
        // The stored gains of Main and Ext1..Ext5 already carry their sign;
        // the views show them with it applied once more.
        const double sign = kind == MainModel ? m_gainSign : kind == DistModel ? 1.0 : m_extSign[kind];
        state.controlGain[kind] = sign * m_controlGain[kind];
        state.learningGain[kind] = sign * m_learningGain[kind];
    }
    state.controlUpdates = m_controlUpdates;
    state.learningUpdates = m_learningUpdates;
    return state;
}

void ControllerMPC::MakeStepResponseInputs(StepResponseInputs& inputs) const
{
    inputs.A.Assign(m_matrices->A);
    inputs.B.Assign(m_matrices->B);
    for (int kind = MainModel; kind <= DistModel; ++kind)
    {
        const LaguerreModel& model = Model(static_cast<ModelKind>(kind));
        inputs.control[static_cast<std::size_t>(kind)].Assign(model.mCk_Control);
        inputs.learning[static_cast<std::size_t>(kind)].Assign(model.mCk_Learning);
    }
    inputs.normGain = m_normGain;
    inputs.gainSign = m_gainSign;
    inputs.extSign = m_extSign;
    inputs.updateinterval = MPC.updateinterval;
    for (std::size_t model = 0; model < MPC.model.size(); ++model)
    {
        inputs.deadtime[model] = MPC.model[model].deadtime;
        inputs.timeconstant[model] = MPC.model[model].timeconstant;
    }
    inputs.deadtime[DistModel] = MPC.udistdt;
    inputs.timeconstant[DistModel] = MPC.udisttau;
}

void ControllerMPC::PublishPolledState()
{
    const PolledState state = MakePolledState();
    std::lock_guard<std::mutex> lock(m_viewMutex);
    m_polled = state;
    MakeStepResponseInputs(m_stepInputs);
}

ControllerMPC::PolledState ControllerMPC::ReadPolledState() const
{
    if (m_thread == nullptr)
        return MakePolledState();
    std::lock_guard<std::mutex> lock(m_viewMutex);
    return m_polled;
}

bool ControllerMPC::ActiveExtEnabled(int ext) const
{
    return ReadPolledState().extenabled[static_cast<std::size_t>(ext - 1)];
}

double ControllerMPC::ActiveSignalDelay(int ext) const
{
    return static_cast<double>(ReadPolledState().extsignaldelay[static_cast<std::size_t>(ext - 1)]);
}

double ControllerMPC::ActiveDeadTime(int model) const
{
    return ReadPolledState().deadtime[static_cast<std::size_t>(model)];
}

double ControllerMPC::ActiveTau(int model) const
{
    return ReadPolledState().timeconstant[static_cast<std::size_t>(model)];
}

double ControllerMPC::GetUpdateInterval() const { return ReadPolledState().updateinterval; }
int ControllerMPC::GetProcessType() const { return ReadPolledState().typeofprocess; }
double ControllerMPC::GetLaguerrePole() const { return ReadPolledState().laguerrepole; }
int ControllerMPC::GetPredictionHorizon() const { return ReadPolledState().predictionhorizon; }
double ControllerMPC::GetControlRate() const { return ReadPolledState().controlrate; }
double ControllerMPC::GetNormRate() const { return ReadPolledState().normrate; }
double ControllerMPC::GetIntegralFactor() const { return ReadPolledState().integralfactor; }
double ControllerMPC::GetPvFilter() const { return ReadPolledState().pvintfilter; }
double ControllerMPC::GetSpFilter() const { return ReadPolledState().spintfilter; }
double ControllerMPC::GetCvFilter() const { return ReadPolledState().cvintfilter; }
double ControllerMPC::GetModelErrorFilter() const { return ReadPolledState().modelerrorfilter; }
bool ControllerMPC::UseExternalCvLimits() const { return ReadPolledState().useopccvlimits; }
bool ControllerMPC::IsLearningEnabled() const { return ReadPolledState().enablelearning; }
bool ControllerMPC::UseSavedModel() const { return ReadPolledState().usesavedmodel; }
bool ControllerMPC::UseLearningModel() const { return ReadPolledState().uselearningmodel; }
double ControllerMPC::GetSpLearningThreshold() const { return ReadPolledState().spthreshold; }
double ControllerMPC::GetCvLearningThreshold() const { return ReadPolledState().cvthreshold; }
double ControllerMPC::GetExtLearningThreshold() const { return ReadPolledState().extthreshold; }
double ControllerMPC::GetDistGainFactor() const { return ReadPolledState().distgainfactor; }
bool ControllerMPC::IsDistEnabled() const { return ReadPolledState().distenabled; }
bool ControllerMPC::IsExtSignalEnabled(int index) const
{
    return index >= Ext1_In && index <= Ext5_In && ActiveExtEnabled(index - Ext1_In + 1);
}

wxString ControllerMPC::GetBadInput() const
{
    const int index = ReadPolledState().badInput;
    return index < 0 ? wxString() : SignalRoleName(static_cast<SignalIndex>(index));
}

bool ControllerMPC::IsCommunicationLost() const { return ReadPolledState().communicationLost; }

MoveHold ControllerMPC::GetMoveHold() const { return ReadPolledState().moveHold; }
int ControllerMPC::GetOscillatingS() const { return ReadPolledState().oscillatingS; }

MoveHold ControllerMPC::CurrentMoveHold() const
{
    // What keeps a move of QVL control from the plant is named first: it
    // holds whatever the loop would do otherwise.
    if (m_qvlMode.load(std::memory_order_relaxed) && m_outputHold != MoveHold::none)
        return m_outputHold;
    // A loop whose initialisation failed cannot take over in any mode.
    if (!m_controlAllowed.load(std::memory_order_relaxed))
        return MoveHold::notInitialised;
    if (m_suspended)
        return MoveHold::suspended;
    // The turn-on and every move test the model; a refused one makes no move.
    if (m_qvlMode.load(std::memory_order_relaxed) && m_qvlOn && !(m_beta > betaFactor * m_normGain))
        return MoveHold::modelRefused;
    return MoveHold::none;
}

double ControllerMPC::GetDistDeadTime() const { return ReadPolledState().udistdt; }
double ControllerMPC::GetDistTau() const { return ReadPolledState().udisttau; }

double ControllerMPC::GetControlModelGain(int kind) const
{
    return IsModelKind(kind) ? ReadPolledState().controlGain[static_cast<std::size_t>(kind)] : 0.0;
}

double ControllerMPC::GetLearningModelGain(int kind) const
{
    return IsModelKind(kind) ? ReadPolledState().learningGain[static_cast<std::size_t>(kind)] : 0.0;
}

std::uint32_t ControllerMPC::GetControlModelUpdates(int kind) const
{
    return IsModelKind(kind) ? ReadPolledState().controlUpdates[static_cast<std::size_t>(kind)] : 0;
}

std::uint32_t ControllerMPC::GetLearningModelUpdates(int kind) const
{
    return IsModelKind(kind) ? ReadPolledState().learningUpdates[static_cast<std::size_t>(kind)] : 0;
}

bool ControllerMPC::HasModelChanges() const
{
    return std::any_of(m_modelChanged.begin(), m_modelChanged.end(),
                       [](const std::atomic<bool>& changed) { return changed.load(std::memory_order_relaxed); });
}

bool ControllerMPC::GetStepResponses(int kind, std::vector<double>& control, std::vector<double>& learning,
                                     std::vector<double>& estimate)
{
    ComputeStepResponses(kind);
    control.clear();
    learning.clear();
    estimate.clear();
    if (!IsModelKind(kind))
        return false;
    std::lock_guard<std::mutex> lock(m_stepResponseMutex);
    const auto& responses = m_stepResponses[static_cast<std::size_t>(kind)];
    control.assign(responses[ControlResponse].begin(), responses[ControlResponse].end());
    learning.assign(responses[LearningResponse].begin(), responses[LearningResponse].end());
    estimate.assign(responses[EstimateResponse].begin(), responses[EstimateResponse].end());
    return true;
}

double ControllerMPC::GetSignalValue(int index, wxString* name) const
{
    if (index < 0 || index >= signalCount)
        return 0.0;
    std::lock_guard<std::mutex> lock(m_signalMutex);
    const SignalRecord& signal = m_liveSignals[static_cast<std::size_t>(index)];
    if (name != nullptr)
        *name = signal.name;
    return signal.value;
}

wxString ControllerMPC::GetSignalUnits(int index) const
{
    if (index < 0 || index >= signalCount)
        return wxString();
    std::lock_guard<std::mutex> lock(m_signalMutex);
    return m_liveSignals[static_cast<std::size_t>(index)].units;
}

void ControllerMPC::GetSignalRange(int index, double& minimum, double& maximum) const
{
    if (index < 0 || index >= signalCount)
        return;
    // The live ranges change only in a start-up or NewScaling, under the
    // signal mutex; taking it costs the views nothing.
    std::lock_guard<std::mutex> lock(m_signalMutex);
    minimum = m_liveSignals[static_cast<std::size_t>(index)].minimum;
    maximum = m_liveSignals[static_cast<std::size_t>(index)].maximum;
}

double ControllerMPC::GetCvMax() const
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    return m_cvMaxExternal;
}

double ControllerMPC::GetCvMin() const
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    return m_cvMinExternal;
}

double ControllerMPC::GetUsage() const
{
    const std::uint64_t periods = m_usagePeriods.load(std::memory_order_relaxed);
    if (periods == 0)
        return 0.0;
    // The two counters are read apart: the share is capped at 1.
    const std::uint64_t controlled = std::min(m_qvlCycles.load(std::memory_order_relaxed), periods);
    return static_cast<double>(controlled) / static_cast<double>(periods);
}

void ControllerMPC::ResetUsage()
{
    m_usagePeriods = 0;
    m_qvlCycles = 0;
    wxDateTime now = wxDateTime::Now();
    now.SetMillisecond(0);
    m_usageStart = now;
}

wxString ControllerMPC::GetStartDateText() const
{
    return m_usageStart.Format("%x %X");
}

double ControllerMPC::ResetStandardDeviation()
{
    double error = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_signalMutex);
        error = m_liveSignals[SP_In].value - m_liveSignals[PV_In].value;
    }
    m_errorSamples = 0;
    m_errorDeviation = 0.0;
    m_errorSumOfSquares = 0.0;
    m_errorMean = error;
    return error;
}

void ControllerMPC::SetScript(const wxString& text)
{
    if (text.length() == m_script.length() && text == m_script)
        return;
    m_script = text;
    m_scriptChanged = true;
}

bool ControllerMPC::TakeScriptChanged()
{
    const bool changed = m_scriptChanged;
    m_scriptChanged = false;
    return changed;
}
