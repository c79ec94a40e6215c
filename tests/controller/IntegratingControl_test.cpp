// QVL control of integrating processes, configured from the correct process
// data with the initial model of the table and a horizon in the range the
// tuning advice recommends (dead time and time constant in updates, plus
// four): the loop stays in control, settles a setpoint step and rejects a
// load step on its input.
#include "ClosedLoopRig.h"
#include "ProgramLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct IntegratingCase
{
    const char* name;
    ProcessData process;
    int horizon;
};

void PrintTo(const IntegratingCase& c, std::ostream* out)
{
    *out << c.name << ", horizon " << c.horizon;
}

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
    ClosedLoopRig rig(c.process, SymmetricLoopSetup(c.horizon), 0.0, 0.0);
    rig.Run(5.0);
    rig.qvl = true;
    rig.Run(10.0);
    // Turned on at rest (PV on the setpoint), the loop keeps the output
    // where the plant had it.
    for (const auto& sample : rig.Trace())
        EXPECT_LT(std::fabs(sample.cv), 1e-6) << sample.timeS;
    log.Mark();

    // A unit setpoint step: within 5 % after 25 s (the integral comes back
    // slowly after a setpoint step), overshooting by less than a fifth.
    std::size_t from = rig.Samples();
    rig.sp = 1.0;
    rig.Run(40.0);
    const Settling step = Watch(rig, from, 1.0, 0.05, true);
    EXPECT_GE(step.settledS, 0.0);
    EXPECT_LE(step.settledS, 25.0);
    EXPECT_LT(step.overshoot, 0.2);

    // A unit load on the process input: PV back within 5 % after 30 s.
    from = rig.Samples();
    rig.load = 1.0;
    rig.Run(60.0);
    const Settling load = Watch(rig, from, 1.0, 0.05, true);
    EXPECT_GE(load.settledS, 0.0);
    EXPECT_LE(load.settledS, 30.0);
    // The output took the load over.
    EXPECT_NEAR(rig.Cv(), -1.0, 0.05);

    // In control throughout: nothing suspended it, and the output never sat
    // on a limit.
    for (const LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find("Suspended"), std::string::npos) << line;
    for (const auto& sample : rig.Trace())
        EXPECT_LT(std::fabs(sample.cv), 100.0) << sample.timeS;
    EXPECT_TRUE(rig.Loop().m_controlAllowed);
}

INSTANTIATE_TEST_SUITE_P(Processes, IntegratingControl,
                         testing::Values(IntegratingCase{"UnitGainOneSecondDeadTime", {1.0, 0.0, 1.0, true}, 12},
                                         IntegratingCase{"SlowGainTwoSecondsDeadTime", {0.2, 0.0, 2.0, true}, 16}),
                         [](const testing::TestParamInfo<IntegratingCase>& info) { return info.param.name; });
