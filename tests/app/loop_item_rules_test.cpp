/*
 * Checks the rules for adding loops and for choosing the first project by plain function calls on
 * tables of inputs and expected results. The loop rules cover the place of a new item among its
 * siblings, the label of a loop that is not started, parameter file names and block positions.
 */
#include "app/InitialProject.h"
#include "app/LoopItemRules.h"

#include <gtest/gtest.h>

TEST(LoopItemRules, NewItemsGoInNaturalOrderAndASecondItemForOneLoopIsRefused)
{
    struct Case
    {
        std::vector<wxString> siblings;
        const char* key;
        bool heldBack;
        std::optional<size_t> position;
    };
    // Numbers compare by value: "QVL10" goes after "QVL2" at position 2, where a plain text
    // comparison would put it before "QVL2". No position means that the item is refused as a
    // duplicate, and case does not matter there. A held-back loop may repeat a key and goes right
    // behind its twin.
    const Case cases[] = {
        {{}, "QVL1", false, 0},
        {{"QVL1", "QVL2"}, "QVL10", false, 2},
        {{"QVL1", "QVL10"}, "QVL2", false, 1},
        {{"QVL1", "QVL3"}, "QVL2", false, 1},
        {{"QVL2", "QVL3"}, "QVL1", false, 0},
        {{"QVL1", "QVL2"}, "QVL2", false, std::nullopt},
        {{"QVL1", "QVL3", "QVL2"}, "QVL2", false, std::nullopt}, // an out-of-order duplicate still counts
        {{"QVL1"}, "qvl1", false, std::nullopt},
        // A loop held back for its taken number is listed after the loop that has it.
        {{"QVL1", "QVL2", "QVL3"}, "QVL2", true, 2},
        {{"QVL1", "QVL2"}, "QVL2", true, 2},
        {{"QVL1"}, "QVL0", true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoopItemInsertPosition(c.siblings, c.key, c.heldBack), c.position) << c.key;
    EXPECT_EQ(NotStartedLoopLabel("QVL2: Feed"), "QVL2: Feed (not started)");
}

TEST(LoopItemRules, ParameterFilesAreNamedWithTwoDigits)
{
    EXPECT_EQ(LoopParameterFileName(3), "Quorvel_ID_03.cfg");
    EXPECT_EQ(LoopParameterFileName(7), "Quorvel_ID_07.cfg");
    EXPECT_EQ(LoopParameterFileName(12), "Quorvel_ID_12.cfg");
}

TEST(LoopItemRules, BlocksOfNewLoopsStepDiagonallyAndStartANewColumnAtTheBottom)
{
    // Each step adds 24 to x and 48 to y. After (152, 296) the next y would be 344, so y returns
    // to 8 while x stays at 152.
    const wxPoint expected[] = {{8, 8},    {32, 56},   {56, 104}, {80, 152}, {104, 200},
                                {128, 248}, {152, 296}, {152, 8},  {176, 56}};
    wxPoint position(8, 8);
    for (const wxPoint& next : expected)
    {
        EXPECT_EQ(position, next);
        position = NextBlockPosition(position);
    }
}

TEST(InitialProject, TheDemoIsWrittenOnlyOnTheSimulatorAndOnlyWithoutADefaultProject)
{
    struct Case
    {
        long setting;
        bool exists;
        bool simulation;
        InitialProjectStep step;
    };
    // With setting 0 nothing happens, whatever the other inputs are. Otherwise an existing default
    // project is loaded, and a missing one leads to the demo on the simulator. Without the
    // simulator, setting 1 reports it as not found and setting 2 starts a minimal project.
    const Case cases[] = {
        {0, false, true, InitialProjectStep::Nothing},
        {0, true, false, InitialProjectStep::Nothing},
        {1, true, true, InitialProjectStep::LoadDefault},
        {2, true, false, InitialProjectStep::LoadDefault},
        {1, false, true, InitialProjectStep::WriteDemo},
        {2, false, true, InitialProjectStep::WriteDemo},
        {1, false, false, InitialProjectStep::NotFound},
        {2, false, false, InitialProjectStep::NewMinimal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseInitialProject(c.setting, c.exists, c.simulation), c.step)
            << c.setting << " " << c.exists << " " << c.simulation;
}
