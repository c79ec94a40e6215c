/*
 * Checks how a loop stores its learning models and what it asks the user about them. The fixture
 * gives a probe loop known coefficients; the tests then set update counts, script the prompter's
 * answers and call SaveModel or AskKeepLearningModels. Results are read from the captions shown,
 * the loop's counts and flags, and the file.
 */
#include "ModelFiles.h"

#include <gtest/gtest.h>

namespace {

class SaveModelTest : public ModelFilesFixture
{
protected:
    SaveModelTest() : loop(AddProbe(loopNumber))
    {
        loop.m_normGain = 2.0;
        // The value differs per kind, so a model stored under the wrong kind would show: Main
        // holds 0.1, Ext2 holds 0.3.
        for (int kind = MainModel; kind <= DistModel; ++kind)
            for (int j = 0; j < laguerreOrder; ++j)
                loop.Model(static_cast<ModelKind>(kind)).mCk_Learning(0, j) = 0.1 * (kind + 1);
    }
    std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (const auto& box : static_cast<ScriptedPrompter&>(host.GetPrompter()).Shown())
            captions.push_back(box.caption);
        return captions;
    }
    ScriptedPrompter& Script() { return static_cast<ScriptedPrompter&>(host.GetPrompter()); }

    LoopProbe& loop;
};

TEST_F(SaveModelTest, StoresLearningModelsScaledAndAsksBeforeReplacing)
{
    loop.m_learningUpdates[MainModel] = 40;
    loop.m_learningUpdates[Ext2Model] = 7;
    EXPECT_TRUE(loop.SaveModel(MainModel, 2.0));
    // The Main model stored just before does not make this one ask, since the question depends on
    // the kind.
    EXPECT_TRUE(loop.SaveModel(Ext2Model, 2.0));
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(loop.GetSavedUpdates(MainModel), 40u);

    loop.m_learningUpdates[MainModel] = 90;
    Script().Answer({false});
    // A No makes SaveModel return false and keeps the stored count at 40, although learning has
    // reached 90.
    EXPECT_FALSE(loop.SaveModel(MainModel, 2.0));
    EXPECT_EQ(loop.GetSavedUpdates(MainModel), 40u);
    Script().Answer({true});
    EXPECT_TRUE(loop.SaveModel(MainModel, 2.0));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Replace file", "Replace file"}));
    EXPECT_EQ(loop.GetSavedUpdates(MainModel), 90u);

    const SavedModelMap stored = ReadSavedModelsFile(FilePath());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.begin()->first, MainModel);
    EXPECT_EQ(stored.at(MainModel).updates, 90);
    // Coefficients are stored divided by the gain passed in: 0.1 / 2.0 = 0.05 for Main, 0.3 / 2.0
    // = 0.15 for Ext2.
    EXPECT_DOUBLE_EQ(stored.at(MainModel).values[0], 0.05);
    EXPECT_DOUBLE_EQ(stored.at(Ext2Model).values[19], 0.15);
    EXPECT_TRUE(loop.SavedModelExists(Ext2Model));
    EXPECT_FALSE(loop.SavedModelExists(Ext1Model));
    EXPECT_FALSE(loop.SaveModel(7, 2.0));
    EXPECT_FALSE(loop.SaveModel(-1, 2.0));
}

TEST_F(SaveModelTest, KeepQuestionsFollowTheCounts)
{
    struct Case
    {
        std::uint32_t learn, saved, control;
        bool useLearning, qvl;
        std::vector<std::string> captions;
    };
    const std::string question = "Main Model Learning was active..";
    const std::string warning = "Learning main model - Active";
    // Row one asks nothing although 120 is above the saved 100, because in QVL mode the control
    // count is 120 too. QVL off, use of the learning model, or one more learned update brings the
    // question. Learning behind the saved count gives the warning, unless it is 0.
    const Case cases[] = {
        {120, 100, 120, false, true, {}},
        {120, 100, 120, false, false, {question}},
        {120, 100, 120, true, true, {question}},
        {121, 100, 120, false, true, {question}},
        {50, 200, 50, false, true, {warning}},
        {0, 200, 0, false, true, {}},
    };
    for (const auto& c : cases)
    {
        // The prompter keeps its captions from row to row, so only those after this mark belong to
        // the current row.
        const std::size_t before = Captions().size();
        loop.m_learningUpdates[MainModel] = c.learn;
        (*loop.m_savedUpdates)[MainModel] = c.saved;
        loop.m_controlUpdates[MainModel] = c.control;
        loop.MPC.uselearningmodel = c.useLearning;
        loop.m_qvlMode = c.qvl;
        loop.AskKeepLearningModels();
        const auto all = Captions();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.captions)
            << c.learn << " " << c.saved << " " << c.control;
        EXPECT_FALSE(loop.m_keepLearning[MainModel]); // every question was answered No
    }
}

TEST_F(SaveModelTest, KeepingAModelStoresItFirstAndAsksOnlyForEnabledExtModels)
{
    loop.MPC.uselearningmodel = false;
    loop.MPC.extenabled = {false, true, false, false, false};
    loop.m_learningUpdates[MainModel] = 30;
    loop.m_learningUpdates[Ext1Model] = 30; // not enabled: no question
    loop.m_learningUpdates[Ext2Model] = 30;
    // Answers are used up in the order of the questions: Yes for Main, No for Ext2.
    Script().Answer({true, false});
    loop.AskKeepLearningModels();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Main Model Learning was active..",
                                                    "Ext2 Model Learning was active.."}));
    EXPECT_TRUE(loop.m_keepLearning[MainModel]);
    EXPECT_FALSE(loop.m_keepLearning[Ext2Model]);
    const SavedModelMap stored = ReadSavedModelsFile(FilePath());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.at(MainModel).updates, 30);
}

} // namespace
