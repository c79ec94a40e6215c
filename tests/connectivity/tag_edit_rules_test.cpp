// What the tag dialog refuses to store, and how it shows ranges.
#include "connectivity/TagEditRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

TEST(TagEditRules, DigitsFollowTheSpan)
{
    // The values sit on and beside the steps: 9.99 still gets 4 digits and 10 gets 3, while 50
    // already gets 2, the same as 100. Very large spans stay at 0 digits, and a span of zero is
    // treated like a small one.
    const struct
    {
        double span;
        int digits;
    } cases[] = {{5, 4}, {9.99, 4}, {10, 3}, {50, 2}, {100, 2}, {1000, 1}, {10000, 0}, {1e7, 0}, {0, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(DigitsForSpan(c.span), c.digits) << c.span;
}

TEST(TagEditRules, FilterEligibleMeansFloatingPointAndNoOutputLimit)
{
    // The next two lines each change one argument of this call: first the type, then the role.
    EXPECT_TRUE(IsFilterEligible(SERVER_DA, 5, "PV_In"));
    EXPECT_FALSE(IsFilterEligible(SERVER_DA, 3, "PV_In"));
    EXPECT_FALSE(IsFilterEligible(SERVER_DA, 5, "QVL_CV_Max"));
    EXPECT_TRUE(IsFilterEligible(SERVER_UA, 9, "PV_In"));
}

TEST(TagEditRules, RefusesDegenerateRangesWindowsAndAMissingRole)
{
    const struct
    {
        const char* what;
        std::function<void(TagEditValues&)> change;
        // The exact number of problems, not just whether there are any: the last case clears the
        // role and spoils both ranges, which makes 3. A maximum of -1 counts there but not while
        // the ranges are hidden.
        std::size_t problems;
    } cases[] = {
        {"as given", [](TagEditValues&) {}, 0},
        {"equal range", [](TagEditValues& v) { v.maximum = v.minimum; }, 1},
        {"reversed learning range", [](TagEditValues& v) { v.idminimum = 80; v.idmaximum = 20; }, 1},
        {"not a number", [](TagEditValues& v) { v.maximum = std::nan(""); }, 1},
        {"window 0 with moving average", [](TagEditValues& v) { v.filterOn = true; v.window = 0; }, 1},
        {"window 0, first order", [](TagEditValues& v) { v.filterOn = true; v.filterKind = 1; v.window = 0; }, 0},
        {"window 0, filter off", [](TagEditValues& v) { v.window = 0; }, 0},
        {"no role", [](TagEditValues& v) { v.role.clear(); }, 1},
        {"hidden ranges", [](TagEditValues& v) { v.rangesShown = false; v.maximum = -1; }, 0},
        {"everything at once", [](TagEditValues& v) { v.role.clear(); v.maximum = -1; v.idmaximum = -1; }, 3},
    };
    for (const auto& c : cases) {
        // Fresh values for each case keep one change from leaking into the next. With only the
        // role filled in, the defaults give no problems.
        TagEditValues values;
        values.role = "PV_In";
        c.change(values);
        EXPECT_EQ(CheckTagEdit(values).size(), c.problems) << c.what;
    }
}
