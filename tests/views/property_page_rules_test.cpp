/*
 * Checks the enabled state kept for each page's Apply button: a grid change enables its own page
 * only, and clearing disables that page only.
 */
#include "views/PropertyPageRules.h"

#include <gtest/gtest.h>

TEST(ApplyButtonStates, EachPagesApplyFollowsItsOwnChangesAndClearing)
{
    ApplyButtonStates states;
    for (PropertyPageIndex page : {PROPERTY_PAGE_CONTROLLER, PROPERTY_PAGE_TRENDING, PROPERTY_PAGE_SIMULATOR})
        EXPECT_FALSE(states.IsEnabled(page)) << page;

    states.OnGridChanged(PROPERTY_PAGE_CONTROLLER);
    // A second change before the clearing: the state is a flag, not a count, so one clearing is
    // enough.
    states.OnGridChanged(PROPERTY_PAGE_CONTROLLER);
    EXPECT_TRUE(states.IsEnabled(PROPERTY_PAGE_CONTROLLER));
    EXPECT_FALSE(states.IsEnabled(PROPERTY_PAGE_TRENDING));
    EXPECT_FALSE(states.IsEnabled(PROPERTY_PAGE_SIMULATOR));

    states.OnGridChanged(PROPERTY_PAGE_SIMULATOR);
    states.OnModifiedCleared(PROPERTY_PAGE_CONTROLLER);
    EXPECT_FALSE(states.IsEnabled(PROPERTY_PAGE_CONTROLLER));
    EXPECT_TRUE(states.IsEnabled(PROPERTY_PAGE_SIMULATOR)) << "clearing one page leaves the others";
}
