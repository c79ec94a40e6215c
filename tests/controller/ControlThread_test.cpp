#include "LoopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

using Writes = std::vector<std::pair<std::int64_t, long>>;

// Every `period` ms from `first` to `last`, both included.
std::vector<std::int64_t> Every(std::int64_t first, std::int64_t period, std::int64_t last)
{
    std::vector<std::int64_t> times;
    for (std::int64_t t = first; t <= last; t += period)
        times.push_back(t);
    return times;
}

// Pulse type 1 from a fresh loop: 1, 0, 1, ... at the given times.
Writes Alternating(const std::vector<std::int64_t>& times)
{
    Writes writes;
    for (std::size_t i = 0; i < times.size(); ++i)
        writes.emplace_back(times[i], i % 2 == 0 ? 1 : 0);
    return writes;
}

} // namespace

using ControlThread = LoopFixture;

TEST_F(ControlThread, TimersStartFromTheFirstTick)
{
    StartLoops({1});
    ControllerMPC& loop = *loops[0];
    host.Feed(1, "WD_In", wxAny(5));

    RunTo(49);
    EXPECT_EQ(loop.GetControlCycles(), 0u);
    RunTo(50); // the first control step comes with the first tick
    EXPECT_EQ(loop.GetControlCycles(), 1u);
    // The starting update interval is 1 s, counted from the thread's start:
    // each due time is the previous one plus the period.
    RunTo(999);
    EXPECT_EQ(loop.GetControlCycles(), 1u);
    RunTo(1000);
    EXPECT_EQ(loop.GetControlCycles(), 2u);

    RunTo(6000);
    EXPECT_EQ(host.ScriptEventTimes(&loop), Every(1000, 1000, 6000));
    EXPECT_EQ(host.Writes(1, "WD_Out"), Alternating({3000, 6000}));
    EXPECT_EQ(loop.GetWatchdogOut(), 0);
    EXPECT_EQ(loop.GetControlCycles(), 7u);
    EXPECT_EQ(ticks.LastWait(), std::chrono::milliseconds(50));
}

TEST_F(ControlThread, WatchdogLostAfterTwentyUnchangedChecksAndResumedAtTheNextChange)
{
    StartLoops({4});
    ControllerMPC& loop = *loops[0];
    host.Feed(4, "WD_In", wxAny(5));

    // 3 s: the first check sees a new value; then 19 unchanged checks.
    RunTo(60000);
    EXPECT_EQ(host.Writes(4, "WD_Out"), Alternating(Every(3000, 3000, 60000)));
    EXPECT_EQ(log.LinesAt("ERROR  :"), std::vector<LogLine>{});
    EXPECT_EQ(loop.GetLoopStatus(), 1);
    const auto cyclesBeforeLoss = loop.GetControlCycles();

    // The 20th unchanged check.
    RunTo(63000);
    EXPECT_EQ(log.LinesAt("ERROR  :"), std::vector<LogLine>{Error("QVL-LoopID [4]: Communication lost!")});
    EXPECT_EQ(host.Writes(4, "WD_Out").size(), 20u);
    EXPECT_EQ(loop.GetLoopStatus(), 2);
    // The operator reads it in the action log, not only in the program's log file.
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(actionLog.Rows().back(), (Rows::value_type{"QVL-ERROR", "LoopID[4] - Communication lost: the watchdog input 'WD_In' has "
                                                    "not changed for 20 checks; control stopped, the output is held "
                                                    "until it changes again"}));

    // While communication is lost neither WD_Out nor the control step runs,
    // but the script events go on.
    RunTo(65999);
    EXPECT_EQ(host.Writes(4, "WD_Out").size(), 20u);
    EXPECT_EQ(loop.GetControlCycles(), cyclesBeforeLoss + 2); // the steps at 61 and 62 s still ran
    EXPECT_EQ(host.ScriptEventTimes(&loop).size(), 65u);

    host.Feed(4, "WD_In", wxAny(6));
    log.Mark();
    RunTo(66000);
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{Info("QVL-LoopID [4]: Communication Resumed!")});
    EXPECT_EQ(actionLog.Rows().back(),
              (std::pair<std::string, std::string>{
                  "QVL-Info", "LoopID[4] - Communication resumed: the watchdog input 'WD_In' changes again"}));
    EXPECT_EQ(actionLog.Rows().size(), 3u) << "the start-up, the loss and the resumption";
    EXPECT_EQ(host.Writes(4, "WD_Out").back(), (std::pair<std::int64_t, long>(66000, 1)));
    EXPECT_EQ(loop.GetLoopStatus(), 1);
    EXPECT_EQ(loop.GetControlCycles(), cyclesBeforeLoss + 3);
}

// An application without a server has no plant to lose: its loop raises no
// alarm while it waits for one, and its watchdog counts from the moment one
// is chosen. The usage count goes on meanwhile: the loop controlled nothing.
TEST_F(ControlThread, ALoopWithoutAServerRaisesNoAlarmUntilOneIsChosen)
{
    host.SetHasServer(false);
    StartLoops({4});
    ControllerMPC& loop = *loops[0];
    RunTo(120000);
    EXPECT_EQ(log.LinesAt("ERROR  :"), std::vector<LogLine>{});
    EXPECT_FALSE(loop.IsCommunicationLost());

    host.SetHasServer(true);
    RunTo(120000 + 19 * 3000);
    EXPECT_FALSE(loop.IsCommunicationLost()) << "the count started when the server was chosen";
    RunTo(120000 + 20 * 3000);
    EXPECT_TRUE(loop.IsCommunicationLost());
    RunTo(200000);
    EXPECT_EQ(loop.GetUsage(), 0.0);
}

// Three loops of one application for a simulated minute: one whose plant
// keeps its watchdog moving, one whose watchdog stands still, one that has
// no watchdog signal at all.
TEST_F(ControlThread, ThreeLoopsForASimulatedMinute)
{
    StartLoops({1, 2, 3});
    host.Feed(2, "WD_In", wxAny(7));
    for (std::int64_t t = 0; t < 60000; t += 3000)
    {
        host.Feed(1, "WD_In", wxAny(static_cast<int>(t / 3000)));
        RunTo(t + 2999);
    }
    RunTo(60000);

    const auto checks = Every(3000, 3000, 60000);
    EXPECT_EQ(host.Writes(1, "WD_Out"), Alternating(checks));
    EXPECT_EQ(host.Writes(2, "WD_Out"), Alternating(checks));
    // A loop starts as connected and counts down from 20: without a signal
    // the 20th check, at 60 s, finds it lost.
    EXPECT_EQ(host.Writes(3, "WD_Out"), Alternating(Every(3000, 3000, 57000)));
    EXPECT_EQ(log.LinesAt("ERROR  :"), std::vector<LogLine>{Error("QVL-LoopID [3]: Communication lost!")});

    for (const auto& loop : loops)
    {
        EXPECT_EQ(host.ScriptEventTimes(loop.get()), Every(1000, 1000, 60000)) << loop->GetIndex();
        // At 50 ms, then every second from 1 s to 60 s; loop 3 lost its
        // communication in the tick of its 60 s step.
        EXPECT_EQ(loop->GetControlCycles(), loop->GetIndex() == 3 ? 60u : 61u) << loop->GetIndex();
    }

    // The standing watchdog is lost at its 20th unchanged check.
    log.Mark();
    RunTo(63000);
    EXPECT_EQ(log.Lines(), std::vector<LogLine>{Error("QVL-LoopID [2]: Communication lost!")});
    for (const auto& write : host.AllWrites())
    {
        EXPECT_EQ(write.role, "WD_Out");
        EXPECT_TRUE(write.value.CheckType<int>());
    }
}

TEST_F(ControlThread, LateTicksCatchUpByAtMostFourPeriods)
{
    StartLoops({1});
    ControllerMPC& loop = *loops[0];
    RunTo(1000);
    EXPECT_EQ(host.ScriptEventTimes(&loop), std::vector<std::int64_t>{1000});

    // Three periods late: the missed events follow on consecutive ticks.
    ticks.Jump(std::chrono::milliseconds(3000));
    RunTo(4500);
    EXPECT_EQ(host.ScriptEventTimes(&loop), (std::vector<std::int64_t>{1000, 4000, 4050, 4100}));

    // Far more than four periods: the late tick runs the timer and makes it
    // due once more at the new time, from which the rhythm continues.
    RunTo(4999);
    ticks.Jump(std::chrono::milliseconds(20000));
    RunTo(26400);
    EXPECT_EQ(host.ScriptEventTimes(&loop),
              (std::vector<std::int64_t>{1000, 4000, 4050, 4100, 24999, 25049, 25999}));
}

TEST_F(ControlThread, RatesAreReadAtEveryTickAndNeverSpin)
{
    StartLoops({1});
    auto& rates = AppContext::Get()->GetMpcRates()->current;
    RunTo(50);
    EXPECT_EQ(ticks.LastWait(), std::chrono::milliseconds(50));

    rates.main = 200;
    RunTo(100);
    EXPECT_EQ(ticks.LastWait(), std::chrono::milliseconds(200));
    for (int rate : {0, -5})
    {
        rates.main = rate;
        ticks.AdvanceBy(std::chrono::milliseconds(200));
        EXPECT_EQ(ticks.LastWait(), std::chrono::milliseconds(10)) << rate;
    }
}

// A NewTuning that changes the update interval makes the next control step
// due in the same tick, so the new interval counts from the change.
TEST_F(ControlThread, ANewIntervalRestartsTheControlTimer)
{
    StartLoops({8});
    ControllerMPC& loop = *loops[0];
    host.Feed(8, "WD_In", wxAny(1));
    // The edited set's defaults: 0.5 s instead of the starting 1 s.
    EXPECT_TRUE(loop.Command(CommandNewTuning, 0));
    RunTo(1999);
    EXPECT_EQ(loop.GetControlCycles(), 2u); // 50 ms and 1050 ms
    RunTo(2000);                            // the command tick
    EXPECT_EQ(loop.GetControlCycles(), 3u);
    RunTo(2499);
    EXPECT_EQ(loop.GetControlCycles(), 3u);
    RunTo(2500);
    EXPECT_EQ(loop.GetControlCycles(), 4u);
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "QVL-LoopID[8]:----- Command 'NewTuning': 'Initialization' - Done!"),
              texts.end());
}
