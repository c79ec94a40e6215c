// Which cells of the signal set-up table can be edited, and how a row goes
// into its tag.
#include "simulator/SignalSetupRules.h"

#include "core/TagData.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SignalSetupRules, FilterCellsFollowTheRoleTheSwitchAndTheKind)
{
    // The digits show three rules. A filter that is off leaves at most its switch editable. Type 0
    // opens window and interval, type 1 interval and tau. CV_Out's switch stays locked even when
    // its filter is on.
    const struct
    {
        const char* role;
        bool on;
        int type;
        const char* enabled; // columns 7 to 11: switch, type, window, interval, tau
    } cases[] = {
        {"PV_In", false, 0, "10000"}, {"PV_In", true, 0, "11110"}, {"Ext5_In", true, 1, "11011"},
        {"CV_Out", false, 0, "00000"}, {"CV_Out", true, 0, "01110"}, {"QVL_CV_Max", false, 1, "00000"},
    };
    for (const auto& c : cases) {
        std::string enabled;
        for (unsigned column = SetupFilterOn; column <= SetupTau; ++column)
            enabled += IsSignalCellEnabled(c.role, column, c.on, c.type) ? '1' : '0';
        EXPECT_EQ(enabled, c.enabled) << c.role << " on " << c.on << " type " << c.type;
        // The columns ahead of the filter switch stay editable whatever the filter state.
        for (unsigned column = SetupRole; column < SetupFilterOn; ++column)
            EXPECT_TRUE(IsSignalCellEnabled(c.role, column, c.on, c.type));
    }
}

TEST(SignalSetupRules, ApplyingARowStoresWhatDiffersAndSaysSo)
{
    TagData tag("PV_In", "Loop1.PV", "Level", 5, 1);
    // A row taken from the tag itself matches it, so applying it must report no change.
    SignalRowValues row = RowOfTag(tag);
    EXPECT_FALSE(ApplySignalRow(row, tag)) << "nothing differs";

    row.maximum = 200;
    row.units = "m";
    EXPECT_TRUE(ApplySignalRow(row, tag));
    EXPECT_EQ(tag.maximum, 200);
    EXPECT_EQ(tag.units, "m");

    // NaN compares unequal to everything, itself included. The row still holds the tau of 0.25 it
    // was built with, and that replaces it.
    tag.tau = std::nan("");
    EXPECT_TRUE(ApplySignalRow(row, tag)) << "a value that is not a number counts as different";
    EXPECT_EQ(tag.tau, 0.25);
}
