// Switching to QVL control loads the models: a model saved while the loop ran
// in MAN is the one that controls.
#include "ModelFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

class ModelsAtQvlStart : public ModelFilesFixture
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

TEST_F(ModelsAtQvlStart, AModelSavedInManIsTheControlModelAfterTheSwitch)
{
    LoopProbe& loop = AddProbe(loopNumber);
    loop.m_simulationMode = false;
    Feed(false);
    loop.Start();
    ticks.WaitUntilParked(1);
    RunFor(3000, false);

    // What learning left in the learning model while the loop ran in MAN,
    // then the operator's SaveModel.
    std::array<double, laguerreOrder> learned{};
    double normGain = 0.0;
    {
        std::lock_guard<std::mutex> tick(loop.m_tickMutex);
        normGain = loop.m_normGain;
        for (int j = 0; j < laguerreOrder; ++j)
        {
            learned[static_cast<std::size_t>(j)] = normGain * 0.02 * (j % 3 == 0 ? 1.0 : -0.5) / (1.0 + j);
            loop.Model(MainModel).mCk_Learning(0, j) = learned[static_cast<std::size_t>(j)];
        }
        loop.m_learningUpdates[MainModel] = 40;
        // Control still runs on the initial model.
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
