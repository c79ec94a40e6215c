// A loop's inputs in each control cycle: the read from the value store with
// the script's overrides, the statistics of the control error, the scaling
// into internal units and the per-cycle increments.
#include "controller/ControllerMPC.h"

#include "controller/LoopInputs.h"
#include "core/Filter.h"
#include "core/NumberText.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

wxString Fixed3(double value)
{
    return wxString::FromUTF8(FormatDouble(value, 3));
}

// The other role names read in every step, made once for the same reason as
// SignalRoleName.
struct StepRoles
{
    const wxString cvMax{"QVL_CV_Max"};
    const wxString cvMin{"QVL_CV_Min"};
    const wxString caseId{"Case_ID"};
    const wxString manual{"MAN_Ctrl"};
    const wxString pid{"PID_Ctrl"};
    const wxString qvl{"QVL_Ctrl"};
};

const StepRoles& Roles()
{
    static const StepRoles roles;
    return roles;
}

// Moves every sample one place back and puts `newest` in front.
template <std::size_t N>
void PushFront(std::array<double, N>& history, double newest)
{
    for (std::size_t i = N - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = newest;
}

} // namespace

ControlMode ControllerMPC::GetControlMode() const
{
    if (m_qvlMode.load(std::memory_order_relaxed))
        return QVL;
    if (m_pidMode.load(std::memory_order_relaxed))
        return PID;
    return MAN;
}

void ControllerMPC::SetScriptSignalValue(int index, double value)
{
    if (index < 0 || index >= signalCount)
        return;
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        m_scriptValue[static_cast<std::size_t>(index)] = value;
        m_scriptOverride[static_cast<std::size_t>(index)] = true;
    }
    // The live record shows the script's value at once; every input read
    // puts it there again while the override lasts.
    std::lock_guard<std::mutex> lock(m_signalMutex);
    m_liveSignals[static_cast<std::size_t>(index)].value = value;
}

void ControllerMPC::SetScriptCvMax(double value)
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    m_cvMaxExternal = value;
    m_scriptOverride[cvMaxOverride] = true;
}

void ControllerMPC::SetScriptCvMin(double value)
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    m_cvMinExternal = value;
    m_scriptOverride[cvMinOverride] = true;
}

void ControllerMPC::ClearScriptOverrides()
{
    std::lock_guard<std::mutex> lock(m_inputMutex);
    m_scriptOverride.fill(false);
}

std::optional<double> ControllerMPC::GetScriptValue(const wxString& role) const
{
    int slot = -1;
    if (role == Roles().cvMax)
        slot = cvMaxOverride;
    else if (role == Roles().cvMin)
        slot = cvMinOverride;
    else
        for (int index = 0; index < signalCount; ++index)
            if (index != CV_Out && role == SignalRoleName(static_cast<SignalIndex>(index)))
                slot = index;
    if (slot < 0)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_inputMutex);
    if (!m_scriptOverride[static_cast<std::size_t>(slot)])
        return std::nullopt;
    if (slot == cvMaxOverride)
        return m_cvMaxExternal;
    if (slot == cvMinOverride)
        return m_cvMinExternal;
    return m_scriptValue[static_cast<std::size_t>(slot)];
}

void ControllerMPC::ReadInputs()
{
    const auto read = [this](const wxString& role, bool filtered, wxString* units = nullptr) {
        return m_filter != nullptr ? m_filter->GetValue(m_index, role, filtered, units) : wxAny();
    };
    const StepRoles& roles = Roles();

    // The store is read before a loop mutex is taken, so a script setter on
    // the GUI thread never waits for the store's locks. A loop signal the
    // store does not hold (its tag has not been read since its group started,
    // or has gone) is missing: the loop keeps what it last read, never 0, and
    // the case stays what the plant's Case_ID last said.
    const double cvMax = InputAsDouble(read(roles.cvMax, false));
    const double cvMin = InputAsDouble(read(roles.cvMin, false));
    const wxAny caseRead = read(roles.caseId, false);
    std::array<double, signalCount> values{};
    std::array<bool, signalCount> present{};
    std::array<wxString, signalCount> units;
    bool pvRead = false;
    for (int index = 0; index < signalCount; ++index)
    {
        if (index == CV_Out)
            continue;
        const wxAny value = read(SignalRoleName(static_cast<SignalIndex>(index)), true,
                                 &units[static_cast<std::size_t>(index)]);
        pvRead = pvRead || (index == PV_In && !value.IsNull());
        present[static_cast<std::size_t>(index)] = !value.IsNull();
        values[static_cast<std::size_t>(index)] = InputAsDouble(value);
    }
    if (pvRead)
        m_plantRead = true;

    std::array<bool, overrideCount> overridden{};
    std::array<double, overrideCount> scriptValues{};
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        if (!m_scriptOverride[cvMaxOverride])
            m_cvMaxExternal = cvMax;
        if (!m_scriptOverride[cvMinOverride])
            m_cvMinExternal = cvMin;
        if (!caseRead.IsNull())
            m_caseId = InputAsInteger(caseRead);
        overridden = m_scriptOverride;
        scriptValues = m_scriptValue;
    }
    {
        std::lock_guard<std::mutex> lock(m_signalMutex);
        for (std::size_t index = 0; index < signalCount; ++index)
        {
            SignalRecord& signal = m_liveSignals[index];
            if (index != CV_Out && present[index])
            {
                signal.units = std::move(units[index]);
                signal.value = values[index];
            }
            if (overridden[index])
                signal.value = scriptValues[index];
        }
    }

    // The first indication that is on wins; when none is on the mode stays.
    if (InputAsBool(read(roles.manual, false)))
    {
        m_manMode = true;
        m_pidMode = false;
        m_qvlMode = false;
    }
    else if (InputAsBool(read(roles.pid, false)))
    {
        m_manMode = false;
        m_pidMode = true;
        m_qvlMode = false;
    }
    else if (InputAsBool(read(roles.qvl, false)))
    {
        m_manMode = false;
        m_pidMode = false;
        m_qvlMode = true;
    }
}

double ControllerMPC::UpdateErrorStatistics()
{
    const double x = m_liveSignals[SP_In].value - m_liveSignals[PV_In].value;
    const std::uint64_t n = m_errorSamples.load(std::memory_order_relaxed) + 1;
    const double mean = m_errorMean.load(std::memory_order_relaxed);
    const double m = mean == 0.0 ? x : mean;
    const double d = x - m;
    const double spread = m_errorSumOfSquares.load(std::memory_order_relaxed) + d * d;
    const double deviation = n >= 2 ? std::sqrt(spread / static_cast<double>(n - 1)) : 0.0;
    m_errorSamples = n;
    m_errorMean = m + d / static_cast<double>(n);
    m_errorSumOfSquares = spread;
    m_errorDeviation = deviation;
    return deviation;
}

bool ControllerMPC::Scale_Eng_values_to_MPC_Internal_values(bool force)
{
    double cvMaxExternal = 0.0;
    double cvMinExternal = 0.0;
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        cvMaxExternal = m_cvMaxExternal;
        cvMinExternal = m_cvMinExternal;
    }
    if (force)
    {
        m_previousExternalLimits = {cvMaxExternal, cvMinExternal};
        m_previousInternalLimits = {MPC.intcvopmaxnew, MPC.intcvopminnew};
    }

    const SignalRecord& pv = m_liveSignals[PV_In];
    const SignalRecord& sp = m_liveSignals[SP_In];
    const SignalRecord& cv = m_liveSignals[CV_In];
    if (pv.range == 0.0 || sp.range == 0.0 || cv.range == 0.0)
    {
        Log(wxString::Format("QVL-LoopID[%d]: ERROR - 'Scale_Eng_values_to_MPC_Internal_values' Signal Range can't "
                             "be 0 !!!",
                             m_index),
            errorLevel);
        return false;
    }
    const double normrate = MPC.normrate;

    // CV limits, rescaled only when their source changed.
    const bool external = MPC.useopccvlimits;
    CvLimits& previous = external ? m_previousExternalLimits : m_previousInternalLimits;
    const CvLimits limits = external ? CvLimits{cvMaxExternal, cvMinExternal}
                                     : CvLimits{MPC.intcvopmaxnew, MPC.intcvopminnew};
    constexpr double limitTolerance = 1e-5;
    if (std::fabs(limits.maximum - previous.maximum) > limitTolerance ||
        std::fabs(limits.minimum - previous.minimum) > limitTolerance || force)
    {
        m_cvMaxInt = (limits.maximum - cv.minimum) * m_cvFactor * normrate / cv.range;
        m_cvMinInt = (limits.minimum - cv.minimum) * m_cvFactor * normrate / cv.range;
        Log(wxString::Format("QVL-LoopID[%d]: %s CV Limits: CV Max = %s ; CV Min = %s;", m_index,
                             external ? "External" : "Internal", Fixed3(limits.maximum), Fixed3(limits.minimum)),
            infoLevel);
    }
    previous = limits;

    const double cvIntBefore = m_cvInt;
    m_pvRawInt = (pv.value - pv.minimum) * normrate * m_pvFactor / pv.range;
    // The setpoint is a value of the PV: on the PV's scale, so that the loop
    // settles the PV it reads on it whatever range the SP signal was given.
    // On a scale of its own a PV bound 0..200 settled at twice an SP bound
    // 0..100.
    m_spRawInt = (sp.value - pv.minimum) * normrate * m_pvFactor / pv.range;
    if (m_trackCvIn)
    {
        m_cvInt = (cv.value - cv.minimum) * normrate * m_cvFactor / cv.range;
        m_cvModel = m_cvInt;
        m_trackCvIn = false;
    }

    if (m_firstPass)
    {
        m_pvPrevious = m_pvRawInt;
        m_spPrevious = m_spRawInt;
        m_cvModelPrevious = m_cvInt;
        m_extPrevious = m_extInt;
    }
    else
    {
        PushFront(m_pvHistory, m_pvRawInt / normrate / m_cvFactor);
        if (m_pvHistoryCount < pvHistoryLength - 1)
            ++m_pvHistoryCount;
    }

    // Every Ext signal is scaled, enabled or not, so that enabling one later
    // starts from a current value.
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
    {
        const SignalRecord& signal = m_liveSignals[static_cast<std::size_t>(Ext1_In + ext - 1)];
        if (signal.range != 0.0)
            m_extInt[ext] = (signal.value - signal.minimum) * m_extFactor[ext] * normrate / signal.range;
    }

    // Signal delays of Ext1..Ext3: a value put at position d - 1 reaches the
    // head d - 1 cycles later. At the start of QVL control the line is
    // filled, so the models do not see the delay's empty history as a step.
    for (int ext = Ext1Model; ext <= extDelayLines; ++ext)
    {
        // A delay beyond the line (a project started without validation)
        // uses the whole line rather than write past its end.
        const int delay = std::min(MPC.extsignaldelay[static_cast<std::size_t>(ext - 1)], extDelayLineLength);
        if (delay <= 0)
            continue;
        auto& line = m_extDelayLine[static_cast<std::size_t>(ext - 1)];
        const double newest = m_extInt[ext];
        if (m_firstMove && m_qvlMode.load(std::memory_order_relaxed))
            line.fill(newest);
        else
            std::copy(line.begin() + 1, line.end(), line.begin());
        line[static_cast<std::size_t>(delay - 1)] = newest;
        m_extInt[ext] = line[0];
    }

    // A PV of exactly 0 that was not near 0 is a drop-out of the plant's
    // signals: the whole sample keeps its previous values.
    if (m_pvRawInt == 0.0 && std::fabs(m_pvPrevious) / m_pvRangeInt.upper > 0.01)
    {
        m_spRawInt = m_spPrevious;
        m_cvInt = cvIntBefore;
        for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
            m_extInt[ext] = m_extPrevious[ext];
        m_pvRawInt = m_pvPrevious;
    }

    if (force)
    {
        m_pvPrevious = m_pvRawInt;
        m_spPrevious = m_spRawInt;
        m_cvModelPrevious = m_cvModel;
        m_extPrevious = m_extInt;
        const double engineering = m_pvRawInt * pv.range / (m_pvFactor * normrate);
        m_engControlPrediction = engineering;
        m_engLearningPrediction = engineering;
    }

    m_cvOffsetCandidate = m_cvModelPrevious;
    m_extOffsetCandidate = m_extPrevious;

    const double q = ClampFilterFactor(MPC.pvintfilter);
    const double r = ClampFilterFactor(MPC.spintfilter);
    m_pvInt = q * m_pvPrevious + (1.0 - q) * m_pvRawInt;
    m_spInt = (1.0 - r) * m_spRawInt + r * m_spPrevious;
    return true;
}

void ControllerMPC::UpdateIncrements()
{
    if (!IsIntegrating())
        m_cvModel = m_gainSign != 1.0 ? m_cvFactor * MPC.normrate - m_cvInt : m_cvInt;
    if (m_firstPass)
        m_cvModelPrevious = m_cvModel;

    PushFront(m_dCVHistory, (m_cvModel - m_cvModelPrevious) / m_cvFactor);
    m_dCV = m_cvModel - m_cvModelPrevious;
    if (m_firstMove)
        m_dCVHistoryCount = 0;
    if (m_dCVHistoryCount < dCVHistoryLength - 1)
        ++m_dCVHistoryCount;
    m_cvModelPrevious = m_cvModel;

    m_dPV = m_pvInt - m_pvPrevious;
    m_pvPrevious = m_pvInt;
    m_dSP = m_spInt - m_spPrevious;
    m_spPrevious = m_spInt;

    m_dModelError = m_modelError - m_modelErrorPrevious;
    m_modelErrorPrevious = m_modelError;

    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
        m_dExt[ext] = m_extInt[ext] - m_extPrevious[ext];
}

void ControllerMPC::ResetIncrements()
{
    m_pvPrevious = m_pvInt;
    m_extPrevious = m_extInt;
    m_cvModelPrevious = m_cvInt;
    m_cvModel = m_cvInt;
    m_cvFilteredPrevious = m_cvInt;
    m_spPrevious = m_spInt;
    m_spFiltInt = m_spInt;
    m_dCV = 0.0;
    m_dPV = 0.0;
    m_dSP = 0.0;
    m_dExt.fill(0.0);
    m_modelError = 0.0;
    m_modelErrorPrevious = 0.0;
    m_learningLevel.error = 0.0;
    m_dModelError = 0.0;
    m_learningCounter = MPC.LearningCounterMax;
    m_distHoldCounter = distHoldCycles;
}
