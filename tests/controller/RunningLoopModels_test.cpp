// The models of a started loop: the SaveModel command on the control thread,
// and the switch to QVL control, which loads the models, so that a model
// saved while the loop ran in MAN is the one that controls.
#include "ModelFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

class RunningLoopModels : public ModelFilesFixture
{
protected:
    void Feed(bool qvl)
    {
        host.Feed(loopNumber, "PV_In", wxAny(50.0));
        host.Feed(loopNumber, "SP_In", wxAny(50.0));
        host.Feed(loopNumber, "CV_In", wxAny(30.0));
        host.Feed(loopNumber, "WD_In", wxAny(++watchdog_));
        host.Feed(loopNumber, "MAN_Ctrl", wxAny(!qvl));
        host.Feed(loopNumber, "QVL_Ctrl", wxAny(qvl));
    }
    LoopProbe& StartLoop()
    {
        LoopProbe& loop = AddTunedProbe(loopNumber);
        loop.m_simulationMode = false;
        Feed(false);
        loop.Start();
        ticks.WaitUntilParked(1);
        return loop;
    }
    // Sets the Main learning model under the tick lock, as learning would.
    static void Learned(LoopProbe& loop, const std::array<double, laguerreOrder>& coefficients, std::uint32_t updates)
    {
        std::lock_guard<std::mutex> tick(loop.m_tickMutex);
        for (int j = 0; j < laguerreOrder; ++j)
            loop.Model(MainModel).mCk_Learning(0, j) = coefficients[static_cast<std::size_t>(j)];
        loop.m_learningUpdates[MainModel] = updates;
    }
    void RunFor(std::int64_t ms, bool qvl)
    {
        for (std::int64_t end = elapsed_ + ms; elapsed_ < end;)
        {
            elapsed_ += 500;
            Feed(qvl);
            RunTo(elapsed_);
        }
    }

private:
    std::int64_t elapsed_ = 0;
    int watchdog_ = 0;
};

TEST_F(RunningLoopModels, AModelSavedInManIsTheControlModelAfterTheSwitch)
{
    LoopProbe& loop = StartLoop();
    RunFor(3000, false);

    // What learning left in the learning model while the loop ran in MAN,
    // then the operator's SaveModel.
    const double normGain = loop.m_normGain;
    std::array<double, laguerreOrder> learned{};
    for (int j = 0; j < laguerreOrder; ++j)
        learned[static_cast<std::size_t>(j)] = normGain * 0.02 * (j % 3 == 0 ? 1.0 : -0.5) / (1.0 + j);
    Learned(loop, learned, 40);
    {
        // Control still runs on the initial model.
        std::lock_guard<std::mutex> tick(loop.m_tickMutex);
        ASSERT_NE(loop.Model(MainModel).mCk_Control(0, 0), learned[0]);
    }
    ASSERT_TRUE(loop.Command(CommandSaveModel, MainModel));
    RunFor(3000, false);
    ASSERT_EQ(ReadSavedModelsFile(FilePath()).count(MainModel), 1u);

    log.Mark();
    RunFor(1000, true);
    {
        std::lock_guard<std::mutex> tick(loop.m_tickMutex);
        for (int j = 0; j < laguerreOrder; ++j)
            EXPECT_NEAR(loop.Model(MainModel).mCk_Control(0, j), learned[static_cast<std::size_t>(j)],
                        1e-6 * normGain) // the file keeps about seven decimals
                << j;
        EXPECT_EQ(loop.m_controlUpdates[MainModel], 40u);
    }
    const auto texts = log.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.rfind("QVL-LoopID[7]: Loaded Saved Main Model (Model Updates=40; Gain=", 0) == 0;
    }));
}

// A model of the kind already stored is replaced only on the user's answer,
// which comes after the command tick: the log says the question is pending,
// not that the save failed, and a Yes stores it.
TEST_F(RunningLoopModels, SaveModelOnTheControlThreadWaitsForTheReplaceAnswer)
{
    SavedModelMap stored;
    stored[MainModel] = Stored(5, 1.0);
    ASSERT_TRUE(WriteSavedModelsFile(FilePath(), loopNumber, "", stored));
    LoopProbe& loop = StartLoop();
    RunFor(1000, false);
    std::array<double, laguerreOrder> learned{};
    learned.fill(0.01 * loop.m_normGain);
    Learned(loop, learned, 60);

    log.Mark();
    ASSERT_TRUE(loop.Command(CommandSaveModel, MainModel));
    RunFor(2500, false);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"LoopID[7]:----- Command: 'SaveModel' - the model exists: "
                                                    "waiting for the answer to the replace question"});
    EXPECT_EQ(ReadSavedModelsFile(FilePath()).at(MainModel).updates, 5);

    host.Prompts().Answer({true});
    host.Prompts().RunQueued();
    EXPECT_EQ(ReadSavedModelsFile(FilePath()).at(MainModel).updates, 60);
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "QVL-LoopID[7]: The Process models have been saved!"), texts.end());
}

// A learning model that learned beyond the stored one would be lost by the
// load at QVL start: the user is asked through the prompter, without the
// loop waiting, and a Yes stores it.
TEST_F(RunningLoopModels, TheSwitchToQvlAsksToKeepALearningModelAhead)
{
    LoopProbe& loop = StartLoop();
    RunFor(1000, false);
    std::array<double, laguerreOrder> learned{};
    learned.fill(0.01 * loop.m_normGain);
    Learned(loop, learned, 25);

    RunFor(1000, true);
    host.Prompts().Answer({true});
    host.Prompts().RunQueued();
    const auto shown = host.Prompts().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Main Model Learning was active..");
    const SavedModelMap stored = ReadSavedModelsFile(FilePath());
    ASSERT_EQ(stored.count(MainModel), 1u);
    EXPECT_EQ(stored.at(MainModel).updates, 25);
    EXPECT_NEAR(stored.at(MainModel).values[0], 0.01, 1e-7);
}
