/*
 * Runs a single SimLoop through its Pass method with times in milliseconds handed in by the test,
 * so no thread or real clock takes part. Start applies the configuration and raises the change
 * flags, which the first Pass uses up while setting up the model and the timers. Later passes act
 * on the signals and mode flags that a test writes straight into the loop. Results are read back
 * from the loop's fields and from the process log, which keeps growing from one test to the next.
 */
#include "SimTestSupport.h"
#include "simulator/SimLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Searching on from at + 1 counts overlapping hits too and makes sure the loop moves forward.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// One loop as the simulator holds it after loading, driven pass by pass.
class SimLoopPass : public testing::Test
{
protected:
    void Start(const std::function<void(SimLoopConfig&)>& edit = {})
    {
        if (edit)
        {
            // The ranges are recomputed after the edit, which may move limits such as spMax or
            // pvMin, and before ApplyConfig runs.
            edit(loop.config);
            loop.config.ComputeRanges();
        }
        loop.ApplyConfig();
        loop.pidChanged = true;
        loop.configChanged = true;
    }

    void Pass(std::int64_t now, std::int32_t watchdogRate = 3000) { loop.Pass(now, watchdogRate, random); }

    void Set(double pv, double sp, double cv)
    {
        loop.pv = pv;
        loop.sp = sp;
        loop.cv = cv;
    }

    // Declared before the loop, so the folder is registered when the loop is constructed and
    // outlives it.
    SimFolder folder;
    SimLoop loop{1, "Loop1"};
    std::uint32_t randomValue = 0;
    // Reads randomValue at the time of the call, so a test can change the number between two
    // passes.
    SimRandom random = [this] { return randomValue; };
};
}  // namespace

TEST_F(SimLoopPass, FirstPassSetsUpTheModelSavesOnceAndStartsTheTimers)
{
    Start();
    // Earlier tests write the same line to the shared log, so only the increase in the count means
    // anything.
    const std::size_t savesBefore = Count(ProcessLog(), "SIM-LoopID[1]: Saved Config Data - OK");
    Pass(10'000);
    EXPECT_TRUE(std::filesystem::exists(folder / "SIM_ID_01.xml"));
    EXPECT_TRUE(loop.modified);
    EXPECT_FALSE(loop.firstPass);
    EXPECT_FALSE(loop.configChanged);
    EXPECT_FALSE(loop.pidChanged);
    // The first pass sets both timers from its own time: 10'000 + 200 ms for the step and 10'000 +
    // 3000 ms for the watchdog.
    EXPECT_EQ(loop.nextStepTime, 10'200);
    EXPECT_EQ(loop.nextWatchdogTime, 13'000);
    EXPECT_DOUBLE_EQ(loop.pid->SampleTime(), 0.3);
    const std::string log = ProcessLog();
    EXPECT_NE(log.find("SIM-LoopID[1]: Process Type = 0 (0-First Order, 1-Second Order, 2-Integrating)"),
              std::string::npos);
    EXPECT_NE(log.find("SIM-LoopID[1]: SIM Setup: UpdateRate=0.20; DT=5.00; Tau=5.00; Gain=1.000; (NatFreq=0.100; "
                       "DampFact=0.850); Ext1=0; Ext2=0; Ext3=0; Ext4=0; Ext5=0;"),
              std::string::npos);
    Pass(10'500);
    EXPECT_EQ(Count(ProcessLog(), "SIM-LoopID[1]: Saved Config Data - OK"), savesBefore + 1);
}

TEST_F(SimLoopPass, AStepTimerFallingBehindRestartsFromNowOnceFourPeriodsLate)
{
    Start();  // 0.2 s update rate, passes every 0.5 s
    const std::int64_t passes[] = {0, 500, 1000, 1500, 2000};
    // The due time normally moves on by one period of 200 ms. At 1000 the step is 600 ms late, so
    // 400 becomes 600; at 1500 it is 900 ms late, more than four periods, so it restarts at 1500.
    const std::int64_t nextStep[] = {200, 400, 600, 1500, 1700};
    for (std::size_t i = 0; i < std::size(passes); ++i)
    {
        Pass(passes[i]);
        EXPECT_EQ(loop.nextStepTime, nextStep[i]) << "pass at " << passes[i];
    }
}

TEST_F(SimLoopPass, WatchdogCountsItsPeriodsWithoutCatchingUpAndWrapsAfterAThousand)
{
    Start();
    struct Case
    {
        std::int64_t now;
        std::int32_t rate;
        std::int32_t watchdog;
    };
    // A rate shorter than the tick counts once per tick; a longer one moves
    // the due time on by the rate in force when it fires.
    const Case cases[] = {{0, 10, 0},      {50, 10, 1},      {100, 10, 2},     {150, 10, 3},
                          {200, 3000, 4},  {1000, 3000, 4},  {3000, 3000, 4},  {3040, 3000, 5}};
    for (const Case& c : cases)
    {
        // At the 10 ms rate the due time gains only 10 ms per pass and stands at 40 when the pass
        // at 200 fires. Adding 3000 gives 3040, which is why the pass at 3000 does not count and
        // the next period ends at 6040.
        Pass(c.now, c.rate);
        EXPECT_EQ(loop.watchdog, c.watchdog) << "pass at " << c.now;
    }
    loop.watchdog = 1000;
    Pass(6040);
    EXPECT_EQ(loop.watchdog, 0);
}

TEST_F(SimLoopPass, SetpointTracksPvOnlyInManualModeAndIsAlwaysClamped)
{
    Start([](SimLoopConfig& c) { c.spMax = 40.0; });
    Pass(0);
    Set(0.0, 0.0, 80.0);
    // 400 passes cover 80 s. After the 5 s dead time that leaves 15 time constants, enough for PV
    // to come within 1e-3 of 80.
    for (int k = 1; k <= 400; ++k)
        Pass(k * 200);
    EXPECT_NEAR(loop.pv, 80.0, 1e-3);
    EXPECT_DOUBLE_EQ(loop.sp, 40.0) << "the tracked setpoint stays inside the SP limits";

    loop.manMode = false;
    loop.qvlMode = true;
    loop.sp = 150.0;
    loop.cv = 20.0;
    Pass(80'200);
    EXPECT_DOUBLE_EQ(loop.sp, 40.0);
    // PV is still near 80 here, as the new CV has not passed the dead time, so a tracking setpoint
    // would have gone to 40.
    loop.sp = 30.0;
    Pass(80'400);
    EXPECT_DOUBLE_EQ(loop.sp, 30.0) << "outside manual mode the setpoint keeps its value";
}

TEST_F(SimLoopPass, NoiseOnlyRaisesPvByUpToItsShareOfThePvRange)
{
    Start(
        [](SimLoopConfig& c)
        {
            c.pvMin = -100.0;
            c.pvMax = 100.0;
            c.main.gain = 0.0;
            c.noise = 10.0;
        });
    struct Case
    {
        std::uint32_t random;
        double pv;
    };
    // With a gain of 0 PV rests at pvMin, and 10 percent of the 200 wide range allows 20 of noise.
    // 999 gives 999/1000 * 20 = 19.98, 500 gives 10, and 1999 gives no more than 999.
    const Case cases[] = {{0, -100.0}, {999, -100.0 + 19.98}, {1999, -100.0 + 19.98}, {500, -90.0}};
    std::int64_t now = 0;
    for (const Case& c : cases)
    {
        randomValue = c.random;
        Pass(now += 1000);
        EXPECT_NEAR(loop.pv, c.pv, 1e-9) << c.random;
    }
}

TEST_F(SimLoopPass, EnteringPidModeWhenItsTimerIsDueStartsBumplesslyAndStepsAtOnce)
{
    Start();  // P 0.8, I 0.1, D 0, PID period 0.3 s
    Pass(0);
    Set(40.0, 50.0, 30.0);
    loop.manMode = false;
    loop.pidMode = true;
    loop.modeChanged = true;
    Pass(1000);
    // integral 30 + 0.1*0.3*10 = 30.3, output 30.3 + 0.8*10 = 38.3
    EXPECT_DOUBLE_EQ(loop.cv, 38.3);
    EXPECT_FALSE(loop.modeChanged);
    EXPECT_DOUBLE_EQ(loop.sp, 50.0);
}

TEST_F(SimLoopPass, APidPeriodOfZeroRunsTheControllerEveryTickWithOneSecond)
{
    Start([](SimLoopConfig& c) { c.pidUpdateRate = 0.0; });
    Pass(0);
    EXPECT_DOUBLE_EQ(loop.pid->SampleTime(), 1.0);
    Set(0.0, 10.0, 0.0);
    loop.manMode = false;
    loop.pidMode = true;
    loop.modeChanged = true;
    double previous = 0.0;
    // The dead time keeps PV at 0, so the error stays 10 and the integral grows by 0.1 * 1 * 10 =
    // 1 per tick, which makes CV rise each time.
    for (std::int64_t now : {50, 100, 150})
    {
        Pass(now);
        EXPECT_GT(loop.cv, previous) << "the controller acted at " << now;
        previous = loop.cv;
    }
}

TEST_F(SimLoopPass, AnOutOfRangeProcessTypeRunsAsIntegratingAndIsReportedAsGiven)
{
    Start();
    // Written after Start so that applying the configuration cannot replace it.
    loop.active.processType = 5;
    Pass(0);
    EXPECT_EQ(loop.process->ProcessType(), kSimIntegrating);
    const std::string log = ProcessLog();
    EXPECT_NE(log.find("SIM-LoopID[1]: Process Type = 5 (0-First Order"), std::string::npos);
    EXPECT_NE(log.find("SIM-LoopID[1]: SIM Setup: Type=5 (0-SR First Order"), std::string::npos);
}

TEST_F(SimLoopPass, AnEnabledDisturbanceIsSetUpOnceAndMovesPv)
{
    Start(
        [](SimLoopConfig& c)
        {
            c.main.gain = 0.0;
            c.extEnabled[1] = true;
            c.ext[1].gain = 0.5;
            c.ext[1].deadTime = 0.0;
        });
    loop.ext[1] = 100.0;
    for (int k = 0; k <= 300; ++k)
        Pass(k * 200);
    EXPECT_NEAR(loop.pv, 50.0, 1e-3);
    EXPECT_TRUE(loop.extApplied[1]);
    // This counts over the whole process log, so another test that logs the same Ext2 parameters
    // would break it.
    EXPECT_EQ(Count(ProcessLog(), "SIM-LoopID[1]: Ext2-New config parameters: Update Rate=0.20; Dead Time=0.00; "
                                  "Tau=5.00; Gain=0.500"),
              1u);

    // Switched off, its contribution stays until the reset request.
    loop.active.extEnabled[1] = false;
    Pass(61'000);
    EXPECT_NEAR(loop.pv, 50.0, 1e-3);
    // The request is used up by the next pass. With the main gain at 0 and the disturbance off,
    // nothing moves PV away from 0 again.
    loop.resetRequested = true;
    Pass(61'200);
    EXPECT_FALSE(loop.resetRequested);
    EXPECT_DOUBLE_EQ(loop.pv, 0.0);
}
