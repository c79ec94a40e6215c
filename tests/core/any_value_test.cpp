/*
 * Pins down how values of mixed type become text, how two of them are compared and how they become
 * numbers. The comparison is defined by the texts, so doubles count as equal once they agree to 14
 * decimals, while an int and a double of equal value differ. Conversion to a number follows rules
 * of its own: true is the text "true" but the number 1.
 */
#include "core/AnyValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

TEST(AnyValue, TextIsTheToolkitsConversion)
{
    // Doubles keep 14 decimals including trailing zeros; an empty value and a date have no text at
    // all.
    const struct
    {
        wxAny value;
        bool converts;
        const char* text;
    } cases[] = {
        {wxAny(1.5), true, "1.50000000000000"},
        {wxAny(1.0 / 3.0), true, "0.33333333333333"},
        {wxAny(-2.0), true, "-2.00000000000000"},
        {wxAny(42), true, "42"},
        {wxAny(true), true, "true"},
        {wxAny(wxString("3.5")), true, "3.5"},
        {wxAny("text"), true, "text"},
        {wxAny(), false, ""},
        {wxAny(wxDateTime(1, wxDateTime::Jan, 2020)), false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        wxString text;
        EXPECT_EQ(AnyToText(c.value, text), c.converts);
        if (c.converts)
        {
            EXPECT_EQ(text, c.text);
        }
    }
}

// A value without a text never counts as different, on whichever side it stands.
TEST(AnyValue, DiffersOnlyWhenBothTextsExistAndDiffer)
{
    EXPECT_FALSE(AnyTextsDiffer(wxAny(1.0), wxAny(1.0 + 1e-15))) << "beyond 14 decimals is the same";
    // A step of 1e-14 changes the last printed digit, whereas the 1e-15 above is rounded away.
    EXPECT_TRUE(AnyTextsDiffer(wxAny(1.0), wxAny(1.00000000000001)));
    EXPECT_TRUE(AnyTextsDiffer(wxAny(5), wxAny(5.0))) << "\"5\" is not \"5.00000000000000\"";
    EXPECT_FALSE(AnyTextsDiffer(wxAny(wxString("on")), wxAny("on")));
    EXPECT_FALSE(AnyTextsDiffer(wxAny(), wxAny(1.0)));
    EXPECT_FALSE(AnyTextsDiffer(wxAny(1.0), wxAny()));
}

// Takes its expectation from AnyToText itself, for every ordered pair including a value with
// itself. Plain number comparison would not do: NaN is unequal to itself although its text is the
// same, and 0.0 equals -0.0 whatever their texts say.
TEST(AnyValue, TwoDoublesDifferExactlyWhenTheToolkitsTextsDo)
{
    // Neighbours at the 14th decimal (rounding either way), signed zeros,
    // huge values with long fixed texts, and values the C library spells.
    const double values[] = {0.0, -0.0, -1e-20, 1e-20, 0.000000000000005, 0.0000000000000049, 0.000000000000015,
                             1.0, 1.0 + 1e-15, 1.00000000000001, 50.005, 50.00500000000001, 1.0 / 3.0,
                             -123456789.123456789, 1e300, 1.0000000000000001e300, -1e308,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double a : values)
    {
        for (double b : values)
        {
            wxString textA;
            wxString textB;
            ASSERT_TRUE(AnyToText(wxAny(a), textA));
            ASSERT_TRUE(AnyToText(wxAny(b), textB));
            EXPECT_EQ(AnyTextsDiffer(wxAny(a), wxAny(b)), textA != textB) << textA << " / " << textB;
        }
    }
}

TEST(AnyValue, NumbersForFiltering)
{
    // Text counts as a number only if the whole of it parses, apart from blanks around it: " -3e2
    // " gives -300, "12abc" is refused. The decimal sign is a point.
    const struct
    {
        const char* name;
        wxAny value;
        bool numeric;
        double number;
    } cases[] = {
        {"double", wxAny(2.5), true, 2.5},
        {"int", wxAny(-7), true, -7},
        {"unsigned", wxAny(7u), true, 7},
        {"long long", wxAny(1LL << 40), true, 1099511627776.0},
        {"true", wxAny(true), true, 1},
        {"false", wxAny(false), true, 0},
        {"numeric text", wxAny(wxString("12.25")), true, 12.25},
        {"text with blanks", wxAny(wxString(" -3e2 ")), true, -300},
        {"text with trailing garbage", wxAny(wxString("12abc")), false, 0},
        {"comma decimal", wxAny(wxString("1,5")), false, 0},
        {"word", wxAny(wxString("OPEN")), false, 0},
        {"empty text", wxAny(wxString()), false, 0},
        {"empty value", wxAny(), false, 0},
        {"date", wxAny(wxDateTime(1, wxDateTime::Jan, 2020)), false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        double number = 0;
        EXPECT_EQ(AnyToDouble(c.value, number), c.numeric);
        // On refusal only the return value is checked, so the zeros in those rows are mere
        // fillers.
        if (c.numeric)
        {
            EXPECT_EQ(number, c.number);
        }
    }
}
