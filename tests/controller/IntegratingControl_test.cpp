// QVL control of integrating processes, configured from the correct process
// data with the initial model of the table: from four updates beyond dead
// time and time constant (T) up to T + 20 and the program's default of 60
// the loop stays in control, settles a setpoint step and rejects a load step
// on its input, each in the time its row gives, slower the longer the
// horizon;
// the model quality reads the model's worth wherever the plant stands; and a
// loop whose output swings between its limits says so once.
#include "ClosedLoopRig.h"
#include "ProgramLog.h"
#include "RecordedMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// From sample `from` on: the time after which PV stays within `band` of
// `target` (-1 when it leaves the band at the end), and the largest
// deviation beyond the target in the direction `up`.
struct Settling
{
    double settledS = -1.0;
    double overshoot = 0.0;
    double largestDeviation = 0.0;
};

Settling Watch(const ClosedLoopRig& rig, std::size_t from, double target, double band, bool up)
{
    Settling result;
    const auto& trace = rig.Trace();
    const double start = from > 0 ? trace[from - 1].timeS : 0.0;
    for (std::size_t i = from; i < trace.size(); ++i)
    {
        const double error = trace[i].pv - target;
        result.overshoot = std::max(result.overshoot, up ? error : -error);
        result.largestDeviation = std::max(result.largestDeviation, std::fabs(error));
        if (std::fabs(error) > band)
            result.settledS = -1.0;
        else if (result.settledS < 0.0)
            result.settledS = trace[i].timeS - start;
    }
    return result;
}

// The dead time plus the time constant entered, in updates of the rig.
int TotalUpdates(const ProcessData& process)
{
    const double interval = LoopSetup{}.updateIntervalS;
    return static_cast<int>(process.deadTimeS / interval + 0.5) +
           static_cast<int>(EnteredTimeConstant(process) / interval + 0.5);
}

const ProcessData unitIntegrator{1.0, 0.0, 1.0, true};   // e^-s / s
const ProcessData slowIntegrator{0.2, 0.0, 2.0, true};   // 0.2 e^-2s / s
const ProcessData laggedIntegrator{1.0, 2.0, 1.0, true}; // e^-s / (s (2s + 1))

struct IntegratingCase
{
    const char* name;
    ProcessData process;
    int beyondTotal; // the horizon: T plus this, or 60 when negative
    // Seconds from the step until PV stays within 2 % for good.
    double setpointSettleS;
    double loadSettleS;
    int Horizon() const { return beyondTotal < 0 ? 60 : TotalUpdates(process) + beyondTotal; }
};

void PrintTo(const IntegratingCase& c, std::ostream* out)
{
    *out << c.name << ", horizon " << c.Horizon();
}

bool Mentions(const std::vector<LogLine>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&text](const LogLine& line) { return line.text.find(text) != std::string::npos; });
}

} // namespace

class IntegratingControl : public testing::TestWithParam<IntegratingCase>
{
protected:
    IntegratingControl() { AppContext::Get()->GetFolders()->AddFolder("Models", ""); }
    ProgramLog log;
};

TEST_P(IntegratingControl, SettlesASetpointStepAndRejectsALoadStep)
{
    const IntegratingCase& c = GetParam();
    ClosedLoopRig rig(c.process, SymmetricLoopSetup(c.Horizon()), 0.0, 0.0);
    rig.Run(5.0);
    rig.qvl = true;
    rig.Run(10.0);
    // Turned on at rest (PV on the setpoint), the loop keeps the output
    // where the plant had it.
    for (const auto& sample : rig.Trace())
        EXPECT_LT(std::fabs(sample.cv), 1e-6) << sample.timeS;
    log.Mark();

    // A unit setpoint step: within 2 % inside a minute (three at the
    // default horizon, whose move takes its time), overshooting by less
    // than a fifth.
    const bool longest = c.beyondTotal < 0;
    std::size_t from = rig.Samples();
    rig.sp = 1.0;
    rig.Run(longest ? 180.0 : 60.0);
    const Settling step = Watch(rig, from, 1.0, 0.02, true);
    EXPECT_GE(step.settledS, 0.0);
    EXPECT_LE(step.settledS, c.setpointSettleS);
    EXPECT_LT(step.overshoot, 0.2);

    // A unit load on the process input: arrested, then PV back within 2 %
    // without swinging past the setpoint by more than a fifth of the
    // deviation. The longer the horizon, the slower the move and the
    // integral beside it: three minutes up to T + 20, five at 60.
    from = rig.Samples();
    rig.load = 1.0;
    rig.Run(longest ? 300.0 : 180.0);
    const Settling load = Watch(rig, from, 1.0, 0.02, true);
    EXPECT_GE(load.settledS, 0.0);
    EXPECT_LE(load.settledS, c.loadSettleS);
    double pushed = 0.0;
    double swung = 0.0;
    for (std::size_t i = from; i < rig.Samples(); ++i)
    {
        pushed = std::max(pushed, rig.Trace()[i].pv - 1.0);
        swung = std::max(swung, 1.0 - rig.Trace()[i].pv);
    }
    EXPECT_LT(swung, 0.2 * pushed);
    // The output took the load over.
    EXPECT_NEAR(rig.Cv(), -1.0, 0.05);

    // In control throughout: nothing suspended it, and the output never sat
    // on a limit.
    const auto lines = log.Lines();
    EXPECT_FALSE(Mentions(lines, "Suspended"));
    EXPECT_FALSE(Mentions(lines, "limit cycle"));
    for (const auto& sample : rig.Trace())
        EXPECT_LT(std::fabs(sample.cv), 100.0) << sample.timeS;
    EXPECT_TRUE(rig.Loop().m_controlAllowed);
}

INSTANTIATE_TEST_SUITE_P(
    Processes, IntegratingControl,
    testing::Values(IntegratingCase{"UnitGainOneSecondDeadTime_T4", unitIntegrator, 4, 12.5, 29.0},
                    IntegratingCase{"UnitGainOneSecondDeadTime_T10", unitIntegrator, 10, 18.5, 57.0},
                    IntegratingCase{"UnitGainOneSecondDeadTime_T20", unitIntegrator, 20, 27.0, 102.0},
                    IntegratingCase{"UnitGainOneSecondDeadTime_60", unitIntegrator, -1, 132.0, 236.0},
                    IntegratingCase{"SlowGainTwoSecondsDeadTime_T4", slowIntegrator, 4, 23.5, 28.0},
                    IntegratingCase{"SlowGainTwoSecondsDeadTime_T10", slowIntegrator, 10, 21.0, 52.0},
                    IntegratingCase{"SlowGainTwoSecondsDeadTime_T20", slowIntegrator, 20, 28.0, 63.0},
                    IntegratingCase{"SlowGainTwoSecondsDeadTime_60", slowIntegrator, -1, 125.0, 179.0},
                    IntegratingCase{"TwoSecondLag_T", laggedIntegrator, 0, 7.5, 29.0},
                    IntegratingCase{"TwoSecondLag_T4", laggedIntegrator, 4, 10.5, 45.0},
                    IntegratingCase{"TwoSecondLag_T10", laggedIntegrator, 10, 15.5, 57.0},
                    IntegratingCase{"TwoSecondLag_T20", laggedIntegrator, 20, 25.0, 104.0},
                    IntegratingCase{"TwoSecondLag_60", laggedIntegrator, -1, 119.0, 206.0}),
    [](const testing::TestParamInfo<IntegratingCase>& info) { return info.param.name; });

// A loop whose output swings between its limits tells the operator once,
// in the action log and the program log, and goes on controlling (nothing
// suspends it: the model passes every test).
TEST(IntegratingHorizon, ALimitCycleIsToldOnce)
{
    AppContext::Get()->GetFolders()->AddFolder("Models", "");
    ProgramLog log;
    RecordedActionLog actionLog;
    ClosedLoopRig rig(unitIntegrator, SymmetricLoopSetup(TotalUpdates(unitIntegrator)), 0.0, 0.0);
    rig.Run(5.0);
    rig.qvl = true;
    rig.Run(10.0);
    rig.sp = 1.0;
    rig.Run(120.0);
    const auto onLimit = std::count_if(rig.Trace().begin(), rig.Trace().end(),
                                       [](const ClosedLoopRig::Sample& s) { return std::fabs(s.cv) == 100.0; });
    EXPECT_GT(onLimit, 100);

    std::vector<std::string> warnings;
    for (const ActionLogRow& row : actionLog.Rows())
        if (row.category == "QVL-WARNING")
            warnings.push_back(row.text.utf8_string());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("LoopID[1] - The QVL output swings between its limits (limit cycle for ", 0), 0u);
    EXPECT_NE(warnings[0].find(" s) - check the QVL tuning (Prediction Horizon)"), std::string::npos);
    const auto lines = log.LinesAt("WARNING:");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text.find("limit cycle") != std::string::npos; }),
              1);
}

// The control model's quality under manual output moves that take the PV far
// from where it started, the output's balance away from the models' zero
// (the middle of its range): a model of the process (a lag of two seconds,
// as entered) reads high throughout, a wrong one low once the output has
// moved.
struct QualityCase
{
    const char* name;
    double gain;         // of the process
    double enteredGain;  // what the user entered as its gain
    bool correct;
};

void PrintTo(const QualityCase& c, std::ostream* out)
{
    *out << c.name;
}

class IntegratingModelQuality : public testing::TestWithParam<QualityCase>
{
protected:
    IntegratingModelQuality() { AppContext::Get()->GetFolders()->AddFolder("Models", ""); }
};

TEST_P(IntegratingModelQuality, ReadsTheModelsWorthWhereverThePlantStands)
{
    const QualityCase& c = GetParam();
    const ProcessData entered{c.enteredGain, 2.0, 1.0, true};
    ClosedLoopRig rig(entered, SymmetricLoopSetup(16), 0.0, 0.0);
    rig.SetProcess({c.gain, 2.0, 1.0, true});
    rig.Run(5.0);
    // A moment of QVL control at rest starts the prediction on the PV (the
    // start-up had no reading yet); the output stays where it was.
    rig.qvl = true;
    rig.Run(1.0);
    rig.qvl = false;
    double lowest = 100.0;
    const auto hold = [&](double cv, double seconds) {
        rig.manualCv = cv;
        for (double t = 0.0; t < seconds; t += 1.0)
        {
            rig.Run(1.0);
            lowest = std::min(lowest, rig.Loop().m_controlModelQuality.load());
        }
    };
    hold(10.0, 8.0); // PV to 80 x gain
    hold(0.0, 10.0);
    hold(-20.0, 8.0); // PV to -80 x gain
    hold(0.0, 10.0);
    EXPECT_NEAR(rig.Pv(), -80.0 * c.gain, 0.5);
    if (c.correct)
        EXPECT_GT(lowest, 90.0);
    else
        EXPECT_LT(rig.Loop().m_controlModelQuality.load(), 60.0);
}

INSTANTIATE_TEST_SUITE_P(Models, IntegratingModelQuality,
                         testing::Values(QualityCase{"Correct", 1.0, 1.0, true},
                                         QualityCase{"CorrectNegativeGain", -1.0, -1.0, true},
                                         QualityCase{"GainThreeTimesTooLow", 1.0, 1.0 / 3.0, false},
                                         QualityCase{"WrongSign", -1.0, 1.0, false}),
                         [](const testing::TestParamInfo<QualityCase>& info) { return info.param.name; });
