#include "LoopFixture.h"
#include "controller/LaguerreNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

Matrix Advanced(LoopProbe& loop, Matrix state, double x)
{
    AdvanceLaguerreState(loop.A(), loop.B(), state, x);
    return state;
}

Matrix Ramp(double scale)
{
    Matrix v(laguerreOrder, 1);
    for (int i = 0; i < laguerreOrder; ++i)
        v(i, 0) = scale * (i + 1);
    return v;
}

} // namespace

using LaguerrePrediction = LoopFixture;

// Which input drives which state, for both process types; a disabled Ext
// model keeps its state, the Dist state moves on even while Dist is off.
TEST_F(LaguerrePrediction, EachStateAdvancesWithItsInput)
{
    struct Case
    {
        const char* name;
        int type;
        bool limitFlag;
        double mainControl, mainPrediction, ext1, dist;
    };
    // dCV 0.2, cvInt 3, cvModel 7, dExt1 0.5, Ext1 before 4 (now 4.5),
    // model error 0.3 (its increment 0.1).
    const Case cases[] = {
        {"self-regulating", 0, false, 0.2, 0.2, 0.5, 0.1},
        {"integrating", 1, false, 7.0, 3.0, 4.0, 0.3},
        {"integrating at a limit", 1, true, 3.0, 3.0, 4.0, 0.3},
    };
    for (const Case& c : cases)
    {
        LoopProbe& loop = AddProbe(1);
        loop.MPC.typeofprocess = c.type;
        loop.MPC.extenabled = {true, false, false, false, false};
        loop.MPC.distenabled = false;
        loop.UseUnitFactors();
        loop.m_limitFlag = c.limitFlag;
        loop.m_dCV = 0.2;
        loop.m_cvInt = 3.0;
        loop.m_cvModel = 7.0;
        loop.m_dExt[Ext1Model] = 0.5;
        loop.m_extPrevious[Ext1Model] = 4.0;
        loop.m_extInt[Ext1Model] = 4.5;
        loop.m_modelError = 0.3;
        loop.m_dModelError = 0.1;
        for (ModelKind kind : {MainModel, Ext1Model, Ext2Model, DistModel})
            loop.Model(kind).mLk_Control = Ramp(0.1 * (kind + 1));
        loop.Model(MainModel).mLk_Prediction = Ramp(-0.2);

        loop.UpdateModelStates();
        EXPECT_EQ(loop.Model(MainModel).mLk_Control, Advanced(loop, Ramp(0.1), c.mainControl)) << c.name;
        EXPECT_EQ(loop.Model(MainModel).mLk_Prediction, Advanced(loop, Ramp(-0.2), c.mainPrediction)) << c.name;
        EXPECT_EQ(loop.Model(Ext1Model).mLk_Control, Advanced(loop, Ramp(0.2), c.ext1)) << c.name;
        EXPECT_EQ(loop.Model(Ext2Model).mLk_Control, Ramp(0.1 * 3)) << c.name;
        EXPECT_EQ(loop.Model(DistModel).mLk_Control, Advanced(loop, Ramp(0.1 * 7), c.dist)) << c.name;
        EXPECT_EQ(loop.m_extPrevious[Ext1Model], 4.5) << c.name;
    }
}

// Driven by increments, a self-regulating model's states die away under a
// constant CV; driven by levels, an integrating model's states settle on the
// network's steady state for that level.
TEST_F(LaguerrePrediction, MainStatesUnderAConstantCv)
{
    for (int type : {0, 1})
    {
        LoopProbe& loop = AddProbe(1);
        loop.MPC.typeofprocess = type;
        loop.UseUnitFactors();
        loop.SetSignals(50.0, 50.0, 30.0);
        for (int cycle = 0; cycle < 400; ++cycle)
        {
            loop.SetSignals(50.0, 50.0, cycle < 5 ? 30.0 : 40.0);
            loop.m_trackCvIn = true;
            loop.Scale_Eng_values_to_MPC_Internal_values(false);
            loop.UpdateIncrements();
            loop.UpdateModelStates();
            loop.m_firstPass = false;
        }
        const Matrix& state = loop.Model(MainModel).mLk_Control;
        for (int i = 0; i < 4; ++i)
        {
            const double level = loop.m_cvModel;
            const double settled = type == 0 ? 0.0 : (i % 2 == 0 ? 1.0 : -1.0) * 2.0 * std::sqrt(2.0) * level;
            EXPECT_NEAR(state(i, 0), settled, 1e-9 * (1.0 + std::fabs(settled))) << type << " " << i;
        }
    }
}

TEST_F(LaguerrePrediction, ControlPredictionFiltersAndModelErrorSigns)
{
    struct Case
    {
        const char* name;
        int type;
        double pvintfilter;
        double modelerrorfilter;
        double increment; // filtered predicted increment
        double error;     // filtered model error
    };
    // Main predicts 0.4, Ext1 0.1, Dist 0.2 (added for integrating only);
    // previous increment 1, previous prediction 5, previous error 2, PV 6.
    const Case cases[] = {
        {"self-regulating", 0, 0.0, 0.0, 0.5, 6.0 - 5.5},
        {"integrating", 1, 0.0, 0.0, 0.7, 5.7 - 6.0},
        {"filters", 0, 0.5, 0.5, 0.75, 0.5 * (6.0 - 5.75) + 0.5 * 2.0},
        {"filters clamped", 1, 1.5, -1.0, 0.05 * 0.7 + 0.95, 5.0 + 0.05 * 0.7 + 0.95 - 6.0},
    };
    for (const Case& c : cases)
    {
        LoopProbe& loop = AddTunedProbe(1);
        loop.MPC.typeofprocess = c.type;
        loop.MPC.pvintfilter = c.pvintfilter;
        loop.MPC.modelerrorfilter = c.modelerrorfilter;
        loop.MPC.distenabled = true;
        loop.MPC.extenabled = {true, false, false, false, false};
        loop.UseUnitFactors();
        for (ModelKind kind : {MainModel, Ext1Model, Ext2Model, DistModel})
            loop.Model(kind).mCk_Control(0, 0) = 1.0;
        loop.Model(MainModel).mLk_Prediction(0, 0) = 0.4;
        loop.Model(MainModel).mLk_Control(0, 0) = 100.0; // not the prediction's state
        loop.Model(Ext1Model).mLk_Control(0, 0) = 0.1;
        loop.Model(Ext2Model).mLk_Control(0, 0) = 100.0; // disabled
        loop.Model(DistModel).mLk_Control(0, 0) = 0.2;
        loop.m_predIncrement = 1.0;
        loop.m_prediction = 5.0;
        loop.m_modelError = 2.0;
        loop.m_pvInt = 6.0;
        // An integrating plant that balances at the models' zero input.
        loop.m_balanceKnown = true;
        loop.m_balanceIncrement = 0.0;

        loop.UpdateControlPrediction();
        EXPECT_DOUBLE_EQ(loop.m_controlPrediction[Ext2Model], 0.0) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_predIncrement, c.increment) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_prediction, 5.0 + c.increment) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_modelError, c.error) << c.name;
        // PV span 10 over a range of 100; the CV span is the CV factor x 10.
        const double cvSpan = loop.m_cvFactor * 10.0;
        EXPECT_DOUBLE_EQ(loop.m_normalisedControlError, c.error / cvSpan) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_engControlPrediction, (5.0 + c.increment) * 10.0) << c.name;

        loop.UpdateModelQualities();
        const double weight = c.type == 1 ? 300.0 : 1000.0;
        EXPECT_DOUBLE_EQ(loop.m_controlModelQuality,
                         std::clamp(100.0 - std::fabs(c.error / cvSpan) * weight, 0.0, 100.0))
            << c.name;
    }
}

// An integrating plant balances where its models still predict an
// increment: the first prediction after the states were settled takes that
// increment (less what the PV really did) as the balance, later ones follow
// a change of it by a hundredth per update.
TEST_F(LaguerrePrediction, IntegratingPredictionCountsFromThePlantsBalance)
{
    LoopProbe& loop = AddProbe(1);
    loop.MPC.typeofprocess = 1;
    loop.UseUnitFactors();
    loop.Model(MainModel).mCk_Control(0, 0) = 1.0;
    loop.Model(MainModel).mLk_Prediction(0, 0) = 0.4;
    loop.m_prediction = 5.0;
    loop.m_pvInt = 5.1;
    loop.m_dPV = 0.1;
    loop.m_balanceKnown = false;

    loop.UpdateControlPrediction();
    EXPECT_TRUE(loop.m_balanceKnown);
    EXPECT_DOUBLE_EQ(loop.m_balanceIncrement, 0.3);
    EXPECT_DOUBLE_EQ(loop.m_predIncrement, 0.1);
    EXPECT_DOUBLE_EQ(loop.m_modelError, 0.0);

    // A load moves the balance: the PV stands still while the models
    // still say 0.4.
    loop.m_dPV = 0.0;
    loop.UpdateControlPrediction();
    EXPECT_DOUBLE_EQ(loop.m_predIncrement, 0.1);
    EXPECT_DOUBLE_EQ(loop.m_balanceIncrement, 0.3 + 0.01 * (0.4 - 0.3));
}

TEST_F(LaguerrePrediction, FreeResponsesOfTheEnabledDisturbanceModels)
{
    LoopProbe& loop = AddProbe(1);
    loop.MPC.extenabled = {false, false, true, false, false};
    loop.MPC.distenabled = true;
    loop.UseUnitFactors();
    for (ModelKind kind : {MainModel, Ext1Model, Ext3Model, DistModel})
    {
        for (int i = 0; i < laguerreOrder; ++i)
            loop.Model(kind).mCk_Control(0, i) = 1.0 / (1.0 + i + static_cast<int>(kind));
        loop.Model(kind).mLk_Control = Ramp(0.01 * (kind + 1));
    }
    loop.UpdateFreeResponses();

    const auto full = [&](ModelKind kind) {
        return (loop.Model(kind).mCk_Control * (loop.SA() * loop.Model(kind).mLk_Control))(0, 0);
    };
    EXPECT_EQ(loop.m_freeResponse[MainModel], 0.0);
    EXPECT_EQ(loop.m_freeResponse[Ext1Model], 0.0);
    EXPECT_NEAR(loop.m_freeResponse[Ext3Model], full(Ext3Model), 1e-12 * std::fabs(full(Ext3Model)));
    EXPECT_NEAR(loop.m_freeResponse[DistModel], full(DistModel), 1e-12 * std::fabs(full(DistModel)));
    EXPECT_EQ(loop.FreeResponse(MainModel), FreeResponseSum(loop.Model(MainModel).mCk_Control, loop.SA(),
                                                            loop.Model(MainModel).mLk_Control));
}

TEST_F(LaguerrePrediction, LearningPrediction)
{
    // Integrating: each model predicts from its learning state; the running
    // predictions add up, the error compares the unfiltered increment.
    {
        LoopProbe& loop = AddTunedProbe(1);
        loop.MPC.typeofprocess = 1;
        loop.MPC.extenabled = {true, false, false, false, false};
        loop.MPC.distenabled = true;
        loop.MPC.modelerrorfilter = 0.5;
        loop.UseUnitFactors();
        for (ModelKind kind : {MainModel, Ext1Model, DistModel})
        {
            loop.Model(kind).mCk_Learning(0, 0) = 1.0;
            loop.Model(kind).mLk_Learning(0, 0) = 0.1 * (kind + 1);
        }
        loop.m_mainLearningPrediction = 5.0;
        loop.m_learningError = 1.0;
        loop.m_dPV = 0.5;
        loop.UpdateLearningPrediction(false);
        EXPECT_DOUBLE_EQ(loop.m_learningPrediction[DistModel], 0.0); // not included
        EXPECT_DOUBLE_EQ(loop.m_mainLearningPrediction, 5.1);
        EXPECT_DOUBLE_EQ(loop.m_learningIncrement, 0.1 + 0.2);
        EXPECT_DOUBLE_EQ(loop.m_learningError, 0.5 * (0.5 - 0.3) + 0.5 * 1.0);
        EXPECT_DOUBLE_EQ(loop.m_extLearningPrediction[Ext1Model], 0.2);
        EXPECT_DOUBLE_EQ(loop.m_engLearningPrediction, (5.1 + 0.2) * 10.0);
        loop.UpdateLearningPrediction(true);
        EXPECT_DOUBLE_EQ(loop.m_learningPrediction[DistModel], 0.7);

        // The learning states advance with their inputs measured from the
        // offsets of the learning start.
        loop.m_cvInt = 3.0;
        loop.m_cvLearningOffset = 1.0;
        loop.m_extInt[Ext1Model] = 2.0;
        loop.m_extLearningOffset[Ext1Model] = 0.5;
        loop.m_modelError = 0.25;
        const Matrix main = loop.Model(MainModel).mLk_Learning;
        const Matrix ext1 = loop.Model(Ext1Model).mLk_Learning;
        const Matrix dist = loop.Model(DistModel).mLk_Learning;
        loop.AdvanceLearningStates(2);
        EXPECT_EQ(loop.Model(MainModel).mLk_Learning, Advanced(loop, Advanced(loop, main, 2.0), 2.0));
        EXPECT_EQ(loop.Model(Ext1Model).mLk_Learning, Advanced(loop, Advanced(loop, ext1, 1.5), 1.5));
        EXPECT_EQ(loop.Model(DistModel).mLk_Learning, Advanced(loop, Advanced(loop, dist, 0.25), 0.25));
    }
    // Self-regulating: the learning coefficients act on the control states;
    // the increment is filtered like the control prediction's.
    {
        LoopProbe& loop = AddTunedProbe(1);
        loop.MPC.pvintfilter = 0.5;
        loop.UseUnitFactors();
        loop.Model(MainModel).mCk_Learning(0, 0) = 1.0;
        loop.Model(MainModel).mLk_Control(0, 0) = 0.4;
        loop.Model(MainModel).mLk_Learning(0, 0) = 100.0;
        loop.m_learningIncrement = 0.2;
        loop.m_dPV = 0.5;
        loop.m_engLearningPrediction = 30.0;
        loop.UpdateLearningPrediction(true);
        EXPECT_DOUBLE_EQ(loop.m_learningIncrement, 0.3);
        EXPECT_DOUBLE_EQ(loop.m_learningError, 0.2);
        EXPECT_DOUBLE_EQ(loop.m_engLearningPrediction, 34.0);
    }
}
