/*
 * Drives whole simulators through their public calls and checks the items they serve, the loop
 * files they write and the lines they log. Each test first makes its own folder, then a simulator,
 * usually with a manual clock, so simulated time passes only when the test ticks. Settings and
 * values are addressed by an index from zero, items by the loop number in their name. Several
 * tests end the simulator in an inner block, because its destructor saves modified loops and the
 * files are checked afterwards. The rates and the configuration belong to the process-wide
 * context, so tests that change them put them back.
 */
#include "SimTestSupport.h"
#include "core/ConfigManager.h"
#include "core/MpcRates.h"
#include "simulator/Simulator.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Keeps a second reference to the clock it hands to the simulator, which lets a test tick the
// thread it has started.
struct RunningSimulator
{
    explicit RunningSimulator(std::uint64_t loops)
        : clock(std::make_shared<ManualSimClock>()), simulator(loops, {clock, [] { return 0u; }})
    {
    }
    // Has to stay above the simulator: members are initialised in order of declaration, and the
    // simulator's constructor is given this clock.
    std::shared_ptr<ManualSimClock> clock;
    Simulator simulator;
};

// A failed read is reported with the item's name but does not stop the test. A value that does not
// convert to a number comes back as -12345, far from what the tests expect, so the caller's
// comparison fails too.
double Read(const Simulator& simulator, const std::string& item)
{
    Variant value;
    EXPECT_TRUE(simulator.ReadItem(item, value)) << item;
    return value.ToDouble().value_or(-12345.0);
}

// Both category and text must match in full; without rows the answer is false.
bool Contains(const std::vector<ActionLogRow>& rows, const wxString& category, const wxString& text)
{
    for (const ActionLogRow& row : rows)
    {
        if (row.category == category && row.text == text)
            return true;
    }
    return false;
}
}  // namespace

TEST(Simulator, ANewInstallationGetsAFileWithTheDefaultsForEveryLoop)
{
    SimFolder folder;
    RecordedActionLog actionLog;
    {
        RunningSimulator running(3);
        EXPECT_EQ(running.simulator.LoopCount(), 3u);
        SimLoopSettings settings;
        ASSERT_TRUE(running.simulator.GetLoopSettings(2, settings));
        EXPECT_EQ(settings.number, 3);
        EXPECT_EQ(settings.name, "Loop3");
        EXPECT_EQ(settings.description, "Loop Description");
        // With three loops the indexes are 0 to 2, so index 3 is refused although a loop number 3
        // exists.
        EXPECT_FALSE(running.simulator.GetLoopSettings(3, settings));
    }
    for (const char* file : {"SIM_ID_01.xml", "SIM_ID_02.xml", "SIM_ID_03.xml"})
        EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
    const wxString path = wxString::FromUTF8(folder.Path().string());
    EXPECT_TRUE(Contains(actionLog.Rows(), "SIM-Info",
                         "Simulator loaded successfully '3' loops from folder: '" + path + "'"));
    EXPECT_NE(ProcessLog().find("***** 3 Simulator loops were loaded successfully ***** "), std::string::npos);
}

// A hand-edited file with a bad value is not lost: it is kept beside the new
// file with the defaults.
TEST(Simulator, AnUnusableLoopFileIsKeptAsideAndTheLoopStartsWithDefaults)
{
    SimFolder folder;
    RecordedActionLog actionLog;
    // The description is a marker: if the defaults show up in its place, nothing of the rejected
    // file was taken over.
    const std::string broken = "<Simulation><keyName Value=\"SIM_ID_02\"/><Ext3_DampingFact Value=\"1.5\"/>"
                               "<LoopDesc Value=\"Hand edited\"/></Simulation>";
    std::ofstream(folder / "SIM_ID_02.xml") << broken;
    {
        RunningSimulator running(2);
        SimLoopSettings settings;
        ASSERT_TRUE(running.simulator.GetLoopSettings(1, settings));
        EXPECT_EQ(settings.description, "Loop Description");
    }
    EXPECT_EQ(ReadFileBytes(folder / "SIM_ID_02.xml.invalid"), broken);
    EXPECT_NE(ReadFileBytes(folder / "SIM_ID_02.xml").find("<LoopDesc Value=\"Loop Description\""), std::string::npos);
    EXPECT_TRUE(Contains(actionLog.Rows(), "SIM-Error",
                         "Loop file 'SIM_ID_02.xml' could not be used; it was kept as 'SIM_ID_02.xml.invalid' and "
                         "loop 2 starts with its defaults"));
}

TEST(Simulator, ALoopWhoseFileCanNeitherBeReadNorCreatedIsLeftOut)
{
    SimFolder folder;
    RecordedActionLog actionLog;
    // A folder in place of loop 2's file, and one in the way of keeping it aside.
    std::filesystem::create_directories(folder / "SIM_ID_02.xml");
    // The inner folder matters: a rename can replace an empty folder but not one with something in
    // it.
    std::filesystem::create_directories(folder / "SIM_ID_02.xml.invalid/occupied");
    RunningSimulator running(3);
    EXPECT_EQ(running.simulator.LoopCount(), 2u);
    SimLoopSettings settings;
    ASSERT_TRUE(running.simulator.GetLoopSettings(1, settings));
    // With loop 2 left out, loop 3 moves up to index 1 but keeps its number, so index plus one no
    // longer gives the number.
    EXPECT_EQ(settings.number, 3);
    // The views find a simulated loop by its number, as the items do.
    EXPECT_EQ(running.simulator.IndexOfLoop(1), std::optional<std::size_t>(0));
    EXPECT_EQ(running.simulator.IndexOfLoop(2), std::nullopt);
    EXPECT_EQ(running.simulator.IndexOfLoop(3), std::optional<std::size_t>(1));
    EXPECT_EQ(running.simulator.IndexOfLoop(4), std::nullopt);
    Variant value;
    // Items go by number, so Loop2 is unknown here while Loop3 still answers.
    EXPECT_FALSE(running.simulator.ReadItem("Loop2.PV", value));
    EXPECT_TRUE(running.simulator.ReadItem("Loop3.PV", value));
    EXPECT_NE(ProcessLog().find("Simulator could NOT load 1 loops; 2 loops were loaded successfully (Simulation "
                                "folder may not be writable)"),
              std::string::npos);
    EXPECT_TRUE(Contains(actionLog.Rows(), "SIM-Error",
                         "Simulator could NOT load 1 loops; 2 loops were loaded successfully (Simulation folder: '" +
                             wxString::FromUTF8(folder.Path().string()) + "')"));
}

TEST(Simulator, ManualModeFollowsTheWrittenOutputAndTracksTheSetpoint)
{
    SimFolder folder;
    RunningSimulator running(2);
    Simulator& simulator = running.simulator;
    ASSERT_TRUE(simulator.WriteItem("Loop2.CVOUT", Variant::R8(50.0)));
    // After the dead time 75 s remain, which is 15 lags; a first-order lag then leaves 50 * e^-15,
    // about 0.000015, well within the tolerance below.
    running.clock->Ticks(400, 200);  // 80 s of a 5 s dead time and 5 s lag
    EXPECT_NEAR(Read(simulator, "Loop2.PV"), 50.0, 1e-3);
    EXPECT_DOUBLE_EQ(Read(simulator, "Loop2.SP"), Read(simulator, "Loop2.PV"));
    // Loop 1 was given no output, so this shows that the write reached loop 2 alone.
    EXPECT_DOUBLE_EQ(Read(simulator, "Loop1.PV"), 0.0);
    SimLoopValues values;
    ASSERT_TRUE(simulator.GetLoopValues(1, values));
    EXPECT_DOUBLE_EQ(values.cv, 50.0);
    EXPECT_FALSE(simulator.GetLoopValues(2, values));
}

TEST(Simulator, PidModeDrivesPvToTheSetpoint)
{
    SimFolder folder;
    RunningSimulator running(1);
    Simulator& simulator = running.simulator;
    ASSERT_TRUE(simulator.WriteItem("Loop1.PIDREQ", Variant::Bool(true)));
    ASSERT_TRUE(simulator.WriteItem("Loop1.SPREQ", Variant::R8(60.0)));
    // 3000 ticks of 200 ms are 600 s of simulated time, in which the controller has to settle.
    running.clock->Ticks(3000, 200);
    EXPECT_NEAR(Read(simulator, "Loop1.PV"), 60.0, 0.1);
    // The output ends at the same number as PV because the default process has a gain of 1, as the
    // manual test shows with 50 in and 50 out.
    EXPECT_NEAR(Read(simulator, "Loop1.CV"), 60.0, 0.1);
    EXPECT_DOUBLE_EQ(Read(simulator, "Loop1.SP"), 60.0);
}

TEST(Simulator, ChangedSettingsAreSavedAtTheNextPassAndModifiedLoopsAgainAtTheEnd)
{
    SimFolder folder;
    {
        RunningSimulator running(2);
        running.clock->Tick(200);
        SimLoopSettings settings;
        ASSERT_TRUE(running.simulator.GetLoopSettings(0, settings));
        settings.description = "Steam header";
        settings.main.gain = -2.0;
        // This flag is what asks for the save: the next pass writes the file, which the negative
        // gain then proves.
        settings.setupChanged = true;
        ASSERT_TRUE(running.simulator.SetLoopSettings(0, settings));
        running.clock->Tick(200);
        EXPECT_NE(ReadFileBytes(folder / "SIM_ID_01.xml").find("<GainCV_PV Value=\"-2\""), std::string::npos);

        settings.description = "Steam header 2";
        // Without the flag the new description is accepted, but the next pass leaves the file
        // alone; only the end of the block writes it.
        settings.setupChanged = false;
        ASSERT_TRUE(running.simulator.SetLoopSettings(0, settings));
        running.clock->Tick(200);
        EXPECT_EQ(ReadFileBytes(folder / "SIM_ID_01.xml").find("Steam header 2"), std::string::npos);
    }
    EXPECT_NE(ReadFileBytes(folder / "SIM_ID_01.xml").find("<LoopDesc Value=\"Steam header 2\""), std::string::npos);
    EXPECT_NE(ProcessLog().find("LoopID[1]: Saved modified config file"), std::string::npos);
}

TEST(Simulator, TheThreadReadsTheMainRateEveryTickAndNeverWaitsLessThanTheMinimum)
{
    SimFolder folder;
    // These rates are shared by the whole test process, so the default is put back at the end, or
    // later tests would run with this one's value.
    MpcRates* rates = AppContext::Get()->GetMpcRates();
    rates->current.main = 75;
    RunningSimulator running(1);
    running.clock->Tick(75);
    EXPECT_EQ(running.clock->LastPeriod(), std::chrono::milliseconds(75));
    // Changed while the thread is running: the next tick must already show the new rate, raised
    // from 0 to the minimum wait.
    rates->current.main = 0;
    running.clock->Tick(10);
    EXPECT_EQ(running.clock->LastPeriod(), std::chrono::milliseconds(MpcRates::minimumTickWaitMs));
    rates->current.main = MpcRates::defaults.main;
}

// On the program's own clock a destruction stops the thread and saves, with
// no manual tick involved; a main rate of 0 must not keep it spinning past that.
TEST(Simulator, TheSteadyClockThreadStopsWhenTheSimulatorGoes)
{
    SimFolder folder;
    MpcRates* rates = AppContext::Get()->GetMpcRates();
    rates->current.main = 0;
    {
        // No clock is passed, so the thread runs in real time. The closing brace runs the
        // destructor, and a thread that did not stop would hang the test there.
        Simulator simulator(1);
        EXPECT_EQ(simulator.LoopCount(), 1u);
    }
    rates->current.main = MpcRates::defaults.main;
    EXPECT_TRUE(std::filesystem::exists(folder / "SIM_ID_01.xml"));
}

TEST(Simulator, TheFactoryMakesTheSimulatorWithTheInstallationsLoopCount)
{
    SimFolder folder;
    AppContext::Get()->GetConfig()->Write("MaxLoops", 3L);
    AppContext context;
    // The entry is removed as soon as the context exists, so other tests do not see it; the count
    // of 3 still holds because the context no longer depends on the entry.
    AppContext::Get()->GetConfig()->DeleteEntry("MaxLoops");
    ASSERT_EQ(context.GetMaxLoops(), 3u);
    InstallSimulatorFactory(context);
    // Passing false only asks for an existing simulator, so it gives null both before the first
    // true and after the deletion.
    EXPECT_EQ(context.GetSimulator(false), nullptr);
    Simulator* simulator = context.GetSimulator(true);
    ASSERT_NE(simulator, nullptr);
    EXPECT_EQ(simulator->LoopCount(), context.GetMaxLoops());
    context.DeleteSimulator();
    EXPECT_EQ(context.GetSimulator(false), nullptr);
}
