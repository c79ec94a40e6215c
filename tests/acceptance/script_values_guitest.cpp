// A loop's script sets the loop's setpoint: the loop controls to it, and the
// "Control" page, its line about the script and the trending page's list and
// trend show the value the loop uses, marked as the script's, not the plant's.
// Against the in-process open62541 plant, running in real time.
#include "OperatorSteps.h"
#include "UaPlant.h"
#include "UaPlantProject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace std::chrono_literals;

constexpr const char* scriptLine = "ID_SCRIPTTEXT";
constexpr const char* setpointEntry = "ID_SPINCTRLDOUBLE2";
// The loop's own trending page (the properties pane has a "Trending" tab too).
constexpr const char* trending = "page:QVL1";

// The texts of the trending list's row of a tag; empty when it has none.
std::vector<wxString> TraceRow(RunningProgram& program, const wxString& tag)
{
    const long rows = wxAtol(program.Value(wxString("rows\t") + trending));
    for (long row = 0; row < rows; ++row)
    {
        const std::vector<wxString> texts = HookFields(program.Value(wxString::Format("row\t%s\t%ld", trending, row)));
        if (std::find(texts.begin(), texts.end(), tag) != texts.end())
            return texts;
    }
    return {};
}

bool RowHolds(const std::vector<wxString>& row, const wxString& text)
{
    return std::find(row.begin(), row.end(), text) != row.end();
}
} // namespace

TEST(ScriptValues, TheSetpointAScriptSetsIsTheOneShownMarkedAndControlledTo)
{
    UaPlant plant;
    plant.SetSetpoint(50.0);
    plant.StartStepping(SteadyClock());
    RunningProgram program("script-values");
    InstallOnThePlant(program, plant, 3000ms);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LoopBecomesReady(program));
    plant.SetMode(UaPlant::Mode::Qvl);
    EXPECT_EQ(program.Value(wxString("shown\t") + scriptLine), "0") << "no script, no line";

    ASSERT_EQ(program.Ask("select\tpage:Process HMI"), "ok");
    ASSERT_TRUE(SaveLogic(program, "SP[Index + 1] = 55"));
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    EXPECT_TRUE(program.WaitForValue(wxString("value\t") + scriptLine, "Set by the loop's script: SP 55.00"));
    EXPECT_TRUE(program.WaitFor(wxString("value\t") + setpointEntry,
                                [](const wxString& text) { return text.StartsWith("55"); }))
        << "the setpoint entry shows the loop's setpoint";
    program.Shot("setpoint-by-script");
    // The loop controls to it: the plant's own process goes there, while the
    // plant's setpoint stays 50.
    EXPECT_TRUE(PvReaches(program, 55.0, 1.0));
    EXPECT_NEAR(plant.Pv(), 55.0, 1.5);
    EXPECT_DOUBLE_EQ(plant.Setpoint(), 50.0) << "the script's value is the loop's, never written to the plant";
    program.Shot("pv-at-script-setpoint");

    ASSERT_EQ(program.Ask(wxString("select\t") + trending), "ok");
    EXPECT_TRUE(program.WaitFor(wxString("rows\t") + trending, [&](const wxString&) {
        return RowHolds(TraceRow(program, "SP_In"), "55.00 (script)");
    })) << "the trace list marks the script's value";
    program.Shot("trend-by-script");

    // The script's text is emptied: the plant's setpoint comes back, unmarked.
    ASSERT_EQ(program.Ask("select\tpage:Process HMI"), "ok");
    ASSERT_TRUE(SaveLogic(program, ""));
    ASSERT_EQ(program.Ask("select\tpage:Control"), "ok");
    EXPECT_TRUE(program.WaitForValue(wxString("shown\t") + scriptLine, "0"));
    EXPECT_TRUE(program.WaitFor(wxString("value\t") + setpointEntry,
                                [](const wxString& text) { return text.StartsWith("50"); }));
    program.Shot("plant-setpoint-again");
    ASSERT_EQ(program.Ask("answer\tno"), "ok");
    EXPECT_EQ(program.Close(), 0);
}
