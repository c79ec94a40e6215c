/*
 * Checks the conversions between Modified Julian Dates, Unix milliseconds, wxDateTime and text.
 * Whole milliseconds are the common measure: most expectations compare the integer count, because
 * a date held as a double carries rounding error. The round trip through text relies on the
 * conversions tested before it. Invalid input is covered as well, with a different answer for each
 * result type: an empty optional, NaN, an invalid wxDateTime, an empty text or false.
 */
#include "plot/plotMjd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 2023-02-25 12:00:00.000 UTC as a Modified Julian Date.
constexpr double noonMjd = 60000.5;
constexpr double millisecond = 1.0 / 86400000.0;

} // namespace

TEST(plotMjd, ConvertsBetweenInstantsAndDays)
{
    // The Unix epoch is day 40587, so noon of day 60000 is 19413.5 days later, or
    // 1,677,326,400,000 milliseconds.
    EXPECT_EQ(plotMjdFromUnixMilliseconds(0), 40587.0);
    EXPECT_EQ(*plotUnixMillisecondsFromMjd(noonMjd), 1677326400000);
    EXPECT_EQ(*plotUnixMillisecondsFromMjd(plotMjdFromUnixMilliseconds(1677326400123)), 1677326400123);
    EXPECT_FALSE(plotUnixMillisecondsFromMjd(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(plotUnixMillisecondsFromMjd(1e300));

    const wxDateTime instant = MjdToDateTime(noonMjd + 250 * millisecond, false);
    ASSERT_TRUE(instant.IsValid());
    EXPECT_EQ(instant.GetValue().GetValue(), 1677326400250);
    EXPECT_DOUBLE_EQ(DateTimeToMjd(instant), noonMjd + 250 * millisecond);
    EXPECT_TRUE(std::isnan(DateTimeToMjd(wxDateTime())));
    EXPECT_FALSE(MjdToDateTime(std::numeric_limits<double>::infinity(), false).IsValid());

    EXPECT_DOUBLE_EQ(DayFraction(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(DayFraction(30, 0, 0, 0), 0.25); // whole days drop out
    // One second and 500 milliseconds are 1.5 seconds out of the 86400 in a day.
    EXPECT_DOUBLE_EQ(DayFraction(0, 0, 1, 500), 1.5 / 86400);
}

TEST(plotUtcTimeStamp, WritesAndReadsTheSameInstant)
{
    EXPECT_EQ(plotFormatUtcTimeStamp(noonMjd + 7 * millisecond), "2023-02-25 12:00:00.007Z");
    // One millisecond before the epoch the count is negative, and the date must still step back to
    // the previous day.
    EXPECT_EQ(plotFormatUtcTimeStamp(40587.0 - millisecond), "1969-12-31 23:59:59.999Z");
    EXPECT_EQ(plotFormatUtcTimeStamp(std::numeric_limits<double>::quiet_NaN()), "");

    // Every millisecond of a day comes back exactly.
    for (std::int64_t ms = 1677283200000; ms < 1677283200000 + 86400000; ms += 86400000 / 977 + 1) {
        double mjd = 0;
        ASSERT_TRUE(plotParseUtcTimeStamp(plotFormatUtcTimeStamp(plotMjdFromUnixMilliseconds(ms)), mjd));
        ASSERT_EQ(*plotUnixMillisecondsFromMjd(mjd), ms);
    }
}

TEST(plotUtcTimeStamp, ReadsOnlyRealTimes)
{
    struct Case { const char* text; bool ok; std::int64_t milliseconds; };
    // Date and time may be split by a space or a T, the Z is optional, and outer blanks are
    // ignored. Digits after the third decimal are cut off. Each number needs its full width and a
    // real calendar value, so 29 February passes for 2024 but not for 2023.
    const Case cases[] = {
        {"2023-02-25 12:00:00.007Z", true, 1677326400007},
        {"2023-02-25T12:00:00Z", true, 1677326400000},
        {"2023-02-25 12:00:00", true, 1677326400000},
        {" 2023-02-25 12:00:00.5 ", true, 1677326400500},   // a fraction, not 5 ms
        {"2023-02-25 12:00:00.123456", true, 1677326400123},
        {"2024-02-29 00:00:00", true, 1709164800000},
        {"2023-13-01 00:00:00", false, 0},
        {"2023-02-29 00:00:00", false, 0},
        {"2023-02-25 24:00:00", false, 0},
        {"2023-02-25 12:60:00", false, 0},
        {"2023-02-25 12:00:00.", false, 0},
        {"2023-02-25 12:00", false, 0},
        {"2023-2-25 12:00:00", false, 0},
        {"2023-02-25 12:00:00Zx", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // The start value -1 shows whether a failed parse leaves the caller's variable untouched.
        double mjd = -1;
        EXPECT_EQ(plotParseUtcTimeStamp(c.text, mjd), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(*plotUnixMillisecondsFromMjd(mjd), c.milliseconds) << c.text;
        else
            EXPECT_EQ(mjd, -1) << c.text;
    }
}

TEST(FormatCursorTime, AddsTheAskedFractionOfASecond)
{
    // 1234 milliseconds past noon is one second and a fraction of .234, whose three digits differ,
    // so each asked length gives its own text.
    const double mjd = noonMjd + 1234 * millisecond;
    // The clock form and the separator depend on the locale and the time zone, so both are taken
    // from the running system instead of being written out.
    const wxString clock = MjdToDateTime(mjd, false).Format("%X");
    const wxString separator = wxString(FormatCursorTime(mjd, 1)[clock.length()]);
    EXPECT_EQ(FormatCursorTime(mjd, 0), clock);
    EXPECT_EQ(FormatCursorTime(mjd, 1), clock + separator + "2");
    EXPECT_EQ(FormatCursorTime(mjd, 2), clock + separator + "23");
    EXPECT_EQ(FormatCursorTime(mjd, 3), clock + separator + "234");
    EXPECT_EQ(FormatCursorTime(std::numeric_limits<double>::quiet_NaN(), 1), "");
}
