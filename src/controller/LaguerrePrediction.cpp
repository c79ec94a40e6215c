// The loop's Laguerre models in each control cycle: the network and the
// horizon sums, the state advance, the control and learning predictions with
// their filtered errors, the free responses and Beta.
#include "controller/ControllerMPC.h"

#include "controller/LaguerreNetwork.h"
#include "controller/LoopInputs.h"

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

constexpr ModelKind extModels[] = {Ext1Model, Ext2Model, Ext3Model, Ext4Model, Ext5Model};

// Share of the model error per update by which an integrating prediction's
// balance follows a load: slow beside the loop's moves, so a wrong model
// still shows in the error while the output moves.
constexpr double balanceFollow = 0.01;

} // namespace

bool ControllerMPC::CalcMatrixAB()
{
    if (m_matrices == nullptr)
    {
        Log(wxString::Format("QVL-LoopID[%d]: FAILED : Memory was not allocated for Matrix A or B", m_index),
            errorLevel);
        return false;
    }
    BuildLaguerreNetwork(MPC.laguerrepole, m_matrices->A, m_matrices->B);
    Log(wxString::Format("QVL-LoopID[%d]: Matrix A and B Calculation - Success", m_index), infoLevel);
    return true;
}

bool ControllerMPC::CalcMatrixSASB()
{
    if (m_matrices == nullptr)
    {
        Log(wxString::Format("QVL-LoopID[%d]: FAILED : Memory was not allocated for Matrix SA or SB", m_index),
            errorLevel);
        return false;
    }
    Matrices& m = *m_matrices;
    BuildPredictionSums(m.A, m.B, MPC.predictionhorizon, m.S, m.SA, m.SB);
    BuildHorizonStepSum(m.A, m.B, MPC.predictionhorizon, m.SSB);
    Log(wxString::Format("QVL-LoopID[%d]: Matrix SA and SB calculation - Success", m_index), infoLevel);
    return true;
}

void ControllerMPC::AdvanceState(ModelKind kind, Matrix LaguerreModel::*state, double x)
{
    AdvanceLaguerreState(m_matrices->A, m_matrices->B, Model(kind).*state, x);
}

void ControllerMPC::UpdateModelStates()
{
    // Every input is taken before the previous Ext values move on: the
    // integrating Ext models are driven by the value of the last cycle.
    const bool integrating = IsIntegrating();
    const double mainControlInput = !integrating ? m_dCV : (m_limitFlag ? m_cvInt : m_cvModel);
    // The output the plant got, as the models see it (mirrored for a
    // negative gain, like every other model input).
    const double mainPredictionInput = !integrating ? m_dCV : ModelSideCv(m_cvInt);
    const double distInput = !integrating ? m_dModelError : m_modelError;
    PerModel<double> extInput{};
    for (ModelKind ext : extModels)
        extInput[ext] = !integrating ? m_dExt[ext] : m_extPrevious[ext];

    m_extPrevious = m_extInt;

    AdvanceState(MainModel, &LaguerreModel::mLk_Control, mainControlInput);
    AdvanceState(MainModel, &LaguerreModel::mLk_Prediction, mainPredictionInput);
    // The Dist state follows the model error even while Dist is disabled,
    // so enabling it later starts from a settled state.
    AdvanceState(DistModel, &LaguerreModel::mLk_Control, distInput);
    for (ModelKind ext : extModels)
    {
        if (ExtEnabled(ext))
            AdvanceState(ext, &LaguerreModel::mLk_Control, extInput[ext]);
    }
}

double ControllerMPC::PredictIncrement(Matrix LaguerreModel::*coefficients, PerModel<double>& shares) const
{
    // Main and the measured-disturbance models with the chosen coefficients;
    // the unmeasured-disturbance model always with those of control, as
    // learning never hands it to control.
    const auto predict = [this](ModelKind kind, bool used, Matrix LaguerreModel::*chosen) {
        const LaguerreModel& model = Model(kind);
        return used ? (model.*chosen).Dot(model.mLk_Control) : 0.0;
    };
    const LaguerreModel& main = Model(MainModel);
    shares[MainModel] = (main.*coefficients).Dot(main.mLk_Prediction);
    shares[DistModel] = predict(DistModel, MPC.distenabled, &LaguerreModel::mCk_Control);
    for (ModelKind ext : extModels)
        shares[ext] = predict(ext, ExtEnabled(ext), coefficients);

    double sum = shares[MainModel];
    for (ModelKind ext : extModels)
        sum += shares[ext];
    if (IsIntegrating())
        sum += shares[DistModel];
    return sum;
}

double ControllerMPC::PredictControlIncrement()
{
    return PredictIncrement(&LaguerreModel::mCk_Control, m_controlPrediction);
}

void ControllerMPC::AdvanceLevelPrediction(double sum, double& balance, bool& balanceKnown, double& increment,
                                           double& level, double& error) const
{
    if (IsIntegrating())
    {
        // Away from the models' zero input their increments are not the
        // PV's: measured from the balance, a correct model predicts the PV
        // wherever the plant stands.
        const double modelled = sum;
        if (!balanceKnown)
            balance = modelled - m_dPV;
        balanceKnown = true;
        sum -= balance;
        balance += balanceFollow * (modelled - m_dPV - balance);
    }

    const double b = ClampFilterFactor(MPC.pvintfilter);
    increment = (1.0 - b) * sum + b * increment;
    level = level + increment;

    // The two process types keep opposite signs of the model error; the
    // moves rely on it.
    const double o = ClampFilterFactor(MPC.modelerrorfilter);
    const double raw = IsIntegrating() ? level - m_pvInt : m_pvInt - level;
    error = (1.0 - o) * raw + o * error;
}

void ControllerMPC::UpdateControlPrediction()
{
    AdvanceLevelPrediction(PredictControlIncrement(), m_balanceIncrement, m_balanceKnown, m_predIncrement, m_prediction,
                           m_modelError);
    m_normalisedControlError = m_modelError / (m_cvFactor * MPC.normrate);
    m_engControlPrediction = m_prediction * m_liveSignals[PV_In].range / (m_pvFactor * MPC.normrate);
}

void ControllerMPC::UpdateLearningLevelPrediction()
{
    // The learning model's accuracy is read off the same error as the
    // control model's: its own running prediction of the PV from the same
    // states, so that the two figures compare the models and nothing else
    // (an unmeasured load shows in both alike).
    PerModel<double> shares{};
    LevelPrediction& p = m_learningLevel;
    AdvanceLevelPrediction(PredictIncrement(&LaguerreModel::mCk_Learning, shares), p.balance, p.balanceKnown,
                           p.increment, p.level, p.error);
}

void ControllerMPC::UpdateLearningPrediction(bool includeDist)
{
    const double b = ClampFilterFactor(MPC.pvintfilter);
    const double o = ClampFilterFactor(MPC.modelerrorfilter);
    const double toEngineering = m_liveSignals[PV_In].range / (m_pvFactor * MPC.normrate);
    const bool integrating = IsIntegrating();
    // Integrating models learn on their own learning states, self-regulating
    // ones in the joint regression on the control states.
    const auto predict = [this, integrating](ModelKind kind, bool used) {
        const LaguerreModel& model = Model(kind);
        return used ? model.mCk_Learning.Dot(integrating ? model.mLk_Learning : model.mLk_Control) : 0.0;
    };

    m_learningPrediction[MainModel] = predict(MainModel, true);
    for (ModelKind ext : extModels)
        m_learningPrediction[ext] = predict(ext, ExtEnabled(ext));
    m_learningPrediction[DistModel] = predict(DistModel, MPC.distenabled && (includeDist || !integrating));

    double sum = m_learningPrediction[MainModel];
    for (ModelKind ext : extModels)
        sum += m_learningPrediction[ext];

    m_learningErrorPrevious = m_learningError;
    m_learningIncrementPrevious = m_learningIncrement;
    if (integrating)
    {
        m_mainLearningPrediction += m_learningPrediction[MainModel];
        m_learningIncrement = sum;
        m_learningError = (1.0 - o) * (m_dPV - sum) + o * m_learningError;
        double running = m_mainLearningPrediction;
        for (ModelKind ext : extModels)
        {
            if (ExtEnabled(ext))
                m_extLearningPrediction[ext] += m_learningPrediction[ext];
            running += m_extLearningPrediction[ext];
        }
        m_engLearningPrediction = running * toEngineering;
    }
    else
    {
        m_learningIncrement = (1.0 - b) * sum + b * m_learningIncrement;
        m_learningError = (1.0 - o) * (m_dPV - m_learningIncrement) + o * m_learningError;
        m_engLearningPrediction = m_engLearningPrediction.load(std::memory_order_relaxed) + sum * toEngineering;
    }
}

void ControllerMPC::AdvanceLearningStates(int n)
{
    for (int i = 0; i < n; ++i)
    {
        AdvanceState(MainModel, &LaguerreModel::mLk_Learning, m_cvInt - m_cvLearningOffset);
        for (ModelKind ext : extModels)
        {
            if (ExtEnabled(ext))
                AdvanceState(ext, &LaguerreModel::mLk_Learning, m_extInt[ext] - m_extLearningOffset[ext]);
        }
        if (MPC.distenabled)
            AdvanceState(DistModel, &LaguerreModel::mLk_Learning, m_modelError);
    }
}

double ControllerMPC::FreeResponse(ModelKind kind) const
{
    if (m_matrices == nullptr)
        return 0.0;
    const LaguerreModel& model = Model(kind);
    return FreeResponseSum(model.mCk_Control, m_matrices->SA, model.mLk_Control);
}

void ControllerMPC::UpdateFreeResponses()
{
    m_freeResponse.fill(0.0);
    if (MPC.distenabled)
        m_freeResponse[DistModel] = FreeResponse(DistModel);
    for (ModelKind ext : extModels)
    {
        if (ExtEnabled(ext))
            m_freeResponse[ext] = FreeResponse(ext);
    }
}

double ControllerMPC::MainBeta() const
{
    return Model(MainModel).mCk_Control.Dot(m_matrices->SB);
}

double ControllerMPC::ModelSideCv(double cvInt) const
{
    return m_gainSign != 1.0 ? m_cvFactor * MPC.normrate - cvInt : cvInt;
}

double ControllerMPC::MainHeldLevelGain() const
{
    return Model(MainModel).mCk_Control.Dot(m_matrices->SSB);
}

void ControllerMPC::InitInternalVariables()
{
    m_cvModel = m_gainSign != 1.0 ? m_cvFactor * MPC.normrate - m_cvInt : m_cvInt;
    m_cvModelPrevious = m_cvModel;
    m_pvPrevious = m_pvInt;
    m_spPrevious = m_spInt;
    m_extPrevious = m_extInt;

    m_prediction = m_pvInt;
    m_balanceKnown = false;
    m_learningLevel = LevelPrediction{m_pvInt};
    m_mainLearningPrediction = m_pvInt;
    const double engineering = m_pvInt * m_liveSignals[PV_In].range / (m_pvFactor * MPC.normrate);
    m_engControlPrediction = engineering;
    m_engLearningPrediction = engineering;
    m_predIncrement = 0.0;
    m_learningIncrement = 0.0;
    m_learningIncrementPrevious = 0.0;
    m_modelError = 0.0;
    m_modelErrorPrevious = 0.0;
    m_learningError = 0.0;
    m_learningErrorPrevious = 0.0;
    m_normalisedControlError = 0.0;

    m_learningPrediction.fill(0.0);
    m_extLearningPrediction.fill(0.0);
    m_controlModelQuality = 100.0;
    m_learningModelQuality = 100.0;
    m_learningCounter = MPC.LearningCounterMax;
    m_learningRunning = false;
    m_wasControlling = true;
    Log(wxString::Format("QVL-LoopID[%d]: 'Intialized Internal variables", m_index), infoLevel);
}

void ControllerMPC::SettleIntegratingModels()
{
    if (!IsIntegrating())
        return;
    // Each state takes the value its present input holds still, the input
    // that UpdateModelStates gives it. Anything short of that keeps the
    // states moving, the free response with them, and a QVL turn-on at
    // rest would move the output.
    const Matrix& A = m_matrices->A;
    const Matrix& B = m_matrices->B;
    m_extPrevious = m_extInt;
    SettleLaguerreState(A, B, Model(MainModel).mLk_Control, m_limitFlag ? m_cvInt : m_cvModel);
    SettleLaguerreState(A, B, Model(MainModel).mLk_Prediction, ModelSideCv(m_cvInt));
    SettleLaguerreState(A, B, Model(DistModel).mLk_Control, m_modelError);
    for (ModelKind ext : extModels)
    {
        if (ExtEnabled(ext))
            SettleLaguerreState(A, B, Model(ext).mLk_Control, m_extInt[ext]);
    }
    // The next prediction takes the balance afresh from what the plant does.
    m_balanceKnown = false;
    m_learningLevel.balanceKnown = false;
}

void ControllerMPC::ClearStateVectors()
{
    for (LaguerreModel& model : m_matrices->models)
        model.mLk_Control.Fill(0.0);
    LaguerreModel& main = Model(MainModel);
    main.mLk_Learning.Fill(0.0);
    main.mLk_Prediction.Fill(0.0);
    main.mLk_Step.Fill(0.0);
    Log(wxString::Format("QVL-LoopID[%d]: State Vectors are CLEARED for all enabled models", m_index), infoLevel);
}
