#include "LoopFixture.h"
#include "controller/CovarianceSquare.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class JointLearningTest : public LoopFixture
{
protected:
    JointLearningTest() : loop(AddProbe(3))
    {
        loop.MPC.extenabled = {false, true, false, false, false};
        loop.MPC.distenabled = true;
        loop.SelectForLearning(Ext2Model);
        loop.MPC.uselearningmodel = true;
        loop.UseUnitFactors();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        for (ModelKind kind : {MainModel, Ext1Model, Ext2Model, DistModel})
            for (int j = 0; j < laguerreOrder; ++j)
            {
                loop.Model(kind).mLk_Control(j, 0) = value(random);
                loop.Model(kind).mCk_Learning(0, j) = value(random);
            }
        // A symmetric covariance with a strong diagonal, as learning leaves it.
        Matrix& P = loop.JointCovariance();
        for (int i = 0; i < P.Rows(); ++i)
            for (int j = 0; j <= i; ++j)
                P(i, j) = P(j, i) = i == j ? 10.0 + value(random) : 0.1 * value(random);
        loop.m_dPV = 0.3;
    }

    LoopProbe& loop;
};

// The step equals the textbook matrix form bit for bit: Main in slots
// 0..19, Ext2 in 20..39, Dist in 40..59; only the selected model and Dist
// take their share.
TEST_F(JointLearningTest, MatchesTheMatrixFormAndPlacesTheModelsInTheirSlots)
{
    const Matrix P = loop.JointCovariance();
    Matrix phi(140, 1);
    Matrix theta(140, 1);
    const ModelKind order[] = {MainModel, Ext2Model, DistModel};
    for (int slot = 0; slot < 3; ++slot)
        for (int j = 0; j < laguerreOrder; ++j)
        {
            phi(slot * 20 + j, 0) = loop.Model(order[slot]).mLk_Control(j, 0);
            theta(slot * 20 + j, 0) = loop.Model(order[slot]).mCk_Learning(0, j);
        }
    const Matrix mainBefore = loop.Model(MainModel).mCk_Learning;
    const Matrix ext1Before = loop.Model(Ext1Model).mCk_Learning;
    const Matrix ext2Control = loop.Model(Ext2Model).mCk_Control;

    loop.UpdateJointModels();

    const Matrix Pphi = P * phi;
    const Matrix phiP = phi.Transpose() * P;
    const double s = (phiP * phi)(0, 0);
    const Matrix P2 = P * P;
    const double e = loop.m_learningError;
    Matrix expected(140, 140);
    for (int i = 0; i < 140; ++i)
        for (int j = 0; j < 140; ++j)
            expected(i, j) = 1.01 * P(i, j) - 0.5 * Pphi(i, 0) * phiP(0, j) / (s + 0.99) + (i == j ? 0.005 : 0.0) -
                             0.005 * P2(i, j);
    EXPECT_EQ(loop.JointCovariance(), expected);

    for (int j = 0; j < laguerreOrder; ++j)
    {
        EXPECT_EQ(loop.Model(Ext2Model).mCk_Learning(0, j), theta(20 + j, 0) + 0.5 / (1.0 + s) * e * Pphi(20 + j, 0));
        EXPECT_EQ(loop.Model(DistModel).mCk_Learning(0, j), theta(40 + j, 0) + 0.5 / (1.0 + s) * e * Pphi(40 + j, 0));
    }
    EXPECT_EQ(loop.Model(MainModel).mCk_Learning, mainBefore); // not selected
    EXPECT_EQ(loop.Model(Ext1Model).mCk_Learning, ext1Before); // not enabled
    // One sample is no evidence that the learned model predicts better: it
    // stays out of control (LearningClosedLoop_test covers the comparison).
    EXPECT_EQ(loop.Model(Ext2Model).mCk_Control, ext2Control);
    EXPECT_NE(loop.Model(DistModel).mCk_Control, loop.Model(DistModel).mCk_Learning); // never into control
    EXPECT_EQ(loop.m_learningUpdates[Ext2Model], 1u);
    EXPECT_EQ(loop.m_controlUpdates[Ext2Model], 0u);
    EXPECT_EQ(loop.m_learningUpdates[DistModel], 1u);
    EXPECT_EQ(loop.m_learningUpdates[MainModel], 0u);
    EXPECT_TRUE(loop.m_learnFlag[Ext2Model]);
    EXPECT_TRUE(loop.m_learnFlag[DistModel]);
}

TEST_F(JointLearningTest, UpdateCountsStopAt65000)
{
    loop.m_learningUpdates[Ext2Model] = 64999;
    loop.m_learningUpdates[DistModel] = 65000;
    loop.UpdateJointModels();
    loop.UpdateJointModels();
    EXPECT_EQ(loop.m_learningUpdates[Ext2Model], 65000u);
    EXPECT_EQ(loop.m_learningUpdates[DistModel], 65000u);
}

} // namespace

namespace {

// Both forms of the covariance square equal the textbook product bit for bit,
// for any matrix, not only a symmetric one. The wide form is checked where
// the processor has it.
TEST(CovarianceSquare, EveryFormEqualsTheMatrixProduct)
{
    Matrix P(140, 140);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    for (int i = 0; i < 140; ++i)
        for (int j = 0; j < 140; ++j)
            P(i, j) = value(random) * (i == j ? 10.0 : 1.0);
    const Matrix expected = P * P;

    Matrix square(140, 140);
    SquareJointCovariancePortable(P.Data(), square.Data());
    EXPECT_EQ(square, expected);
    square.Fill(0.0);
    if (SquareJointCovarianceWide(P.Data(), square.Data()))
    {
        EXPECT_EQ(square, expected);
    }
    square.Fill(0.0);
    SquareJointCovariance(P.Data(), square.Data());
    EXPECT_EQ(square, expected);
}

} // namespace
