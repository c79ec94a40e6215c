// The 200-sample step responses that the model views show: of a model's
// control and learning coefficients, of a stored case's coefficients, and of
// the process estimates.
#include "controller/ControllerMPC.h"

#include "controller/LaguerreNetwork.h"

#include <cmath>

namespace {

// The response of one row of coefficients to a unit step on the network.
void CoefficientRowResponse(double* out, const Matrix& A, const Matrix& B, const double* coefficients,
                            double multiplier, double normGain)
{
    Matrix state(laguerreOrder, 1);
    for (int i = 0; i < ControllerMPC::stepResponseLength; ++i)
    {
        AdvanceLaguerreState(A, B, state, 1.0);
        double sum = 0.0;
        for (int k = 0; k < laguerreOrder; ++k)
            sum += coefficients[k] * state(k, 0);
        out[i] = sum * multiplier / normGain;
    }
}

} // namespace

void ControllerMPC::CoefficientStepResponse(double* out, const double* coefficients, double multiplier) const
{
    if (out == nullptr || coefficients == nullptr || m_matrices == nullptr)
        return;
    CoefficientRowResponse(out, m_matrices->A, m_matrices->B, coefficients, multiplier, m_normGain);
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
    const auto model = static_cast<std::size_t>(kind);
    StepResponseInputs inputs;
    if (m_thread == nullptr)
    {
        MakeStepResponseInputs(inputs);
    }
    else
    {
        std::lock_guard<std::mutex> lock(m_viewMutex);
        inputs = m_stepInputs;
    }

    double multiplier = 1.0;
    double finalValue = inputs.extSign[model];
    if (kind == MainModel || kind == DistModel)
    {
        // The Dist model answers the model error, whose sign is opposite.
        multiplier = kind == MainModel ? inputs.gainSign : -inputs.gainSign;
        finalValue = multiplier;
    }
    std::array<StepResponse, 3> responses{};
    CoefficientRowResponse(responses[ControlResponse].data(), inputs.A, inputs.B, inputs.control[model].Data(),
                           multiplier, inputs.normGain);
    CoefficientRowResponse(responses[LearningResponse].data(), inputs.A, inputs.B, inputs.learning[model].Data(),
                           multiplier, inputs.normGain);
    EstimateStepResponse(responses[EstimateResponse].data(), inputs.updateinterval, inputs.deadtime[model],
                         inputs.timeconstant[model], finalValue);

    std::lock_guard<std::mutex> views(m_stepResponseMutex);
    m_stepResponses[model] = responses;
}
