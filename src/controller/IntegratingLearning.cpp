// Learning of integrating processes: the selected model learns alone, on its
// own learning state and covariance, and a window starts only once the PV is
// seen to be flat.
#include "controller/ControllerMPC.h"

#include "core/FormatC.h"

#include <cmath>

namespace {

constexpr int infoLevel = 0;

// "Ext1".."Ext5", "Dist"; Main has no name in these lines.
const char* LearningLineName(ModelKind kind)
{
    // Indexed by ModelKind, so the order must follow that enumeration (Dist last), not the storage
    // order of ModelStorageIndex, where Dist comes second.
    static const char* const names[modelKindCount] = {"", "Ext1", "Ext2", "Ext3", "Ext4", "Ext5", "Dist"};
    return names[kind];
}

} // namespace

// Clears every model in use, not just the one whose window starts. Each state is zeroed together
// with taking over its offset candidate, since a fresh state must not be combined with the offset
// of the previous window. Disabled Ext models keep both.
void ControllerMPC::ClearLearningStates()
{
    Model(MainModel).mLk_Learning.Fill(0.0);
    m_cvLearningOffset = m_cvOffsetCandidate;
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
    {
        if (!ExtEnabled(ext))
            continue;
        Model(static_cast<ModelKind>(ext)).mLk_Learning.Fill(0.0);
        m_extLearningOffset[ext] = m_extOffsetCandidate[ext];
    }
    // Dist learns from the model error, which needs no offset.
    if (MPC.distenabled)
        Model(DistModel).mLk_Learning.Fill(0.0);
}

// Fits a straight line through the values by least squares, with the sample number as x, so the
// slope is in PV units per sample. With too few points it returns false and leaves `slope` as it
// was; a slope of exactly maxSlope still passes.
bool ControllerMPC::CheckPvSlope(int count, const double* values, double& slope, double maxSlope)
{
    if (count < pvSlopePoints)
    {
        Log(wxString::Format("QVL-LoopID[%d]: To check PV slope (for integrating process learning) at least %d PV data "
                             "points should be collected (Currently collected = %d PV points)",
                             m_index, pvHistoryLength, count),
            infoLevel);
        return false;
    }
    double sx = 0.0;
    double sxx = 0.0;
    double sy = 0.0;
    double sxy = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double x = static_cast<double>(i);
        sx += x;
        sxx += x * x;
        sy += values[i];
        sxy += x * values[i];
    }
    // Solves the two normal equations by elimination: scaling the first by c = sxx / sx cancels
    // the slope and leaves the intercept. For the values 1, 3, 5 the sums are sx = 3, sxx = 5, sy
    // = 9, sxy = 13, so c = 5/3, intercept = (13 - 15) / (3 - 5) = 1 and slope = (13 - 3) / 5 = 2.
    // A single point would make sx zero.
    const double c = sxx / sx;
    const double intercept = (sxy - c * sy) / (sx - c * static_cast<double>(count));
    slope = (sxy - intercept * sx) / sxx;
    return std::fabs(slope) <= maxSlope;
}

// One covariance step for a single model. It also leaves the gain vector in modelGain, which
// UpdateIntegratingModels applies to the coefficients afterwards, so the two must stay paired for
// each model: the next model's step overwrites the shared work matrices.
void ControllerMPC::UpdateModelCovariance(ModelKind kind)
{
    LaguerreModel& model = Model(kind);
    Matrices& m = *m_matrices;
    constexpr int n = laguerreOrder;
    double* P = model.m_modelCovariance.Data();
    const double* phi = model.mLk_Learning.Data();
    double* Pphi = m.modelPphi.Data();
    double* phiP = m.modelPhiP.Data();
    double* K = m.modelGain.Data();
    double* P2 = m.modelP2.Data();

    // Every product from the covariance before the step.
    for (int i = 0; i < n; ++i)
    {
        double sum = 0.0;
        for (int l = 0; l < n; ++l)
            sum += P[i * n + l] * phi[l];
        Pphi[i] = sum;
    }
    for (int k = 0; k < n; ++k)
    {
        double sum = 0.0;
        for (int l = 0; l < n; ++l)
            sum += phi[l] * P[l * n + k];
        phiP[k] = sum;
    }
    double s = 0.0;
    for (int l = 0; l < n; ++l)
        s += phiP[l] * phi[l];
    for (int i = 0; i < n; ++i)
        K[i] = learningAlpha * Pphi[i] / (learningLambda + s);
    // P is overwritten in place below, so its square has to be complete first.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
        {
            double sum = 0.0;
            for (int l = 0; l < n; ++l)
                sum += P[i * n + l] * P[l * n + k];
            P2[i * n + k] = sum;
        }
    // The K phi'P term shrinks P along the direction just observed: with one slot, P = 2, phi = 1
    // and alpha = lambda = 1, K is 2/3 and the first term becomes 2 - 2/3 * 2 = 2/3. The beta term
    // acts on the diagonal only, and the delta term grows with the square of P, so it weighs most
    // where P is large.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            P[i * n + j] = (P[i * n + j] - K[i] * phiP[j]) / learningLambda + (i == j ? learningBeta : 0.0) -
                           learningDelta * P2[i * n + j];
}

// Runs one learning update for each selected model in ModelKind order; false means that learning
// is not running and nothing was done. A model whose start check is pending spends this update on
// the check and leaves its coefficients alone.
bool ControllerMPC::UpdateIntegratingModels()
{
    if (!m_learningRunning)
        return false;
    const auto learns = [this](ModelKind kind)
    {
        if (!SelectedForLearning(kind))
            return false;
        if (kind == MainModel)
            return m_learningCounter > 0;
        if (kind == DistModel)
            return MPC.distenabled;
        return ExtEnabled(kind);
    };
    for (int index = MainModel; index <= DistModel; ++index)
    {
        const auto kind = static_cast<ModelKind>(index);
        if (!learns(kind))
            continue;
        const char* name = LearningLineName(kind);
        const char* space = kind == MainModel ? "" : " ";
        if (m_startCheckPending[kind])
        {
            // The first update of a window only checks that the PV is flat,
            // then starts from fresh states and covariances.
            if (CheckPvSlope(m_pvHistoryCount, m_pvHistory.data(), m_pvSlope, maxStartSlope))
            {
                ClearLearningStates();
                ResetCovariance();
                Log(wxString::FromUTF8(FormatC(
                        "QVL-LoopID[%d]: Started %s%sModel Learning for Integrating Process! (PV slope (%f) "
                        "checked-Success! mLk_Learning and CovarianceMatrix cleared!",
                        m_index, name, space, std::fabs(m_pvSlope))),
                    infoLevel);
            }
            else
            {
                // A failed check reloads the counter on which Main's turn depends, and leaves
                // states and covariances as they were.
                m_learningCounter = MPC.LearningCounterMax;
                Log(wxString::FromUTF8(FormatC(
                        "QVL-LoopID[%d]: %s%sLearning start - FAILED! Could be two reasons: Slope %f (max allowed "
                        "%f) or not enough points collected %d (Required %d))",
                        m_index, name, space, std::fabs(m_pvSlope), maxStartSlope, m_pvHistoryCount + 1,
                        pvHistoryLength)),
                    infoLevel);
            }
            if (kind == MainModel)
                UpdateLearningPrediction(false);
            m_startCheckPending[kind] = false;
            continue;
        }

        // The order matters: the covariance step needs the advanced state, and the error is read
        // only after the prediction has been renewed.
        AdvanceLearningStates(1);
        UpdateModelCovariance(kind);
        UpdateLearningPrediction(kind == DistModel);
        // Dist gives no check sample, and the comparison further down leaves it out too, so its
        // control coefficients are not replaced here.
        if (kind != DistModel)
            AddLearningCheckSample();
        const double e = m_learningError;
        LaguerreModel& model = Model(kind);
        const Matrix& K = m_matrices->modelGain;
        // The coefficients are a row and the gain is a column, hence the swapped indices.
        for (int j = 0; j < laguerreOrder; ++j)
            model.mCk_Learning(0, j) = model.mCk_Learning(0, j) + K(j, 0) * e;
        m_learningGain[kind] = LearningModelGain(kind);
        m_learnFlag[kind] = true;
        m_learningUpdates[kind] += 1;
        // Only a learning model that predicts this window better than the
        // control model replaces it.
        if (kind != DistModel && MPC.uselearningmodel && LearnedModelPredictsBetter())
        {
            model.mCk_Control.Assign(model.mCk_Learning);
            m_controlGain[kind] = m_learningGain[kind];
            m_controlUpdates[kind] = m_learningUpdates[kind];
        }
    }
    // Set even when this update did no more than a start check.
    if (m_learningRunning)
        m_modelChanged[1] = true;
    return true;
}
