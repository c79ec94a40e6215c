/*
 * Checks that ApplyPropertyValue writes a changed grid value into a variable when the row names
 * match and the variant has the variable's kind. The result tells whether the name matched, not
 * whether anything was written.
 */
#include "core/PropertyValue.h"

#include <gtest/gtest.h>

#include <wx/variant.h>

namespace
{

TEST(ApplyPropertyValue, TakesOnlyTheNamedRowOfItsKind)
{
    int rate = 1;
    double gain = 1.0;
    wxString text = "old";
    bool on = false;

    // The names differ, so the call returns false and another row can be tried.
    EXPECT_FALSE(ApplyPropertyValue("scanrate", "gain", wxVariant(5L), rate));
    EXPECT_EQ(rate, 1);

    EXPECT_TRUE(ApplyPropertyValue("scanrate", "scanrate", wxVariant(500L), rate));
    EXPECT_TRUE(ApplyPropertyValue("gain", "gain", wxVariant(0.25), gain));
    EXPECT_TRUE(ApplyPropertyValue("name", "name", wxVariant("new"), text));
    EXPECT_TRUE(ApplyPropertyValue("on", "on", wxVariant(true), on));
    EXPECT_EQ(rate, 500);
    EXPECT_EQ(gain, 0.25);
    EXPECT_EQ(text, "new");
    EXPECT_TRUE(on);

    // A row of another kind is consumed but changes nothing.
    EXPECT_TRUE(ApplyPropertyValue("scanrate", "scanrate", wxVariant(2.5), rate));
    // A whole number is not converted for a double: 3 is turned down and gain stays 0.25.
    EXPECT_TRUE(ApplyPropertyValue("gain", "gain", wxVariant(3L), gain));
    EXPECT_TRUE(ApplyPropertyValue("name", "name", wxVariant(false), text));
    EXPECT_TRUE(ApplyPropertyValue("on", "on", wxVariant("1"), on));
    EXPECT_EQ(rate, 500);
    EXPECT_EQ(gain, 0.25);
    EXPECT_EQ(text, "new");
    EXPECT_TRUE(on);
}

} // namespace
