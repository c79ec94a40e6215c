/*
 * Splits group names of the form LP, digits, underscore, free name, and builds such names from
 * what a user typed. A name without that pattern falls back to loop 1 and a default free name, so
 * callers get a usable loop for any text in the tables. A built name has to parse back to the loop
 * it was built for.
 */
#include "connectivity/GroupName.h"

#include <gtest/gtest.h>

TEST(GroupName, SplitsLoopNumberAndFreeName)
{
    const struct
    {
        const char* name;
        int loop;
        const char* free;
    } cases[] = {
        {"LP3_Input Group", 3, "Input Group"},
        {"LP12_", 12, ""},
        {"Plant LP7_Out_put", 7, "Out_put"},          // the match may start inside the name
        {"LPx_LP4_Rest", 4, "Rest"},                  // the first place that fits
        {"LP_Input", 1, "Group name"},                // no digits
        {"LP5", 1, "Group name"},                     // no underscore
        {"lp5_Input", 1, "Group name"},               // case matters
        {"LP99999999999_Big", 1, "Big"},              // too large: loop stays 1, the rest is taken
        {"LP2147483647_Max", 2147483647, "Max"},
        {"LP007_x_y", 7, "x_y"},                      // leading zeros
        {"LP3in", 1, "Group name"},
        {"inputs", 1, "Group name"},
        {"", 1, "Group name"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a name left by the row before cannot hide a missing default.
        wxString free;
        EXPECT_EQ(ParseGroupName(c.name, &free), c.loop) << c.name;
        EXPECT_EQ(free, c.free) << c.name;
    }
    EXPECT_EQ(ParseGroupName("LP8_Output Group"), 8);
}

TEST(GroupName, BeyondTheMaximumNumberOfLoops)
{
    // The limit itself is allowed: of five loops, 5 passes and 6 does not. Loop 0 is not beyond it
    // either.
    EXPECT_FALSE(IsBeyondMaxLoops(ParseGroupName("LP5_Inputs"), 5));
    EXPECT_TRUE(IsBeyondMaxLoops(ParseGroupName("LP6_Outputs"), 5));
    EXPECT_FALSE(IsBeyondMaxLoops(ParseGroupName("Inputs"), 1)); // loop 1
    EXPECT_FALSE(IsBeyondMaxLoops(ParseGroupName("LP0_Spare"), 5));
}

TEST(GroupName, OnlyANameWithTheLoopPatternNamesALoop)
{
    // The number that is too large still has the pattern, though it parses as loop 1.
    const struct
    {
        const char* name;
        bool hasLoop;
    } cases[] = {{"LP3_Input Group", true}, {"xLP12_", true},         {"LP_3", false},
                 {"lp3_In", false},         {"Group name", false},    {"LP99999999999_x", true}};
    for (const auto& c : cases)
        EXPECT_EQ(GroupNameHasLoop(c.name), c.hasLoop) << c.name;
}

TEST(GroupName, ANameTypedWithItsOwnLoopIsKeptAsTyped)
{
    // The typed prefix is kept only at the very start and only for the same loop; "Pump LP1_In"
    // has it further in and gets another.
    const struct
    {
        int loop;
        const char* typed;
        const char* name;
    } cases[] = {
        {1, "In", "LP1_In"},
        {1, "LP1_In", "LP1_In"},        // as the manual names it
        {3, "LP3_", "LP3_"},
        {3, "LP03_Feed", "LP03_Feed"},  // the same loop, written with a zero
        {1, "LP2_In", "LP1_LP2_In"},    // another loop's name stays the free name
        {1, "Pump LP1_In", "LP1_Pump LP1_In"},
        {12, "LP1_In", "LP12_LP1_In"},
    };
    for (const auto& c : cases) {
        const wxString name = GroupNameFor(c.loop, c.typed);
        EXPECT_EQ(name, c.name) << c.typed;
        EXPECT_EQ(ParseGroupName(name), c.loop) << c.typed;
    }
}
