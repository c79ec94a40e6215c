// A loop input that reads bad keeps its last value in the value store; the
// loop must not go on controlling on it for longer than a standing heartbeat
// would be trusted.
#include "LoopFixture.h"

#include "controller/BadInputWatch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;
using Change = BadInputWatch::Change;

// The times of a loop's writes to one role at or after `fromMs`.
std::vector<std::int64_t> WriteTimes(const FakeLoopHost& host, int loop, const std::string& role,
                                     std::int64_t fromMs)
{
    std::vector<std::int64_t> times;
    for (const auto& [atMs, value] : host.Writes(loop, role))
        if (atMs >= fromMs)
            times.push_back(atMs);
    return times;
}

} // namespace

TEST(BadInputWatch, GivesAnInputUpOnlyAfterTheWholeCountOfBadChecks)
{
    struct Check
    {
        bool used;
        bool bad;
        Change expected;
        int givenUp; // FirstGivenUp afterwards
    };
    // A count of 3: two bad checks and a good one start the count again;
    // three in a row give the input up, one good check brings it back.
    const Check checks[] = {
        {true, true, Change::none, -1},      {true, true, Change::none, -1},
        {true, false, Change::none, -1},     {true, true, Change::none, -1},
        {true, true, Change::none, -1},      {true, true, Change::givenUp, Ext2_In},
        {true, true, Change::none, Ext2_In}, {true, false, Change::goodAgain, -1},
        {true, true, Change::none, -1},      {true, true, Change::none, -1},
        {true, true, Change::givenUp, Ext2_In},
        // Its model disabled: the input no longer holds the control back,
        // and while unused its readings do not count.
        {false, true, Change::noLongerUsed, -1}, {false, true, Change::none, -1},
        {false, true, Change::none, -1},     {false, true, Change::none, -1},
    };
    BadInputWatch watch;
    int step = 0;
    for (const Check& check : checks)
    {
        EXPECT_EQ(watch.Check(Ext2_In, check.used, check.bad, 3), check.expected) << "check " << step;
        EXPECT_EQ(watch.FirstGivenUp(), check.givenUp) << "check " << step;
        ++step;
    }
}

TEST(BadInputWatch, WatchesThePvAndTheEnabledExtInputsOnly)
{
    const std::array<bool, 5> ext2Only{false, true, false, false, false};
    std::vector<int> watched;
    for (int index = 0; index < signalCount; ++index)
        if (IsWatchedInput(static_cast<SignalIndex>(index), ext2Only))
            watched.push_back(index);
    EXPECT_EQ(watched, (std::vector<int>{PV_In, Ext2_In}));
    EXPECT_TRUE(IsBadQuality(0));
    EXPECT_FALSE(IsBadQuality(50)) << "uncertain is still a reading";
    EXPECT_FALSE(IsBadQuality(100));
}

// Loops outside simulation mode that pass CV_In on to "CV_Out" at every
// control step (1 s), so each step shows as a write, with a heartbeat that
// moves every second: only the quality of one signal can stop them.
class BadInput : public LoopFixture
{
protected:
    LoopProbe& StartPlantLoop(int number, int enabledExt)
    {
        LoopProbe& loop = AddTunedProbe(number);
        loop.m_simulationMode = false;
        loop.MPC.sendcvoutwhenoffline = 1;
        if (enabledExt > 0)
            loop.MPC.extenabled[static_cast<std::size_t>(enabledExt - 1)] = true;
        for (const char* role : {"PV_In", "SP_In", "CV_In", "Ext1_In", "Ext2_In", "Ext3_In", "Ext4_In", "Ext5_In"})
            host.Feed(number, role, wxAny(30.0));
        loop.Start();
        return loop;
    }
    // Simulated time to `untilMs`, a new heartbeat value every second.
    void RunWithHeartbeat(const std::vector<int>& numbers, std::int64_t untilMs)
    {
        while (nowMs_ < untilMs)
        {
            ++beat_;
            for (int number : numbers)
                host.Feed(number, "WD_In", wxAny(beat_));
            nowMs_ = std::min(untilMs, nowMs_ + 1000);
            RunTo(nowMs_);
        }
    }

    // The action-log rows since the loops were started, in a fixed order:
    // each loop posts from its own thread.
    Rows RowsSinceStart() const
    {
        const Rows all = actionLog.Rows();
        Rows rows(all.begin() + static_cast<std::ptrdiff_t>(startRows_), all.end());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::vector<LogLine> SortedLines(std::vector<LogLine> lines) const
    {
        std::sort(lines.begin(), lines.end(),
                  [](const LogLine& a, const LogLine& b) { return a.label + a.text < b.label + b.text; });
        return lines;
    }

    std::size_t startRows_ = 0;
    std::int64_t nowMs_ = 0;
    int beat_ = 0;
};

TEST_F(BadInput, ControlStopsAfterTheCountOfBadChecksAndResumesWhenGoodAgain)
{
    struct Case
    {
        const char* name;
        int loop;
        int enabledExt; // 0: none
        const char* signal;
        int quality;
        bool stops;
    };
    const Case cases[] = {
        {"bad PV", 1, 0, "PV_In", 0, true},
        {"bad Ext2, its model enabled", 2, 2, "Ext2_In", 0, true},
        {"bad Ext3, its model disabled", 3, 0, "Ext3_In", 0, false},
        {"uncertain PV", 4, 0, "PV_In", 50, false},
        {"bad SP: only the PV and used Ext inputs are watched", 5, 0, "SP_In", 0, false},
    };
    std::vector<int> numbers;
    for (const Case& c : cases)
    {
        StartPlantLoop(c.loop, c.enabledExt);
        numbers.push_back(c.loop);
    }
    ticks.WaitUntilParked(loops.size());
    startRows_ = actionLog.Rows().size();

    // Bad from 1.5 s on: the checks at 3 s .. 57 s are the first 19.
    RunWithHeartbeat(numbers, 1500);
    for (const Case& c : cases)
        host.FeedQuality(c.loop, c.signal, c.quality);
    RunWithHeartbeat(numbers, 59999);
    for (const Case& c : cases)
    {
        ControllerMPC& loop = *loops[static_cast<std::size_t>(c.loop - 1)];
        EXPECT_EQ(loop.GetLoopStatus(), 1) << c.name << ": not before the 20th check";
        EXPECT_EQ(loop.GetBadInput(), "") << c.name;
        EXPECT_EQ(WriteTimes(host, c.loop, "CV_Out", 59000), std::vector<std::int64_t>{59000}) << c.name;
    }
    EXPECT_EQ(RowsSinceStart(), Rows{});

    // The 20th bad check comes before the step of the same tick.
    RunWithHeartbeat(numbers, 70500);
    Rows stopped;
    std::vector<LogLine> errors;
    for (const Case& c : cases)
    {
        ControllerMPC& loop = *loops[static_cast<std::size_t>(c.loop - 1)];
        const auto writes = WriteTimes(host, c.loop, "CV_Out", 60000);
        const auto heartbeats = WriteTimes(host, c.loop, "WD_Out", 60000);
        if (c.stops)
        {
            EXPECT_EQ(writes, std::vector<std::int64_t>{}) << c.name << ": the output is held";
            EXPECT_EQ(heartbeats, std::vector<std::int64_t>{}) << c.name << ": as when communication is lost";
            EXPECT_EQ(loop.GetLoopStatus(), 2) << c.name;
            EXPECT_EQ(loop.GetBadInput(), c.signal) << c.name;
            const std::string loopText = std::to_string(c.loop);
            stopped.emplace_back("QVL-ERROR", "LoopID[" + loopText + "] - Signal '" + c.signal +
                                                  "' reads bad quality: control stopped, the output is held until "
                                                  "it reads good again");
            errors.push_back(Error("QVL-LoopID [" + loopText + "]: " + c.signal +
                                   " reads bad quality - control stopped!"));
        }
        else
        {
            EXPECT_EQ(writes.size(), 11u) << c.name << ": control goes on";
            EXPECT_EQ(heartbeats, (std::vector<std::int64_t>{60000, 63000, 66000, 69000})) << c.name;
            EXPECT_EQ(loop.GetLoopStatus(), 1) << c.name;
        }
    }
    EXPECT_EQ(RowsSinceStart(), stopped);
    EXPECT_EQ(SortedLines(log.LinesAt("ERROR  :")), errors) << "the heartbeat itself is never lost";

    // Good again: the next check (72 s) lets the step of the same tick run.
    log.Mark();
    for (const Case& c : cases)
        host.FeedQuality(c.loop, c.signal, 100);
    RunWithHeartbeat(numbers, 73000);
    Rows resumed = stopped;
    std::vector<LogLine> infos;
    for (const Case& c : cases)
    {
        ControllerMPC& loop = *loops[static_cast<std::size_t>(c.loop - 1)];
        EXPECT_EQ(WriteTimes(host, c.loop, "CV_Out", 71000).front(), c.stops ? 72000 : 71000) << c.name;
        EXPECT_EQ(loop.GetLoopStatus(), 1) << c.name;
        EXPECT_EQ(loop.GetBadInput(), "") << c.name;
        if (!c.stops)
            continue;
        const std::string loopText = std::to_string(c.loop);
        resumed.emplace_back("QVL-Info", "LoopID[" + loopText + "] - Signal '" + c.signal + "' reads good quality again");
        infos.push_back(Info("QVL-LoopID [" + loopText + "]: " + c.signal + " reads good quality again!"));
    }
    std::sort(resumed.begin(), resumed.end());
    EXPECT_EQ(RowsSinceStart(), resumed);
    EXPECT_EQ(SortedLines(log.Lines()), infos) << "no heartbeat line: it never stopped";
}

// The user stops the loop's groups (disconnects the signal tree) while the PV
// reads bad, and starts them again later. While the store holds none of the
// loop's signals, their vanishing is no news: the bad PV does not read good,
// the heartbeat does not come alive, and no 0 read from the empty store goes
// out as "CV_Out" (the output group would write it at its next start).
TEST_F(BadInput, StoppedGroupsBringNoNewsAndNoOutput)
{
    StartPlantLoop(1, 0);
    ticks.WaitUntilParked(1);
    startRows_ = actionLog.Rows().size();
    RunWithHeartbeat({1}, 10500);
    host.FeedQuality(1, "PV_In", 0);
    RunWithHeartbeat({1}, 70500);
    const Rows givenUp{{"QVL-ERROR", "LoopID[1] - Signal 'PV_In' reads bad quality: control stopped, the output is "
                                     "held until it reads good again"}};
    ASSERT_EQ(RowsSinceStart(), givenUp);

    host.DropLoop(1);
    RunTo(140000);
    Rows lost{givenUp[0], {"QVL-ERROR", "LoopID[1] - Communication lost: the watchdog input 'WD_In' has not "
                                              "changed for 20 checks; control stopped, the output is held until it "
                                              "changes again"}};
    std::sort(lost.begin(), lost.end());
    EXPECT_EQ(RowsSinceStart(), lost) << "the heartbeat stood still from the stop on, and nothing read good";
    EXPECT_EQ(WriteTimes(host, 1, "CV_Out", 70500), std::vector<std::int64_t>{});
    EXPECT_EQ(loops[0]->GetLoopStatus(), 2);

    // Started again: every signal is read, good.
    for (const char* role : {"PV_In", "SP_In", "CV_In", "Ext1_In", "Ext2_In", "Ext3_In", "Ext4_In", "Ext5_In"})
        host.Feed(1, role, wxAny(30.0));
    nowMs_ = 140000;
    RunWithHeartbeat({1}, 144000);
    Rows resumed = lost;
    resumed.emplace_back("QVL-Info", "LoopID[1] - Communication resumed: the watchdog input 'WD_In' changes again");
    resumed.emplace_back("QVL-Info", "LoopID[1] - Signal 'PV_In' reads good quality again");
    std::sort(resumed.begin(), resumed.end());
    EXPECT_EQ(RowsSinceStart(), resumed);
    EXPECT_EQ(loops[0]->GetLoopStatus(), 1);
    EXPECT_DOUBLE_EQ(host.LastWritten(1, "CV_Out", -1.0), 30.0) << "the output follows CV_In again";
}

// A loop started before its input group's first reading: the empty store
// reads 0, and passing that on as "CV_Out" would throw a plant in QVL mode to
// 0 as soon as the output group writes.
TEST_F(BadInput, NoOutputFollowsCvInBeforeTheStoreHoldsIt)
{
    LoopProbe& loop = AddTunedProbe(1);
    loop.m_simulationMode = false;
    loop.MPC.sendcvoutwhenoffline = 1;
    loop.Start();
    ticks.WaitUntilParked(1);
    RunWithHeartbeat({1}, 5000);
    EXPECT_EQ(WriteTimes(host, 1, "CV_Out", 0), std::vector<std::int64_t>{});

    host.Feed(1, "CV_In", wxAny(42.0));
    RunWithHeartbeat({1}, 7000);
    EXPECT_EQ(WriteTimes(host, 1, "CV_Out", 0), (std::vector<std::int64_t>{6000, 7000}));
    EXPECT_DOUBLE_EQ(host.LastWritten(1, "CV_Out", -1.0), 42.0);
}
