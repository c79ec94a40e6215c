// The loop's internal units: scale factors chosen from the process estimates
// so that every model's internal steady-state gain has the same magnitude,
// and the model gains and qualities seen from the other side.
#include "controller/ControllerMPC.h"

#include "core/NumberText.h"

#include <cmath>

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

constexpr double selfRegulatingNormGain = 1.5;
constexpr double integratingNormGain = 0.06;

wxString Fixed(double value, int decimals)
{
    return wxString::FromUTF8(FormatDouble(value, decimals));
}

double SignOf(double estimate)
{
    return estimate >= 0.0 ? 1.0 : -1.0;
}

// Quality in percent; a value that is not a number shows as 0.
double ClampQuality(double quality)
{
    return std::fmin(std::fmax(quality, 0.0), 100.0);
}

} // namespace

void ControllerMPC::CalcNormalizationFactors()
{
    const bool integrating = IsIntegrating();
    m_normGain = integrating ? integratingNormGain : selfRegulatingNormGain;
    const double normrate = MPC.normrate;
    // An integrating process is described by its slope: the gain is per
    // update interval.
    const auto timeFactor = [this, integrating](int model) {
        return integrating ? MPC.updateinterval / MPC.model[static_cast<std::size_t>(model)].slopeduration : 1.0;
    };
    const auto slopeUsable = [this, integrating](int model) {
        return !integrating || MPC.model[static_cast<std::size_t>(model)].slopeduration > 0.0;
    };

    const SignalRecord& pv = m_liveSignals[PV_In];
    const SignalRecord& cv = m_liveSignals[CV_In];
    const MPCParameters::ModelEstimate& main = MPC.model[MPCParameters::cvModel];
    const double mainEstimate =
        pv.range == 0.0 || main.delta == 0.0 || cv.range == 0.0 || !slopeUsable(MPCParameters::cvModel)
            ? std::nan("")
            : (main.deltapv / pv.range) * timeFactor(MPCParameters::cvModel) / (main.delta / cv.range);
    if (!std::isfinite(mainEstimate))
    {
        Log(wxString::Format("QVL-LoopID[%d]: Process estimates - Invalid (from 'CalcNormalizationFactors')", m_index),
            errorLevel);
        return;
    }

    m_mainGainEstimate = mainEstimate;
    m_gainSign = SignOf(mainEstimate);
    if (mainEstimate != 0.0 && m_normGain >= std::fabs(mainEstimate))
    {
        m_cvFactor = 1.0;
        m_pvFactor = std::fabs(m_normGain / mainEstimate);
    }
    else
    {
        m_pvFactor = 1.0;
        m_cvFactor = std::fabs(mainEstimate / m_normGain);
    }

    m_pvRangeInt = {m_pvFactor * normrate, 0.0};
    m_spRangeInt = {m_pvFactor * normrate, 0.0};
    m_cvRangeInt = {m_cvFactor * normrate, 0.0};
    m_pvIdRangeInt = {(pv.idMaximum - pv.minimum) * m_pvFactor * normrate / pv.range,
                      (pv.idMinimum - pv.minimum) * m_pvFactor * normrate / pv.range};
    Log(wxString::Format("QVL-LoopID[%d]: Internal ranges: dPV=0-%s; dCV=0-%s; (LR Norm factor=%s)", m_index,
                         Fixed(m_pvRangeInt.upper, 3), Fixed(m_cvRangeInt.upper, 3), Fixed(normrate, 2)),
        infoLevel);

    if (MPC.distenabled)
    {
        m_distGain = -m_mainGainEstimate;
        m_distFactor = m_distGain * m_pvFactor / m_normGain;
    }
    else
    {
        m_distGain = 1.0;
        m_distFactor = 1.0;
    }

    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
    {
        if (!ExtEnabled(ext))
            continue;
        const SignalRecord& signal = m_liveSignals[static_cast<std::size_t>(Ext1_In + ext - 1)];
        const MPCParameters::ModelEstimate& estimates = MPC.model[static_cast<std::size_t>(ext)];
        // A zero step, range or slope duration has no gain to scale by: the
        // model keeps the factors it had rather than divide by zero.
        const double estimate = estimates.delta == 0.0 || signal.range == 0.0 || !slopeUsable(ext)
                                    ? std::nan("")
                                    : (estimates.deltapv / pv.range) * timeFactor(ext) /
                                          (estimates.delta / signal.range);
        if (!std::isfinite(estimate))
        {
            Log(wxString::Format("QVL-LoopID[%d]: Ext%d Model - Invalid process estimates or signal range (from "
                                 "'CalcNormalizationFactors')",
                                 m_index, ext),
                errorLevel);
            continue;
        }
        m_extGainEstimate[ext] = estimate;
        m_extFactor[ext] = std::fabs(estimate * m_pvFactor) / m_normGain;
        m_extRangeInt[ext] = {m_extFactor[ext] * normrate, 0.0};
        m_extIdRangeInt[ext] = {(signal.idMaximum - signal.minimum) * m_extFactor[ext] * normrate / signal.range,
                                (signal.idMinimum - signal.minimum) * m_extFactor[ext] * normrate / signal.range};
        m_extSign[ext] = SignOf(estimate);
        Log(wxString::Format("QVL-LoopID[%d]: Ext%d Model Gain = %s", m_index, ext, Fixed(estimate, 3)), infoLevel);
    }
}

double ControllerMPC::ModelGain(const Matrix& coefficients, double inputFactor, double pvFactor, double sign)
{
    if (pvFactor == 0.0)
        return 0.0;
    double alternating = 0.0;
    for (int i = 0; i < coefficients.Columns(); ++i)
        alternating += i % 2 == 0 ? coefficients(0, i) : -coefficients(0, i);
    return 4.0 * std::sqrt(0.5) * alternating * inputFactor / pvFactor * sign;
}

void ControllerMPC::UpdateModelQualities()
{
    // Both models are judged alike: by the error of their running
    // predictions of the PV, on the same samples, with the same weight.
    const double weight = IsIntegrating() ? 300.0 : 1000.0;
    const double cvSpan = m_cvFactor * MPC.normrate;
    m_controlModelQuality = ClampQuality(100.0 - std::fabs(m_normalisedControlError) * weight);
    m_learningModelQuality = ClampQuality(100.0 - std::fabs(m_learningLevel.error / cvSpan) * weight);
}
