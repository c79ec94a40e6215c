/*
 * Exercises the Simulator's outward interface: reading, writing and browsing items by name, and
 * reading or changing a loop's settings, ranges and disturbances. No test here grants the manual
 * clock a tick, so a request shows up only as the fields and flags it leaves in the SimLoop, where
 * the tests look for it. Item names carry the loop number counted from 1, while the settings,
 * reset, range and disturbance calls take an index counted from 0, so index 1 means Loop2.
 */
#include "SimTestSupport.h"
#include "simulator/SimItems.h"
#include "simulator/Simulator.h"

#include <gtest/gtest.h>

namespace
{
// A simulator whose thread stays parked: the items see exactly what the test set.
class SimulatorItems : public testing::Test
{
protected:
    // The members are built in the order they are declared, so the folder and the clock exist
    // before the simulator that uses them.
    explicit SimulatorItems(std::uint64_t loops = 3) : simulator(loops, {clock, [] { return 0u; }})
    {
        for (std::size_t i = 0; i < simulator.LoopCount(); ++i)
        {
            SimLoop* loop = simulator.FindLoop(std::to_string(i + 1));
            std::lock_guard lock(loop->signalLock);
            // Gives Loop1, Loop2 and so on the PVs 10, 20 and so on, so a value that is read tells
            // which loop it came from.
            loop->pv = 10.0 * static_cast<double>(loop->number);
        }
    }

    // The result is dereferenced unchecked, so the number must belong to an existing loop.
    SimLoop& Loop(int number) { return *simulator.FindLoop(std::to_string(number)); }

    SimFolder folder;
    std::shared_ptr<ManualSimClock> clock = std::make_shared<ManualSimClock>();
    Simulator simulator;
};

// Twelve loops bring in two digit names, which the wildcard tests need to tell Loop1 from Loop12.
class SimulatorBrowsing : public SimulatorItems
{
protected:
    SimulatorBrowsing() : SimulatorItems(12) {}
};

std::vector<std::string> Leaves(const Simulator& simulator, const std::string& branch, const std::string& filter,
                                int type, int access)
{
    // The old entry shows whether BrowseLeaves clears the list before filling it.
    std::vector<std::string> items{"stale"};
    EXPECT_TRUE(simulator.BrowseLeaves(branch, items, filter, type, access));
    return items;
}
}  // namespace

TEST_F(SimulatorItems, ItemNamesSplitAtTheLastDotAndFindTheLoopByTheirFirstNumber)
{
    struct Case
    {
        const char* item;
        double pv;  // 0 when the read must fail
    };
    // The first number before the last dot selects the loop, with leading zeros and other text
    // ignored. A name fails if it has no number, no dot, an unknown or wrongly cased suffix, a
    // loop that does not exist, or a number too large for an int, such as 2147483648.
    const Case cases[] = {
        {"Loop3.PV", 30.0},  {"X3Y.PV", 30.0},   {"Plant.Loop3.PV", 30.0}, {"Loop03.PV", 30.0}, {"Tank2x.PV", 20.0},
        {"Loop.PV", 0.0},    {"Loop3PV", 0.0},   {"Loop3.pv", 0.0},        {"Loop3.", 0.0},     {".PV", 0.0},
        {"Loop9.PV", 0.0},   {"Loop99999999999.PV", 0.0},                  {"Loop2147483648.PV", 0.0},
    };
    for (const Case& c : cases)
    {
        // Starts as another type, so a successful read has to replace both type and value.
        Variant value = Variant::I4(7);
        const bool read = simulator.ReadItem(c.item, value);
        // 0 can stand for a failed read because the fixture gives no loop a PV of 0.
        EXPECT_EQ(read, c.pv != 0.0) << c.item;
        if (read)
        {
            EXPECT_EQ(value, Variant::R8(c.pv)) << c.item;
        }
    }
    // Writes find their loop by the same rules, so a bad number must fail here as well.
    for (const char* item : {"Loop.CVOUT", "Loop99999999999.CVOUT", "Loop9.CVOUT"})
        EXPECT_FALSE(simulator.WriteItem(item, Variant::R8(1.0))) << item;
    std::string loopPart;
    std::string suffix;
    ASSERT_TRUE(Simulator::SplitItemName("Plant.Loop3.PV", loopPart, suffix));
    EXPECT_EQ(loopPart, "Plant.Loop3");
    EXPECT_EQ(suffix, "PV");
}

TEST_F(SimulatorItems, DirectionAndTypeComeFromTheSuffixTable)
{
    struct Case
    {
        const char* item;
        int direction;
        int type;
    };
    // The direction is a bit mask: 1 for readable, 2 for writable, 3 for both, and 0 with type -1
    // for an unknown suffix. Only the suffix counts, so Loop77.SPREQ gets an answer although there
    // is no such loop.
    const Case cases[] = {{"Loop1.PV", 1, VT_R8},      {"Loop1.MANCTRL", 1, VT_BOOL}, {"Loop1.WD", 1, VT_I4},
                          {"Loop1.QVLCVMAX", 3, VT_R8}, {"Loop1.CASEID", 1, VT_I4},   {"Loop1.EXT5", 1, VT_R8},
                          {"Loop1.CVOUT", 2, VT_R8},   {"Loop1.WDOUT", 2, VT_I4},    {"Loop1.QVLREQ", 2, VT_BOOL},
                          {"Loop77.SPREQ", 2, VT_R8},  {"Loop1.Pv", 0, -1},          {"Loop1", 0, -1},
                          {"Loop1.", 0, -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(simulator.ItemDirection(c.item), c.direction) << c.item;
        EXPECT_EQ(simulator.ItemVarType(c.item), c.type) << c.item;
    }
    EXPECT_EQ(SignalToSimSuffix("QVL_CV_Max"), "QVLCVMAX");
    EXPECT_EQ(SignalToSimSuffix("WD_Out"), "WDOUT");
    // Signal names are matched with their case, and an unknown one gives an empty suffix.
    EXPECT_EQ(SignalToSimSuffix("pv_in"), "");
}

TEST_F(SimulatorItems, ReadsAndWritesKeepToTheirDirectionAndExactType)
{
    Variant value;
    EXPECT_FALSE(simulator.ReadItem("Loop1.CVOUT", value));
    EXPECT_FALSE(simulator.WriteItem("Loop1.PV", Variant::R8(5.0)));
    // Types are not converted: an integer for a floating point item is refused, and so is the
    // reverse.
    EXPECT_FALSE(simulator.WriteItem("Loop1.SPREQ", Variant::I4(5)));
    EXPECT_FALSE(simulator.WriteItem("Loop1.WDOUT", Variant::R8(5.0)));
    EXPECT_FALSE(simulator.WriteItem("Loop1.CVOUT", Variant::I4(5)));
    EXPECT_FALSE(simulator.WriteItem("Loop1.NOPE", Variant::R8(5.0)));

    ASSERT_TRUE(simulator.WriteItem("Loop1.QVLCVMAX", Variant::R8(-1e9)));
    ASSERT_TRUE(simulator.ReadItem("Loop1.QVLCVMAX", value));
    EXPECT_EQ(value, Variant::R8(-1e9)) << "stored unclamped, even below the minimum";

    ASSERT_TRUE(simulator.WriteItem("Loop1.WDOUT", Variant::I4(17)));
    // The written value is kept apart from the loop's own counter, so WD still reads 0 afterwards.
    EXPECT_EQ(Loop(1).lastWdOut, 17);
    ASSERT_TRUE(simulator.ReadItem("Loop1.WD", value));
    EXPECT_EQ(value, Variant::I4(0));
    ASSERT_TRUE(simulator.ReadItem("Loop2.CASEID", value));
    EXPECT_EQ(value, Variant::I4(0));
}

TEST_F(SimulatorItems, SetpointRequestsAndOutputsAreClampedToTheLoopsLimits)
{
    struct Case
    {
        const char* item;
        double written;
        double stored;
    };
    const Case cases[] = {{"Loop1.SPREQ", 150.0, 100.0}, {"Loop1.SPREQ", -3.0, 0.0}, {"Loop1.SPREQ", 42.5, 42.5},
                          {"Loop1.CVOUT", 150.0, 100.0}, {"Loop1.CVOUT", -3.0, 0.0}, {"Loop1.CVOUT", 7.0, 7.0}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(simulator.WriteItem(c.item, Variant::R8(c.written)));
        const bool setpoint = std::string(c.item) == "Loop1.SPREQ";
        // Taken after WriteItem has returned and released at the end of each round, so no write
        // runs while the test holds the lock.
        std::lock_guard lock(Loop(1).signalLock);
        EXPECT_DOUBLE_EQ(setpoint ? Loop(1).sp : Loop(1).cv, c.stored) << c.item << " " << c.written;
    }
}

TEST_F(SimulatorItems, ModeRequestsSwitchOnTrueOnly)
{
    Variant value;
    // A false request is accepted but changes nothing, so clearing a request item cannot drop the
    // loop out of its mode.
    ASSERT_TRUE(simulator.WriteItem("Loop2.PIDREQ", Variant::Bool(false)));
    EXPECT_TRUE(Loop(2).manMode);
    EXPECT_FALSE(Loop(2).modeChanged);

    ASSERT_TRUE(simulator.WriteItem("Loop2.PIDREQ", Variant::Bool(true)));
    EXPECT_TRUE(Loop(2).modeChanged);
    ASSERT_TRUE(simulator.ReadItem("Loop2.PIDCTRL", value));
    EXPECT_EQ(value, Variant::Bool(true));
    // VARIANT_TRUE is -1, so a true item has to convert to -1 and not to 1.
    EXPECT_EQ(value.ToInt64(), VARIANT_TRUE);
    ASSERT_TRUE(simulator.ReadItem("Loop2.MANCTRL", value));
    EXPECT_EQ(value, Variant::Bool(false));
    ASSERT_TRUE(simulator.ReadItem("Loop2.QVLCTRL", value));
    EXPECT_EQ(value, Variant::Bool(false));

    // One mode replaces another: asking for this one clears pidMode without a separate request.
    ASSERT_TRUE(simulator.WriteItem("Loop2.QVLREQ", Variant::Bool(true)));
    EXPECT_TRUE(Loop(2).qvlMode);
    EXPECT_FALSE(Loop(2).pidMode);
    EXPECT_TRUE(Loop(1).manMode) << "other loops are untouched";
}

TEST_F(SimulatorBrowsing, LeavesAreListedInTableOrderThroughTheFilters)
{
    // A type of -1 and an access of 0 switch those filters off, as an empty name filter or "*"
    // does for names.
    const std::vector<std::string> all = Leaves(simulator, "Loop1", "", -1, 0);
    ASSERT_EQ(all.size(), 21u);
    EXPECT_EQ(all.front(), "Loop1.PV");
    EXPECT_EQ(all[7], "Loop1.QVLCVMAX");
    EXPECT_EQ(all.back(), "Loop1.QVLREQ");
    EXPECT_EQ(Leaves(simulator, "Loop1", "*", -1, 0), all);

    EXPECT_EQ(Leaves(simulator, "Loop1", "", VT_BOOL, 0),
              (std::vector<std::string>{"Loop1.MANCTRL", "Loop1.PIDCTRL", "Loop1.QVLCTRL", "Loop1.MANREQ",
                                        "Loop1.PIDREQ", "Loop1.QVLREQ"}));
    EXPECT_EQ(Leaves(simulator, "Loop1", "", -1, 2),
              (std::vector<std::string>{"Loop1.QVLCVMAX", "Loop1.QVLCVMIN", "Loop1.CVOUT", "Loop1.WDOUT",
                                        "Loop1.SPREQ", "Loop1.MANREQ", "Loop1.PIDREQ", "Loop1.QVLREQ"}));
    // 15 readable and 8 writable items make 23, two more than the 21 in the table, because
    // QVLCVMAX and QVLCVMIN are both.
    EXPECT_EQ(Leaves(simulator, "Loop1", "", -1, 1).size(), 15u);
    // The filter is matched against the full item name. Each ? takes one character, so PIDCTRL
    // does not fit P? and Loop12 does not fit Loop?.
    EXPECT_EQ(Leaves(simulator, "Loop3", "Loop?.P?", -1, 0), (std::vector<std::string>{"Loop3.PV"}));
    EXPECT_TRUE(Leaves(simulator, "Loop12", "Loop?.P?", -1, 0).empty());
    EXPECT_TRUE(Leaves(simulator, "", "", -1, 0).empty());

    std::vector<std::string> items{"stale"};
    // A branch must be the exact loop name, whereas ReadItem goes by the number and so accepts
    // Loop01. The failed call still empties the list.
    EXPECT_FALSE(simulator.BrowseLeaves("Loop01", items, "", -1, 0));
    EXPECT_TRUE(items.empty());
    Variant value;
    EXPECT_TRUE(simulator.ReadItem("Loop01.PV", value));
}

TEST_F(SimulatorBrowsing, BranchesAreTheLoopNamesMatchingTheFilter)
{
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(simulator.BrowseBranches("Loop1", names, ""));
    EXPECT_TRUE(names.empty()) << "loops have no sub-branches";
    // An empty branch is the root, the level at which the loops themselves are listed.
    ASSERT_TRUE(simulator.BrowseBranches("", names, "Loop1*"));
    EXPECT_EQ(names, (std::vector<std::string>{"Loop1", "Loop10", "Loop11", "Loop12"}));
    ASSERT_TRUE(simulator.BrowseBranches("", names, ""));
    EXPECT_EQ(names.size(), 12u);
}

TEST(SimulatorNameFilter, WildcardsMatchTheWholeNameCaseSensitively)
{
    struct Case
    {
        const char* name;
        const char* filter;
        bool matches;
    };
    // Without wildcards the filter must cover the whole name, so "Loop" does not match "Loop1".
    // For "abcabd" and "*abd" the matcher has to go back to the star after its first try fails at
    // the c.
    const Case cases[] = {
        {"Loop1", "", true},           {"Loop1", "*", true},          {"Loop1", "Loop1", true},
        {"Loop1", "loop1", false},     {"Loop1", "Loop", false},      {"Loop1", "Loop?", true},
        {"Loop12", "Loop?", false},    {"Loop", "Loop*?", true},      {"Loop", "Loop*", true},
        {"Loop3.PV", "*.PV", true},    {"Loop3.PVX", "*.PV", false},  {"abcabd", "*abd", true},
        {"aXbXc", "a*b*c", true},      {"aXbX", "a*b*c", false},      {"Loop3.PV", "L*3*V", true},
        {"", "?", false},              {"", "**", true},              {"x", "*x*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Simulator::MatchNameFilter(c.name, c.filter), c.matches) << c.name << " / " << c.filter;
}

TEST_F(SimulatorItems, DisturbanceValuesAreSetByMaskAndClampedToTheirChannel)
{
    SimLoopValues values;
    values.ext = {150.0, -5.0, 42.0, 99.0, 1.0};
    // An empty mask on a valid index succeeds and leaves the values alone.
    EXPECT_TRUE(simulator.SetDisturbances(0, values, 0));
    EXPECT_EQ(Loop(1).ext, (std::array<double, 5>{}));
    // Bit i of the mask selects channel i. The first three are taken, with 150 held at 100 and -5
    // at 0, while 99 and 1 are left out.
    EXPECT_TRUE(simulator.SetDisturbances(0, values, 0x01 | 0x02 | 0x04));
    EXPECT_EQ(Loop(1).ext, (std::array<double, 5>{100.0, 0.0, 42.0, 0.0, 0.0}));
    // With three loops the last valid index is 2.
    EXPECT_FALSE(simulator.SetDisturbances(3, values, 1));
    Variant value;
    ASSERT_TRUE(simulator.ReadItem("Loop1.EXT3", value));
    EXPECT_EQ(value, Variant::R8(42.0));
}

TEST_F(SimulatorItems, SettingsRoundTripAndSetOnlyTheChangeFlagsTheyCallFor)
{
    SimLoopSettings settings;
    // A wrong number on purpose: GetLoopSettings must overwrite it with that of the loop at the
    // index.
    settings.number = 99;
    ASSERT_TRUE(simulator.GetLoopSettings(1, settings));
    EXPECT_EQ(settings.number, 2);
    EXPECT_EQ(settings.ext[1], (SimExtSettings{}));

    settings.name = "ignored";
    settings.description = "Reboiler";
    settings.updateRate = 1.0;
    settings.noise = 2.0;
    settings.qvlCvMin = 5.0;
    settings.ext[0].enabled = true;  // enabling alone is no model change
    // A changed model value marks its own channel only, which is why extChanged[2] alone is
    // expected below.
    settings.ext[2].tau = 9.0;
    settings.pidP = 1.2;
    settings.pidChanged = true;
    settings.setupChanged = false;
    ASSERT_TRUE(simulator.SetLoopSettings(1, settings));
    SimLoop& loop = Loop(2);
    EXPECT_EQ(loop.extChanged, (std::array<bool, 5>{false, false, true, false, false}));
    EXPECT_TRUE(loop.pidChanged);
    EXPECT_FALSE(loop.configChanged) << "assigned from the record, not combined";
    EXPECT_TRUE(loop.modified);
    // The name in the record is ignored, so item names built on it stay valid.
    EXPECT_EQ(loop.name, "Loop2");

    SimLoopSettings back;
    // Set beforehand to show that GetLoopSettings does not write this flag.
    back.pidChanged = true;
    ASSERT_TRUE(simulator.GetLoopSettings(1, back));
    EXPECT_TRUE(back.pidChanged) << "left as the caller set it";
    EXPECT_EQ(back.description, "Reboiler");
    EXPECT_TRUE(back.ext[0].enabled);
    EXPECT_DOUBLE_EQ(back.ext[2].tau, 9.0);
    EXPECT_DOUBLE_EQ(back.pidP, 1.2);

    // A reset of kind 2 flags every channel; the same values again clear Ext2's flag.
    simulator.ResetLoop(1, 2);
    EXPECT_TRUE(loop.configChanged);
    EXPECT_EQ(loop.extChanged, (std::array<bool, 5>{true, true, true, true, true}));
    // The record equals what the loop already holds, so the comparison finds no difference and
    // clears flags that the reset had raised.
    ASSERT_TRUE(simulator.SetLoopSettings(1, back));
    EXPECT_FALSE(loop.extChanged[1]);
    EXPECT_FALSE(simulator.SetLoopSettings(3, back));
}

TEST_F(SimulatorItems, ResetsAndRangesTouchOnlyWhatTheyName)
{
    SimLoop& loop = Loop(1);
    // Neither a kind of 1 nor an index outside the loops may raise a flag; only kind 0 asks for
    // the outputs to be reset.
    simulator.ResetLoop(0, 1);
    simulator.ResetLoop(7, 0);
    EXPECT_FALSE(loop.resetRequested);
    EXPECT_EQ(loop.extChanged, (std::array<bool, 5>{}));
    simulator.ResetLoop(0, 0);
    EXPECT_TRUE(loop.resetRequested);

    simulator.SetSignalRange(0, "CV_In", 10.0, 90.0);
    simulator.SetSignalRange(0, "Ext4_In", -1.0, 1.0);
    // This signal has no range and index 5 has no loop, so both calls must pass without effect.
    simulator.SetSignalRange(0, "WD_In", 5.0, 6.0);
    simulator.SetSignalRange(5, "PV_In", 5.0, 6.0);
    EXPECT_DOUBLE_EQ(loop.active.cvMin, 10.0);
    EXPECT_DOUBLE_EQ(loop.active.cvMax, 90.0);
    EXPECT_DOUBLE_EQ(loop.active.ext[3].min, -1.0);
    // The new ranges go into the active values and do not mark the loop as modified.
    EXPECT_FALSE(loop.modified);
    // The write is clamped with the range just set, so 95 is stored as 90 and not held against the
    // earlier limit of 100.
    ASSERT_TRUE(simulator.WriteItem("Loop1.CVOUT", Variant::R8(95.0)));
    std::lock_guard lock(loop.signalLock);
    EXPECT_DOUBLE_EQ(loop.cv, 90.0);
}
