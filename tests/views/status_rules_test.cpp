#include "LoopFixture.h"
#include "views/StatusRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StatusRules, LampShowsTheParityOfTheWatchdogOutput)
{
    EXPECT_EQ(StatusLamp(false, 1), "ART_LED_OFF");
    EXPECT_EQ(StatusLamp(true, 1), "ART_LED_GREEN");
    EXPECT_EQ(StatusLamp(true, 0), "ART_LED_RED");
    EXPECT_EQ(StatusLamp(true, 7), "ART_LED_GREEN");
    EXPECT_EQ(StatusLamp(true, 12), "ART_LED_RED");
    EXPECT_EQ(StatusLamp(true, -3), "ART_LED_GREEN");
    // A loop that holds its output never blinks as if it controlled.
    EXPECT_EQ(StatusLamp(true, 1, true), "ART_LED_YELLOW");
    EXPECT_EQ(StatusLamp(true, 0, true), "ART_LED_YELLOW");
    EXPECT_EQ(StatusLamp(false, 1, true), "ART_LED_OFF");
}

TEST(StatusRules, TreeItemsFollowModeAndStatusAndChangeOnlyWhenTheyMove)
{
    EXPECT_EQ(LoopItemImage(MAN), treeImageLedYellow);
    EXPECT_EQ(LoopItemImage(PID), treeImageLedBlue);
    EXPECT_EQ(LoopItemImage(QVL), treeImageLedGreen);
    EXPECT_EQ(LoopItemImage(7), treeImageLedYellow);
    EXPECT_EQ(LoopItemColour(0), (LabelColour{0, 255, 0}));
    EXPECT_EQ(LoopItemColour(1), (LabelColour{255, 0, 0}));
    EXPECT_EQ(LoopItemColour(2), (LabelColour{128, 128, 128}));

    LoopItemShown shown;
    LoopItemChange first = UpdateLoopItem(shown, MAN, 2);
    EXPECT_TRUE(first.image && first.colour) << "a new item always gets its image and colour";
    LoopItemChange same = UpdateLoopItem(shown, MAN, 2);
    EXPECT_FALSE(same.image || same.colour);
    LoopItemChange toQvl = UpdateLoopItem(shown, QVL, 0);
    EXPECT_TRUE(toQvl.image && toQvl.colour);
    LoopItemChange statusOnly = UpdateLoopItem(shown, QVL, 1);
    EXPECT_FALSE(statusOnly.image);
    EXPECT_TRUE(statusOnly.colour);
}

TEST(StatusRules, ClockShowsDateAndTime)
{
    const wxDateTime at(17, wxDateTime::Dec, 2026, 9, 5, 7);
    EXPECT_EQ(StatusClockText(at), "2026-12-17 09:05:07");
}

namespace {

// The frame's side of the timer: what ran, in order, by tick.
class RecordedTicks : public StatusTickTarget
{
public:
    void UpdateStatus() override { calls.push_back("status"); }
    void SendUsageReport() override { reports.push_back(static_cast<int>(calls.size())); }

    std::vector<std::string> calls;
    std::vector<int> reports; // the status refreshes before each report
};

} // namespace

TEST(StatusRules, UsageReportFollowsEveryThreeThousandSixHundredthRefresh)
{
    RecordedTicks frame;
    StatusTimerTicks ticks(frame);
    for (int tick = 1; tick < 3600; ++tick)
        ticks.OnTick(true);
    EXPECT_TRUE(frame.reports.empty()) << "not before an hour has passed";
    ticks.OnTick(true);
    EXPECT_EQ(frame.reports, std::vector<int>{3600}) << "after that tick's refresh";
    EXPECT_EQ(ticks.Count(), 0);

    // A stopped timer's late event neither refreshes nor counts.
    ticks.OnTick(false);
    EXPECT_EQ(frame.calls.size(), 3600u);
    EXPECT_EQ(ticks.Count(), 0);

    for (int tick = 1; tick <= 3600; ++tick)
        ticks.OnTick(true);
    EXPECT_EQ(frame.reports, (std::vector<int>{3600, 7200}));
}

TEST(StatusRules, LampIsSetOnlyWhenItChanges)
{
    StatusLampShown lamp;
    std::vector<bool> changes;
    for (const char* art : {"ART_LED_OFF", "ART_LED_OFF", "ART_LED_GREEN", "ART_LED_RED", "ART_LED_RED"})
        changes.push_back(lamp.Change(art));
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, true, false}));
}

// The lamp of a running loop as the status refresh sees it after each
// watchdog check, for each kind of watchdog pulse.
class StatusLampOfARunningLoop : public LoopFixture
{
protected:
    std::vector<std::string> LampsAfterChecks(int pulseType, const std::vector<int>& watchdogIn)
    {
        LoopProbe& loop = AddProbe(1);
        loop.MPC.pulseouttype = pulseType;
        loop.MPC_Temp.pulseouttype = pulseType;
        loop.Start();
        ticks.WaitUntilParked(1);
        std::vector<std::string> lamps;
        for (std::size_t check = 0; check < watchdogIn.size(); ++check)
        {
            // A changing watchdog input keeps communication OK, so every
            // check writes "WD_Out".
            host.Feed(1, "WD_In", wxAny(watchdogIn[check]));
            RunTo(3000 * static_cast<std::int64_t>(check + 1));
            lamps.push_back(StatusLamp(true, loop.GetWatchdogOut()).utf8_string());
        }
        return lamps;
    }
};

TEST_F(StatusLampOfARunningLoop, TogglingPulseBlinksTheLamp)
{
    EXPECT_EQ(LampsAfterChecks(1, {11, 12, 13, 14}),
              (std::vector<std::string>{"ART_LED_GREEN", "ART_LED_RED", "ART_LED_GREEN", "ART_LED_RED"}));
}

// Pulse type 0 fails the tuning's checks, so such a loop is never started
// and never writes "WD_Out": its lamp stays red.
TEST_F(StatusLampOfARunningLoop, ZeroPulseLoopIsNotStartedAndItsLampStaysRed)
{
    LoopProbe& loop = AddProbe(1);
    loop.MPC.pulseouttype = 0;
    loop.MPC_Temp.pulseouttype = 0;
    loop.Start();
    EXPECT_EQ(StatusLamp(true, loop.GetWatchdogOut()), "ART_LED_RED");
}

TEST_F(StatusLampOfARunningLoop, EchoPulseFollowsTheParityOfTheWatchdogInput)
{
    EXPECT_EQ(LampsAfterChecks(2, {11, 13, 14, 16}),
              (std::vector<std::string>{"ART_LED_GREEN", "ART_LED_GREEN", "ART_LED_RED", "ART_LED_RED"}));
}

TEST(StatusRules, AHeldLoopShowsAsNotReadyAndSaysWhy)
{
    struct Case
    {
        int loopStatus;
        const char* badInput;
        bool communicationLost;
        int shown;
        const char* text;
        MoveHold moveHold = MoveHold::none;
        bool serverConfigured = true;
    };
    const Case cases[] = {
        {0, "", false, 0, ""},
        {1, "", false, 1, ""},
        {2, "", false, 2, ""},
        // QVL mode on, but the output held: not in control.
        {0, "PV_In", false, 2, "PV_In reads bad quality: output held"},
        {2, "Ext3_In", false, 2, "Ext3_In reads bad quality: output held"},
        {0, "", true, 2, "Communication lost: output held"},
        {2, "", true, 2, "Communication lost: output held"},
        // A server that goes turns every input bad as well: the wider cause is named.
        {0, "PV_In", true, 2, "Communication lost: output held"},
        // QVL mode on, but no moves computed: not in control either.
        {0, "", false, 2, "Initialization failed: no control moves (see the Action Log)", MoveHold::notInitialised},
        {0, "", false, 2, "Calculation suspended (Hold): output held", MoveHold::suspended},
        {0, "", false, 2, "Model too aggressive for control: output held (check Prediction Horizon)",
         MoveHold::modelRefused},
        {0, "PV_In", false, 2, "PV_In reads bad quality: output held", MoveHold::suspended},
        // Without a server the loop reads nothing at all: that is the cause.
        {1, "", true, 2, "No server configured: the loop reads nothing", MoveHold::none, false},
        {1, "", false, 1, "No server configured: the loop reads nothing", MoveHold::none, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ShownLoopStatus(c.loopStatus, c.badInput, c.communicationLost, c.moveHold), c.shown)
            << c.loopStatus << " " << c.badInput << " " << c.communicationLost << " " << c.text;
        EXPECT_EQ(LoopHoldText(c.badInput, c.communicationLost, c.moveHold, c.serverConfigured), c.text);
    }
    EXPECT_EQ(LoopItemColour(ShownLoopStatus(0, "PV_In", false)), (LabelColour{128, 128, 128}));
    EXPECT_EQ(LoopItemColour(ShownLoopStatus(0, "", true)), (LabelColour{128, 128, 128}));
}
