#include "ModelFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LearningResetTest : public LoopFixture
{
protected:
    LearningResetTest() : loop(AddProbe(4))
    {
        loop.MPC.extenabled = {true, false, false, false, false};
        loop.MPC.distenabled = false;
        for (ModelKind kind : {MainModel, Ext1Model, Ext2Model, DistModel})
        {
            loop.Model(kind).m_modelCovariance.Fill(3.0);
            loop.Model(kind).mLk_Learning.Fill(2.0);
        }
        loop.JointCovariance().Fill(3.0);
    }

    static bool IsStartCovariance(const Matrix& m)
    {
        for (int i = 0; i < m.Rows(); ++i)
            for (int j = 0; j < m.Columns(); ++j)
                if (m(i, j) != (i == j ? 10.0 : 0.0))
                    return false;
        return true;
    }

    LoopProbe& loop;
};

// The joint covariance and those of the models in use start again from
// 10 x identity; a disabled model's covariance is left alone.
TEST_F(LearningResetTest, ResetCovarianceRestartsTheCovariancesOfTheModelsInUse)
{
    loop.ResetCovariance();
    EXPECT_TRUE(IsStartCovariance(loop.JointCovariance()));
    EXPECT_TRUE(IsStartCovariance(loop.Model(MainModel).m_modelCovariance));
    EXPECT_TRUE(IsStartCovariance(loop.Model(Ext1Model).m_modelCovariance));
    EXPECT_FALSE(IsStartCovariance(loop.Model(Ext2Model).m_modelCovariance));
    EXPECT_FALSE(IsStartCovariance(loop.Model(DistModel).m_modelCovariance));

    loop.MPC.distenabled = true;
    loop.ResetCovariance();
    EXPECT_TRUE(IsStartCovariance(loop.Model(DistModel).m_modelCovariance));
}

// The learning states of the models in use are zeroed and the offsets of
// the last scaling become the learning inputs' offsets.
TEST_F(LearningResetTest, ClearLearningStatesTakesTheOffsetCandidates)
{
    loop.m_cvOffsetCandidate = 12.5;
    loop.m_extOffsetCandidate = {0.0, 3.0, 4.0, 0.0, 0.0, 0.0, 0.0};
    loop.ClearLearningStates();

    const Matrix zero(laguerreOrder, 1);
    EXPECT_EQ(loop.Model(MainModel).mLk_Learning, zero);
    EXPECT_EQ(loop.Model(Ext1Model).mLk_Learning, zero);
    EXPECT_NE(loop.Model(Ext2Model).mLk_Learning, zero);
    EXPECT_NE(loop.Model(DistModel).mLk_Learning, zero);
    EXPECT_EQ(loop.m_cvLearningOffset, 12.5);
    EXPECT_EQ(loop.m_extLearningOffset[Ext1Model], 3.0);
    EXPECT_EQ(loop.m_extLearningOffset[Ext2Model], 0.0); // not enabled

    loop.MPC.distenabled = true;
    loop.ClearLearningStates();
    EXPECT_EQ(loop.Model(DistModel).mLk_Learning, zero);
}

} // namespace

namespace {

// A self-regulating loop learning its Main model, with unit factors (an
// internal value is the engineering one / 10) and both thresholds at 1 % of
// their ranges.
class LearningWindowTest : public ModelFilesFixture
{
protected:
    LearningWindowTest() : loop(AddProbe(loopNumber))
    {
        loop.MPC.enablelearning = true;
        loop.SelectForLearning(MainModel);
        loop.MPC.LearningCounterMax = 180;
        loop.MPC.uselearningmodel = false;
        loop.UseUnitFactors();
        loop.ResetCovariance();
        loop.m_cvThresholdInternal = 0.01;
        loop.m_spThresholdInternal = 0.01;
        loop.m_pvInt = 5.0;
        loop.m_learningCounter = loop.MPC.LearningCounterMax; // no window open
        loop.m_stopCounter = ControllerMPC::learningStopCycles;
        for (int j = 0; j < laguerreOrder; ++j)
            loop.Model(MainModel).mLk_Control(j, 0) = 0.1 / (j + 1);
    }

    double CvStep() const { return loop.m_cvThresholdInternal * loop.m_cvFactor * loop.MPC.normrate; }
    double SpStep() const { return loop.m_spThresholdInternal * loop.m_pvFactor * loop.MPC.normrate; }

    // One learning cycle with the given increments; the number of updates
    // it ran (0 or 1).
    std::uint32_t Cycle(double dCV = 0.0, double dSP = 0.0)
    {
        const std::uint32_t before = loop.m_learningUpdates[MainModel];
        loop.m_dCV = dCV;
        loop.m_dSP = dSP;
        loop.UpdateLearning();
        return loop.m_learningUpdates[MainModel] - before;
    }
    // Cycles until the window is closed; the updates they ran.
    std::uint32_t RunOut(int atMost = 2000)
    {
        std::uint32_t updates = 0;
        for (int i = 0; i < atMost; ++i)
            updates += Cycle();
        return updates;
    }

    LoopProbe& loop;
};

// Manual mode is excited by an output step, PID and QVL mode by a setpoint
// step; a step equal to the threshold is enough.
TEST_F(LearningWindowTest, TheModeDecidesWhichStepOpensTheWindow)
{
    struct Case
    {
        bool manual;
        bool cvStep;
        bool spStep;
        bool opens;
    };
    const Case cases[] = {
        {false, false, true, true}, {true, false, true, false}, {true, true, false, true},
        {false, true, false, false}, {false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "manual " << c.manual << " cv " << c.cvStep << " sp " << c.spStep);
        loop.m_learningCounter = loop.MPC.LearningCounterMax;
        loop.m_learnFlag.fill(false);
        loop.m_manMode = c.manual;
        EXPECT_EQ(Cycle(c.cvStep ? -CvStep() : 0.0, c.spStep ? SpStep() : 0.0), c.opens ? 1u : 0u);
        EXPECT_EQ(loop.m_learnFlag[MainModel], c.opens);
        EXPECT_EQ(loop.IsLearningRunning(), c.opens);
    }
    // Just below the threshold nothing happens.
    loop.m_learningCounter = loop.MPC.LearningCounterMax;
    loop.m_manMode = true;
    EXPECT_EQ(Cycle(std::nextafter(CvStep(), 0.0)), 0u);
}

// One excitation gives exactly LearningCounterMax updates, the first in its
// own cycle; the auto-save follows in the cycle of the last update, once.
// A second excitation 100 cycles in restarts the count.
TEST_F(LearningWindowTest, AWindowRunsItsCountAndSavesOnceAtItsEnd)
{
    loop.MPC.ModelAutoSave[MainModel] = true;
    loop.m_normGain = 2.0;
    loop.m_manMode = true;
    EXPECT_EQ(Cycle(CvStep()), 1u);
    std::uint32_t updates = 1;
    for (int i = 1; i < 179; ++i)
        updates += Cycle();
    EXPECT_EQ(updates, 179u);
    EXPECT_FALSE(loop.SavedModelExists(MainModel));
    EXPECT_EQ(Cycle(), 1u);
    EXPECT_TRUE(loop.SavedModelExists(MainModel));
    EXPECT_EQ(loop.GetSavedUpdates(MainModel), 180u);
    EXPECT_FALSE(loop.m_learnFlag[MainModel]);
    EXPECT_EQ(RunOut(), 0u);
    EXPECT_FALSE(loop.IsLearningRunning());
    const SavedModelMap stored = ReadSavedModelsFile(FilePath());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_DOUBLE_EQ(stored.at(MainModel).values[0], loop.Model(MainModel).mCk_Learning(0, 0) / 2.0);

    loop.MPC.ModelAutoSave[MainModel] = false;
    loop.m_learningUpdates[MainModel] = 0;
    updates = Cycle(CvStep());
    for (int i = 1; i < 100; ++i)
        updates += Cycle();
    updates += Cycle(CvStep());
    EXPECT_EQ(updates + RunOut(), 280u);
}

// With the stop option and a model error below the end factor the window
// closes after 10 updates; a large error keeps it open.
TEST_F(LearningWindowTest, TheStopOptionEndsAWindowOnceTheErrorStaysSmall)
{
    loop.MPC.LearningStopOption = 1;
    loop.MPC.Learning_EndFactor = 0.01;
    loop.m_manMode = true;
    loop.m_modelError = 0.001;
    EXPECT_EQ(Cycle(CvStep()) + RunOut(), 10u);
    EXPECT_TRUE(loop.m_learningStopped);

    loop.m_modelError = 0.05;
    EXPECT_EQ(Cycle(CvStep()) + RunOut(), 180u);
    EXPECT_FALSE(loop.m_learningStopped);
}

// A PV on its identification bound is outside: no window opens, the line
// is written once per excursion, and a window already open runs on.
TEST_F(LearningWindowTest, OutsideTheIdentificationRangeNoWindowOpens)
{
    log.Mark();
    loop.m_manMode = true;
    loop.m_pvInt = loop.m_pvIdRangeInt.upper;
    EXPECT_EQ(Cycle(CvStep()), 0u);
    EXPECT_EQ(Cycle(CvStep()), 0u);
    EXPECT_TRUE(loop.m_outsideLearningRange[0]);
    EXPECT_TRUE(loop.m_outsideLearningRange[LoopProbe::outsideAny]);
    const LogLine outside =
        Info("QVL-Loop ID[7]: PV signal outside of learning range (check the PV ID min/max setup)");
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{outside});

    loop.m_pvInt = 5.0;
    EXPECT_EQ(Cycle(CvStep()), 1u);
    EXPECT_FALSE(loop.m_outsideLearningRange[LoopProbe::outsideAny]);
    // Ext2 enabled and on its lower bound: the open window goes on.
    loop.MPC.extenabled[1] = true;
    loop.m_extInt[Ext2Model] = loop.m_extIdRangeInt[Ext2Model].lower;
    EXPECT_EQ(Cycle(), 1u);
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{outside, Info("QVL-Loop ID[7]: Ext2 signal outside of learning "
                                                               "range (check the Ext2 ID min/max)")}));
}

// With "uselearningmodel" an update goes into control only once its window
// has shown that the learned model predicts better (LearningClosedLoop_test):
// two updates are not yet such a window.
TEST_F(LearningWindowTest, UsingTheLearningModelWaitsForEvidenceBeforeCopyingIntoControl)
{
    loop.MPC.uselearningmodel = true;
    loop.m_manMode = true;
    loop.m_dPV = 0.2;
    const LaguerreModel& main = loop.Model(MainModel);
    const Matrix control = main.mCk_Control;
    const double controlGain = loop.m_controlGain[MainModel];
    Cycle(CvStep());
    Cycle();
    EXPECT_NE(main.mCk_Learning, control);
    EXPECT_EQ(main.mCk_Control, control);
    EXPECT_EQ(loop.m_controlGain[MainModel], controlGain);
    EXPECT_EQ(loop.m_controlUpdates[MainModel], 0u);
    EXPECT_EQ(loop.m_learningUpdates[MainModel], 2u);
}

// Learning is on for a kind only when the master switch is on, the kind is
// selected and its model is enabled.
TEST_F(LearningWindowTest, IsModelLearningFollowsSelectionAndEnableFlags)
{
    EXPECT_TRUE(loop.IsModelLearning(MainModel));
    EXPECT_TRUE(loop.IsModelLearning(-1));
    EXPECT_FALSE(loop.IsModelLearning(Ext1Model));
    EXPECT_FALSE(loop.IsModelLearning(7));
    loop.SelectForLearning(Ext3Model);
    EXPECT_FALSE(loop.IsModelLearning(-1));
    loop.MPC.extenabled[2] = true;
    EXPECT_TRUE(loop.IsModelLearning(Ext3Model));
    loop.SelectForLearning(DistModel);
    EXPECT_FALSE(loop.IsModelLearning(-1));
    loop.MPC.distenabled = true;
    EXPECT_TRUE(loop.IsModelLearning(DistModel));
    loop.MPC.enablelearning = false;
    EXPECT_FALSE(loop.IsModelLearning(-1));
    EXPECT_FALSE(loop.IsModelLearning(DistModel));
}

// The auto-save on the control thread asks before replacing a stored model
// and stores when the answer comes, after the learning step has returned.
TEST_F(LearningWindowTest, TheAutoSaveQueuesItsReplaceQuestion)
{
    loop.MPC.ModelAutoSave[MainModel] = true;
    loop.MPC.LearningCounterMax = 11;
    loop.m_manMode = true;
    loop.ActAsControlThread();
    ASSERT_TRUE(WriteSavedModelsFile(FilePath(), loopNumber, "", {{MainModel, Stored(3, 1.0)}}));
    Cycle(CvStep());
    RunOut(20);
    auto& prompter = static_cast<ScriptedPrompter&>(host.GetPrompter());
    EXPECT_EQ(ReadSavedModelsFile(FilePath()).at(MainModel).updates, 3);
    prompter.Answer({true});
    prompter.RunQueued();
    EXPECT_EQ(ReadSavedModelsFile(FilePath()).at(MainModel).updates, 11);
}

} // namespace

namespace {

// An integrating loop learning its Main model on its own covariance.
class IntegratingLearningTest : public LoopFixture
{
protected:
    IntegratingLearningTest() : loop(AddTunedProbe(8))
    {
        loop.MPC.typeofprocess = 1;
        loop.MPC.enablelearning = true;
        loop.SelectForLearning(MainModel);
        loop.MPC.LearningCounterMax = 30;
        loop.MPC.uselearningmodel = false;
        loop.UseUnitFactors();
        loop.ResetCovariance();
        loop.m_cvThresholdInternal = 0.01;
        loop.m_pvInt = 5.0;
        loop.m_cvInt = 4.0;
        loop.m_learningCounter = loop.MPC.LearningCounterMax;
        loop.m_manMode = true;
    }

    void Excite()
    {
        loop.m_dCV = loop.m_cvThresholdInternal * loop.m_cvFactor * loop.MPC.normrate;
        loop.UpdateLearning();
        loop.m_dCV = 0.0;
    }
    void FillHistory(int count, double slope)
    {
        for (int i = 0; i < count; ++i)
            loop.m_pvHistory[static_cast<std::size_t>(i)] = 0.5 + slope * i;
        loop.m_pvHistoryCount = count;
    }

    LoopProbe& loop;
};

// The first update of a window is the start check. Too few PV points or a
// sloping PV close the window; a flat PV clears the learning states and
// covariances, and the next cycles learn.
TEST_F(IntegratingLearningTest, EachWindowStartsWithACheckOfThePvSlope)
{
    log.Mark();
    FillHistory(5, 0.0);
    Excite();
    EXPECT_EQ(loop.m_learningUpdates[MainModel], 0u);
    EXPECT_EQ(loop.m_learningCounter, 30);
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{Info("QVL-LoopID[8]: To check PV slope (for integrating process learning) at least "
                                         "10 PV data points should be collected (Currently collected = 5 PV points)"),
                                    Info("QVL-LoopID[8]: Learning start - FAILED! Could be two reasons: Slope 0.000000 "
                                         "(max allowed 0.001000) or not enough points collected 6 (Required 10))")}));

    loop.UpdateLearning(); // the window is closed: the next one checks again
    log.Mark();
    FillHistory(9, 0.002);
    Excite();
    EXPECT_EQ(loop.m_learningUpdates[MainModel], 0u);
    EXPECT_EQ(log.Lines(),
              std::vector<LogLine>{Info("QVL-LoopID[8]: Learning start - FAILED! Could be two reasons: Slope 0.002000 "
                                        "(max allowed 0.001000) or not enough points collected 10 (Required 10))")});

    loop.UpdateLearning();
    log.Mark();
    FillHistory(9, -0.0005);
    loop.m_cvOffsetCandidate = 3.5;
    loop.Model(MainModel).mLk_Learning.Fill(1.0);
    loop.Model(MainModel).m_modelCovariance.Fill(2.0);
    Excite();
    EXPECT_EQ(loop.m_learningUpdates[MainModel], 0u);
    EXPECT_EQ(loop.m_cvLearningOffset, 3.5);
    EXPECT_EQ(loop.Model(MainModel).mLk_Learning, Matrix(laguerreOrder, 1));
    EXPECT_EQ(loop.Model(MainModel).m_modelCovariance(0, 0), 10.0);
    EXPECT_EQ(log.Lines(),
              std::vector<LogLine>{Info("QVL-LoopID[8]: Started Model Learning for Integrating Process! (PV slope "
                                        "(0.000500) checked-Success! mLk_Learning and CovarianceMatrix cleared!")});

    loop.m_dPV = 0.05;
    for (int i = 0; i < 40; ++i)
        loop.UpdateLearning();
    EXPECT_EQ(loop.m_learningUpdates[MainModel], 29u); // the check took the first of 30
    EXPECT_NE(loop.m_learningGain[MainModel], 0.0);
    EXPECT_TRUE(loop.m_startCheckPending[MainModel]);
}

// The per-model step equals its matrix form bit for bit.
TEST_F(IntegratingLearningTest, TheModelCovarianceStepMatchesTheMatrixForm)
{
    Matrix& P = loop.Model(MainModel).m_modelCovariance;
    Matrix& phi = loop.Model(MainModel).mLk_Learning;
    for (int i = 0; i < laguerreOrder; ++i)
    {
        phi(i, 0) = std::sin(i + 1.0);
        for (int j = 0; j <= i; ++j)
            P(i, j) = P(j, i) = i == j ? 10.0 + 0.1 * i : 0.05 * std::cos(i * j);
    }
    const Matrix before = P;
    loop.UpdateModelCovariance(MainModel);

    const Matrix Pphi = before * phi;
    const Matrix phiP = phi.Transpose() * before;
    const double s = (phiP * phi)(0, 0);
    const Matrix P2 = before * before;
    for (int i = 0; i < laguerreOrder; ++i)
    {
        const double k = 0.5 * Pphi(i, 0) / (0.99 + s);
        EXPECT_EQ(loop.ModelGainVector()(i, 0), k);
        for (int j = 0; j < laguerreOrder; ++j)
            EXPECT_EQ(P(i, j), (before(i, j) - k * phiP(0, j)) / 0.99 + (i == j ? 0.005 : 0.0) - 0.005 * P2(i, j));
    }
}

TEST_F(IntegratingLearningTest, CheckPvSlopeFitsALineThroughTheNewestPoints)
{
    const std::array<double, 9> rising{4.0, 3.5, 3.0, 2.5, 2.0, 1.5, 1.0, 0.5, 0.0}; // newest first
    double slope = 7.0;
    EXPECT_FALSE(loop.CheckPvSlope(9, rising.data(), slope, 0.001));
    EXPECT_NEAR(slope, -0.5, 1e-12);
    EXPECT_TRUE(loop.CheckPvSlope(9, rising.data(), slope, 0.5 + 1e-12));
    slope = 7.0;
    EXPECT_FALSE(loop.CheckPvSlope(8, rising.data(), slope, 1.0));
    EXPECT_EQ(slope, 7.0);
}

} // namespace
