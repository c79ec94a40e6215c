#include "views/LoopPageRules.h"

#include <gtest/gtest.h>

TEST(LoopPageRules, LearningModelsFollowTheChannelSwitches)
{
    // Ext1 and Ext2 on, Ext2 chosen: switching Ext1 off keeps Ext2.
    LearningModelList list = BuildLearningModelList({false, true, false, false, false}, 2);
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
