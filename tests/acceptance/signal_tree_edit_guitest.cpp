// The engineer edits the signal tree while a loop controls the plant: what
// the edit does not touch carries on as it was.
#include "OpcUaSteps.h"
#include "OperatorSteps.h"
#include "UaPlant.h"
#include "UaPlantProject.h"

#include "ShellGuiSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace std::chrono_literals;

constexpr const char* signalTree = "page:OPC Configuration";
constexpr const char* actionLog = "page:Action Log";
} // namespace

// The plant runs its operating case 1 with the loop in QVL. Deleting a tag
// the loop does not use restarts the input group, and nothing else: the loop
// neither sees a case change nor starts again, and goes on controlling.
TEST(SignalTreeEdit, AnUnusedTagDeletedWhileTheLoopControlsLeavesTheLoopAlone)
{
    UaPlant plant;
    plant.SetCaseId(1);
    plant.StartStepping(SteadyClock());
    RunningProgram program("tree-edit");
    InstallOnThePlant(program, plant, 3000ms);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(program.Start());
    ASSERT_EQ(program.Ask(wxString("select\t") + signalTree), "ok");
    const wxString unused = SignalTreePath(program, "Ext5_In");
    ASSERT_FALSE(unused.empty());
    ASSERT_TRUE(PvReadsGood(program));
    ASSERT_TRUE(LoopBecomesReady(program));
    const double startCv = plant.AppliedCv();
    plant.SetSetpoint(plant.Pv() + 5.0);
    plant.SetMode(UaPlant::Mode::Qvl);
    ASSERT_TRUE(PumpUntil([&] { return std::fabs(plant.AppliedCv() - startCv) > 0.5; }, 60s))
        << "the loop controls the plant";
    // Its turn-on has been told (case 1 included) by the time it moved.
    const std::size_t rowsBefore = ActionLogRows(program).size();

    ASSERT_EQ(program.Ask(wxString("popup\t") + signalTree + "\t" + unused + "\tDelete tag"), "ok");
    ASSERT_TRUE(program.WaitFor(wxString("items\t") + signalTree,
                                [&](const wxString&) { return SignalTreePath(program, "Ext5_In").empty(); }));
    // The input group reads again, and the loop runs several steps meanwhile.
    ASSERT_TRUE(PvReadsGood(program));
    const int heartbeat = plant.LastWatchdogOut();
    ASSERT_TRUE(PumpUntil([&] { return plant.LastWatchdogOut() != heartbeat; }, 20s)) << "the loop still writes";
    const double cvAfterEdit = plant.AppliedCv();
    EXPECT_TRUE(PumpUntil([&] { return plant.AppliedCv() != cvAfterEdit; }, 30s)) << "and still controls";

    const std::vector<wxString> rows = ActionLogRows(program);
    for (std::size_t row = rowsBefore; row < rows.size(); ++row)
    {
        EXPECT_FALSE(rows[row].Contains("CaseID")) << rows[row];
        EXPECT_FALSE(rows[row].Contains("Initialization")) << rows[row];
        EXPECT_FALSE(rows[row].Contains("turned ON")) << rows[row];
    }
    EXPECT_EQ(plant.CurrentMode(), UaPlant::Mode::Qvl);
    program.Shot("tag-deleted", signalTree);
    ASSERT_EQ(program.Ask(wxString("select\t") + actionLog), "ok");
    program.Shot("tag-deleted-log");
    ASSERT_EQ(program.Ask("menu\tFile\tSave project"), "ok"); // the edit kept: no question on close
    EXPECT_EQ(program.Close(), 0);
}
