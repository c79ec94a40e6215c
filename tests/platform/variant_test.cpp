/*
 * Checks that a Variant keeps the type code its factory gave it and converts only where the type
 * allows. A conversion that does not apply gives an empty optional, not a zero, so callers can
 * tell "no number" from 0. Equality takes the type into account as well as the value.
 */
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Variant, EachValueKeepsItsTypeAndConvertsAsOleDoes)
{
    struct Case
    {
        Variant value;
        VARTYPE type;
        std::optional<std::int64_t> integer;
        std::optional<double> real;
    };
    // True is stored as VARIANT_TRUE, which is -1, hence -1.0. The largest UI8 exceeds a signed
    // 64-bit integer, so it has only a real value. Reals and dates give no integer, and an error
    // code gives an integer but no real.
    const Case cases[] = {
        {Variant(), VT_EMPTY, std::nullopt, std::nullopt},
        {Variant::Null(), VT_NULL, std::nullopt, std::nullopt},
        {Variant::Bool(true), VT_BOOL, VARIANT_TRUE, -1.0},
        {Variant::Bool(false), VT_BOOL, VARIANT_FALSE, 0.0},
        {Variant::I1(-5), VT_I1, -5, -5.0},
        {Variant::I2(-300), VT_I2, -300, -300.0},
        {Variant::I4(std::numeric_limits<std::int32_t>::min()), VT_I4, std::numeric_limits<std::int32_t>::min(),
         -2147483648.0},
        {Variant::I8(std::numeric_limits<std::int64_t>::max()), VT_I8, std::numeric_limits<std::int64_t>::max(),
         9223372036854775807.0},
        {Variant::Int(7), VT_INT, 7, 7.0},
        {Variant::UI1(255), VT_UI1, 255, 255.0},
        {Variant::UI4(4294967295u), VT_UI4, 4294967295LL, 4294967295.0},
        {Variant::UI8(std::numeric_limits<std::uint64_t>::max()), VT_UI8, std::nullopt, 18446744073709551615.0},
        {Variant::UInt(3), VT_UINT, 3, 3.0},
        {Variant::R4(0.1f), VT_R4, std::nullopt, static_cast<double>(0.1f)},
        {Variant::R8(0.1), VT_R8, std::nullopt, 0.1},
        {Variant::Date(45000.5), VT_DATE, std::nullopt, 45000.5},
        {Variant::String("Förderband"), VT_BSTR, std::nullopt, std::nullopt},
        {Variant::Error(-2147467259), VT_ERROR, -2147467259, std::nullopt},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value.Type(), c.type);
        EXPECT_EQ(c.value.ToInt64(), c.integer) << c.type;
        EXPECT_EQ(c.value.ToDouble(), c.real) << c.type;
        // Only a VT_BOOL converts to bool; numbers are not read as true or false.
        EXPECT_EQ(c.value.ToBool().has_value(), c.type == VT_BOOL);
    }
    EXPECT_EQ(Variant::String("Förderband").ToString(), "Förderband");
    // ToString reads text values and does not format numbers.
    EXPECT_EQ(Variant::R8(1.0).ToString(), std::nullopt);
    EXPECT_TRUE(Variant().IsEmpty());
}

TEST(Variant, EqualityNeedsTheSameTypeAndValue)
{
    EXPECT_EQ(Variant::R8(2.5), Variant::R8(2.5));
    // 2.0 is exact in both widths, so the type alone makes these differ.
    EXPECT_NE(Variant::R8(2.0), Variant::R4(2.0f));
    EXPECT_NE(Variant::I4(1), Variant::Int(1));
    EXPECT_NE(Variant::I4(1), Variant::I4(2));
    EXPECT_EQ(Variant::Bool(true).ToBool(), true);
}
