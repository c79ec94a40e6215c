#include "LoopFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Horizon sums planted so that a model with coefficient c in its first slot
// has Beta c x beta, the free response c x its first state and, for a held
// output level, the horizon sum c x held (by default four times Beta).
void PlantSums(LoopProbe& loop, double beta, double held = 0.0)
{
    loop.SA().Fill(0.0);
    loop.SB().Fill(0.0);
    loop.SSB().Fill(0.0);
    loop.SA()(0, 0) = 1.0;
    loop.SB()(0, 0) = beta;
    loop.SSB()(0, 0) = held != 0.0 ? held : 4.0 * beta;
}

void PlantModel(LoopProbe& loop, ModelKind kind, double coefficient, double firstState)
{
    loop.Model(kind).mCk_Control.Fill(0.0);
    loop.Model(kind).mCk_Control(0, 0) = coefficient;
    loop.Model(kind).mLk_Control.Fill(0.0);
    loop.Model(kind).mLk_Control(0, 0) = firstState;
}

// Beta 2, free response 1, SP 3 above PV internally, control rate 1: the
// move asks for (3 - 1) / 2 = 1 more on the model side.
LoopProbe& SelfRegulatingLoop(LoopProbe& loop)
{
    PlantSums(loop, 2.0);
    PlantModel(loop, MainModel, 1.0, 1.0);
    loop.MPC.controlrate = 1.0;
    loop.MPC.normrate = 10.0;
    loop.m_spInt = 5.0;
    loop.m_pvInt = 2.0;
    loop.m_cvMaxInt = 100.0;
    loop.m_cvMinInt = 0.0;
    return loop;
}

} // namespace

using ControlMove = LoopFixture;

TEST_F(ControlMove, SelfRegulatingMoveFiltersMirrorsAndClamps)
{
    struct Case
    {
        const char* name;
        double gainSign, cvFactor, normrate, cvintfilter, cvMax, cvMin;
        double cvModel, previousFiltered;
        double expectedModelSide, expectedCvInt;
    };
    const Case cases[] = {
        {"positive gain", 1.0, 1.0, 10.0, 0.0, 100.0, 0.0, 4.0, 0.0, 5.0, 5.0},
        {"negative gain", -1.0, 1.0, 5.0, 0.0, 100.0, 0.0, 1.0, 0.0, 2.0, 5.0 - 2.0},
        {"clamped above, filtered", 1.0, 1.0, 10.0, 0.5, 3.0, 0.0, 4.0, 2.0, 0.5 * 5.0 + 0.5 * 2.0, 3.0},
        {"filter clamped to 0.95", 1.0, 1.0, 10.0, 3.0, 100.0, 0.0, 4.0, 2.0, 0.05 * 5.0 + 0.95 * 2.0,
         0.05 * 5.0 + 0.95 * 2.0},
        {"clamped below", 1.0, 1.0, 10.0, 0.0, 100.0, 6.0, 4.0, 0.0, 5.0, 6.0},
        {"limits crossed", 1.0, 1.0, 10.0, 0.0, 1.0, 2.0, 4.0, 0.0, 5.0, 2.0},
    };
    for (const Case& c : cases)
    {
        LoopProbe& loop = SelfRegulatingLoop(AddProbe(1));
        loop.m_gainSign = c.gainSign;
        loop.m_cvFactor = c.cvFactor;
        loop.MPC.normrate = c.normrate;
        loop.MPC.cvintfilter = c.cvintfilter;
        loop.m_cvMaxInt = c.cvMax;
        loop.m_cvMinInt = c.cvMin;
        loop.m_cvModel = c.cvModel;
        loop.m_cvFilteredPrevious = c.previousFiltered;

        EXPECT_TRUE(loop.ControlMoveSR()) << c.name;
        EXPECT_EQ(loop.m_beta, 2.0) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_cvModel, c.expectedModelSide) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_cvFilteredPrevious, c.expectedModelSide) << c.name;
        EXPECT_DOUBLE_EQ(loop.m_cvInt, c.expectedCvInt) << c.name;
    }
}

TEST_F(ControlMove, UnsuitableModelMakesNoMove)
{
    for (int type : {0, 1})
    {
        LoopProbe& loop = SelfRegulatingLoop(AddProbe(5));
        loop.m_normGain = 1.5;
        loop.MPC.predictionhorizon = 30;
        PlantSums(loop, type == 0 ? 0.1 : -0.1); // |Beta| below 0.15
        loop.m_cvInt = 7.0;
        log.Mark();
        EXPECT_FALSE(type == 0 ? loop.ControlMoveSR() : loop.ControlMoveInt()) << type;
        EXPECT_EQ(loop.m_cvInt, 7.0) << type;
        const std::string expected =
            type == 0 ? "QVL-Loop[5] SR process - Model not sutable for control: Beta=0.100000 is too aggressive "
                        "(Prediction Horizon=30 might be too short?)"
                      : "QVL-Loop[5] Integrating - Model not suitable for control: Beta=-0.100000 is too aggressive "
                        "(Prediction Horizon = 30 might be too short?)";
        EXPECT_EQ(log.Lines(), std::vector<LogLine>{Error(expected)}) << type;
    }
}

// With Dist enabled the self-regulating move applies the Dist term only for
// 80 moves after a significant SP or Ext change, which also restarts the
// Dist model's state.
TEST_F(ControlMove, DistTermActsForEightyMovesAfterASignificantChange)
{
    LoopProbe& loop = SelfRegulatingLoop(AddProbe(1));
    loop.MPC.distenabled = true;
    loop.MPC.distgainfactor = 0.5;
    PlantModel(loop, DistModel, 1.0, 3.0);
    loop.m_modelError = 0.5;
    loop.m_freeResponse[DistModel] = 0.1;
    const double term = (2.0 * 0.5 + 0.1) * 0.5;

    loop.ControlMoveSR(); // the hold counter starts at 80: no Dist term
    EXPECT_EQ(loop.m_distContribution, 0.0);
    EXPECT_EQ(loop.Model(DistModel).mLk_Control(0, 0), 3.0);

    loop.m_dSP = 1.01; // above 1 % of the internal CV maximum
    loop.m_cvModel = 4.0;
    loop.ControlMoveSR();
    EXPECT_DOUBLE_EQ(loop.m_distContribution, term);
    EXPECT_EQ(loop.Model(DistModel).mLk_Control(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(loop.m_cvModel, 4.0 + (3.0 - 1.0 - term) / 2.0);

    loop.m_dSP = 0.0;
    for (int move = 2; move <= 80; ++move)
    {
        loop.ControlMoveSR();
        ASSERT_DOUBLE_EQ(loop.m_distContribution, term) << move;
    }
    loop.ControlMoveSR();
    EXPECT_EQ(loop.m_distContribution, 0.0);

    // An Ext change counts as significant when its model is enabled.
    loop.MPC.extenabled = {false, true, false, false, false};
    loop.m_extFactor[Ext2Model] = 2.0;
    loop.m_dExt[Ext2Model] = -0.21; // above 10 x 0.01 x 2
    loop.ControlMoveSR();
    EXPECT_DOUBLE_EQ(loop.m_distContribution, term);
}

TEST_F(ControlMove, DisablingAnExtModelRemovesItsContribution)
{
    for (int type : {0, 1})
    {
        LoopProbe& loop = SelfRegulatingLoop(AddProbe(1));
        loop.MPC.typeofprocess = type;
        loop.MPC.extenabled = {false, true, false, false, false};
        PlantModel(loop, Ext2Model, 1.0, 0.25); // Beta of Ext2 is 2, its free response 0.25
        loop.m_freeResponse[Ext2Model] = 0.25;
        loop.m_dExt[Ext2Model] = 0.5;
        loop.m_extInt[Ext2Model] = 1.5;
        loop.m_firstMove = false;

        (type == 0 ? loop.ControlMoveSR() : loop.ControlMoveInt());
        // Self-regulating models see the increment through Beta, integrating
        // ones the level held over the horizon (its sum 8).
        EXPECT_DOUBLE_EQ(loop.m_extContribution[Ext2Model], type == 0 ? 2.0 * 0.5 + 0.25 : 8.0 * 1.5 + 0.25) << type;

        loop.MPC.extenabled[1] = false;
        (type == 0 ? loop.ControlMoveSR() : loop.ControlMoveInt());
        EXPECT_EQ(loop.m_extContribution[Ext2Model], 0.0) << type;
    }
}

TEST_F(ControlMove, IntegratingMoveStartsBumplessAndRampsItsIntegral)
{
    LoopProbe& loop = AddProbe(1);
    loop.MPC.typeofprocess = 1;
    loop.UseUnitFactors(); // SP internal span 10
    SelfRegulatingLoop(loop);
    loop.MPC.integralfactor = 0.3;
    loop.MPC.distenabled = true;
    loop.MPC.distgainfactor = 0.5;
    PlantModel(loop, DistModel, 1.0, 0.2);
    loop.m_modelError = 0.4;
    loop.m_spThresholdInternal = 0.01; // SP steps above 0.1 internally restart the ramp
    loop.m_cvMaxInt = 1000.0;
    loop.m_cvMinInt = -1000.0;
    loop.m_cvModel = 3.0;
    loop.m_cvModelPrevious = 4.0;

    // The first move gives the last output back, whatever the error.
    loop.m_firstMove = true;
    ASSERT_TRUE(loop.ControlMoveInt());
    EXPECT_DOUBLE_EQ(loop.m_cvInt, 4.0);
    EXPECT_EQ(loop.m_spFiltInt, 2.0);
    EXPECT_EQ(loop.m_cvFilteredPrevious, 4.0);

    // The Dist term enters with the sign of an integrating model error.
    const double forced = 2.0 * 3.0 * 0.4 * 0.5;
    const double free = 0.2 * 0.3 * 0.5;
    EXPECT_DOUBLE_EQ(loop.m_distForced, forced);
    EXPECT_DOUBLE_EQ(loop.m_distFree, free);
    loop.m_firstMove = false;

    // An SP step: no integral action on that move, then a ramp back over
    // 80 moves as ((80 - n) / 80) ^ 10. The move's output level is what
    // closes the error over the horizon: divided by the horizon sum of the
    // held level (8), not by Beta (2), the increment of the horizon's last
    // update alone.
    loop.m_dSP = 0.5;
    double integral = loop.m_integralTerm;
    ASSERT_TRUE(loop.ControlMoveInt());
    EXPECT_EQ(loop.m_beta, 2.0);
    EXPECT_EQ(loop.m_rampCounter, 80);
    EXPECT_DOUBLE_EQ(loop.m_integralTerm, integral);
    const double d = ((5.0 - 2.0) * 1.0 - 1.0 + (forced + free)) / 8.0;
    EXPECT_NEAR(loop.m_cvModel - loop.m_integralTerm, d, 1e-12);

    // A move that slow (n = 8 / 0.06 updates to its target) gets the
    // integral factor scaled down, so the loop stays damped: the move and the
    // integral beside it are a PI on an integrator of 0.06 per update, whose
    // damping is 1 / (2 n sqrt(0.06 x integral gain)); with the factor of 0.3
    // paced, that is critical, 1.
    ASSERT_EQ(loop.m_normGain, 0.06);
    const double pace = loop.IntegralPace(8.0);
    const double n = 8.0 / 0.06;
    EXPECT_NEAR(1.0 / (2.0 * n * std::sqrt(0.06 * 0.3 * pace)), 1.0, 0.01);
    EXPECT_EQ(loop.IntegralPace(0.2), 1.0);
    loop.m_dSP = 0.0;
    for (int n = 1; n <= 80; ++n)
    {
        integral = loop.m_integralTerm;
        ASSERT_TRUE(loop.ControlMoveInt());
        ASSERT_EQ(loop.m_rampCounter, 80 - n);
        ASSERT_NEAR(loop.m_integralTerm - integral, 3.0 * std::pow(n / 80.0, 10) * 0.3 * pace, 1e-12) << n;
    }
    EXPECT_FALSE(loop.m_limitFlag);

    // At a limit after an SP step the main control state follows the
    // clamped output instead of the model-side one.
    loop.m_cvMaxInt = 0.0;
    loop.m_dSP = 20.0;
    loop.ControlMoveInt();
    EXPECT_EQ(loop.m_cvInt, 0.0);
    EXPECT_TRUE(loop.m_limitFlag);
}
