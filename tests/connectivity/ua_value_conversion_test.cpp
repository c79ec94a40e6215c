/*
 * Converts between wxAny and OPC UA scalars, choosing the type by its index in UA_TYPES, of which
 * 0 to 12 are supported. Writing is lenient and accepts numbers, texts and wider integers where
 * they can be converted; reading takes only a scalar of exactly the given type. Values written are
 * read back through both directions and compared as text.
 */
#include "connectivity/opcua/UaValueConversion.h"

#include "ValueText.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <cmath>
#include <limits>

namespace {

// Converts a variant into a scalar of the type index and back into a variant.
wxAny RoundTrip(const wxAny& value, int typeIndex, bool* converted = nullptr)
{
    UA_Variant scalar;
    const bool ok = AnyToUaScalar(value, typeIndex, scalar);
    if (converted)
        *converted = ok;
    wxAny back;
    if (ok) {
        EXPECT_TRUE(UaScalarToAny(scalar, typeIndex, back));
    }
    // Runs after a refused conversion too, so AnyToUaScalar has to leave the variant in a state
    // that can be cleared.
    UA_Variant_clear(&scalar);
    return back;
}

} // namespace

TEST(UaValueConversion, EveryTypeIndexRoundTrips)
{
    const wxDateTime when(1, wxDateTime::Mar, 2024, 12, 34, 56, 789);
    // Integers keep their low bits: 200 as an 8-bit value is 0xC8, which reads back signed as 200
    // - 256 = -56, and -1 as an unsigned byte is 255. Unsigned 32-bit values come back signed, so
    // 4294967295 reads as -1.
    const struct
    {
        int index;
        wxAny written;
        const char* read;
    } cases[] = {
        {0, true, "true"},
        {0, 0L, "false"},
        {1, -5L, "-5"},
        {1, 200L, "-56"}, // low 8 bits, read back sign-extended
        {2, 200L, "200"},
        {2, -1L, "255"},
        {3, -300L, "-300"},
        {4, 60000L, "60000"},
        {5, -100000L, "-100000"},
        {6, -1L, "-1"}, // 4294967295 on the wire
        {6, 4294967295LL, "-1"},
        {7, wxAny(static_cast<wxLongLong_t>(-5000000000LL)), "-5000000000"},
        {8, wxAny(static_cast<wxULongLong_t>(18446744073709551615ULL)), "18446744073709551615"},
        {9, 2.25, "2.25"},
        {9, -3.4e38, "-3.4e+38"}, // the largest Floats still convert
        {10, -7.5, "-7.5"},
        {10, 3L, "3"},
        {11, wxString::FromUTF8("Pumpe läuft"), "Pumpe läuft"},
        {11, 2.5, "2.5"},
        {12, when, "2024-03-01 12:34:56.789"},
        {5, 42.9, "42"},     // a double truncated toward zero
        {5, wxString("17"), "17"},
        {10, wxString(" 0.5 "), "0.5"},
        {0, wxString("true"), "true"},
    };
    for (const auto& c : cases) {
        bool converted = false;
        const wxAny back = RoundTrip(c.written, c.index, &converted);
        ASSERT_TRUE(converted) << c.index << " " << c.read;
        EXPECT_EQ(ValueText(back), wxString::FromUTF8(c.read)) << c.index;
    }
}

TEST(UaValueConversion, UnconvertibleValuesAreRefused)
{
    // 1e300 and -1e39 are finite doubles but exceed the Float limit of about 3.4e38, so index 9
    // refuses them. Index 13 and -1 lie just outside the supported types.
    const struct
    {
        int index;
        wxAny value;
    } cases[] = {
        {5, wxString("abc")},
        {10, wxString("1,5")},
        {5, std::nan("")},
        {7, 1e30},
        // No real number that is not finite, and no Float beyond its range.
        {10, std::nan("")},
        {10, std::numeric_limits<double>::infinity()},
        {10, -std::numeric_limits<double>::infinity()},
        {10, wxString("nan")},
        {10, wxString("inf")},
        {9, std::nan("")},
        {9, std::numeric_limits<double>::infinity()},
        {9, 1e300},
        {9, -1e39},
        {12, 5L},
        {12, wxDateTime()},
        {0, wxString("maybe")},
        {13, 1L},
        {-1, 1L},
    };
    for (const auto& c : cases) {
        UA_Variant scalar;
        EXPECT_FALSE(AnyToUaScalar(c.value, c.index, scalar)) << c.index;
        UA_Variant_clear(&scalar);
    }
}

TEST(UaValueConversion, ReadsOnlyScalarsOfExactlyTheType)
{
    UA_Int16 small = 7;
    UA_Variant int16;
    // The variants only point to the local variables here, so they must not be cleared.
    UA_Variant_setScalar(&int16, &small, &UA_TYPES[UA_TYPES_INT16]);
    UA_Int32 numbers[] = {1, 2, 3};
    UA_Variant array;
    UA_Variant_setArray(&array, numbers, 3, &UA_TYPES[UA_TYPES_INT32]);
    UA_Variant empty;
    UA_Variant_init(&empty);

    // A marker value: each refused read below has to leave it alone.
    wxAny value = wxString("unchanged");
    // Even a widening from 16 to 32 bits, which would lose nothing, is refused.
    EXPECT_FALSE(UaScalarToAny(int16, UA_TYPES_INT32, value));
    EXPECT_FALSE(UaScalarToAny(array, UA_TYPES_INT32, value));
    EXPECT_FALSE(UaScalarToAny(empty, UA_TYPES_INT32, value));
    EXPECT_FALSE(UaScalarToAny(int16, 13, value));
    EXPECT_EQ(value.As<wxString>(), "unchanged");
    EXPECT_TRUE(UaScalarToAny(int16, UA_TYPES_INT16, value));
    EXPECT_EQ(value.As<long>(), 7);
}
