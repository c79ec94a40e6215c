// A loop on its own control thread learns its Main model from a first-order
// process with dead time simulated here: in manual mode the operator steps
// the output, the loop reads PV and CV through the value store, and the
// learned gain and step response come close to the true process.
#include "FirstOrderPlant.h"
#include "ModelFiles.h"

#include <gtest/gtest.h>
#include <wx/variant.h>

#include <cmath>

namespace {

// The true process, in percent of the signals' ranges 0..100.
constexpr double trueGain = 1.5;
constexpr double trueTauS = 8.0;
constexpr double trueDeadTimeS = 2.0;

class LearningPlant : public ModelFilesFixture
{
protected:
    static constexpr std::int64_t sampleMs = 250;

    // Runs the plant for `seconds` of simulated time with the operator's
    // output, feeding the loop's inputs and manual mode every sample.
    void Run(double seconds)
    {
        const auto samples = static_cast<int>(seconds * 1000.0 / sampleMs);
        for (int i = 0; i < samples; ++i)
        {
            now += sampleMs;
            RunTo(now);
            const double pv = plant.Step(cv);
            host.Feed(loopNumber, "PV_In", wxAny(pv));
            host.Feed(loopNumber, "SP_In", wxAny(pv));
            host.Feed(loopNumber, "CV_In", wxAny(cv));
            host.Feed(loopNumber, "WD_In", wxAny(++watchdog));
            host.Feed(loopNumber, "MAN_Ctrl", wxAny(true));
            host.Feed(loopNumber, "PID_Ctrl", wxAny(false));
            host.Feed(loopNumber, "QVL_Ctrl", wxAny(false));
        }
    }
    void Deploy(const wxString& row, const wxVariant& value)
    {
        EXPECT_TRUE(loop->OnPropertyChanged(row, value)) << row;
    }

    FirstOrderPlant plant{trueGain, trueTauS, trueDeadTimeS, sampleMs / 1000.0, 45.0};
    LoopProbe* loop = nullptr;
    std::int64_t now = 0;
    double cv = 30.0;
    int watchdog = 0;
};

TEST_F(LearningPlant, LearnsGainAndStepResponseOfTheProcessFromOutputSteps)
{
    loop = &AddProbe(loopNumber);
    loop->m_simulationMode = false;
    loop->Start();
    ticks.WaitUntilParked(1);
    Run(5.0);

    // Estimates that are off: gain 1, no dead time, 5 s time constant. Learning
    // on for the Main model, every learned step taken into control.
    Deploy("updateinterval", wxVariant(1.0));
    Deploy("modelcv.delta", wxVariant(10.0));
    Deploy("modelcv.deltapv", wxVariant(10.0));
    Deploy("modelcv.deadtime", wxVariant(0.0));
    Deploy("modelcv.timeconstant", wxVariant(5.0));
    Deploy("predictionhorizon", wxVariant(30L));
    Deploy("normrate", wxVariant(10.0));
    Deploy("enablelearning", wxVariant(true));
    Deploy("learningmodel", wxVariant(0L));
    Deploy("cvthreshold", wxVariant(2.0));
    Deploy("uselearningmodel", wxVariant(true));
    EXPECT_TRUE(loop->Command(CommandReset, 0));
    Run(30.0); // the plant settles at 45, the loop re-initialised
    ASSERT_TRUE(loop->m_controlAllowed);
    ASSERT_TRUE(loop->IsModelLearning(MainModel));
    const double initialGain = loop->m_controlGain[MainModel];

    // Output steps of several sizes, each held for five time constants, in
    // two rounds: each step opens a learning window anew.
    for (int round = 0; round < 2; ++round)
        for (double level : {40.0, 25.0, 35.0, 20.0, 38.0, 28.0, 42.0, 30.0})
        {
            cv = level;
            Run(40.0);
        }
    EXPECT_GT(loop->m_learningUpdates[MainModel], 500u);
    EXPECT_EQ(loop->m_controlUpdates[MainModel], loop->m_learningUpdates[MainModel]);

    // The gain within 10 % of the true one; it started a third below. The
    // network's 20 terms of pole 0.25 leave out a little of the slow tail,
    // so the learned gain comes out some 5 % low.
    EXPECT_NEAR(initialGain, 1.0, 0.05);
    EXPECT_NEAR(loop->m_learningGain[MainModel], trueGain, 0.1 * trueGain);

    // The learned step response against the true one at the update interval,
    // both relative to the estimate the loop's internal units are made from
    // (gain 1): every one of the first 60 samples within 0.1 (7 % of the
    // final value), dead time included.
    loop->ComputeStepResponses(MainModel);
    const auto& learned = loop->m_stepResponses[MainModel][LoopProbe::LearningResponse];
    double worst = 0.0;
    for (int k = 0; k < 60; ++k)
    {
        const double t = k + 1.0; // sample k is the response one update after the step
        const double truth = t <= trueDeadTimeS ? 0.0 : trueGain * (1.0 - std::exp(-(t - trueDeadTimeS) / trueTauS));
        worst = std::max(worst, std::fabs(learned[static_cast<std::size_t>(k)] - truth));
    }
    EXPECT_LT(worst, 0.1);
}

} // namespace
