/*
 * Checks that printf-style formatting returns the complete text, with a point as decimal separator
 * even while the process locale uses a comma.
 */
#include "core/FormatC.h"

#include "CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{

TEST(FormatC, WritesAPointInADecimalCommaLocaleAndLeavesThatLocaleAlone)
{
    CommaLocale comma;
    ASSERT_TRUE(comma.Active()) << "the de_DE.UTF-8 locale is not installed (scripts/install-deps installs it)";

    EXPECT_EQ(FormatC("SIM-LoopID[%d]: Invalid GainCV_PV Parameter : '%f'", 3, -12.5),
              "SIM-LoopID[3]: Invalid GainCV_PV Parameter : '-12.500000'");
    EXPECT_EQ(FormatC("%g %.2e %s", 0.25, 1500.0, "x"), "0.25 1.50e+03 x");
    // The comma must still be in force after the calls, so formatting may not leave a changed
    // locale behind.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST(FormatC, TakesTextOfAnyLength)
{
    const std::string longText(10000, 'a');
    EXPECT_EQ(FormatC("%s.", longText.c_str()), longText + ".");
    EXPECT_EQ(FormatC("%s", ""), "");
}

} // namespace
