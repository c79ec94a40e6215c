// A new user's first session in simulation: the demo project's loop, driven
// from its control panel, saved and found again after a restart.
#include "CaughtToolkitWarnings.h"
#include "OperatorSteps.h"

#include <gtest/gtest.h>

// The demo project that the program opens on a first start: its loop is
// switched to QVL on the control panel, given a new setpoint, and its PV
// follows; the project saved as the default comes back after a restart. The
// session prints no toolkit warning (the setpoint typed shows bold).
TEST(Simulation, TheDemoLoopIsDrivenToANewSetpointSavedAndBackAfterARestart)
{
    RunningProgram program("simulation");
    program.KeepErrorOutput();
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitFor("tree\tpane:Tree", [](const wxString& items) { return !items.empty(); }))
        << "the main window opens on the demo project";
    program.Shot("demo-project");

    ASSERT_TRUE(LoopBecomesReady(program));
    ASSERT_TRUE(SwitchToQvl(program));
    ASSERT_TRUE(ApplySetpoint(program, 60.0));
    ASSERT_TRUE(PvReaches(program, 60.0, 1.0));

    // The project the next start opens by itself.
    const std::filesystem::path saved = program.Install() / "Config" / "default.xml";
    ASSERT_TRUE(SaveProjectAs(program, saved));
    const wxString tree = program.Value("tree\tpane:Tree");
    ASSERT_EQ(program.Close(), 0);
    for (const std::string& line : ToolkitWarningLines(program.ErrorOutput()))
        ADD_FAILURE() << line;

    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(program.WaitForValue("tree\tpane:Tree", tree)) << "the same applications and loops";
    EXPECT_TRUE(LoopBecomesReady(program));
    program.Shot("restarted");
    EXPECT_EQ(program.Close(), 0);
}

// Simulation mode is left in Preferences (General) and the next start runs
// without the simulator: the demo's simulated server is not there any more,
// and the preferences show the mode the program now runs in.
TEST(Simulation, LeavingSimulationModeInThePreferencesTakesEffectAtTheNextStart)
{
    RunningProgram program("leave-simulation");
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitFor("tree\tpane:Tree", [](const wxString& items) { return !items.empty(); }));
    const wxString dialog = "Edit preferences";
    const wxString simulation = dialog + " > ID_CHECKBOX15";
    ASSERT_EQ(program.Ask("menu\tEdit\tPreferences..."), "ok");
    ASSERT_TRUE(program.WaitForValue("dialogs", dialog));
    EXPECT_EQ(program.Value("value\t" + simulation), "1") << "a fresh installation simulates";
    ASSERT_EQ(program.Ask("press\t" + simulation), "ok"); // a click on the check box
    ASSERT_TRUE(program.WaitForValue("value\t" + simulation, "0"));
    program.Shot("preferences-plant", dialog);
    ASSERT_EQ(program.Ask("press\t" + dialog + " > OK"), "ok");
    ASSERT_TRUE(program.WaitForValue("dialogs", ""));
    ASSERT_EQ(program.Close(), 0);

    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(program.WaitForRow("page:Action Log", "the simulator is not running (simulation mode is off)"))
        << "the demo's simulated server has no simulator behind it";
    ASSERT_EQ(program.Ask("menu\tEdit\tPreferences..."), "ok");
    ASSERT_TRUE(program.WaitForValue("dialogs", dialog));
    EXPECT_EQ(program.Value("value\t" + simulation), "0");
    ASSERT_EQ(program.Ask("press\t" + dialog + " > Cancel"), "ok");
    ASSERT_TRUE(program.WaitForValue("dialogs", ""));
    program.Shot("plant-mode");
    EXPECT_EQ(program.Close(), 0);
}
