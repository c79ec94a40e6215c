// The tuning advice on an integrating loop's horizon against closed loops on
// the rig: every horizon it calls OK keeps an integrator of the benchmark's
// family (gains 0.1 to 1 per second, dead times 1 to 4 s, entered as a user
// would) stable and rejects a load within twice a well-tuned PI's IAE.
#include "ClosedLoopRig.h"
#include "StepResponseFigures.h"
#include "core/FolderRegistry.h"
#include "views/TuningRules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr double interval = LoopSetup{}.updateIntervalS;

UpdateCounts EnteredCounts(const ProcessData& process)
{
    return CountUpdates(process.deadTimeS, EnteredTimeConstant(process), interval);
}

// A PI tuned by the SIMC rules with the tight closed-loop time constant (the
// dead time L) on k e^-Ls / s: gain 1 / (2 k L), integral time 8 L. After a
// unit load on its input its error integrates to the integral time over the
// gain, 16 k L^2, and never crosses the setpoint, so that is its IAE.
double PiLoadIae(const ProcessData& process)
{
    return 16.0 * process.gain * process.deadTimeS * process.deadTimeS;
}

struct FamilyMember
{
    double gain;      // per second
    double deadTimeS;
};

void PrintTo(const FamilyMember& m, std::ostream* out)
{
    *out << m.gain << " e^-" << m.deadTimeS << "s / s";
}

class IntegratingAdvice : public testing::TestWithParam<FamilyMember>
{
protected:
    IntegratingAdvice() { AppContext::Get()->GetFolders()->AddFolder("Models", ""); }
};

} // namespace

TEST_P(IntegratingAdvice, BothEndsOfTheOkBandHold)
{
    const ProcessData process{GetParam().gain, 0.0, GetParam().deadTimeS, true};
    const UpdateCounts counts = EnteredCounts(process);
    // A minute per second of dead time: the PI settles inside it too.
    const double seconds = 60.0 * process.deadTimeS;
    for (int horizon : {RecommendedHorizonStart(counts, true), RecommendedIntegratingHorizonEnd(counts)})
    {
        SCOPED_TRACE(testing::Message() << "horizon " << horizon);
        ASSERT_EQ(ClassifyHorizon(horizon, counts, true), HorizonBand::Ok);
        const StepFigures setpoint = LoopStepFigures(process, horizon, interval, false, seconds);
        const StepFigures load = LoopStepFigures(process, horizon, interval, true, seconds);
        for (const StepFigures& step : {setpoint, load})
        {
            EXPECT_TRUE(step.inControl);
            EXPECT_GE(step.settledS, 0.0);
            EXPECT_LT(step.overshootPercent, 20.0);
        }
        EXPECT_LE(load.iae, 2.0 * PiLoadIae(process));
    }
}

INSTANTIATE_TEST_SUITE_P(BenchmarkFamily, IntegratingAdvice,
                         testing::Values(FamilyMember{1.0, 1.0}, FamilyMember{0.1, 1.0}, FamilyMember{0.3, 1.5},
                                         FamilyMember{0.1, 2.0}, FamilyMember{1.0, 3.0}, FamilyMember{0.1, 4.0},
                                         FamilyMember{1.0, 4.0}),
                         [](const testing::TestParamInfo<FamilyMember>& info) {
                             return "Gain" + std::to_string(static_cast<int>(info.param.gain * 10.0)) + "Tenths_" +
                                    std::to_string(static_cast<int>(info.param.deadTimeS * 100.0)) + "cs";
                         });

// An integrator without a lag must be entered with a time constant (a second
// at least), so its model carries a lag the process lacks: at a horizon of
// just the total T the move rests on that lag's slow start and the advice
// does not call it OK. The same horizon controls well where the lag is real.
TEST(IntegratingHorizon, AtTheTotalUpdatesOnlyARealLagKeepsTheLoopStable)
{
    AppContext::Get()->GetFolders()->AddFolder("Models", "");
    const ProcessData withoutALag{1.0, 0.0, 1.0, true};     // e^-s / s
    const ProcessData withTheModelsLag{1.0, 1.0, 1.0, true}; // e^-s / (s (s + 1)), as entered for e^-s / s
    const UpdateCounts counts = EnteredCounts(withoutALag);
    ASSERT_EQ(counts.total, EnteredCounts(withTheModelsLag).total);
    EXPECT_EQ(ClassifyHorizon(counts.total, counts, true), HorizonBand::Short);

    const StepFigures lagged = LoopStepFigures(withTheModelsLag, counts.total, interval, false, 30.0);
    EXPECT_TRUE(lagged.inControl);
    EXPECT_LT(lagged.overshootPercent, 5.0);
}
