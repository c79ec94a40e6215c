// The control move: the output change that brings the PV's predicted change
// over the horizon to a share of the control error, allowing for the Main
// model's free response and for the measured and unmeasured disturbances.
#include "controller/ControllerMPC.h"

#include "controller/LoopInputs.h"
#include "core/NumberText.h"

#include <wx/translation.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int warningLevel = 1;
constexpr int errorLevel = 2;

// The integrating move's time to its target, in updates, at which the
// default integral factor (0.3) damps the loop critically:
// 1 / (2 sqrt(0.06 x 0.3)), with 0.06 the internal gain per update.
constexpr double criticalMoveUpdates = 3.73;

// The least change of PV or output, as a share of its span, that makes a
// swing of an oscillation or a setpoint move that starts its count again.
constexpr double oscillationSwingShare = 0.02;

wxString Fixed6(double value)
{
    return wxString::FromUTF8(FormatDouble(value, 6));
}

} // namespace

double ControllerMPC::MirrorAndClamp(double modelSide) const
{
    double y = modelSide;
    if (m_gainSign != 1.0)
        y = m_cvFactor * MPC.normrate - y;
    if (y > m_cvMaxInt)
        y = m_cvMaxInt;
    // Checked second, so the lower limit wins when the limits cross.
    if (y < m_cvMinInt)
        y = m_cvMinInt;
    return y;
}

double ControllerMPC::SumOfExtContributions() const
{
    double sum = 0.0;
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
        sum += m_extContribution[ext];
    return sum;
}

double ControllerMPC::IntegralPace(double heldLevelGain) const
{
    // The move alone is a proportional controller that brings the PV to
    // its target in n = held / normGain updates: the longer the horizon, the
    // slower. An integral of fixed gain beside it (a PI on an integrator,
    // damping 1 / (2 n sqrt(normGain x gain))) loses its damping as n grows:
    // at a horizon of T + 20 or 60 a load step oscillated for minutes.
    // Scaled by (nc / n)^2 the damping stays what the integral factor gives
    // at nc updates; shorter moves keep the integral factor as it stands.
    const double n = heldLevelGain / m_normGain;
    return n > criticalMoveUpdates ? std::pow(criticalMoveUpdates / n, 2) : 1.0;
}

void ControllerMPC::WatchOscillations()
{
    if (m_firstMove)
    {
        m_limitCycle.Reset();
        m_oscillation.Reset();
    }
    const double pvSpan = m_pvFactor * MPC.normrate;
    const double cvSpan = m_cvFactor * MPC.normrate;
    const bool limitCycle = m_limitCycle.Step(m_cvInt, m_cvMinInt, m_cvMaxInt, MPC.updateinterval);
    const bool oscillation =
        m_oscillation.Step(m_pvInt, m_cvInt, oscillationSwingShare * pvSpan, oscillationSwingShare * cvSpan,
                           std::fabs(m_dSP) > oscillationSwingShare * pvSpan, MPC.updateinterval);
    // The same swings are told once: while the output reverses between its
    // limits, by the more precise warning.
    if (limitCycle && !m_oscillation.Reported())
    {
        m_oscillation.MarkReported();
        const int seconds = static_cast<int>(m_limitCycle.CyclingS());
        Log(wxString::Format("QVL-LoopID[%d]: WARNING - the output swings between its limits (limit cycle for %d s) - "
                             "check the QVL tuning (Prediction Horizon)",
                             m_index, seconds),
            warningLevel);
        Post("QVL-WARNING", wxString::Format(_("LoopID[%d] - The QVL output swings between its limits (limit cycle for "
                                               "%d s) - check the QVL tuning (Prediction Horizon)"),
                                             m_index, seconds));
    }
    else if (oscillation && !m_limitCycle.Reported() && !(m_limitCycle.CyclingS() > 0.0))
    {
        m_oscillation.MarkReported();
        const int seconds = static_cast<int>(m_oscillation.OscillatingS());
        Log(wxString::Format("QVL-LoopID[%d]: WARNING - PV and CV oscillate and the swings do not die away (for %d s) - "
                             "check the QVL tuning (Prediction Horizon) and the model",
                             m_index, seconds),
            warningLevel);
        Post("QVL-WARNING", wxString::Format(_("LoopID[%d] - PV and CV oscillate and the swings do not die away (for %d "
                                               "s) - check the QVL tuning (Prediction Horizon) and the model"),
                                             m_index, seconds));
    }
}

bool ControllerMPC::ControlMoveSR()
{
    const double normrate = MPC.normrate;
    const Matrix& SB = m_matrices->SB;
    LaguerreModel& dist = Model(DistModel);

    // A significant SP or Ext change restarts the Dist model: the model
    // error it was following no longer says anything about the disturbance.
    if (MPC.distenabled)
    {
        bool significant = std::fabs(m_dSP) > std::fabs(m_cvMaxInt * 0.01);
        for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
        {
            if (ExtEnabled(ext) && std::fabs(m_dExt[ext]) > std::fabs(normrate * 0.01 * m_extFactor[ext]))
                significant = true;
        }
        if (significant)
        {
            m_distHoldCounter = 0;
            dist.mLk_Control.Fill(0.0);
        }
    }

    m_beta = MainBeta();
    if (m_beta < betaFactor * m_normGain)
    {
        Log(wxString::Format("QVL-Loop[%d] SR process - Model not sutable for control: Beta=%s is too aggressive "
                             "(Prediction Horizon=%d might be too short?)",
                             m_index, Fixed6(m_beta), MPC.predictionhorizon),
            errorLevel);
        return false;
    }

    const double target = (m_spInt - m_pvInt) * MPC.controlrate;
    const double free = FreeResponse(MainModel);
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
    {
        m_extContribution[ext] =
            ExtEnabled(ext) ? Model(static_cast<ModelKind>(ext)).mCk_Control.Dot(SB) * m_dExt[ext] + m_freeResponse[ext]
                            : 0.0;
    }
    m_distContribution =
        MPC.distenabled
            ? (dist.mCk_Control.Dot(SB) * m_modelError + m_freeResponse[DistModel]) * MPC.distgainfactor
            : 0.0;
    // The Dist term acts only for a while after a significant change.
    if (m_distHoldCounter >= distHoldCycles)
        m_distContribution = 0.0;
    else
        ++m_distHoldCounter;

    const double need = target - free - m_distContribution - SumOfExtContributions();
    const double c = ClampFilterFactor(MPC.cvintfilter);
    const double y = (need / m_beta + m_cvModel) * (1.0 - c) + c * m_cvFilteredPrevious;
    m_cvModel = y;
    m_cvFilteredPrevious = y;
    m_cvInt = MirrorAndClamp(y);
    return true;
}

bool ControllerMPC::ControlMoveInt()
{
    const Matrix& SB = m_matrices->SB;
    m_beta = MainBeta();
    if (std::fabs(m_beta) < betaFactor * m_normGain)
    {
        Log(wxString::Format("QVL-Loop[%d] Integrating - Model not suitable for control: Beta=%s is too aggressive "
                             "(Prediction Horizon = %d might be too short?)",
                             m_index, Fixed6(m_beta), MPC.predictionhorizon),
            errorLevel);
        return false;
    }

    if (m_firstMove)
    {
        m_spPrevious = m_pvInt;
        m_spFiltInt = m_pvInt;
        m_cvFilteredPrevious = m_cvModel;
    }
    else
    {
        const double s = ClampFilterFactor(MPC.spintfilter);
        m_spFiltInt = (1.0 - s) * m_spInt + s * m_spFiltInt;
    }

    // Target, free responses and the effect of held levels are all PV
    // changes summed over the horizon: an Ext level held contributes
    // through SSB like the output level the move computes.
    const double target = (m_spFiltInt - m_pvInt) * MPC.controlrate;
    const double free = FreeResponse(MainModel);
    const Matrix& SSB = m_matrices->SSB;
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
    {
        const auto kind = static_cast<ModelKind>(ext);
        m_extContribution[ext] =
            ExtEnabled(ext) ? Model(kind).mCk_Control.Dot(SSB) * m_extInt[ext] + FreeResponse(kind) : 0.0;
    }
    if (MPC.distenabled)
    {
        m_distForced = Model(DistModel).mCk_Control.Dot(SB) * 3.0 * m_modelError * MPC.distgainfactor;
        m_distFree = FreeResponse(DistModel) * 0.3 * MPC.distgainfactor;
        m_distContribution = m_distForced + m_distFree;
    }
    else
    {
        m_distForced = 0.0;
        m_distFree = 0.0;
        m_distContribution = 0.0;
    }

    // A model that passes the Beta test has a positive horizon sum; anything
    // else would turn the division below into a jump of the output.
    const double held = MainHeldLevelGain();
    if (!(held > 0.0))
        return false;
    // The output level that, held, brings the PV change over the horizon to
    // the target. The model error of an integrating process is prediction
    // minus PV, hence the Dist term's sign.
    const double d = (target - free - SumOfExtContributions() + m_distContribution) / held;
    if (m_firstMove)
        m_integralTerm = m_cvModelPrevious - d; // the first output equals the last one

    // After a limit hit or a setpoint step the integral restarts slowly.
    const bool setpointStep = std::fabs(m_dSP) > std::fabs(m_spRangeInt.upper * m_spThresholdInternal) &&
                              std::fabs(m_dSP) > 0.01;
    if (m_integralTerm + d >= m_cvMaxInt || m_cvMinInt >= m_integralTerm + d || setpointStep)
        m_rampCounter = integralRampLength;
    else if (m_rampCounter > 0)
        --m_rampCounter;
    constexpr double length = integralRampLength;
    const double ramp = std::pow((length - m_rampCounter) / length, 10);
    m_integralTerm = m_integralTerm + (m_spFiltInt - m_pvInt) * ramp * MPC.integralfactor * IntegralPace(held);

    const double c = ClampFilterFactor(MPC.cvintfilter);
    const double y = (d + m_integralTerm) * (1.0 - c) + c * m_cvFilteredPrevious;
    m_cvModel = y;
    m_cvFilteredPrevious = y;
    m_cvInt = MirrorAndClamp(y);

    if (m_cvInt > m_cvMinInt && m_cvInt < m_cvMaxInt)
        m_limitFlag = false;
    else if (!m_firstMove && std::fabs(m_dSP) > std::fabs(m_cvMaxInt * 0.01))
        m_limitFlag = true;
    return true;
}
