/*
 * Checks the plain value rules behind the case viewer and its model pages, with no window opened.
 * A case record is turned into page values and edits are stored back into it; the other tests
 * cover the saved id list, the texts and the zoom. Each test builds its own objects, but the steps
 * inside a test build on each other.
 */
#include "views/CaseViewerRules.h"
#include "views/ModelPageRules.h"

#include <gtest/gtest.h>

TEST(CaseViewerRules, EachPageShowsItsModelOfTheCase)
{
    ProcessCase record;
    // The update count comes first here but sixth in CaseModelValues, so the 11 moves behind the
    // 9.0.
    record.models[0] = {11, 5.0, 2.0, 3.0, 40.0, 9.0, 0.75};
    record.models[2] = {7, 1.0, 4.0, 6.0, 30.0, 2.5, -0.5};
    record.distDeadTime = 8.0;
    record.distTau = 12.0;

    struct Row
    {
        std::size_t page;
        CaseModelValues expected;
    };
    // Page 3 reads models[2], because "Dist" takes page 1 without an entry in models.
    const Row rows[] = {
        {0, {5.0, 2.0, 3.0, 40.0, 9.0, 11, 0.75}},
        {1, {5.0, 2.0, 8.0, 12.0, 9.0, 0, -0.75}}, // Dist: main steps, own dynamics, reversed gain
        {3, {1.0, 4.0, 6.0, 30.0, 2.5, 7, -0.5}},  // Ext2
    };
    for (const Row& row : rows)
    {
        const CaseModelValues v = CaseModelValuesOf(record, row.page);
        EXPECT_EQ(v.delta, row.expected.delta) << row.page;
        EXPECT_EQ(v.deltaPv, row.expected.deltaPv) << row.page;
        EXPECT_EQ(v.deadTime, row.expected.deadTime) << row.page;
        EXPECT_EQ(v.tau, row.expected.tau) << row.page;
        EXPECT_EQ(v.duration, row.expected.duration) << row.page;
        EXPECT_EQ(v.updates, row.expected.updates) << row.page;
        EXPECT_EQ(v.gain, row.expected.gain) << row.page;
    }

    // Edits come back to the same fields; "Dist" gives back only its dynamics.
    StoreCaseModelEdits(record, 1, {99.0, 99.0, 1.5, 2.5, 99.0});
    // Only 1.5 and 2.5 are stored; the 99.0 values belong to the main model's steps and are
    // dropped.
    EXPECT_EQ(record.distDeadTime, 1.5);
    EXPECT_EQ(record.distTau, 2.5);
    EXPECT_EQ(record.models[0].delta, 5.0);
    StoreCaseModelEdits(record, 3, {1.0, 2.0, 3.0, 4.0, 5.0});
    EXPECT_EQ(record.models[2].deltapv, 2.0);
    // The page's duration is kept in the record's slope.
    EXPECT_EQ(record.models[2].slope, 5.0);
    // Edits carry no update count, so the 7 survives.
    EXPECT_EQ(record.models[2].updates, 7u);
}

TEST(CaseViewerRules, SavedIdsStayAscendingWithoutRepeats)
{
    SavedCaseIds ids({9, 3, 9});
    EXPECT_EQ(ids.Ids(), (std::vector<int>{3, 9}));
    EXPECT_TRUE(ids.Add(5));
    // False means the list did not change: 9 is already there.
    EXPECT_FALSE(ids.Add(9));
    EXPECT_EQ(ids.Ids(), (std::vector<int>{3, 5, 9}));
    EXPECT_TRUE(ids.Remove(3));
    EXPECT_FALSE(ids.Remove(4));
    EXPECT_EQ(ids.Ids(), (std::vector<int>{5, 9}));
}

TEST(CaseViewerRules, Texts)
{
    EXPECT_EQ(CaseViewerTitle(3, "Feed"), "Loop3 - Feed");
    EXPECT_EQ(CaseNumberText(0), "-");
    EXPECT_EQ(CaseNumberText(12), "12");
    EXPECT_EQ(ProcessTypeText(1), "Integrating");
    EXPECT_EQ(ProcessTypeText(0), "Self Regulating");
    EXPECT_EQ(ParseCaseId("17"), 17);
    // Text that is no number gives -1.
    EXPECT_EQ(ParseCaseId(""), -1);
    EXPECT_EQ(ParseCaseId("x1"), -1);
    EXPECT_EQ(FormatUpdateCount(0), "0");
    EXPECT_EQ(FormatModelGain(1.0), "1.000");
    EXPECT_EQ(FormatModelGain(-0.25), "-0.250");
}

TEST(ModelPageRules, ZoomLevelsAndFields)
{
    ModelZoom zoom;
    EXPECT_EQ(zoom.XMaximum(), 100.0);
    zoom.StepX(1);
    EXPECT_EQ(zoom.XMaximum(), 66.0);
    zoom.StepY(1);
    EXPECT_EQ(zoom.YExtent(), 1.0);
    zoom.StepX(10);
    // The oversized step stops at level 5.
    EXPECT_EQ(zoom.XLevel(), 5);
    EXPECT_FALSE(zoom.CanZoomXIn());
    EXPECT_TRUE(zoom.CanZoomXOut());

    EXPECT_EQ(ModelFieldLabel(MODEL_FIELD_DELTA, "Ext1"), "DeltaExt1");
    EXPECT_EQ(ModelFieldLabel(MODEL_FIELD_DELTA, "CV"), "DeltaCV");
    EXPECT_TRUE(IsModelFieldEditable(MODEL_FIELD_DELTA, "CV"));
    EXPECT_FALSE(IsModelFieldEditable(MODEL_FIELD_DURATION, "Dist"));
    EXPECT_TRUE(IsModelFieldEditable(MODEL_FIELD_TAU, "Dist"));
}
