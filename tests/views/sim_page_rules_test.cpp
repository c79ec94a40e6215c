/*
 * Checks which edited row raises which change flag. SetSimChangeFlags asks a callback whether a
 * named row is modified, and the test's callback says yes to a single name per case.
 */
#include "simulator/SimLoopConfig.h"
#include "views/SimPageRules.h"

#include <gtest/gtest.h>

TEST(SimPageRules, ChangeFlagsFollowTheirOwnRows)
{
    struct Row
    {
        const char* modified;
        bool setup;
        bool pid;
    };
    const Row rows[] = {
        {"sptracking", false, false}, {"description", true, false}, {"ext5.dampingfactor", true, false},
        {"ext3.enabled", true, false}, {"derivative", false, true},   {"", false, false},
    };
    for (const Row& row : rows)
    {
        // Fresh for each case, so a flag raised by one row cannot carry over.
        SimLoopSettings settings;
        SetSimChangeFlags(settings, [&](const wxString& name) { return name == row.modified; });
        EXPECT_EQ(settings.setupChanged, row.setup) << row.modified;
        EXPECT_EQ(settings.pidChanged, row.pid) << row.modified;
    }
    EXPECT_EQ(SimBranchText(3, true), "Loop3");
}
