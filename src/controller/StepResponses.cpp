// The 200-sample step responses that the model views show: of a model's
// control and learning coefficients, of a stored case's coefficients, and of
// the process estimates.
#include "controller/ControllerMPC.h"

#include "controller/LaguerreNetwork.h"

#include <cmath>

void ControllerMPC::ModelStepResponse(double* out, ModelKind kind, bool learning, double multiplier)
{
    LaguerreModel& model = Model(kind);
    const Matrix& coefficients = learning ? model.mCk_Learning : model.mCk_Control;
    model.mLk_Step.Fill(0.0);
    for (int i = 0; i < stepResponseLength; ++i)
    {
        AdvanceLaguerreState(m_matrices->A, m_matrices->B, model.mLk_Step, 1.0);
        out[i] = coefficients.Dot(model.mLk_Step) * multiplier / m_normGain;
    }
}

void ControllerMPC::CoefficientStepResponse(double* out, const double* coefficients, double multiplier) const
{
    if (out == nullptr || coefficients == nullptr || m_matrices == nullptr)
        return;
    Matrix state(laguerreOrder, 1);
    for (int i = 0; i < stepResponseLength; ++i)
    {
        AdvanceLaguerreState(m_matrices->A, m_matrices->B, state, 1.0);
        double sum = 0.0;
        for (int k = 0; k < laguerreOrder; ++k)
            sum += coefficients[k] * state(k, 0);
        out[i] = sum * multiplier / m_normGain;
    }
}

void ControllerMPC::EstimateStepResponse(double* out, double interval, double deadTime, double tau, double finalValue)
{
    if (!(interval > 0.0) || !(tau > 0.0))
        return;
    const double e = std::exp(-1.0 / (tau / interval));
    // Whole update intervals of dead time; a dead time far beyond the 200
    // samples (or not a number) only has to keep every sample at 0.
    const double deadUpdates = std::trunc(deadTime / interval + 0.5);
    const int n = std::isnan(deadUpdates) ? stepResponseLength
                                          : static_cast<int>(std::fmax(std::fmin(deadUpdates, stepResponseLength), -1.0));
    out[0] = 0.0;
    for (int k = 1; k < stepResponseLength; ++k)
        out[k] = static_cast<float>(e * out[k - 1] + (1.0 - e) * (k > n ? finalValue : 0.0));
}

void ControllerMPC::ComputeStepResponses(int kind)
{
    if (kind < MainModel || kind > DistModel)
        return;
    const auto model = static_cast<ModelKind>(kind);
    std::array<StepResponse, 3> responses{};
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        double multiplier = 1.0;
        double finalValue = 1.0;
        double deadTime = 0.0;
        double tau = 0.0;
        if (model == MainModel || model == DistModel)
        {
            // The Dist model answers the model error, whose sign is opposite.
            multiplier = model == MainModel ? m_gainSign : -m_gainSign;
            finalValue = multiplier;
            deadTime = model == MainModel ? MPC.model[MPCParameters::cvModel].deadtime : MPC.udistdt;
            tau = model == MainModel ? MPC.model[MPCParameters::cvModel].timeconstant : MPC.udisttau;
        }
        else
        {
            finalValue = m_extSign[model];
            deadTime = MPC.model[static_cast<std::size_t>(model)].deadtime;
            tau = MPC.model[static_cast<std::size_t>(model)].timeconstant;
        }
        ModelStepResponse(responses[ControlResponse].data(), model, false, multiplier);
        ModelStepResponse(responses[LearningResponse].data(), model, true, multiplier);
        EstimateStepResponse(responses[EstimateResponse].data(), MPC.updateinterval, deadTime, tau, finalValue);

        // The tick mutex may be held while another loop mutex is taken.
        std::lock_guard<std::mutex> views(m_stepResponseMutex);
        m_stepResponses[static_cast<std::size_t>(model)] = responses;
    }
}
