/*
 * Checks two rules behind the loop page as plain functions, without a window: which learning
 * models can be chosen as channels are switched on and off, and when an edited output limit is
 * refused. An empty refusal text means the edit is accepted.
 */
#include "views/LoopPageRules.h"

#include <gtest/gtest.h>

TEST(LoopPageRules, LearningModelsFollowTheChannelSwitches)
{
    // Ext1 and Ext2 on, Ext2 chosen: switching Ext1 off keeps Ext2.
    LearningModelList list = BuildLearningModelList({false, true, false, false, false}, 2);
    // PV is listed whatever the switches, so one enabled channel makes two entries. The size must
    // hold before entries[1] is read.
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].first, "PV");
    EXPECT_EQ(list.entries[1].first, "Ext2");
    EXPECT_EQ(list.entries[1].second, 2);
    EXPECT_EQ(list.selected, 2);
    EXPECT_FALSE(list.selectionChanged);

    // Switching Ext2 off falls back to PV, which must be deployed.
    list = BuildLearningModelList({false, false, false, false, false}, 2);
    EXPECT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.selected, 0);
    EXPECT_TRUE(list.selectionChanged);
}

TEST(LoopPageRules, TheLoopsOwnOutputLimitsMustKeepTheMaximumAboveTheMinimum)
{
    struct Edit
    {
        const char* row;
        double value;
        // The opposite limit: the minimum for a cvopmax edit, the maximum for a cvopmin edit.
        // Equal limits are refused too.
        double otherRow;
        bool refused;
    };
    for (const Edit& e : {
             Edit{"cvopmax", 90.0, 10.0, false},
             Edit{"cvopmax", 10.0, 20.0, true},
             Edit{"cvopmax", 20.0, 20.0, true},
             Edit{"cvopmin", 10.0, 90.0, false},
             Edit{"cvopmin", 20.0, 10.0, true},
             Edit{"cvopmin", 10.0, 10.0, true},
             Edit{"controlrate", 20.0, 90.0, false},
         })
        EXPECT_EQ(OutputLimitRefusal(e.row, e.value, e.otherRow).empty(), !e.refused) << e.row << " " << e.value;
    EXPECT_EQ(OutputLimitRefusal("cvopmax", 10.0, 20.0), "'CV Max Internal' must be above 'CV Min Internal' (20).");
}
