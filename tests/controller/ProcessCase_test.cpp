/*
 * Checks the tuning record on its own, with no loop and no file involved: the values a new record
 * starts with, and that a copy keeps its values when its source is reset.
 */
#include "controller/ProcessCase.h"

#include <gtest/gtest.h>

TEST(ProcessCase, NewRecordHoldsTheDefaults)
{
    const ProcessCase record;
    EXPECT_TRUE(record.description.empty());
    EXPECT_FALSE(record.distEnabled);
    for (bool enabled : record.extEnabled)
        EXPECT_FALSE(enabled);
    EXPECT_EQ(record.distGainFactor, 0.5);
    for (std::size_t i = 0; i < record.models.size(); ++i)
    {
        const auto& model = record.models[i];
        EXPECT_EQ(model.updates, 0u);
        EXPECT_EQ(model.gain, 1.0);
        EXPECT_EQ(model.delta, 10.0);
        EXPECT_EQ(model.deltapv, 10.0);
        // Only the first model starts with a dead time; the streamed index tells which model
        // failed.
        EXPECT_EQ(model.deadtime, i == 0 ? 4.0 : 0.0) << i;
        EXPECT_EQ(model.tau, 4.0);
        EXPECT_EQ(model.slope, 1.0);
    }
    EXPECT_EQ(record.distDeadTime, 0.0);
    EXPECT_EQ(record.distTau, 2.0);
    int coefficients = 0;
    for (const auto& model : record.coefficients)
        for (double c : model)
        {
            EXPECT_EQ(c, 0.0);
            ++coefficients;
        }
    // 7 models of 20 coefficients. The count keeps the loops above from passing on an empty
    // container.
    EXPECT_EQ(coefficients, 140);
}

TEST(ProcessCase, CopyIsIndependentOfTheOriginal)
{
    ProcessCase original;
    original.description = "Summer load";
    original.extEnabled[3] = true;
    original.models[2].updates = 42;
    original.coefficients[6][19] = 0.125;

    const ProcessCase copy = original;
    // Reset comes after the copy, so any storage shared by the two would show the defaults in the
    // copy.
    original.Reset();

    EXPECT_EQ(copy.description, "Summer load");
    EXPECT_TRUE(copy.extEnabled[3]);
    EXPECT_EQ(copy.models[2].updates, 42u);
    EXPECT_EQ(copy.coefficients[6][19], 0.125);
    EXPECT_TRUE(original.description.empty());
    EXPECT_EQ(original.coefficients[6][19], 0.0);
}
