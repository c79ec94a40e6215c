/*
 * Redeclares state and step methods of ControllerMPC as public and adds helpers for the parts that
 * need more than a new access level. The redeclared names are the base's own members, so a value a
 * test writes is the one the called steps read. A caller edits the tuning in MPC, builds the
 * network and the factors from it, writes the live signals and then calls the steps. No helper
 * checks that order.
 */
#pragma once

// A loop whose numerical state is open to the tests and to the control-step
// benchmark: they set up a cycle by hand (tuning, ranges, models) and call
// its pieces one by one, on the calling thread, without starting the loop.

#include "controller/ControllerMPC.h"

// A using-declaration adds no storage and no forwarding call; it changes the access of the base
// member, and for a method it brings in every overload of that name. It compiles only while the
// base leaves the member accessible to derived classes, so making one private or renaming it in
// ControllerMPC breaks the build here. The constructors are inherited too, so a probe takes the
// same arguments as the loop itself.
class LoopProbe : public ControllerMPC
{
public:
    using ControllerMPC::ControllerMPC;

    // Parameters, signals, status.
    using ControllerMPC::MPC;
    using ControllerMPC::m_liveSignals;
    using ControllerMPC::m_simulationMode;
    using ControllerMPC::m_communicationOk;
    using ControllerMPC::m_firstPass;
    using ControllerMPC::m_firstMove;
    using ControllerMPC::m_trackCvIn;
    using ControllerMPC::m_controlAllowed;
    using ControllerMPC::m_wasControlling;
    using ControllerMPC::m_qvlOn;
    using ControllerMPC::m_resumePending;
    using ControllerMPC::m_suspended;
    using ControllerMPC::m_qvlMode;
    using ControllerMPC::m_manMode;
    using ControllerMPC::m_pidMode;
    using ControllerMPC::m_learningCounter;
    using ControllerMPC::m_cvMaxExternal;
    using ControllerMPC::m_cvMinExternal;
    using ControllerMPC::m_caseId;
    using ControllerMPC::m_errorSamples;
    using ControllerMPC::m_errorMean;
    using ControllerMPC::m_errorDeviation;
    using ControllerMPC::m_controlModelQuality;

    // Internal values.
    using ControllerMPC::m_pvInt;
    using ControllerMPC::m_spInt;
    using ControllerMPC::m_cvInt;
    using ControllerMPC::m_cvModel;
    using ControllerMPC::m_extInt;
    using ControllerMPC::m_cvModelPrevious;
    using ControllerMPC::m_extPrevious;
    using ControllerMPC::m_dPV;
    using ControllerMPC::m_dSP;
    using ControllerMPC::m_dCV;
    using ControllerMPC::m_dExt;
    using ControllerMPC::m_dModelError;
    using ControllerMPC::m_cvMaxInt;
    using ControllerMPC::m_cvMinInt;
    using ControllerMPC::m_pvHistory;
    using ControllerMPC::m_pvHistoryCount;
    using ControllerMPC::m_dCVHistory;
    using ControllerMPC::m_dCVHistoryCount;
    using ControllerMPC::m_cvOffsetCandidate;
    using ControllerMPC::m_extOffsetCandidate;
    using ControllerMPC::m_cvLearningOffset;
    using ControllerMPC::m_extLearningOffset;

    // Predictions.
    using ControllerMPC::m_prediction;
    using ControllerMPC::m_balanceIncrement;
    using ControllerMPC::m_balanceKnown;
    using ControllerMPC::m_predIncrement;
    using ControllerMPC::m_modelError;
    using ControllerMPC::m_controlPrediction;
    using ControllerMPC::m_normalisedControlError;
    using ControllerMPC::m_engControlPrediction;
    using ControllerMPC::m_learningPrediction;
    using ControllerMPC::m_learningError;
    using ControllerMPC::m_learningIncrement;
    using ControllerMPC::m_mainLearningPrediction;
    using ControllerMPC::m_extLearningPrediction;
    using ControllerMPC::m_engLearningPrediction;
    using ControllerMPC::m_freeResponse;
    using ControllerMPC::m_beta;

    // Normalisation.
    using ControllerMPC::m_normGain;
    using ControllerMPC::m_mainGainEstimate;
    using ControllerMPC::m_gainSign;
    using ControllerMPC::m_pvFactor;
    using ControllerMPC::m_cvFactor;
    using ControllerMPC::m_distGain;
    using ControllerMPC::m_distFactor;
    using ControllerMPC::m_extGainEstimate;
    using ControllerMPC::m_extSign;
    using ControllerMPC::m_extFactor;
    using ControllerMPC::m_pvRangeInt;
    using ControllerMPC::m_cvRangeInt;
    using ControllerMPC::m_pvIdRangeInt;
    using ControllerMPC::m_extRangeInt;
    using ControllerMPC::m_extIdRangeInt;
    using ControllerMPC::m_spThresholdInternal;

    // The move.
    using ControllerMPC::m_cvFilteredPrevious;
    using ControllerMPC::m_extContribution;
    using ControllerMPC::m_distContribution;
    using ControllerMPC::m_distForced;
    using ControllerMPC::m_distFree;
    using ControllerMPC::m_spFiltInt;
    using ControllerMPC::m_integralTerm;
    using ControllerMPC::m_rampCounter;
    using ControllerMPC::m_limitFlag;

    // Models.
    using ControllerMPC::m_controlUpdates;
    using ControllerMPC::m_learningUpdates;
    using ControllerMPC::m_controlGain;
    using ControllerMPC::m_learningGain;
    using ControllerMPC::m_initialModelIndex;
    using ControllerMPC::m_savedUpdates;
    using ControllerMPC::m_keepLearning;
    using ControllerMPC::m_learnFlag;
    using ControllerMPC::UpdateJointModels;
    using ControllerMPC::LoadModels;
    using ControllerMPC::LoadModel;
    using ControllerMPC::ReadSavedUpdateCounts;

    // Learning.
    using ControllerMPC::m_stopCounter;
    using ControllerMPC::m_learningStopped;
    using ControllerMPC::m_startCheckPending;
    using ControllerMPC::m_outsideLearningRange;
    using ControllerMPC::outsideAny;
    using ControllerMPC::UpdateLearning;
    using ControllerMPC::ResetCovariance;
    using ControllerMPC::ClearLearningStates;
    using ControllerMPC::UpdateModelCovariance;
    using ControllerMPC::CheckPvSlope;
    // Hands out the loop's own matrix, so a write through it changes what the loop computes with.
    // Storing the result in a plain auto variable makes a copy instead, and the loop never sees
    // writes to that copy.
    Matrix& ModelGainVector() { return m_matrices->modelGain; }
    // Selects the one model that learns, as an activation of tuning does.
    void SelectForLearning(int kind)
    {
        // The choice is held twice, as a number in the tuning and as one flag for each model kind,
        // and both are set here so that they agree. The number is stored as given, even when it
        // names no model.
        MPC.modelnumberforlearning = kind;
        // Clearing first leaves at most one flag set: after a call with MainModel and then one
        // with DistModel, just the flag of DistModel is true.
        m_learningModelFlags.fill(false);
        // A kind outside MainModel to DistModel, such as -1, leaves every flag false. The test
        // also guards the cast, which would turn -1 into the largest std::size_t value and index
        // far past the array.
        if (kind >= MainModel && kind <= DistModel)
            m_learningModelFlags[static_cast<std::size_t>(kind)] = true;
    }
    // Lets the calling thread act as the loop's control thread, whose
    // questions are queued rather than asked.
    void ActAsControlThread() { m_controlThreadId = std::this_thread::get_id(); }

    using ControllerMPC::m_stepResponses;
    using ControllerMPC::ControlResponse;
    using ControllerMPC::LearningResponse;
    using ControllerMPC::EstimateResponse;

    // Operations.
    using ControllerMPC::ReadInputs;
    using ControllerMPC::UpdateErrorStatistics;
    using ControllerMPC::Scale_Eng_values_to_MPC_Internal_values;
    using ControllerMPC::UpdateIncrements;
    using ControllerMPC::UpdateModelStates;
    using ControllerMPC::UpdateControlPrediction;
    using ControllerMPC::UpdateLearningPrediction;
    using ControllerMPC::AdvanceLearningStates;
    using ControllerMPC::FreeResponse;
    using ControllerMPC::UpdateFreeResponses;
    using ControllerMPC::CalcNormalizationFactors;
    using ControllerMPC::CalcMatrixAB;
    using ControllerMPC::CalcMatrixSASB;
    using ControllerMPC::CoefficientStepResponse;
    using ControllerMPC::UpdateModelQualities;
    using ControllerMPC::ControlMoveSR;
    using ControllerMPC::ControlMoveInt;
    using ControllerMPC::IntegralPace;
    using ControllerMPC::ControlStep;
    using ControllerMPC::WatchdogDue;
    using ControllerMPC::ControlDue;

    // The qualified name is needed: an unqualified Model(kind) would find this function and call
    // itself without end.
    LaguerreModel& Model(ModelKind kind) { return ControllerMPC::Model(kind); }
    // This accessor and those below it return references into m_matrices, valid no longer than the
    // object behind it. Assigning a whole Matrix through one may change its size, while
    // Matrix::Assign refuses another size and so suits a hand-set value of fixed dimensions.
    Matrix& A() { return m_matrices->A; }
    Matrix& B() { return m_matrices->B; }
    Matrix& S() { return m_matrices->S; }
    Matrix& SA() { return m_matrices->SA; }
    Matrix& SB() { return m_matrices->SB; }
    Matrix& SSB() { return m_matrices->SSB; }
    Matrix& JointCovariance() { return m_matrices->jointCovariance; }

    using ControllerMPC::MakeMove;

    // What the accessors, the loop's files and its page read and write.
    using ControllerMPC::MPC_Temp;
    using ControllerMPC::m_controlCycles;
    using ControllerMPC::m_qvlCycles;
    using ControllerMPC::m_usagePeriods;
    using ControllerMPC::m_modelChanged;
    using ControllerMPC::m_configuredSignals;
    using ControllerMPC::m_propertyRefresh;
    using ControllerMPC::m_tickMutex;

    // The network and the factors for the active tuning, as a start-up
    // builds them.
    void BuildNetworkAndFactors()
    {
        // The tuning has to be in MPC before this call, and a later edit needs another call, since
        // nothing here notices the change. The network comes first and the factors last.
        CalcMatrixAB();
        CalcMatrixSASB();
        CalcNormalizationFactors();
    }
    // PV and CV factors 1 (a Main gain estimate equal to the self-regulating
    // norm gain), so that on the default ranges 0..100 an internal value is
    // the engineering one x normrate / 100.
    void UseUnitFactors()
    {
        // The two estimates give a ratio of 15 / 10 = 1.5, where a default ModelEstimate holds 10
        // and 10. With the default normrate of 5, a PV of 60 then stands for 60 x 5 / 100 = 3
        // inside the loop.
        MPC.model[0].delta = 10.0;
        MPC.model[0].deltapv = 15.0;
        // The estimates are written before the build because the factors depend on them; the other
        // way round, the factors would still belong to the earlier estimates.
        BuildNetworkAndFactors();
    }
    // Sets the live engineering values of PV, SP and CV.
    void SetSignals(double pv, double sp, double cv)
    {
        // Just the value fields are written, without a range check, and internal values such as
        // m_pvInt keep their old content until a scaling step runs.
        m_liveSignals[PV_In].value = pv;
        m_liveSignals[SP_In].value = sp;
        m_liveSignals[CV_In].value = cv;
    }

    // ---- Tuning edits, initialisation, commands and cases ----
    using ControllerMPC::Set_Changes_and_Copy_MPC_Temp_to_MPC;
    using ControllerMPC::Initialization;
    using ControllerMPC::CheckEnabled;
    using ControllerMPC::ProcessCommands;
    using ControllerMPC::m_intervalChanged;
    using ControllerMPC::m_poleChanged;
    using ControllerMPC::m_horizonChanged;
    using ControllerMPC::m_processTypeChanged;
    using ControllerMPC::m_savedModelChanged;
    using ControllerMPC::m_savedExtModelChanged;
    using ControllerMPC::m_cvDynamicsChanged;
    using ControllerMPC::m_extDynamicsChanged;
    using ControllerMPC::m_distModelChanged;
    using ControllerMPC::m_cvGainChanged;
    using ControllerMPC::m_extGainChanged;
    using ControllerMPC::m_distGainChanged;
    using ControllerMPC::m_normRateChanged;
    using ControllerMPC::m_learningModelFlags;
    using ControllerMPC::m_learnedModelCheck;
    using ControllerMPC::LearnedModelPredictsBetter;
    using ControllerMPC::m_cvThresholdInternal;
    using ControllerMPC::m_previousCaseId;
    using ControllerMPC::HandleCaseChange;
};
