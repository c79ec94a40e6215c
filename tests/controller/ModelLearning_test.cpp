#include "LoopFixture.h"

#include <gtest/gtest.h>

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
