/*
 * Checks the text that ends up on plot axes: plain numbers, percentages, and times or dates given
 * as Modified Julian Dates. The tests call the formatting functions directly and need no window.
 * The low-level number format is tested first, then the axis label function that picks a form by
 * axis kind, then the time and date functions with rounding and invalid input. Decimal separators
 * are passed in, so the expected number texts don't depend on the locale.
 */
#include "plot/plotAxisLabels.h"
#include "plot/plotAxisScale.h"
#include "plot/plotNumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 2023-02-25 12:00:00.000 UTC as a Modified Julian Date.
constexpr double noonMjd = 60000.5;
// One day has 86,400,000 milliseconds, and the dates count in days.
constexpr double millisecond = 1.0 / 86400000.0;

} // namespace

TEST(plotFormatNumber, FixedOrShortestWithTheGivenSeparator)
{
    struct Case { double value; int precision; wxChar separator; const char* text; };
    // Precision -1 asks for the shortest text. A value that rounds to zero loses its minus sign:
    // -0.0001 with two decimals is "0.00".
    const Case cases[] = {
        {0.8, 1, '.', "0.8"},          {2.4, 1, ',', "2,4"},           {1234567.5, 1, '.', "1234567.5"},
        {-0.0001, 2, '.', "0.00"},     {-0.0, -1, '.', "0"},           {0.1, -1, '.', "0.1"},
        {1.0 / 3, -1, ',', "0,3333333333333333"}, {5.0, 0, '.', "5"}, {-2.5, 3, '.', "-2.500"},
        {1e21, -1, '.', "1e+21"},      {std::numeric_limits<double>::infinity(), 1, '.', "inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plotFormatNumber(c.value, c.precision, c.separator), c.text) << c.value << " / " << c.precision;

    // The shortest form reads back to the very same double.
    const double awkward = 0.1 + 0.2;
    EXPECT_EQ(std::stod(plotFormatNumber(awkward, -1, '.').ToStdString()), awkward);
    // Absurd precisions still fit.
    EXPECT_EQ(plotFormatNumber(1e300, 400, '.').length(), 301u + 1u + 400u);
}

TEST(plotFormatPercent, OneDecimalAndAPercentSign)
{
    // The input is a share, not a percentage: 0.125 becomes 12.5.
    EXPECT_EQ(plotFormatPercent(0.125, ','), "12,5 %");
    EXPECT_EQ(plotFormatPercent(1.0, '.'), "100.0 %");
}

TEST(plotFormatAxisLabel, EachKindHasItsForm)
{
    struct Case { int kind; double value; int precision; const char* text; };
    // An index rounds to a whole number and is held at the largest int, 75 seconds past noon read
    // 01:15, noon is second 12 * 3600 = 43200, and the unknown kind 7 gives an empty text.
    const Case cases[] = {
        {plotAxisNumber, 4.0, 1, "4.0"},
        {plotAxisReversedIndex, 89.6, 0, "90"},
        {plotAxisReversedIndex, 1e12, 0, "2147483647"},
        {plotAxisMinutesSeconds, noonMjd + 75 * 1000 * millisecond, 0, "01:15"},
        {plotAxisMinutesSeconds, noonMjd + 250 * millisecond, -1, "00:00.250"},
        {plotAxisSecondsOfDay, noonMjd, 0, "43200"},
        {plotAxisSecondsOfDay, noonMjd, -1, "43200.000"},
        {7, 1.0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plotFormatAxisLabel(c.kind, c.value, c.precision, true, '.'), c.text) << "kind " << c.kind;
}

TEST(plotFormatAxisLabel, DatesRoundToTheMillisecondAndInvalidDatesGiveNoText)
{
    // A tick exactly on the hour must not read as the millisecond before it.
    for (int hour = 0; hour < 24; ++hour) {
        // Most hours, such as 1/24, have no exact binary fraction, so the stored value can fall
        // just short of the hour.
        const double mjd = 60000.0 + hour / 24.0;
        EXPECT_EQ(plotFormatAxisTime(mjd, true, plotAxisSecondsOfDay, -1, '.'),
                  wxString::Format("%d.000", hour * 3600));
    }
    EXPECT_EQ(plotFormatAxisTime(noonMjd, true, plotAxisTimeOfDay, -1, ',').Right(4), ",000");
    EXPECT_EQ(plotFormatAxisDate(noonMjd, true, "%Y-%m-%d %H:%M"), "2023-02-25 12:00");
    EXPECT_FALSE(plotFormatAxisDate(noonMjd, true, wxString()).empty());
    // An invalid date yields a single space as an axis label, while the date function itself
    // returns an empty text.
    EXPECT_EQ(plotFormatAxisLabel(plotAxisDateTime, std::nan(""), 0, true, '.'), " ");
    EXPECT_EQ(plotFormatAxisDate(1e300, true, wxString()), "");
    EXPECT_FALSE(MjdToDateTime(std::numeric_limits<double>::infinity(), false).IsValid());
}
