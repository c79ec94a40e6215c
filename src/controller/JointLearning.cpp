// The joint recursive least-squares step of self-regulating processes: all
// models in use are identified together from the control states.
//
// The covariance step forms P^2 (140 x 140) and rewrites every element of P
// each learning cycle. It runs on the loop's preallocated matrices, squares
// P in register blocks, and gives every element its terms in ascending
// index order starting from 0.0, so its results are those of the textbook
// matrix products, bit for bit, without an allocation per cycle.
#include "controller/ControllerMPC.h"

#include <cstddef>

namespace {

constexpr std::size_t slots = 140;

// Two doubles handled as one: the compiler maps it to one vector register
// (SSE2 on x86-64). Products and sums stay separate operations, rounded as
// the scalar ones are.
typedef double Pair __attribute__((vector_size(16)));

// A block of rowBlock x columnBlock elements of the square is kept in
// registers while l runs over the whole inner dimension, so each element
// still gets its terms in ascending l, starting from 0.0, and each row of
// P feeds four rows of the result per load. The column strip of P that a
// block reads stays in the first-level cache while the row blocks pass.
constexpr std::size_t rowBlock = 4;
constexpr std::size_t columnBlock = 4;
static_assert(slots % rowBlock == 0 && slots % columnBlock == 0);

Pair LoadPair(const double* p)
{
    Pair v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

void StorePair(double* p, Pair v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// out := P x P.
void Square(const double* __restrict P, double* __restrict out)
{
    for (std::size_t k = 0; k < slots; k += columnBlock)
    {
        for (std::size_t i = 0; i < slots; i += rowBlock)
        {
            const double* a0 = P + i * slots;
            const double* a1 = a0 + slots;
            const double* a2 = a1 + slots;
            const double* a3 = a2 + slots;
            Pair c00{0.0, 0.0}, c01{0.0, 0.0};
            Pair c10{0.0, 0.0}, c11{0.0, 0.0};
            Pair c20{0.0, 0.0}, c21{0.0, 0.0};
            Pair c30{0.0, 0.0}, c31{0.0, 0.0};
            for (std::size_t l = 0; l < slots; ++l)
            {
                const double* b = P + l * slots + k;
                const Pair b0 = LoadPair(b);
                const Pair b1 = LoadPair(b + 2);
                const Pair x0{a0[l], a0[l]};
                const Pair x1{a1[l], a1[l]};
                const Pair x2{a2[l], a2[l]};
                const Pair x3{a3[l], a3[l]};
                c00 += x0 * b0;
                c01 += x0 * b1;
                c10 += x1 * b0;
                c11 += x1 * b1;
                c20 += x2 * b0;
                c21 += x2 * b1;
                c30 += x3 * b0;
                c31 += x3 * b1;
            }
            double* o = out + i * slots + k;
            StorePair(o, c00);
            StorePair(o + 2, c01);
            StorePair(o + slots, c10);
            StorePair(o + slots + 2, c11);
            StorePair(o + 2 * slots, c20);
            StorePair(o + 2 * slots + 2, c21);
            StorePair(o + 3 * slots, c30);
            StorePair(o + 3 * slots + 2, c31);
        }
    }
}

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
    m_jointGainDenominator = s;
    Square(P, m.jointP2.Data());

    UpdateLearningPrediction(true);
    const double e = m_learningError;
    for (int j = 0; j < n; ++j)
        m.jointCoefficients(j, 0) = m.jointCoefficients(j, 0) + learningAlpha / (1.0 + s) * e * Pphi[j];

    UpdateJointCovariance();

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
        if (MPC.uselearningmodel)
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

void ControllerMPC::UpdateJointCovariance()
{
    Matrices& m = *m_matrices;
    double* P = m.jointCovariance.Data();
    const double* Pphi = m.jointPphi.Data();
    const double* phiP = m.jointPhiP.Data();
    const double* P2 = m.jointP2.Data();
    const double denominator = m_jointGainDenominator + learningLambda;
    for (std::size_t i = 0; i < slots; ++i)
    {
        double* row = P + i * slots;
        const double* square = P2 + i * slots;
        for (std::size_t j = 0; j < slots; ++j)
            row[j] = jointCovarianceGrowth * row[j] - learningAlpha * Pphi[i] * phiP[j] / denominator +
                     (i == j ? learningBeta : 0.0) - learningDelta * square[j];
    }
}
