// The joint recursive least-squares step of self-regulating processes: all
// models in use are identified together from the control states.
//
// The covariance step forms P^2 (140 x 140) and rewrites every element of P
// each learning cycle. It runs on the loop's preallocated matrices, squares
// P in register blocks (CovarianceSquare.cpp), and gives every element its
// terms in ascending index order starting from 0.0, so its results are
// those of the textbook matrix products, bit for bit, without an allocation
// per cycle.
#include "controller/ControllerMPC.h"

#include "controller/CovarianceSquare.h"

#include <cstddef>

namespace {

constexpr std::size_t slots = 140;

} // namespace

int ControllerMPC::LoadJointRegressor(ModelKind kind, int first)
{
    const Matrix& state = Model(kind).mLk_Control;
    for (int j = 0; j < laguerreOrder; ++j)
        m_matrices->jointRegressor(first + j, 0) = state(j, 0);
    return first + laguerreOrder;
}

int ControllerMPC::LoadJointCoefficients(ModelKind kind, int first)
{
    const Matrix& coefficients = Model(kind).mCk_Learning;
    for (int j = 0; j < laguerreOrder; ++j)
        m_matrices->jointCoefficients(first + j, 0) = coefficients(0, j);
    return first + laguerreOrder;
}

void ControllerMPC::StoreJointCoefficients(ModelKind kind, int first)
{
    Matrix& coefficients = Model(kind).mCk_Learning;
    for (int j = 0; j < laguerreOrder; ++j)
        coefficients(0, j) = m_matrices->jointCoefficients(first + j, 0);
}

void ControllerMPC::UpdateJointModels()
{
    Matrices& m = *m_matrices;
    // Slots: Main, the enabled Ext models in order, then Dist when enabled.
    PerModel<int> first{};
    int n = 0;
    const auto place = [&](ModelKind kind)
    {
        first[kind] = n;
        LoadJointRegressor(kind, n);
        n = LoadJointCoefficients(kind, n);
    };
    place(MainModel);
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
        if (ExtEnabled(ext))
            place(static_cast<ModelKind>(ext));
    if (MPC.distenabled)
        place(DistModel);
    for (int j = n; j < jointSlots; ++j)
        m.jointRegressor(j, 0) = 0.0;

    // P phi, phi' P, phi' P phi and P^2, all from the covariance before
    // this step.
    const double* P = m.jointCovariance.Data();
    const double* phi = m.jointRegressor.Data();
    double* Pphi = m.jointPphi.Data();
    double* phiP = m.jointPhiP.Data();
    for (std::size_t i = 0; i < slots; ++i)
    {
        double sum = 0.0;
        for (std::size_t l = 0; l < slots; ++l)
            sum += P[i * slots + l] * phi[l];
        Pphi[i] = sum;
    }
    for (std::size_t k = 0; k < slots; ++k)
        phiP[k] = 0.0;
    for (std::size_t l = 0; l < slots; ++l)
    {
        const double factor = phi[l];
        const double* row = P + l * slots;
        for (std::size_t k = 0; k < slots; ++k)
            phiP[k] += factor * row[k];
    }
    double s = 0.0;
    for (std::size_t l = 0; l < slots; ++l)
        s += phiP[l] * phi[l];
    SquareJointCovariance(P, m.jointP2.Data());

    UpdateLearningPrediction(true);
    AddLearningCheckSample();
    const double e = m_learningError;
    for (int j = 0; j < n; ++j)
        m.jointCoefficients(j, 0) = m.jointCoefficients(j, 0) + learningAlpha / (1.0 + s) * e * Pphi[j];

    UpdateJointCovariance(s);

    const auto countUpdate = [this](ModelKind kind)
    {
        if (m_learningUpdates[kind] < maxLearningUpdates)
            m_learningUpdates[kind] += 1;
    };
    for (int index = MainModel; index <= Ext5Model; ++index)
    {
        const auto kind = static_cast<ModelKind>(index);
        if (!SelectedForLearning(kind) || (kind != MainModel && !ExtEnabled(kind)))
            continue;
        StoreJointCoefficients(kind, first[kind]);
        LaguerreModel& model = Model(kind);
        m_learningGain[kind] = LearningModelGain(kind);
        countUpdate(kind);
        m_learnFlag[kind] = true;
        // Only a learning model that predicts this window better than the
        // control model replaces it.
        if (MPC.uselearningmodel && LearnedModelPredictsBetter())
        {
            model.mCk_Control.Assign(model.mCk_Learning);
            m_controlGain[kind] = m_learningGain[kind];
            m_controlUpdates[kind] = m_learningUpdates[kind];
        }
    }
    if (MPC.distenabled)
    {
        m_learnFlag[DistModel] = true;
        StoreJointCoefficients(DistModel, first[DistModel]);
        m_learningGain[DistModel] = LearningModelGain(DistModel);
        countUpdate(DistModel);
    }
    if (m_learningRunning)
        m_modelChanged[1] = true;
}

void ControllerMPC::UpdateJointCovariance(double gainDenominator)
{
    Matrices& m = *m_matrices;
    double* P = m.jointCovariance.Data();
    const double* Pphi = m.jointPphi.Data();
    const double* phiP = m.jointPhiP.Data();
    const double* P2 = m.jointP2.Data();
    const double denominator = gainDenominator + learningLambda;
    for (std::size_t i = 0; i < slots; ++i)
    {
        double* row = P + i * slots;
        const double* square = P2 + i * slots;
        for (std::size_t j = 0; j < slots; ++j)
            row[j] = jointCovarianceGrowth * row[j] - learningAlpha * Pphi[i] * phiP[j] / denominator +
                     (i == j ? learningBeta : 0.0) - learningDelta * square[j];
    }
}
