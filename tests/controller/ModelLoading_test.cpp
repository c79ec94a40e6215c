/*
 * Checks how a process's dead time and time constant select a row of the initial model table, and
 * how a loop fills its control and learning models from that table or from the saved-models file.
 * The first tests take the row lookup and the table's contents on their own. The later ones run a
 * whole load on a loop and compare coefficients, update counts and log lines. Both sources hold
 * coefficients without the loop's norm gain, so expected values carry a factor of 1.5, negated
 * where the model's sign is reversed.
 */
#include "ModelFiles.h"
#include "controller/InitialModelTable.h"
#include "controller/LaguerreNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Rows are grouped by dead time d in updates, and within a group by time constant t from 3 to 60 -
// d. Group d therefore has 58 - d rows, and the last one, d = 57, holds the single row 1710. A
// time constant of 2 updates shares the row of 3.
TEST(InitialModelRow, RoundsToUpdatesAndAddressesTheBlocks)
{
    struct Case
    {
        double deadTime, timeConstant, interval;
        int row;
    };
    // With an interval of 5 s, 10 s and 30 s become d = 2 and t = 6: the groups before it hold 58
    // + 57 rows and t - 3 adds 3, giving row 118. The last case is one past the table, because the
    // lookup itself does not clamp a large time constant.
    const Case cases[] = {
        {0.0, 3.0, 1.0, 0},   {0.0, 2.0, 1.0, 0},     {0.0, 4.0, 1.0, 1},    {0.0, 60.0, 1.0, 57},
        {1.0, 3.0, 1.0, 58},  {57.0, 3.0, 1.0, 1710}, {2.5, 3.0, 1.0, 58 + 57 + 56}, // 2.5 s rounds up to 3
        {10.0, 30.0, 5.0, 58 + 57 + 3}, {57.0, 4.0, 1.0, 1711},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Initial_Model_Filename(c.deadTime, c.timeConstant, c.interval), c.row)
            << c.deadTime << " " << c.timeConstant << " " << c.interval;
}

// The row may miss the table on either side, so a caller has to test both ends before indexing.
TEST(InitialModelRow, ImpossibleIntervalsGiveARowOutsideTheTable)
{
    for (const double interval : {0.0, -1.0, 1e-300, std::nan("")})
    {
        const int row = Initial_Model_Filename(5.0, 5.0, interval);
        EXPECT_TRUE(row < 0 || row > lastInitialModelRow) << interval;
    }
    // This quotient is far beyond the range of int, yet the row must still come out above the
    // table and not wrap into a valid or negative one.
    EXPECT_GT(Initial_Model_Filename(1e300, 5.0, 1.0), lastInitialModelRow);
    EXPECT_LT(Initial_Model_Filename(-5.0, 5.0, 1.0), 0);
}

// Every row, through the pole-0.25 network, is a unit-gain response that
// reaches 63 % of its final value 2 to 8 updates after d + t.
TEST(InitialModelTable, EveryRowIsAUnitGainResponseOfItsDeadTimeAndTimeConstant)
{
    Matrix A(laguerreOrder, laguerreOrder);
    Matrix B(laguerreOrder, 1);
    BuildLaguerreNetwork(0.25, A, B);
    constexpr int samples = 400;
    std::vector<Matrix> states;
    Matrix state(laguerreOrder, 1);
    // Entry k holds the state after k + 1 updates with a constant input of 1, so each row's step
    // response is a plain sum over stored states.
    for (int k = 0; k < samples; ++k)
    {
        AdvanceLaguerreState(A, B, state, 1.0);
        states.push_back(state);
    }
    int row = 0;
    // The loops follow the table's own order, so the running row also checks the lookup and, at
    // the end, the table's size.
    for (int d = 0; d <= 57; ++d)
        for (int t = 3; t <= 60 - d; ++t, ++row)
        {
            const auto& c = initialModelTable[static_cast<std::size_t>(row)];
            double alternating = 0.0;
            // Under a unit step the states settle at plus and minus 4 x sqrt(0.5) in turn, so the
            // final value needs only the alternating sum of the coefficients.
            for (int i = 0; i < laguerreOrder; ++i)
                alternating += i % 2 == 0 ? c[static_cast<std::size_t>(i)] : -c[static_cast<std::size_t>(i)];
            const double finalValue = 4.0 * std::sqrt(0.5) * alternating;
            EXPECT_GE(finalValue, 0.9695) << row;
            EXPECT_LE(finalValue, 1.04) << row;
            // Stays -1 if the response never gets to 63 %, which then fails the lower bound below.
            int reached = -1;
            for (int k = 0; k < samples && reached < 0; ++k)
            {
                double y = 0.0;
                for (int i = 0; i < laguerreOrder; ++i)
                    y += c[static_cast<std::size_t>(i)] * states[static_cast<std::size_t>(k)](i, 0);
                if (y >= 0.63 * finalValue)
                    reached = k + 1; // updates after the step
            }
            EXPECT_GE(reached - (d + t), 2) << row;
            EXPECT_LE(reached - (d + t), 8) << row;
            EXPECT_EQ(Initial_Model_Filename(d, t, 1.0), row);
        }
    EXPECT_EQ(row, initialModelRows);
}

class LoadModelsTest : public ModelFilesFixture
{
protected:
    LoadModelsTest() : loop(AddProbe(loopNumber))
    {
        loop.m_normGain = 1.5;
        loop.MPC.updateinterval = 1.0;
        loop.MPC.model[0].deadtime = 1.0;
        loop.MPC.model[0].timeconstant = 3.0; // row 58
        loop.MPC.udistdt = 0.0;
        loop.MPC.udisttau = 4.0; // row 1
        loop.MPC.usesavedmodel = true;
        loop.MPC.uselearningmodel = false;
        loop.m_qvlMode = true; // no keep questions unless learning went ahead
    }
    static double Row(int row, int j) { return initialModelTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(j)]; }
    // Matches a whole log text, not a part of it.
    bool Logged(const std::string& text) const
    {
        const auto texts = log.Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    LoopProbe& loop;
};

TEST_F(LoadModelsTest, SavedModelsAreScaledAndMissingOnesComeFromTheTable)
{
    loop.MPC.extenabled = {false, true, true, false, false};
    loop.m_extSign[Ext3Model] = -1.0;
    loop.MPC.model[3].deadtime = 0.0;
    loop.MPC.model[3].timeconstant = 3.0; // row 0
    SavedModelMap models;
    models[Ext2Model] = Stored(33, 1.0);
    models[Ext1Model] = Stored(5, 1.0); // Ext1 is not enabled
    ASSERT_TRUE(WriteSavedModelsFile(FilePath(), loopNumber, "", models));
    // A marker value: if the load touched the disabled Ext1 model, 42 would be gone.
    loop.Model(Ext1Model).mCk_Control(0, 0) = 42.0;
    log.Mark();

    ASSERT_TRUE(loop.LoadModels());
    const LaguerreModel& main = loop.Model(MainModel);
    EXPECT_DOUBLE_EQ(main.mCk_Control(0, 4), 1.5 * Row(58, 4));
    EXPECT_DOUBLE_EQ(main.mCk_Learning(0, 4), 1.5 * Row(58, 4));
    EXPECT_EQ(loop.m_controlUpdates[MainModel], 0u);
    EXPECT_DOUBLE_EQ(loop.m_controlGain[MainModel],
                     ControllerMPC::ModelGain(main.mCk_Control, loop.m_cvFactor, loop.m_pvFactor, loop.m_gainSign));
    // Stored coefficient 19 is 0.01 x 20 = 0.2, before the norm gain.
    EXPECT_DOUBLE_EQ(loop.Model(Ext2Model).mCk_Control(0, 19), 1.5 * 0.2);
    EXPECT_DOUBLE_EQ(loop.Model(Ext2Model).mCk_Learning(0, 19), 1.5 * 0.2);
    EXPECT_EQ(loop.m_controlUpdates[Ext2Model], 33u);
    EXPECT_EQ(loop.m_learningUpdates[Ext2Model], 33u);
    EXPECT_DOUBLE_EQ(loop.Model(Ext3Model).mCk_Control(0, 0), -1.5 * Row(0, 0));
    EXPECT_DOUBLE_EQ(loop.Model(Ext1Model).mCk_Control(0, 0), 42.0);
    EXPECT_DOUBLE_EQ(loop.Model(DistModel).mCk_Control(0, 7), -1.5 * Row(1, 7));
    EXPECT_DOUBLE_EQ(loop.Model(DistModel).mCk_Learning(0, 7), -1.5 * Row(1, 7));
    // The index is that of the last row looked up: Dist comes after Main (row 58) and Ext3 (row
    // 0).
    EXPECT_EQ(loop.m_initialModelIndex, 1);

    EXPECT_TRUE(Logged("QVL-LoopID[7]: Saved CV-PV Model doesn't exist! (Inital Model will be loaded instead)"));
    EXPECT_FALSE(Logged("QVL-LoopID[7]: Ext2 Model doesn't exist! (Initial Model will be loaded instead)"));
    EXPECT_TRUE(Logged("QVL-LoopID[7]: Ext3 Model doesn't exist! (Initial Model will be loaded instead)"));
    // The logged coefficient is the stored 0.01, not the scaled 0.015.
    EXPECT_TRUE(Logged("QVL-LoopID[7]: ----- Command: 'LoadModel': 'Ext2' (Model Updates=33; "
                       "mCk_Control[0]=0.0100000)"));
}

TEST_F(LoadModelsTest, AKeptMainModelKeepsItsLearningSideAndTheDistModelIsAlwaysBuilt)
{
    loop.MPC.usesavedmodel = false;
    loop.MPC.distenabled = false;
    loop.m_keepLearning[MainModel] = true; // as a Yes would leave it, without asking here
    loop.Model(MainModel).mCk_Learning(0, 0) = 0.75;
    loop.m_learningUpdates[MainModel] = 12;
    loop.m_learningGain[MainModel] = 3.0;
    loop.m_controlUpdates[MainModel] = 12;
    (*loop.m_savedUpdates)[MainModel] = 12; // nothing newer to offer

    ASSERT_TRUE(loop.LoadModels());
    EXPECT_FALSE(loop.m_keepLearning[MainModel]); // the questions clear the flags first
    // Without a question the learning side follows the load.
    EXPECT_DOUBLE_EQ(loop.Model(MainModel).mCk_Learning(0, 0), 1.5 * Row(58, 0));
    EXPECT_EQ(loop.m_learningUpdates[MainModel], 0u);

    // A Yes to the keep question stores the learning model and keeps it.
    loop.MPC.usesavedmodel = true;
    loop.Model(MainModel).mCk_Learning(0, 0) = 0.75;
    loop.m_learningUpdates[MainModel] = 12;
    loop.m_learningGain[MainModel] = 3.0;
    (*loop.m_savedUpdates)[MainModel] = 0;
    // The answer is scripted before the load because the question is asked and answered within it.
    // It arises since 12 learning updates now stand against 0 saved ones.
    static_cast<ScriptedPrompter&>(host.GetPrompter()).Answer({true});
    ASSERT_TRUE(loop.LoadModels());
    EXPECT_TRUE(loop.m_keepLearning[MainModel]);
    EXPECT_DOUBLE_EQ(loop.Model(MainModel).mCk_Learning(0, 0), 0.75);
    EXPECT_EQ(loop.m_learningUpdates[MainModel], 12u);
    // 3.0 does not belong to these coefficients, so finding it again shows that the load left the
    // learning gain alone.
    EXPECT_DOUBLE_EQ(loop.m_learningGain[MainModel], 3.0);
    EXPECT_DOUBLE_EQ(loop.Model(MainModel).mCk_Control(0, 0), 0.75); // 0.5 stored, times 1.5
    EXPECT_EQ(loop.m_controlUpdates[MainModel], 12u);
    EXPECT_DOUBLE_EQ(loop.Model(DistModel).mCk_Control(0, 0), -1.5 * Row(1, 0));
}

TEST_F(LoadModelsTest, RowsOutsideTheTableStopTheLoad)
{
    loop.MPC.model[0].deadtime = 57.0;
    loop.MPC.model[0].timeconstant = 4.0;
    // Dist would be built after Main, so an unchanged 42 shows that the load ended at Main's bad
    // row.
    loop.Model(DistModel).mCk_Control(0, 0) = 42.0;
    log.Mark();
    EXPECT_FALSE(loop.LoadModels());
    EXPECT_TRUE(Logged("QVL- 'Initial_Model_Filename'- Too many updates per response time (DeadTime: 57, Tau = 4))"));
    EXPECT_TRUE(Logged("QVL-LoopID[7]: Model index (1711) outside of valid range (1710)."));
    EXPECT_DOUBLE_EQ(loop.Model(DistModel).mCk_Control(0, 0), 42.0);

    // Main's estimates are valid again, which leaves the zero interval as the only reason to fail.
    loop.MPC.model[0].deadtime = 1.0;
    loop.MPC.model[0].timeconstant = 3.0;
    loop.MPC.updateinterval = 0.0;
    EXPECT_FALSE(loop.LoadModels());
}

// Main falls back to its table row 58 and the load still succeeds; the bad entry does not hide the
// count of another model in the same file.
TEST_F(LoadModelsTest, ANegativeStoredCountIsRefusedAndTheInitialModelBuilt)
{
    SavedModelMap models;
    models[MainModel] = Stored(-3, 1.0);
    models[Ext4Model] = Stored(8, 1.0);
    ASSERT_TRUE(WriteSavedModelsFile(FilePath(), loopNumber, "", models));
    log.Mark();
    ASSERT_TRUE(loop.LoadModels());
    EXPECT_TRUE(Logged("Wrong Model Updates (Can't load model) - potential file corruption!"));
    EXPECT_DOUBLE_EQ(loop.Model(MainModel).mCk_Control(0, 0), 1.5 * Row(58, 0));

    loop.ReadSavedUpdateCounts();
    EXPECT_EQ(loop.GetSavedUpdates(Ext4Model), 8u);
}

} // namespace
