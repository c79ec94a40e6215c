// Model learning: the windows in which the models are identified from the
// plant data, their triggers and stop option, the auto-save at a window's
// end, and the covariance reset the initialisation runs.
#include "controller/ControllerMPC.h"

#include "controller/LoopInputs.h"

#include <cmath>

namespace {

constexpr int infoLevel = 0;

void SetToStartCovariance(Matrix& covariance)
{
    covariance.Fill(0.0);
    for (int i = 0; i < covariance.Rows(); ++i)
        covariance(i, i) = ControllerMPC::startCovariance;
}

bool Outside(double value, double upper, double lower)
{
    // Both bounds count as outside.
    return value >= upper || value <= lower;
}

} // namespace

bool ControllerMPC::IsModelLearning(int kind) const
{
    if (!MPC.enablelearning)
        return false;
    const auto learning = [this](int k)
    {
        if (!SelectedForLearning(static_cast<ModelKind>(k)))
            return false;
        if (k == MainModel)
            return true;
        if (k == DistModel)
            return MPC.distenabled;
        return ExtEnabled(k);
    };
    if (kind == -1)
    {
        for (int k = MainModel; k <= DistModel; ++k)
            if (learning(k))
                return true;
        return false;
    }
    return kind >= MainModel && kind <= DistModel && learning(kind);
}

double ControllerMPC::LearningModelGain(ModelKind kind) const
{
    const Matrix& coefficients = Model(kind).mCk_Learning;
    if (kind == MainModel)
        return ModelGain(coefficients, m_cvFactor, m_pvFactor, m_gainSign);
    if (kind == DistModel)
        return ModelGain(coefficients, m_distFactor, m_pvFactor, m_gainSign);
    return ModelGain(coefficients, m_extFactor[kind], m_pvFactor, m_extSign[kind]);
}

int ControllerMPC::LearningCheckModels(PredictedModels& kinds) const
{
    // The models whose outputs the learning prediction sums, in order.
    int count = 0;
    for (int index = MainModel; index <= Ext5Model; ++index)
        if (index == MainModel || ExtEnabled(index))
            kinds[static_cast<std::size_t>(count++)] = static_cast<ModelKind>(index);
    return count;
}

int ControllerMPC::LearningCheckSlots() const
{
    PredictedModels kinds{};
    return LearningCheckModels(kinds) * laguerreOrder;
}

namespace {

using CheckRow = std::array<double, LearnedModelCheck::maxSlots>;

} // namespace

void ControllerMPC::AddLearningCheckSample()
{
    // The states the learning prediction uses; the filter of the
    // self-regulating prediction.
    const bool integrating = IsIntegrating();
    PredictedModels kinds{};
    const int count = LearningCheckModels(kinds);
    CheckRow states{};
    for (int m = 0; m < count; ++m)
    {
        const LaguerreModel& model = Model(kinds[static_cast<std::size_t>(m)]);
        const Matrix& state = integrating ? model.mLk_Learning : model.mLk_Control;
        for (int j = 0; j < laguerreOrder; ++j)
            states[static_cast<std::size_t>(m * laguerreOrder + j)] = state(j, 0);
    }
    if (count * laguerreOrder != m_learnedModelCheck.Slots())
        m_learnedModelCheck.Restart(count * laguerreOrder);
    m_learnedModelCheck.Add(states.data(), m_dPV, integrating ? 0.0 : ClampFilterFactor(MPC.pvintfilter));
}

bool ControllerMPC::LearnedModelPredictsBetter() const
{
    // A window shorter than the horizon the moves look ahead has not shown
    // the models' responses: the first samples after a step, still inside
    // the dead time, favour any model that predicts less.
    if (m_learnedModelCheck.Samples() < MPC.predictionhorizon)
        return false;
    PredictedModels kinds{};
    const int count = LearningCheckModels(kinds);
    CheckRow learning{};
    CheckRow control{};
    for (int m = 0; m < count; ++m)
    {
        const LaguerreModel& model = Model(kinds[static_cast<std::size_t>(m)]);
        for (int j = 0; j < laguerreOrder; ++j)
        {
            learning[static_cast<std::size_t>(m * laguerreOrder + j)] = model.mCk_Learning(0, j);
            control[static_cast<std::size_t>(m * laguerreOrder + j)] = model.mCk_Control(0, j);
        }
    }
    return m_learnedModelCheck.LearnedPredictsBetter(learning.data(), control.data());
}

void ControllerMPC::ResetCovariance()
{
    SetToStartCovariance(m_matrices->jointCovariance);
    SetToStartCovariance(Model(MainModel).m_modelCovariance);
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
        if (ExtEnabled(ext))
            SetToStartCovariance(Model(static_cast<ModelKind>(ext)).m_modelCovariance);
    if (MPC.distenabled)
        SetToStartCovariance(Model(DistModel).m_modelCovariance);
}

bool ControllerMPC::UpdateLearning()
{
    // Identification needs the PV and the measured disturbances inside the
    // ranges the models are meant for.
    std::array<bool, 6> outside{};
    outside[0] = Outside(m_pvInt, m_pvIdRangeInt.upper, m_pvIdRangeInt.lower);
    for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
        outside[static_cast<std::size_t>(ext)] =
            ExtEnabled(ext) && Outside(m_extInt[ext], m_extIdRangeInt[ext].upper, m_extIdRangeInt[ext].lower);
    bool anyOutside = false;
    for (std::size_t i = 0; i < outside.size(); ++i)
    {
        m_outsideLearningRange[i] = outside[i];
        anyOutside = anyOutside || outside[i];
    }
    m_outsideLearningRange[outsideAny] = anyOutside;

    if (anyOutside)
    {
        // Once per excursion; a window already open runs on.
        if (!m_outsideRangeLogged)
        {
            if (outside[0])
                Log(wxString::Format(
                        "QVL-Loop ID[%d]: PV signal outside of learning range (check the PV ID min/max setup)", m_index),
                    infoLevel);
            for (int ext = Ext1Model; ext <= Ext5Model; ++ext)
                if (outside[static_cast<std::size_t>(ext)])
                    Log(wxString::Format(
                            "QVL-Loop ID[%d]: Ext%d signal outside of learning range (check the Ext%d ID min/max)",
                            m_index, ext, ext),
                        infoLevel);
            m_outsideRangeLogged = true;
        }
    }
    else
    {
        m_outsideRangeLogged = false;
        const double normrate = MPC.normrate;
        const auto trigger = [this](ModelKind kind, bool learnable, bool excited)
        {
            if (!learnable)
            {
                m_learnFlag[kind] = false;
                return;
            }
            if (excited)
            {
                m_learnFlag[kind] = true;
                m_learningCounter = 0;
                m_stopCounter = 0;
            }
            if (m_learningCounter >= MPC.LearningCounterMax)
                m_learnFlag[kind] = false;
        };
        // In manual mode the operator moves the output; otherwise a setpoint
        // step excites the process.
        const bool excited = m_manMode.load(std::memory_order_relaxed)
                                 ? std::fabs(m_dCV) >= m_cvThresholdInternal * m_cvFactor * normrate
                                 : std::fabs(m_dSP) >= m_spThresholdInternal * m_pvFactor * normrate;
        trigger(MainModel, SelectedForLearning(MainModel), excited);
        for (int index = Ext1Model; index <= Ext5Model; ++index)
        {
            const auto ext = static_cast<ModelKind>(index);
            trigger(ext, ExtEnabled(ext) && SelectedForLearning(ext),
                    std::fabs(m_dExt[ext]) >= MPC.extthreshold / 100.0 * m_extFactor[ext] * normrate);
        }
    }

    // The stop option ends a window once the model has explained the PV for
    // a while.
    if (MPC.LearningStopOption != 0)
    {
        if (std::fabs(m_modelError) >= MPC.Learning_EndFactor)
        {
            m_stopCounter = 0;
            m_learningStopped = false;
        }
        else if (m_stopCounter >= learningStopCycles)
        {
            m_learningStopped = true;
            m_learningCounter = MPC.LearningCounterMax;
        }
        else
        {
            m_stopCounter += 1;
            m_learningStopped = false;
        }
    }

    bool anyWindow = false;
    for (bool flag : m_learnFlag)
        anyWindow = anyWindow || flag;
    if (anyWindow && m_learningCounter < MPC.LearningCounterMax)
    {
        // The two models are compared on the samples of this window.
        if (m_learningCounter == 0)
            m_learnedModelCheck.Restart(LearningCheckSlots());
        m_learningCounter += 1;
        m_learningRunning = true;
        if (MPC.typeofprocess == 0)
            UpdateJointModels();
        else if (MPC.typeofprocess == 1)
            UpdateIntegratingModels();
    }
    else
        m_learningRunning = false;

    // A window that ended saves once, in the cycle of its last update.
    for (int kind = MainModel; kind <= DistModel; ++kind)
    {
        if (m_learnFlag[kind] && m_learningCounter >= MPC.LearningCounterMax &&
            MPC.ModelAutoSave[static_cast<std::size_t>(kind)])
        {
            SaveModel(MPC.modelnumberforlearning, m_normGain);
            m_learningCounter = MPC.LearningCounterMax;
            m_learnFlag[kind] = false;
            break;
        }
    }

    // Integrating processes check the PV before the next window learns.
    if (IsIntegrating())
        for (int kind = MainModel; kind <= DistModel; ++kind)
            if (!m_learnFlag[kind])
                m_startCheckPending[kind] = true;
    return true;
}
