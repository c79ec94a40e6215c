// A loop whose model was entered correctly learns on its own control thread
// while it controls a first-order process with dead time (gain 1.5, time
// constant 8 s, dead time 2 s), every learned step offered to control.
// A quarter of an hour of setpoint steps must not leave the loop controlling
// worse than it started; a learning model that predicts worse than the
// control model never takes its place.
#include "ClosedLoopRig.h"
#include "StepResponseFigures.h"

#include <gtest/gtest.h>
#include <wx/variant.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

constexpr ProcessData process{1.5, 8.0, 2.0, false};
constexpr double stepSize = 10.0;

// The loop at an update interval of a second, in QVL control at rest at 0,
// learning its Main model from setpoint steps when `learning` is set.
std::unique_ptr<ClosedLoopRig> StartLoop(bool learning)
{
    LoopSetup setup = SymmetricLoopSetup(30);
    setup.updateIntervalS = 1.0;
    auto rig = std::make_unique<ClosedLoopRig>(process, setup, 0.0, 0.0);
    rig->Run(5.0);
    LoopProbe& loop = rig->Loop();
    const std::pair<const char*, wxVariant> rows[] = {{"enablelearning", wxVariant(learning)},
                                                      {"learningmodel", wxVariant(0L)},
                                                      {"spthreshold", wxVariant(2.0)},
                                                      {"uselearningmodel", wxVariant(true)}};
    for (const auto& [row, value] : rows)
        EXPECT_TRUE(loop.OnPropertyChanged(row, value)) << row;
    EXPECT_TRUE(loop.Command(CommandReset, 0));
    rig->Run(5.0);
    rig->qvl = true;
    rig->Run(20.0);
    return rig;
}

// Fifteen minutes of setpoint steps of +-10, one a minute; with `loads`, an
// unmeasured load step on the process input half a minute after each, the
// last one back to no load.
void RunSteps(ClosedLoopRig& rig, bool loads = false)
{
    const double setpoints[] = {10.0, 0.0, -10.0, 0.0};
    const double loadSteps[] = {4.0, -2.0, 0.0, -4.0, 2.0, 0.0};
    for (int minute = 0; minute < 15; ++minute)
    {
        rig.sp = setpoints[minute % 4];
        rig.Run(30.0);
        if (loads)
            rig.load = loadSteps[minute % 6];
        rig.Run(30.0);
    }
}

// A setpoint step of 10 from where the loop stands, in units of the step.
StepFigures SetpointStep(ClosedLoopRig& rig, double seconds)
{
    const std::size_t from = rig.Samples();
    rig.sp += rig.sp > 0.0 ? -stepSize : stepSize;
    rig.Run(seconds);
    std::vector<double> errors;
    for (std::size_t i = from; i < rig.Samples(); ++i)
        errors.push_back((rig.Trace()[i].pv - rig.sp) / stepSize);
    return FiguresOf(errors, false, 1.0);
}

TEST(LearningClosedLoop, ControlsNoWorseAfterLearningFromStepsWithTheModelEnteredCorrectly)
{
    auto fixed = StartLoop(false);
    RunSteps(*fixed);
    const StepFigures entered = SetpointStep(*fixed, 90.0);

    auto rig = StartLoop(true);
    RunSteps(*rig);
    const StepFigures learned = SetpointStep(*rig, 90.0);
    const LoopProbe& loop = rig->Loop();
    EXPECT_GT(loop.m_learningUpdates[MainModel], 800u);
    EXPECT_NEAR(loop.m_controlGain[MainModel], process.gain, 0.02 * process.gain);

    // The step after a quarter of an hour of learning settles as fast and
    // with as little error as with the model entered, and stays settled.
    ASSERT_GT(entered.settledS, 0.0);
    EXPECT_GT(learned.settledS, 0.0);
    EXPECT_LE(learned.settledS, entered.settledS + 2.0);
    EXPECT_LE(learned.iae, 1.05 * entered.iae);
    EXPECT_LE(learned.overshootPercent, entered.overshootPercent + 2.0);
    EXPECT_TRUE(learned.inControl);
}

// Unmeasured loads in the learning data pull the learned model away from the
// process (the output that answered a load is taken for what moved the PV),
// and its moves swing the PV for minutes after a step. Whatever the model,
// the move works on the control error itself: left alone, the PV comes to
// rest on its setpoint with the output where the process needs it.
TEST(LearningClosedLoop, PvComesToRestOnItsSetpointAfterLearningUnderUnmeasuredLoads)
{
    auto rig = StartLoop(true);
    RunSteps(*rig, true);
    const LoopProbe& loop = rig->Loop();
    EXPECT_GT(loop.m_controlUpdates[MainModel], 0u);
    ASSERT_EQ(rig->load, 0.0);
    rig->sp = stepSize;
    rig->Run(600.0);
    double farthest = 0.0;
    for (int second = 0; second < 120; ++second)
    {
        rig->Run(1.0);
        farthest = std::max(farthest, std::fabs(rig->Pv() - rig->sp));
    }
    EXPECT_LT(farthest, 1e-3);
    EXPECT_NEAR(rig->Cv(), rig->sp / process.gain, 1e-3);
}

// The control model is the one entered, the learning model has `learning`
// times and the control model `control` times its coefficients when a
// setpoint step opens a learning window.
void ScaleModels(LoopProbe& loop, double learning, double control)
{
    LaguerreModel& main = loop.Model(MainModel);
    const Matrix entered = main.mCk_Control;
    for (int j = 0; j < laguerreOrder; ++j)
    {
        main.mCk_Learning(0, j) = learning * entered(0, j);
        main.mCk_Control(0, j) = control * entered(0, j);
    }
}

// The Control page's two accuracies are read off the same error, on the same
// samples: equal models read equal, whatever unmeasured loads do to both, and
// a learning model with too low a gain reads worse than a correct control
// model.
struct AccuracyCase
{
    const char* name;
    ProcessData process;
    double intervalS;
    double learningScale; // of the learning coefficients; 1 the control model's
    bool loads;           // unmeasured load steps between the setpoint steps
};

void PrintTo(const AccuracyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModelAccuracy : public testing::TestWithParam<AccuracyCase>
{
};

TEST_P(ModelAccuracy, LearningAndControlModelsAreJudgedByTheSameError)
{
    const AccuracyCase& c = GetParam();
    LoopSetup setup = SymmetricLoopSetup(c.process.integrating ? 16 : 30);
    setup.updateIntervalS = c.intervalS;
    ClosedLoopRig rig(c.process, setup, 0.0, 0.0);
    rig.Run(5.0);
    rig.qvl = true;
    rig.Run(20.0);
    LoopProbe& loop = rig.Loop();
    ScaleModels(loop, c.learningScale, 1.0);
    // The lowest readings of all, and of those a minute after each setpoint
    // step, with the PV settled.
    double control = 100.0;
    double settledControl = 100.0;
    double settledLearning = 100.0;
    const double setpoints[] = {10.0, 0.0, -10.0, 0.0};
    const double loads[] = {4.0, -2.0, 0.0, -4.0};
    for (int minute = 0; minute < 4; ++minute)
    {
        rig.sp = setpoints[minute];
        for (int second = 0; second < 60; ++second)
        {
            if (second == 30 && c.loads)
                rig.load = loads[minute];
            rig.Run(1.0);
            const double controlNow = loop.GetControlModelQuality();
            const double learningNow = loop.GetLearningModelQuality();
            if (c.learningScale == 1.0)
            {
                ASSERT_DOUBLE_EQ(learningNow, controlNow) << "after " << rig.Samples() << " samples";
            }
            control = std::min(control, controlNow);
        }
        settledControl = std::min(settledControl, loop.GetControlModelQuality());
        settledLearning = std::min(settledLearning, loop.GetLearningModelQuality());
    }
    if (c.loads)
    {
        EXPECT_LT(control, 90.0); // the loads show, in both alike
    }
    else
    {
        // The learning model predicts a fifth too little of each step.
        EXPECT_GT(settledControl, 99.0);
        EXPECT_LT(settledLearning, 95.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ModelAccuracy,
                         testing::Values(AccuracyCase{"EqualModelsUnderLoads", process, 1.0, 1.0, true},
                                         AccuracyCase{"EqualModelsOfAnIntegratingProcessUnderLoads",
                                                      {0.5, 2.0, 1.0, true}, 0.25, 1.0, true},
                                         AccuracyCase{"LearningGainTooLow", process, 1.0, 0.8, false}),
                         [](const testing::TestParamInfo<AccuracyCase>& info) { return std::string(info.param.name); });

TEST(LearningClosedLoop, LearningModelThatPredictsWorseNeverReplacesTheControlModel)
{
    auto rig = StartLoop(true);
    LoopProbe& loop = rig->Loop();
    ScaleModels(loop, 0.5, 1.0);
    const Matrix entered = loop.Model(MainModel).mCk_Control;
    rig->sp = stepSize;
    for (int second = 0; second < 60; ++second)
    {
        rig->Run(1.0);
        if (loop.m_learningUpdates[MainModel] > 0)
        {
            ASSERT_LT(loop.m_learningGain[MainModel], 0.9 * process.gain) << "after " << second + 1 << " s";
        }
        ASSERT_TRUE(loop.Model(MainModel).mCk_Control == entered) << "after " << second + 1 << " s";
    }
    EXPECT_GT(loop.m_learningUpdates[MainModel], 50u);
    EXPECT_EQ(loop.m_controlUpdates[MainModel], 0u);
    EXPECT_NEAR(loop.m_controlGain[MainModel], process.gain, 0.01);
    EXPECT_NEAR(rig->Pv(), stepSize, 0.2);
}

TEST(LearningClosedLoop, LearningModelThatPredictsBetterTakesOverOnceTheWindowHasShownIt)
{
    auto rig = StartLoop(true);
    LoopProbe& loop = rig->Loop();
    ScaleModels(loop, 1.0, 0.8);
    rig->sp = stepSize;
    // Not before the window spans the horizon (30 updates).
    rig->Run(25.0);
    EXPECT_EQ(loop.m_controlUpdates[MainModel], 0u);
    rig->Run(35.0);
    EXPECT_GT(loop.m_controlUpdates[MainModel], 0u);
    EXPECT_NEAR(loop.m_controlGain[MainModel], process.gain, 0.05 * process.gain);
}

} // namespace
